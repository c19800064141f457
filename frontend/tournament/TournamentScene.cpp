// The scene "Tournament", built in code: the menu's screens over one canvas, the bracket of 31
// cards in a scroll view, and every button named after the operation it calls.
#include <string>

#include "battle/Hud.h"
#include "battle/tournament/Personality.h"
#include "battle/tournament/TournamentData.h"
#include "frontend/LoadingScreen.h"
#include "frontend/tournament/TournamentScreens.h"
#include "platform/animator/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/i18n/Localization.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/ui/UI.h"

using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Transform;
using platform::Vector2;

namespace {

const Color kBackground{0.1f, 0.12f, 0.2f, 1.0f};
const Color kBoard{0.16f, 0.18f, 0.28f, 0.95f};
const Color kButton{0.85f, 0.55f, 0.15f, 1.0f};
const Color kTitle{1.0f, 0.92f, 0.7f, 1.0f};
const Color kWhite{1, 1, 1, 1};
const Color kCard{0.22f, 0.22f, 0.28f, 1.0f};

std::string T(const char* term) { return platform::Localization::Translate(term); }

platform::Text* Label(const char* name, Transform* parent, Vector2 at, Vector2 size, const std::string& text, int font,
                      const Color& color = kWhite) {
    // Anchors at the parent's centre: `at` is an offset from the middle with y pointing up, as for
    // the other helpers here.
    return hudui::NoHit(hudui::Label(name, parent, {0.5f, 0.5f}, at, size, text, font, color));
}

// A button that calls `call` on the component behind `ref` while it lives.
template <typename C, typename F>
platform::Button* Button(const char* name, Transform* parent, Vector2 at, Vector2 size, const std::string& caption,
                         C* owner, F call, const Color& color = kButton) {
    platform::Button* b = hudui::TextButton(name, parent, {0.5f, 0.5f}, at, size, caption, color);
    Ref<C> ref(owner);
    b->onClick.Connect(owner, [ref, call] {
        if (C* c = ref.get()) call(*c);
    });
    return b;
}

GameObject* Panel(const char* name, Transform* parent, Vector2 at, Vector2 size, const Color& color) {
    return hudui::Box(name, parent, {0.5f, 0.5f}, at, size, color)->gameObject();
}

// A portrait slot: a rect whose child is the portrait copy.
TournamentCard* PortraitSlot(const char* name, Transform* parent, Vector2 at, Vector2 size) {
    // The holder carries the card component, while profileImage names the child Slot. Callers can
    // therefore scale the portrait alone, as the ladder does with 0.9. Label and star stay unset
    // on such a card.
    GameObject* holder = hudui::Rect(name, parent, {0.5f, 0.5f}, at, size);
    auto* card = holder->AddComponent<TournamentCard>();
    GameObject* slot = hudui::Rect("Slot", holder->transform(), {0.5f, 0.5f}, {0, 0}, size);
    card->profileImage = Ref<GameObject>(slot);
    return card;
}

// Gives a bracket card its animation states. Idle is the default and the only one without a
// trigger; the cards share this setup but each has an Animator of its own.
platform::Animator* CardAnimator(GameObject* card) {
    auto* a = card->AddComponent<platform::Animator>();
    a->defaultState = "Idle";
    a->states = {{"Idle", 0, false, ""},          {"ToBeRevealed", 0, false, ""}, {"AlreadyEliminated", 0, false, ""},
                 {"Eliminated", 0.5f, false, ""}, {"Progress", 0.6f, false, "Idle"}, {"Highlight", 1.2f, true, ""}};
    // Each string is both the trigger and the state it leads to, so a name here must match an
    // entry in the state list letter for letter.
    for (const char* trigger : {"ToBeRevealed", "AlreadyEliminated", "Eliminated", "Progress", "Highlight"})
        a->transitions.push_back({"", trigger, trigger});
    return a;
}

// Builds the bracket screen: a masked scroll view with the cards on the left and the next-round
// panel on the right. Only the objects and the Refs that TournamentLadder works with are set up
// here; names, opponent and level texts start empty.
void BuildLadder(TournamentMenu* menu, Transform* parent) {
    GameObject* screen = hudui::Rect("TournamentLadder", parent, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    screen->SetActive(false);  // the screens open when the menu shows them
    auto* ladder = screen->AddComponent<TournamentLadder>();
    ladder->tournamentMenu = Ref<TournamentMenu>(menu);
    menu->tournamentScreen = Ref<GameObject>(screen);

    // The bracket's frame (its viewport) and the moving content.
    GameObject* frame = Panel("LadderFrame", screen->transform(), {-170, 0}, {900, 640}, kBoard);
    // The mask clips the content to the frame. At 1100 by 1200 the content is larger than the 900
    // by 640 frame in both directions, so the ScrollRect has room to move it sideways as well as
    // up and down.
    frame->AddComponent<platform::Mask>();
    GameObject* content = hudui::Rect("LadderContent", frame->transform(), {0.5f, 0.5f}, {0, 0}, {1100, 1200});
    auto* scroll = frame->AddComponent<platform::ScrollRect>();
    scroll->content.Set(content->GetComponent<platform::RectTransform>());
    ladder->scrollRect = Ref<platform::ScrollRect>(scroll);
    ladder->gameLadderTransform = Ref<platform::RectTransform>(content->GetComponent<platform::RectTransform>());
    ladder->boundingBoxOfLadder = Ref<platform::RectTransform>(frame->GetComponent<platform::RectTransform>());

    // Cards in bracket order: list 0 (the champion) first, list 4 (the first round) last; the
    // first round stands on the left.
    int index = 0;
    // The index runs on across the lists. List k holds 1 << k cards and begins at (1 << k) - 1, so
    // Card0 is the champion, Card1 and Card2 come next and Card15 to Card30 are the first round.
    // The total of 31 needs NUM_ROUNDS to be 5.
    for (int k = 0; k < TournamentData::NUM_ROUNDS; ++k) {
        const int count = 1 << k;
        // The step doubles with each list toward the champion: 72 in list 4, which leaves 10
        // between cards 62 high, then 144, 288, 576 and 1152. The 4 is the index of the last list;
        // a sixth list would make 4 - k negative, which a shift does not allow.
        const float spacing = 72.0f * static_cast<float>(1 << (4 - k));
        for (int j = 0; j < count; ++j, ++index) {
            // List 4 stands at x = -440 and the champion at -440 + 880 = 440. With cards 170 wide
            // the outer edges lie at -525 and 525, inside the content's width of 1100.
            const float x = -440.0f + 220.0f * static_cast<float>(4 - k);
            // Centres each column on 0, with j = 0 at the top. List 1 gets 288 and -288; list 2
            // gets 432, 144, -144 and -432. So a card stands midway between the two that feed it:
            // (432 + 144) / 2 = 288.
            const float y = (static_cast<float>(count - 1) / 2.0f - static_cast<float>(j)) * spacing;
            const std::string name = "Card" + std::to_string(index);
            GameObject* card = hudui::Box(name.c_str(), content->transform(), {0.5f, 0.5f}, {x, y}, {170, 62}, kCard)->gameObject();
            // The card lets pointer hits through, so a drag that starts on it can still reach the
            // frame's ScrollRect.
            card->GetComponent<platform::Image>()->raycastTarget = false;
            auto* c = card->AddComponent<TournamentCard>();
            CardAnimator(card);
            c->profileImage = Ref<GameObject>(hudui::Rect("Profile", card->transform(), {0.5f, 0.5f}, {-56, 0}, {50, 50}));
            // The half scale is stored in the card and applied to the transform as well; change
            // both together so they agree.
            c->portraitScale = 0.5f;
            c->profileImage->transform()->SetLocalScale({0.5f, 0.5f, 1});
            c->label = Ref<platform::Text>(Label("Name", card->transform(), {22, 0}, {120, 56}, "", 15));
            GameObject* star = hudui::NoHit(hudui::Box("Star", card->transform(), {0.5f, 0.5f}, {74, 22}, {22, 22}, kTitle))->gameObject();
            star->GetComponent<platform::Image>()->sprite = "Star";
            c->star = Ref<GameObject>(star);
        }
    }

    // The next round: opponent, level and the button.
    GameObject* side = Panel("NextRound", screen->transform(), {450, 0}, {340, 640}, kBoard);
    Transform* s = side->transform();
    Label("NextOpponent", s, {0, 280}, {320, 40}, T("Next opponent"), 22, kTitle);
    TournamentCard* large = PortraitSlot("OpponentProfileImage", s, {0, 150}, {200, 200});
    large->profileImage->transform()->SetLocalScale({0.9f, 0.9f, 1});
    ladder->opponentProfileImage = Ref<GameObject>(large->gameObject());
    ladder->opponentName = Ref<platform::Text>(Label("OpponentName", s, {0, 20}, {320, 40}, "", 24, kWhite));
    ladder->levelTitle = Ref<platform::Text>(Label("LevelTitle", s, {0, -40}, {320, 36}, "", 22, kTitle));
    ladder->levelDescription = Ref<platform::Text>(Label("LevelDescription", s, {0, -100}, {320, 70}, "", 16, kWhite));
    auto* gems = side->AddComponent<TournamentGemSelector>();
    const Color gemColours[] = {{0.3f, 0.8f, 0.3f, 1}, {0.9f, 0.6f, 0.2f, 1}, {0.9f, 0.2f, 0.2f, 1}};
    const char* gemNames[] = {"NormalGem", "HardGem", "InsaneGem"};
    GameObject* gemObjects[3];
    // The three gems share one spot, so they would cover each other if shown together. The arrays
    // follow the order of the difficulties 0, 1 and 2 passed to StartTournament, and the Refs
    // below rely on it.
    for (int i = 0; i < 3; ++i) {
        gemObjects[i] = hudui::NoHit(hudui::Box(gemNames[i], s, {0.5f, 0.5f}, {0, -170}, {36, 36}, gemColours[i]))->gameObject();
        gemObjects[i]->GetComponent<platform::Image>()->sprite = "Star";
    }
    gems->normalGem = Ref<GameObject>(gemObjects[0]);
    gems->hardGem = Ref<GameObject>(gemObjects[1]);
    gems->insaneGem = Ref<GameObject>(gemObjects[2]);
    // Both calls run on every click, in this order; the button itself does not choose between
    // them.
    platform::Button* play = Button("PlayNextRoundButton", s, {0, -250}, {300, 80}, "", ladder, [](TournamentLadder& l) {
        // One button: the next round, or the crown once the final is won.
        l.PlayNextRound();
        l.ContinueIfTournamentFinished();
    });
    ladder->continueText = Ref<platform::Text>(Label("Caption", play->transform(), {0, 0}, {300, 80}, "", 26));
}

// Builds the avatar screen, with one button for each avatar in the tournament data. The button's
// widgets are collected in an AvatarSelect entry, the portrait template goes to the display
// picture, and the full figure goes into the shared large slot.
void BuildAvatarSelection(TournamentMenu* menu, Transform* parent) {
    GameObject* panel = Panel("AvatarSelection", parent, {0, 0}, {1100, 620}, kBoard);
    panel->SetActive(false);
    menu->avatarSelection = Ref<GameObject>(panel);
    auto* select = panel->AddComponent<AvatarSelectMenu>();
    Transform* p = panel->transform();
    Label("AvatarTitle", p, {0, 270}, {600, 50}, T("Choose your avatar"), 30, kTitle);

    // The avatars of the tournament template, one button each.
    TournamentData::Load();
    // Read after Load. If there is no data the loop is skipped and the screen is still built with
    // its texts, OK and Back, only without avatars.
    const auto* data = TournamentData::data.get();
    GameObject* large = hudui::Rect("LargeProfiles", p, {0.5f, 0.5f}, {300, 80}, {220, 220});
    select->largeProfiles = Ref<GameObject>(large);
    auto* display = PortraitSlot("DisplayPicture", p, {300, -150}, {100, 100});
    auto* picture = display->gameObject()->AddComponent<ProfileDisplayPicture>();
    picture->profile = Ref<TournamentCard>(display);
    select->displayPicture = Ref<ProfileDisplayPicture>(picture);
    int i = 0;
    if (data)
        for (const TournamentData::AvatarData& a : data->avatars) {
            const std::string path = "Tournament/Profiles/" + a.name;
            const platform::Template* portrait = platform::Resources::Exists(path) ? platform::Resources::Load(path) : nullptr;
            // An avatar without a portrait template is recorded with null rather than left out, so
            // it still gets its button and the list keeps one entry per avatar.
            picture->avatars.push_back({a.name, portrait});
            // Three to a row: avatar 4 is column 1 of row 1, so x = -420 + 150 = -270 and y = 130
            // - 170 = -40. The integer division picks the row.
            const float x = -420.0f + 150.0f * static_cast<float>(i % 3);
            const float y = 130.0f - 170.0f * static_cast<float>(i / 3);
            const std::string name = "SelectAvatar" + a.name + "Button";
            // The handler keeps its own copy of the name, since `a` refers into the tournament
            // data and the click comes long after this loop.
            const std::string avatarName = a.name;
            platform::Button* b = Button(name.c_str(), p, {x, y}, {130, 150}, "", select,
                                         [avatarName](AvatarSelectMenu& m) { m.SelectAvatar(avatarName); }, kCard);
            Transform* bt = b->transform();
            AvatarSelectMenu::AvatarSelect entry;
            entry.name = a.name;
            entry.unlocked = Ref<platform::Image>(hudui::NoHit(hudui::Box("Unlocked", bt, {0.5f, 0.5f}, {0, 0}, {124, 144}, {0.25f, 0.45f, 0.3f, 1})));
            entry.locked = Ref<platform::Image>(hudui::NoHit(hudui::Box("Locked", bt, {0.5f, 0.5f}, {0, 0}, {124, 144}, {0.2f, 0.2f, 0.22f, 1})));
            entry.selected = Ref<platform::Image>(hudui::NoHit(hudui::Box("Selected", bt, {0.5f, 1}, {0, -6}, {124, 10}, kTitle)));
            GameObject* slot = hudui::Rect("Portrait", bt, {0.5f, 0.5f}, {0, 10}, {100, 100});
            if (portrait) platform::Resources::Instantiate(portrait, slot->transform());
            Label("Name", bt, {0, -58}, {124, 28}, a.name, 16);
            GameObject* padlock = hudui::NoHit(hudui::Box("Padlock", bt, {0.5f, 0.5f}, {40, 50}, {28, 28}, {0.6f, 0.6f, 0.6f, 1}))->gameObject();
            entry.padlock = Ref<GameObject>(padlock);
            // Stored by copy, so each Ref must be set before this line; a later change to `entry`
            // would not reach the menu.
            select->avatars.push_back(entry);
            // The full figure is optional. Where its template exists, a copy goes into
            // LargeProfiles and takes the bare avatar name, the same as entry.name, without the
            // Full ending.
            const std::string full = "Tournament/Characters/" + a.name + "Full";
            if (platform::Resources::Exists(full))
                if (GameObject* big = platform::Resources::Instantiate(platform::Resources::Load(full), large->transform()))
                    big->name = a.name;
            ++i;
        }
    select->profileTitle = Ref<platform::Text>(Label("ProfileTitle", p, {300, -40}, {400, 36}, "", 24, kTitle));
    select->profileDescription = Ref<platform::Text>(Label("ProfileDescription", p, {300, -80}, {400, 50}, "", 16));
    select->requiredCrownsText = Ref<platform::Text>(Label("RequiredCrownsText", p, {300, 200}, {200, 36}, "", 24, kTitle));
    // The handler belongs to the menu, so the selection is looked up through it. Locking in comes
    // before closing; Back below only closes and so locks nothing in.
    platform::Button* ok = Button("LockInAvatarButton", p, {150, -260}, {200, 60}, T("OK"), menu, [](TournamentMenu& m) {
        if (GameObject* a = m.avatarSelection.get())
            if (auto* s = a->GetComponent<AvatarSelectMenu>()) s->LockInAvatar();
        m.CloseAvatarSelection();
    });
    select->okButton = Ref<platform::Button>(ok);
    Button("CloseAvatarSelectionButton", p, {420, -260}, {200, 60}, T("Back"), menu,
           [](TournamentMenu& m) { m.CloseAvatarSelection(); });
}

// Builds the win and loss screens on one dark layer that covers the whole canvas. Both take the
// same place, and TournamentWinLossScreen holds a Ref to each, so it can show one and hide the
// other; nothing here picks between them.
void BuildWinLoss(TournamentMenu* menu, Transform* parent) {
    GameObject* screen = Panel("WinLossCanvas", parent, {0, 0}, {1280, 720}, {0, 0, 0, 0.85f});
    screen->SetActive(false);
    menu->winLossCanvas = Ref<GameObject>(screen);
    auto* winLoss = screen->AddComponent<TournamentWinLossScreen>();
    winLoss->tournamentMenu = Ref<TournamentMenu>(menu);
    Transform* p = screen->transform();

    GameObject* win = hudui::Rect("WinScreen", p, {0.5f, 0.5f}, {0, 0}, {800, 500});
    Label("WinTitle", win->transform(), {0, 180}, {760, 70}, T("You won the crown!"), 44, kTitle);
    auto* info = win->AddComponent<TournamentWinInfo>();
    info->difficulty = Ref<platform::Text>(Label("Difficulty", win->transform(), {0, 80}, {600, 40}, "", 26));
    info->avatar = Ref<platform::Text>(Label("Avatar", win->transform(), {0, 30}, {600, 40}, "", 26));
    info->crownsTotal = Ref<platform::Text>(Label("CrownsTotal", win->transform(), {0, -20}, {600, 40}, "", 26, kTitle));
    Label("TapToContinue", win->transform(), {0, -160}, {600, 40}, T("Tap to continue"), 22);
    winLoss->winScreen = Ref<GameObject>(win);

    GameObject* loss = hudui::Rect("LossScreen", p, {0.5f, 0.5f}, {0, 0}, {800, 500});
    Label("LossTitle", loss->transform(), {0, 180}, {760, 70}, T("Knocked out!"), 44, kTitle);
    Button("GiveUpButton", loss->transform(), {-180, -100}, {300, 80}, T("Give up"), winLoss,
           [](TournamentWinLossScreen& w) { w.GiveUp(); });
    // The empty caption leaves room for two lines of its own: Continue at y = 14 and, at -18, the
    // gem price, which is filled in later through its Ref.
    platform::Button* cont = Button("ContinueAfterLosingButton", loss->transform(), {180, -100}, {300, 80}, "", winLoss,
                                    [](TournamentWinLossScreen& w) { w.ContinueAfterLosing(); });
    Label("Caption", cont->transform(), {0, 14}, {280, 36}, T("Continue"), 24);
    winLoss->gemsToContinueText = Ref<platform::Text>(Label("GemsToContinueText", cont->transform(), {0, -18}, {280, 30}, "", 20, kTitle));
    winLoss->lossScreen = Ref<GameObject>(loss);
}

}  // namespace

// Creates the scene's objects in an order that matters: persistent objects, camera and input,
// canvas, the menu, then its screens. The menu must exist before the screens, because the builders
// store their Refs in it and their buttons call it. The scene argument is unused; objects are made
// through GameObject::Create.
void BuildTournamentScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<platform::Camera>();
    GameObject::Create("EventSystem")->AddComponent<platform::PointerInput>();
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<platform::RectTransform>();
    canvasObject->AddComponent<platform::Canvas>();
    Transform* canvas = canvasObject->transform();
    hudui::NoHit(hudui::Box("Background", canvas, {0.5f, 0.5f}, {0, 0}, {1280, 720}, kBackground));

    // The menu sits on an object of its own outside the canvas, so hiding a screen or the canvas
    // leaves it running.
    GameObject* root = GameObject::Create("TournamentMenu");
    auto* menu = root->AddComponent<TournamentMenu>();
    menu->mainCanvas = Ref<GameObject>(canvasObject);

    // The board behind the timer, start and resume screens.
    GameObject* board = Panel("TournamentBoard", canvas, {0, -20}, {900, 520}, kBoard);
    menu->tournamentBoard = Ref<GameObject>(board);
    Label("Title", board->transform(), {0, 210}, {800, 60}, T("Crown Tournament"), 40, kTitle);

    GameObject* start = hudui::Rect("StartScreen", canvas, {0.5f, 0.5f}, {0, -40}, {900, 400});
    menu->startScreen = Ref<GameObject>(start);
    Label("ChooseDifficulty", start->transform(), {0, 120}, {800, 40}, T("Choose a difficulty"), 26);
    Button("StartTournamentNormalButton", start->transform(), {-290, 0}, {260, 90}, T("Normal"), menu,
           [](TournamentMenu& m) { m.StartTournament(0); });
    Button("StartTournamentHardButton", start->transform(), {0, 0}, {260, 90}, T("Hard"), menu,
           [](TournamentMenu& m) { m.StartTournament(1); });
    Button("StartTournamentInsaneButton", start->transform(), {290, 0}, {260, 90}, T("Insane"), menu,
           [](TournamentMenu& m) { m.StartTournament(2); });

    GameObject* timer = hudui::Rect("TimerScreen", canvas, {0.5f, 0.5f}, {0, -40}, {900, 400});
    menu->timerScreen = Ref<GameObject>(timer);
    // The timer component sits on the parent of both boards, so it stays active whichever of the
    // two is hidden. The boards take the same place, one for the wait and one for its end.
    auto* wait = timer->AddComponent<TournamentWaitTimer>();
    GameObject* waitBoard = hudui::Rect("WaitBoard", timer->transform(), {0.5f, 0.5f}, {0, 0}, {900, 400});
    Transform* w = waitBoard->transform();
    Label("NextTournamentIn", w, {0, 130}, {800, 40}, T("Next tournament in"), 26);
    wait->hoursText = Ref<platform::Text>(Label("HoursText", w, {-120, 60}, {120, 60}, "", 44, kTitle));
    Label("HoursLabel", w, {-40, 60}, {60, 40}, "h", 26);
    wait->minutesText = Ref<platform::Text>(Label("MinutesText", w, {60, 60}, {120, 60}, "", 44, kTitle));
    Label("MinutesLabel", w, {140, 60}, {60, 40}, "min", 26);
    hudui::NoHit(hudui::Box("BarBack", w, {0.5f, 0.5f}, {0, -10}, {600, 24}, {0.1f, 0.1f, 0.1f, 1}));
    // The bar shrinks toward its left edge.
    platform::Image* bar = hudui::NoHit(hudui::Box("Bar", w, {0.5f, 0.5f}, {-300, -10}, {600, 24}, kButton));
    // With the pivot at the left edge and x = -300 the full bar covers -300 to 300, exactly over
    // BarBack; at half width it covers -300 to 0. With a centred pivot the same position would
    // give -600 to 0.
    bar->rectTransform()->pivot = {0, 0.5f};
    wait->barTransform = Ref<platform::RectTransform>(bar->rectTransform());
    platform::Button* skip = Button("SkipTimerButton", w, {0, -110}, {320, 80}, "", menu, [](TournamentMenu& m) { m.SkipTimer(); });
    Label("Caption", skip->transform(), {-40, 0}, {200, 40}, T("Skip"), 26);
    wait->gemsToSkipText = Ref<platform::Text>(Label("GemsToSkipText", skip->transform(), {90, 0}, {100, 40}, "", 26, kTitle));
    wait->waitBoard = Ref<GameObject>(waitBoard);
    GameObject* ready = hudui::Rect("ReadyToStartBoard", timer->transform(), {0.5f, 0.5f}, {0, 0}, {900, 400});
    Button("ShowRelevantScreenButton", ready->transform(), {0, 0}, {320, 90}, T("Continue"), menu,
           [](TournamentMenu& m) { m.ShowRelevantScreen(); });
    wait->readyToStartBoard = Ref<GameObject>(ready);

    GameObject* resume = hudui::Rect("ResumeScreen", canvas, {0.5f, 0.5f}, {0, -40}, {900, 400});
    resume->SetActive(false);
    menu->resumeScreen = Ref<GameObject>(resume);
    auto* board2 = resume->AddComponent<ResumeBoard>();
    board2->round = Ref<platform::Text>(Label("Round", resume->transform(), {0, 110}, {800, 50}, "", 34, kTitle));
    board2->difficulty = Ref<platform::Text>(Label("Difficulty", resume->transform(), {0, 50}, {800, 40}, "", 26));
    Button("ResumeTournamentButton", resume->transform(), {0, -60}, {320, 90}, T("Continue"), menu,
           [](TournamentMenu& m) { m.ResumeTournament(); });

    // Fills menu->tournamentScreen, which the hiding loop at the end reads back. The same holds
    // for the avatar and win/loss builders, so all three must run before that loop.
    BuildLadder(menu, canvas);

    GameObject* back = Button("BackButton", canvas, {-560, 310}, {140, 70}, T("Back"), menu, [](TournamentMenu& m) { m.Back(); })
                           ->gameObject();
    menu->backButton = Ref<GameObject>(back);
    GameObject* topRight = hudui::Rect("TopRightMenu", canvas, {0.5f, 0.5f}, {360, 310}, {560, 80});
    menu->topRightMenu = Ref<GameObject>(topRight);
    Transform* tr = topRight->transform();
    Label("CrownsLabel", tr, {-230, 0}, {100, 40}, T("Crowns"), 20, kTitle);
    menu->crownsText = Ref<platform::Text>(Label("CrownsText", tr, {-170, 0}, {40, 40}, "", 22, kTitle));
    menu->normalCrowns = Ref<platform::Text>(Label("NormalCrowns", tr, {-140, 0}, {40, 40}, "", 18));
    menu->hardCrowns = Ref<platform::Text>(Label("HardCrowns", tr, {-110, 0}, {40, 40}, "", 18));
    menu->insaneCrowns = Ref<platform::Text>(Label("InsaneCrowns", tr, {-80, 0}, {40, 40}, "", 18));
    Button("OpenAvatarSelectionButton", tr, {20, 0}, {140, 64}, T("Avatar"), menu, [](TournamentMenu& m) { m.OpenAvatarSelection(); });
    Button("OpenShopButton", tr, {140, 0}, {90, 64}, T("Shop"), menu, [](TournamentMenu& m) { m.OpenShop(); });
    Button("OpenAchievementsButton", tr, {240, 0}, {100, 64}, T("Achievements"), menu,
           [](TournamentMenu& m) { m.OpenAchievements(); });

    // These two come after the back button and the top bar among the canvas's children, so they
    // are drawn over them.
    BuildAvatarSelection(menu, canvas);
    BuildWinLoss(menu, canvas);

    GameObject* trophies = hudui::Rect("TrophyRoom", canvas, {0.5f, 0.5f}, {0, 0}, {10, 10});
    menu->trophyRoom = Ref<GameObject>(trophies);
    GameObject* music = GameObject::Create("TournamentMusic");
    // Without the clip the object still exists but has no AudioSource, so the menu's Ref stays
    // valid and there is simply no music from it.
    if (auto clip = platform::Audio::FindClip("MenuMusic")) {
        auto* source = music->AddComponent<platform::AudioSource>();
        source->clip = clip;
        source->loop = true;
        source->outputAudioMixerGroup = "Music";
    }
    menu->tournamentMusic = Ref<GameObject>(music);
    GameObject::Create("ShowTournamentAd")->AddComponent<ShowTournamentAd>();
    // Every screen starts hidden; the menu shows the one its state asks for when it starts.
    for (GameObject* g : {board, start, timer, resume, menu->tournamentScreen.get(), menu->avatarSelection.get(),
                          menu->winLossCanvas.get()})
        g->SetActive(false);
}

// The registered names equal the class names. AreYouSureForTournament is registered as well,
// although BuildTournamentScene does not create it.
void RegisterTournamentScreenComponents(platform::ComponentRegistry& registry) {
    registry.Register<TournamentMenu>("TournamentMenu");
    registry.Register<TournamentLadder>("TournamentLadder");
    registry.Register<TournamentCard>("TournamentCard");
    registry.Register<TournamentGemSelector>("TournamentGemSelector");
    registry.Register<TournamentWaitTimer>("TournamentWaitTimer");
    registry.Register<TournamentWinInfo>("TournamentWinInfo");
    registry.Register<TournamentWinLossScreen>("TournamentWinLossScreen");
    registry.Register<AvatarSelectMenu>("AvatarSelectMenu");
    registry.Register<ProfileDisplayPicture>("ProfileDisplayPicture");
    registry.Register<ResumeBoard>("ResumeBoard");
    registry.Register<ShowTournamentAd>("ShowTournamentAd");
    registry.Register<AreYouSureForTournament>("AreYouSureForTournament");
}
