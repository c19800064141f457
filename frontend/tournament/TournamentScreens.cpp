/*
 * Runs the tournament's front end: it picks the screen that fits the tournament's state, shows the
 * bracket with the last result and the next pairing, and starts the next battle. TournamentMenu
 * loads the shop and tournament records first, then switches between timer, start, resume, ladder
 * and win or loss screens. Enabling the ladder fills its cards from TournamentData, plays the
 * result over about four seconds and then lets the player drag. The screens share TournamentData's
 * static state and save it after changing it directly. Most moves between stages go through
 * FrontEnd::LoadLevel, so what the next scene needs must be stored before that call.
 */
#include "frontend/tournament/TournamentScreens.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ads/AdsManager.h"
#include "ads/AnalyticsController.h"
#include "ads/LogRewarded.h"
#include "ads/StringConfig.h"
#include "battle/Game.h"
#include "battle/SceneNames.h"
#include "battle/tournament/Personality.h"
#include "battle/tournament/TournamentData.h"
#include "core/SoundManager.h"
#include "economy/ShopData.h"
#include "frontend/LoadingScreen.h"
#include "modes/classic/CampaignData.h"
#include "platform/animator/Animator.h"
#include "platform/app/App.h"
#include "platform/random/Random.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

using platform::GameObject;
using platform::Log;
using platform::Time;
using platform::Vector2;

namespace {

constexpr const char* kLog = "tournament";

std::string Lower(std::string s) {
    // The cast to unsigned char is required because std::tolower is undefined for negative values
    // other than EOF, which a plain char holds for non-ASCII bytes on many platforms.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The helpers from here on accept null and do nothing or return zero, so callers can pass the
// get() of a reference that may be unset without checking it first.
void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

void SetText(platform::Text* t, const std::string& text) {
    if (t) t->text = text;
}

std::string Translate(const std::string& term) { return platform::Localization::Translate(term); }

platform::Vector2 AnchoredOf(const TournamentCard* card) {
    auto* rt = card ? card->GetComponent<platform::RectTransform>() : nullptr;
    return rt ? rt->anchoredPosition : Vector2{0, 0};
}

float WidthOf(const TournamentCard* card) {
    auto* rt = card ? card->GetComponent<platform::RectTransform>() : nullptr;
    return rt ? rt->sizeDelta.x : 0.0f;
}

void Trigger(TournamentCard* card, const char* trigger) {
    if (!card) return;
    if (auto* a = card->GetComponent<platform::Animator>()) a->SetTrigger(trigger);
}

}  // namespace

void OpenGemShop() {
    // The shop opens on its gem page once it exists; until then the load is logged and refused.
    Log::Info(kLog, "open the gem shop");
    FrontEnd::LoadLevel("Shop", false);
}

// ---------------------------------------------------------------- TournamentCard

void TournamentCard::ShowPortrait(const platform::Template* sprite) {
    GameObject* slot = profileImage.get();
    if (!slot) return;
    if (sprite == portrait && slot->transform()->childCount() > 0) {
        slot->SetActive(true);
        return;
    }
    // The child list is copied before the loop because destroying a child may change the list
    // being walked.
    for (platform::Transform* child : std::vector<platform::Transform*>(slot->transform()->children()))
        platform::Object::Destroy(child->gameObject());
    portrait = sprite;
    if (sprite) {
        GameObject* copy = platform::Resources::Instantiate(sprite, slot->transform());
        if (copy) copy->name = "Portrait";
    }
    // On this path a null picture leaves the slot hidden, with nothing put in place of the old
    // copy.
    slot->SetActive(sprite != nullptr);
}

// Both values pass through locals, so this only reports them: a visitor that wrote to a field
// would change the local and leave the card as it was.
void TournamentCard::VisitState(platform::FieldVisitor& v) {
    std::string state;
    if (auto* a = GetComponent<platform::Animator>()) state = a->currentState();
    v.Field("state", state);
    std::string shown = portrait ? portrait->path() : std::string();
    v.Field("portrait", shown);
}

// Draws the look of the card from the animator's current state, every frame. A colour or scale set
// on the card from elsewhere therefore lasts only until the next update; to change the look, fire
// a trigger instead.
void TournamentCard::Update() {
    auto* a = GetComponent<platform::Animator>();
    auto* image = GetComponent<platform::Image>();
    if (!a || !image) return;
    const std::string& s = a->currentState();
    const float t = a->normalizedTime();
    // Plain: dark card. Eliminated and already eliminated: greyed. Highlight: gold pulse.
    platform::Color c(0.22f, 0.22f, 0.28f, 1.0f);
    float scale = 1.0f;
    if (s == "Eliminated" || s == "AlreadyEliminated") {
        // Eliminated fades from alpha 1.0 at time 0 to 0.5 at time 1, which is the fixed alpha of
        // AlreadyEliminated, so passing from one state to the other shows no jump.
        c = platform::Color(0.35f, 0.12f, 0.12f, s == "Eliminated" ? 1.0f - 0.5f * t : 0.5f);
    } else if (s == "Highlight") {
        c = platform::Color(0.85f, 0.65f, 0.2f, 1.0f);
        // Half a sine wave: scale 1.0 at time 0, 1.08 at time 0.5 and back to about 1.0 at time 1,
        // so the card ends at its normal size. Progress uses the same curve with a peak of 1.12.
        scale = 1.0f + 0.08f * std::sin(t * 3.14159f);
    } else if (s == "Progress") {
        c = platform::Color(0.2f, 0.5f, 0.25f, 1.0f);
        scale = 1.0f + 0.12f * std::sin(t * 3.14159f);
    } else if (s == "ToBeRevealed") {
        c = platform::Color(0.3f, 0.3f, 0.4f, 1.0f);
    }
    image->color = c;
    transform()->SetLocalScale({scale, scale, 1});
}

// ---------------------------------------------------------------- TournamentLadder

std::vector<TournamentCard*> TournamentLadder::Cards() const {
    platform::RectTransform* content = gameLadderTransform.get();
    return content ? content->gameObject()->GetComponentsInChildren<TournamentCard>(true) : std::vector<TournamentCard*>{};
}

void TournamentLadder::VisitState(platform::FieldVisitor& v) {
    v.Visit("isDragging", isDragging);
    v.Visit("lastDragTime", lastDragTime);
    v.Visit("timeSinceScreenOpened", timeSinceScreenOpened);
    std::string opponent = opponentName ? opponentName->text : std::string();
    v.Field("opponentName", opponent);
}

void TournamentLadder::OnBeginDrag() {
    isDragging = true;
    lastDragTime = Time::unscaledTime();
}

void TournamentLadder::OnDrag(Vector2 delta) {
    lastDragTime = Time::unscaledTime();
    if (platform::ScrollRect* s = scrollRect.get(); s && s->enabled()) s->Scroll(delta);
}

// The time is stamped at release too, so the one-second pause before the view drifts back counts
// from letting go and not from the last movement.
void TournamentLadder::OnEndDrag() {
    isDragging = false;
    lastDragTime = Time::unscaledTime();
}

// Moves the view without setting isDragging, but still refreshes lastDragTime, so a scroll also
// holds off the automatic return for a second.
void TournamentLadder::Scroll(Vector2 delta) { OnDrag(delta); }

// Runs each time the ladder is enabled, so showing the screen again refills the bracket and
// replays the opening sequence.
void TournamentLadder::OnEnable() { StartCoroutine(Open()); }

platform::Routine TournamentLadder::Open() {
    // The cards' animators start over when they are enabled, after this screen: the bracket is
    // filled (and its cards' triggers set) once they have.
    co_await platform::NextFrame();
    FillTournamentLadder();
    // The slot must be selected before Load, and it stays selected for the Save in PlayNextRound,
    // which is meant for the tournament's own campaign record.
    CampaignData::SetSaveSlot(CampaignData::TOURNAMENT_SAVE_SLOT);
    CampaignData::Load();
    // The opening runs on a fixed timetable: the beaten opponent is marked at 0.5 s, the player's
    // old card advances at 1.0 s, the view leaves the old pairing at 3.0 s, the new pair lights up
    // at 3.2 s and dragging opens after 4.0 s. Changing one delay means checking the others,
    // including those in MoveScreenToPlayer and Update.
    Invoke([this] { AnimateCurrentRoundWinnersDelayed(); }, 3.2f);
    Invoke([this] { AnimatePreviousRoundLoserDelayed(); }, 0.5f);
    // Despite its name this holds the moment of opening, not a duration; elapsed time is found by
    // subtracting it from the current unscaled time.
    timeSinceScreenOpened = Time::unscaledTime();
    MoveScreenToPlayer(1);
    SetText(continueText.get(), Translate(TournamentData::HasWonTournament() ? "RECEIVE CROWN" : "PLAY NEXT ROUND"));
}

// Deals the cards to the tree row by row and remembers the ones the animations and the camera
// need. The tier counts down as the player advances: with tier 2, rows 0 and 1 are still undecided
// and stay blank, row 2 is the round to play, and rows from 3 on have been played.
void TournamentLadder::FillTournamentLadder() {
    const std::vector<TournamentCard*> cards = Cards();
    winnerCard = platform::Ref<TournamentCard>(cards.empty() ? nullptr : cards[0]);
    // Cleared first because the loop keeps the first match for each of these and would otherwise
    // hold on to cards from an earlier filling.
    playerCard = opponentCard = previousRoundCard = previousRoundOpponentCard = nullptr;
    const int t = TournamentData::tier;
    Log::Info(kLog, "Tournament Tier: %d", t);
    Personality* current = TournamentData::GetOpponent(0);
    Personality* previous = TournamentData::GetOpponent(1);
    std::vector<Personality::Type> listAtTier;
    if (t >= 0 && t < static_cast<int>(TournamentData::tournamentTree.size()))
        listAtTier = TournamentData::tournamentTree[static_cast<std::size_t>(t)];
    TournamentMenu* menu = tournamentMenu.get();
    std::size_t next = 0;
    for (int i = 0; i < static_cast<int>(TournamentData::tournamentTree.size()); ++i) {
        for (Personality::Type type : TournamentData::tournamentTree[static_cast<std::size_t>(i)]) {
            if (next >= cards.size()) break;
            // A card is used up even when its row is blank, which keeps the later rows on their
            // own cards. When the cards run out, next stays at the end and the remaining entries
            // are skipped.
            TournamentCard* card = cards[next++];
            // Returning to the default state wipes what an earlier filling triggered, so it has to
            // come before any Trigger call below.
            if (auto* a = card->GetComponent<platform::Animator>()) a->Play(a->defaultState);
            SetShown(card->star.get(), false);
            if (i < t) {
                SetText(card->label.get(), "");
                card->ShowPortrait(nullptr);
                continue;
            }
            Personality* p = nullptr;
            if (TournamentData::data) {
                // Looked up with find so that a type with no record is not added to the map; such
                // a card gets an empty name.
                auto it = TournamentData::data->personalities.find(type);
                if (it != TournamentData::data->personalities.end()) p = it->second.get();
            }
            const bool isPlayer = type == Personality::Type::PLAYER;
            SetText(card->label.get(), isPlayer ? Translate("You") : p ? p->name : std::string());
            const std::string n = Personality::PortraitName(type);
            // The menu's preloaded portraits are tried first. They arrive over several frames, so
            // one that is not there yet is loaded directly below.
            const platform::Template* sprite = nullptr;
            if (menu && menu->avatars.count(n)) sprite = menu->avatars[n];
            // Only a known avatar reaches the path (checked when the record was loaded).
            if (!sprite) {
                const std::string path =
                    "Tournament/Profiles/" + (isPlayer ? TournamentData::avatar : n);
                if (platform::Resources::Exists(path)) sprite = platform::Resources::Load(path);
            }
            const bool firstRound = t == TournamentData::NUM_ROUNDS - 1;
            // Rows above the tier were skipped, so the first match is the one nearest the final,
            // in the current round. Later matches are the same competitor's cards from rounds
            // already played.
            if (current && type == current->type && !opponentCard) {
                opponentCard = platform::Ref<TournamentCard>(card);
                if (!firstRound) Trigger(card, "ToBeRevealed");
            }
            if (isPlayer && !playerCard) {
                playerCard = platform::Ref<TournamentCard>(card);
                SetShown(card->star.get(), true);
                if (!firstRound) Trigger(card, "ToBeRevealed");
            }
            // In the played rows the first match is again the most recent one, normally row t + 1,
            // which gives the pairing whose result is animated on opening.
            if (i > t) {
                if (previous && type == previous->type && !previousRoundOpponentCard)
                    previousRoundOpponentCard = platform::Ref<TournamentCard>(card);
                if (isPlayer && !previousRoundCard) {
                    previousRoundCard = platform::Ref<TournamentCard>(card);
                    Log::Info(kLog, "Previous Round Card: %s %d %d", card->gameObject()->name.c_str(), i, t);
                }
                // Anyone in a played row who is absent from the current row has been knocked out.
                // At tier 0 no card is marked this way.
                if (t > 0 && std::find(listAtTier.begin(), listAtTier.end(), type) == listAtTier.end())
                    Trigger(card, "AlreadyEliminated");
            }
            if (sprite) {
                card->ShowPortrait(sprite);
                if (auto* rt = card->profileImage ? card->profileImage->GetComponent<platform::RectTransform>() : nullptr) {
                    rt->anchoredPosition.y = isPlayer ? 3.2f : 0.0f;
                    const float s = (isPlayer ? 1.1f : 1.0f) * card->portraitScale;
                    rt->transform()->SetLocalScale({s, s, 1});
                }
            }
        }
    }
    if (current) {
        if (const TournamentData::LevelData* level = getLevelToLoad()) {
            SetText(levelDescription.get(), Translate(level->levelDescription));
            SetText(levelTitle.get(), Translate(level->levelTitle));
        }
        SetText(opponentName.get(), current->name);
        const std::string full = "Tournament/Characters/" + Personality::PortraitName(current->type) + "Full";
        Log::Info(kLog, "%s", full.c_str());
        if (GameObject* slot = opponentProfileImage.get(); slot && platform::Resources::Exists(full))
            if (auto* holder = slot->GetComponent<TournamentCard>()) holder->ShowPortrait(platform::Resources::Load(full));
    }
}

// Finds the level named for the current round and falls back to a random one when the tier is out
// of range or the name is unknown. Returns null without level data. The pointer refers into
// TournamentData's own list, so use it at once and do not keep it across a reload.
const TournamentData::LevelData* TournamentLadder::getLevelToLoad() {
    const int t = TournamentData::tier;
    Log::Info(kLog, "%d %zu", t, TournamentData::roundLevels.size());
    if (!TournamentData::data || TournamentData::data->levels.empty()) return nullptr;
    const auto& levels = TournamentData::data->levels;
    if (t >= 0 && t < static_cast<int>(TournamentData::roundLevels.size()))
        for (const TournamentData::LevelData& l : levels)
            if (l.levelName == TournamentData::roundLevels[static_cast<std::size_t>(t)]) return &l;
    return &levels[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(levels.size())))];
}

void TournamentLadder::AnimateCurrentRoundWinnersDelayed() {
    // The call comes from a delayed Invoke, and the screen may have been hidden in the meantime,
    // so the sequence starts only if the ladder is still active.
    if (gameObject()->activeInHierarchy()) StartCoroutine(AnimateCurrentRound());
}

void TournamentLadder::AnimatePreviousRoundLoserDelayed() {
    if (gameObject()->activeInHierarchy()) StartCoroutine(AnimatePreviousRound());
}

// Shows the last result in two steps, the loser first and half a second later the player's
// advance. In the first round no earlier cards are set, and both steps pass without effect.
platform::Routine TournamentLadder::AnimatePreviousRound() {
    if (TournamentCard* c = previousRoundOpponentCard.get()) {
        Trigger(c, "Eliminated");
        platform::Camera* cam = platform::Camera::main();
        SoundManager::PlayRandomSound("Eliminate", cam ? cam->transform()->position() : platform::Vector3{0, 0, 0}, 1.0f,
                                      false, 1, SoundManager::MIXER_GROUP::UI);
    }
    co_await platform::WaitForSeconds(0.5f);
    Trigger(previousRoundCard.get(), "Progress");
}

platform::Routine TournamentLadder::AnimateCurrentRound() {
    Trigger(playerCard.get(), "Highlight");
    Trigger(opponentCard.get(), "Highlight");
    // Both triggers have already fired by now; the wait is here because a body needs a co_ keyword
    // to be a coroutine and return a Routine.
    co_await platform::NextFrame();
}

// Moves the bracket's content part of the way toward the pairing of interest: the previous one for
// the first 3 seconds if there is one, then the current one. The rate is the share of the
// remaining distance covered per call, so 0.025 with 200 units to go moves 5. In the first 4
// seconds the caller's rate is overridden.
void TournamentLadder::MoveScreenToPlayer(float rate) {
    TournamentCard* player = playerCard.get();
    platform::RectTransform* content = gameLadderTransform.get();
    if (!player || !content) return;
    const float now = Time::unscaledTime();
    const float since = now - timeSinceScreenOpened;
    const int t = TournamentData::tier;
    auto correction = [&]() {
        // Keep the player's side of the bracket in view: lean toward the champion's card.
        Vector2 d = AnchoredOf(winnerCard.get()) - AnchoredOf(player);
        // For example, with the champion's card 300 across and 400 up from the player's, the
        // length is 500 and dx is 0.6. A frame 700 wide and a card 120 wide then give 0.6 * (200 -
        // 120) = 48. The length test avoids dividing by zero when both cards share a position.
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        const float dx = len > 0 ? d.x / len : 0.0f;
        const float frame = boundingBoxOfLadder ? boundingBoxOfLadder->rect().width : 0.0f;
        return dx * (frame / 3.5f - WidthOf(player));
    };
    Vector2 target;
    if (since < 3.0f && previousRoundCard) {
        const Vector2 a = AnchoredOf(previousRoundCard.get());
        const Vector2 b = previousRoundOpponentCard ? AnchoredOf(previousRoundOpponentCard.get()) : a;
        // The content has to move opposite to the point being centred, hence the minus sign: cards
        // at x 100 and 300 have their middle at 200, so the content goes to -200.
        target = Vector2{-(a.x + b.x) / 2, -(a.y + b.y) / 2};
        if (t > 0) target.x -= correction();
        rate = 1.0f;
    } else {
        const Vector2 a = AnchoredOf(player);
        const Vector2 b = opponentCard ? AnchoredOf(opponentCard.get()) : a;
        target = Vector2{-(a.x + b.x) / 2, -(a.y + b.y) / 2};
        if (since < 4.0f) rate = 0.1f;
        if (t > 1) target.x -= correction();
    }
    const float f = std::clamp(rate, 0.0f, 1.0f);
    content->anchoredPosition = content->anchoredPosition + (target - content->anchoredPosition) * f;
    // The target ignores the edges of the bracket, so the scroll position is clamped to 0..1
    // afterwards to keep the content from being pushed past its ends.
    if (platform::ScrollRect* s = scrollRect.get()) {
        const Vector2 n = s->normalizedPosition();
        s->SetNormalizedPosition({std::clamp(n.x, 0.0f, 1.0f), std::clamp(n.y, 0.0f, 1.0f)});
    }
}

void TournamentLadder::Update() {
    const float now = Time::unscaledTime();
    const bool early = now - timeSinceScreenOpened <= 4.0f;
    // Scrolling is off for the first 4 seconds so the player cannot pull the view away from the
    // result. OnDrag checks the same flag, so a drag begun early moves nothing until then.
    if (platform::ScrollRect* s = scrollRect.get()) s->SetEnabled(!early);
    // Dragging the bracket: a press inside its frame moves it with the pointer.
    const Vector2 p{platform::Input::mousePosition().x, platform::Input::mousePosition().y};
    platform::RectTransform* frame = boundingBoxOfLadder.get();
    // Pointer positions are in screen pixels and the frame is in canvas units, taken as 1280
    // across. On a screen 1920 wide the factor is 0.667, so moving 30 pixels drags 20 units. A
    // width of zero falls back to 1 and avoids the division.
    const float toCanvas = platform::Screen::width() > 0 ? 1280.0f / static_cast<float>(platform::Screen::width()) : 1.0f;
    if (platform::Input::GetMouseButtonDown(0) && frame && frame->ContainsCanvasPoint(p * toCanvas)) OnBeginDrag();
    if (isDragging) {
        if (platform::Input::GetMouseButton(0)) {
            const Vector2 delta = (p - pointer_) * toCanvas;
            if (delta.x != 0 || delta.y != 0) OnDrag(delta);
        } else {
            OnEndDrag();
        }
    }
    // Stored on every frame, dragging or not, so the first delta of a new drag is measured from
    // the frame before and the bracket does not jump.
    pointer_ = p;
    // After the opening the view is left alone while the player drags and for one second
    // afterwards, then eases back to the current pairing.
    if (early || (!isDragging && now - lastDragTime > 1.0f)) MoveScreenToPlayer(0.025f);
}

// Prepares the next battle and leaves the scene. The level, the opponent and the campaign record
// travel through static fields and the save, so all of them are set before LoadLevel. Without an
// opponent or a level it returns and the ladder stays on screen.
void TournamentLadder::PlayNextRound() {
    Personality* opponent = TournamentData::GetOpponent(0);
    if (!opponent) return;
    Log::Info(kLog, "Load: %s", opponent->name.c_str());
    TournamentData::Load();
    const TournamentData::LevelData* level = getLevelToLoad();
    if (!level) return;
    Game::levelToLoad = "Tournament/" + level->levelName;
    // Reset comes first so that the values set below are the ones that Save stores.
    CampaignData::Reset();
    CampaignData::upgradePoints = level->upgradePoints;
    CampaignData::level = 12;
    CampaignData::difficulty = TournamentData::difficulty;
    CampaignData::Save();
    Game::personalityToLoad = TournamentData::PersonalityPath(opponent->type);
    // A level that grants at least one upgrade point goes through the armoury so the points can be
    // spent; one with none goes straight to the battle.
    std::string scene = level->upgradePoints >= 1 ? SCENE_NAME::Armory : SCENE_NAME::Game;
    // The armoury leads into the battle; without it in this build the battle comes at once.
    if (platform::Engine* engine = platform::Engine::Current(); engine && !engine->scenes().IsRegistered(scene))
        scene = SCENE_NAME::Game;
    Log::Info(kLog, "round %s against %s on %s", TournamentData::GetTournamentRound().c_str(), opponent->name.c_str(),
              level->levelName.c_str());
    FrontEnd::LoadLevel(scene, true, FrontEnd::kMinimumLoadingTime);
}

// Does nothing until the tournament is won. After that it closes the tournament and reloads the
// scene, so the menu works out its screen afresh from the new state.
void TournamentLadder::ContinueIfTournamentFinished() {
    if (!TournamentData::HasWonTournament()) return;
    TournamentData::FinishTournament();
    FrontEnd::LoadLevel(SCENE_NAME::Tournament, true, FrontEnd::kMinimumLoadingTime);
}

void TournamentLadder::Reset() {
    TournamentData::Reset();
    FillTournamentLadder();
}

// ---------------------------------------------------------------- small screens

void TournamentGemSelector::OnEnable() {
    // All three are hidden first, so at most one gem shows, and a difficulty outside 0 to 2 shows
    // none.
    for (auto* g : {normalGem.get(), hardGem.get(), insaneGem.get()}) SetShown(g, false);
    switch (TournamentData::difficulty) {
        case 0: SetShown(normalGem.get(), true); break;
        case 1: SetShown(hardGem.get(), true); break;
        case 2: SetShown(insaneGem.get(), true); break;
        default: break;
    }
}

void TournamentWaitTimer::Update() {
    // Read once per frame so that the boards, the figures and the bar all describe the same
    // moment.
    const std::int64_t s = TournamentData::SecondsToWait();
    if (s == 0) {
        SetShown(readyToStartBoard.get(), true);
        SetShown(waitBoard.get(), false);
        return;
    }
    SetShown(waitBoard.get(), true);
    SetShown(readyToStartBoard.get(), false);
    SetText(hoursText.get(), std::to_string(s / 3600));
    // Whole minutes left after the hours are taken out: 5000 seconds give 1 hour, and 83 - 60 = 23
    // minutes.
    SetText(minutesText.get(), std::to_string(s / 60 - (s / 3600) * 60));
    // The bar is full at 10800 seconds, which is three hours, and shrinks with the wait: 5000
    // seconds scale it to about 0.46.
    if (platform::RectTransform* bar = barTransform.get())
        bar->transform()->SetLocalScale({static_cast<float>(s) / 10800.0f, 1, 1});
    SetText(gemsToSkipText.get(), std::to_string(TournamentData::GemCostToSkip()));
}

void TournamentWinInfo::OnEnable() {
    SetText(difficulty.get(), CampaignData::DifficultyToString(TournamentData::difficulty));
    SetText(avatar.get(), TournamentData::avatar);
    SetText(crownsTotal.get(), std::to_string(TournamentData::TotalCrowns()));
}

void TournamentWinLossScreen::VisitFields(platform::FieldVisitor& v) { v.Visit("gemCostToContinue", gemCostToContinue); }

void TournamentWinLossScreen::OnEnable() {
    const bool won = TournamentData::HasWonTournament();
    SetShown(winScreen.get(), won);
    SetShown(lossScreen.get(), !won);
    SetText(gemsToContinueText.get(), std::to_string(gemCostToContinue));
}

void TournamentWinLossScreen::GiveUp() {
    FrontEnd::LoadLevel(SCENE_NAME::Tournament, true, FrontEnd::kMinimumLoadingTime);
    TournamentData::shouldShowWinLoss = false;
    TournamentData::Save();
}

// Buys another try with gems. Too few gems opens the shop and spends nothing; having exactly the
// price is enough and leaves zero. The payment is saved before the tournament is continued.
void TournamentWinLossScreen::ContinueAfterLosing() {
    if (ShopData::gems < gemCostToContinue) {
        OpenGemShop();
        return;
    }
    ShopData::gems -= gemCostToContinue;
    ShopData::Save();
    TournamentData::ContinueTournament();
    FrontEnd::LoadLevel(SCENE_NAME::Tournament, true, FrontEnd::kMinimumLoadingTime);
}

// On a win, a click or a new touch anywhere moves on. After a loss this returns at once, because
// the player must choose between GiveUp and ContinueAfterLosing.
void TournamentWinLossScreen::Update() {
    if (!TournamentData::HasWonTournament()) return;
    bool pressed = platform::Input::GetMouseButtonDown(0);
    for (const platform::Touch& t : platform::Input::touches()) pressed = pressed || t.phase == platform::TouchPhase::Began;
    if (!pressed) return;
    TournamentData::shouldShowWinLoss = false;
    TournamentData::Save();
    FrontEnd::LoadLevel(SCENE_NAME::Tournament, true, FrontEnd::kMinimumLoadingTime);
}

void ProfileDisplayPicture::OnEnable() {
    TournamentData::Load();
    UpdateProfile();
}

void ProfileDisplayPicture::UpdateProfile() {
    const platform::Template* chosen = nullptr;
    // Kept apart from the pointer because a listed avatar may have no picture: that clears the
    // slot, while a name missing from the list leaves the present picture alone.
    bool found = false;
    for (const AvatarProfile& a : avatars)
        if (a.name == TournamentData::avatar) {
            chosen = a.profile;
            found = true;
        }
    if (found)
        if (TournamentCard* slot = profile.get()) slot->ShowPortrait(chosen);
}

void AvatarSelectMenu::VisitState(platform::FieldVisitor& v) {
    v.Visit("avatarToSelect", avatarToSelect);
    std::string required = requiredCrownsText && requiredCrownsText->gameObject()->activeSelf() ? requiredCrownsText->text : "";
    v.Field("requiredCrowns", required);
}

void AvatarSelectMenu::OnEnable() {
    TournamentData::Load();
    // Each opening starts from the avatar in use, so a locked one that was only looked at last
    // time is forgotten.
    avatarToSelect = TournamentData::avatar;
    UpdateAvatars();
}

// Redraws the menu from two names that can differ: the highlight follows the avatar in use, while
// the large picture and the texts follow the one being looked at. They differ while a locked
// avatar is being viewed.
void AvatarSelectMenu::UpdateAvatars() {
    for (AvatarSelect& a : avatars) {
        Log::Debug(kLog, "%s %s", a.name.c_str(), TournamentData::avatar.c_str());
        if (platform::Image* s = a.selected.get()) s->SetEnabled(a.name == TournamentData::avatar);
        const bool open = TournamentData::IsAvatarUnlocked(a.name);
        if (platform::Image* u = a.unlocked.get()) u->SetEnabled(open);
        if (platform::Image* l = a.locked.get()) l->SetEnabled(!open);
        SetShown(a.padlock.get(), !open);
    }
    // Names are compared in lower case, so an object called miner matches the avatar Miner.
    if (GameObject* large = largeProfiles.get())
        for (platform::Transform* child : large->transform()->children())
            child->gameObject()->SetActive(Lower(child->gameObject()->name) == Lower(avatarToSelect));
    // The texts follow the avatar being chosen, so a locked one shows the crowns it needs.
    const TournamentData::AvatarData* data = TournamentData::GetAvatarData(avatarToSelect);
    if (!data) data = TournamentData::GetAvatarData(TournamentData::avatar);
    if (data) {
        SetText(profileDescription.get(), Translate(data->description));
        SetText(profileTitle.get(), Translate(data->name));
        if (platform::Text* r = requiredCrownsText.get()) {
            // With 3 crowns and 5 required this reads 3/5; once the total reaches 5 the text is
            // hidden.
            r->text = std::to_string(TournamentData::TotalCrowns()) + "/" + std::to_string(data->crownsRequired);
            r->gameObject()->SetActive(TournamentData::TotalCrowns() < data->crownsRequired);
        }
    }
    if (ProfileDisplayPicture* d = displayPicture.get()) d->UpdateProfile();
}

// An unlocked avatar is taken into use at once. A locked one is only previewed, with the OK button
// disabled, and the avatar in use does not change.
void AvatarSelectMenu::SelectAvatar(const std::string& avatar) {
    avatarToSelect = avatar;
    const bool open = TournamentData::IsAvatarUnlocked(avatar);
    if (open) TournamentData::SetAvatar(avatar);
    UpdateAvatars();
    if (platform::Button* ok = okButton.get()) ok->interactable = open;
}

void AvatarSelectMenu::LockInAvatar() {
    // Checked again here, so a locked avatar is refused whatever state the OK button is in.
    if (!TournamentData::IsAvatarUnlocked(avatarToSelect)) return;
    TournamentData::SetAvatar(avatarToSelect);
    UpdateAvatars();
}

void ResumeBoard::OnEnable() {
    SetText(round.get(), TournamentData::GetTournamentRound());
    SetText(difficulty.get(), CampaignData::DifficultyToString(TournamentData::difficulty));
}

// Offers the video only on coming back from a battle, with a video loaded and ads not disabled,
// and only while the tournament is in progress or has been won. The callback just logs, so nothing
// is granted for watching.
void ShowTournamentAd::Start() {
    AdsManager* ads = AdsManager::instance();
    const auto state = TournamentData::GetTournamentState();
    if (ShopData::hasDisabledAds || !ads || !ads->IsLoadedVideo() || LoadingScreen::previousLevel != SCENE_NAME::Game)
        return;
    if (state != TournamentData::STATE::IN_PROGRESS && !TournamentData::HasWonTournament()) return;
    ads->ShowRewardedAd(Callback<bool>(this, [](bool) { Log::Info(kLog, "Ad finished"); }), LogRewarded::ShowTournamentAd);
}

void AreYouSureForTournament::ContinueToTournament() { FrontEnd::LoadLevel(SCENE_NAME::Tournament, false); }

// ---------------------------------------------------------------- TournamentMenu

void TournamentMenu::ResetForTests() {
    instance_ = nullptr;
    autoplayFinished = false;
}

void TournamentMenu::Awake() { instance_ = platform::Ref<TournamentMenu>(this); }

void TournamentMenu::OnDestroy() {
    // Clears the shared reference only if it still points here, so a menu destroyed late does not
    // wipe out the one that replaced it.
    if (instance_.get() == this) instance_ = nullptr;
}

void TournamentMenu::VisitState(platform::FieldVisitor& v) {
    v.Visit("shownScreen", shownScreen);
    int tier = TournamentData::tier;
    v.Field("tier", tier);
}

void TournamentMenu::Start() {
    LoadingScreen::Init();
    AnalyticsController::LogScene(std::string(StringConfig::Scene_Tournament));
    // Sets normal speed again, in case the scene before this one left time slowed or paused.
    Time::SetTimeScale(1);
    ShopData::Load();
    // Both records must be loaded before ShowRelevantScreen, which chooses the screen from the
    // tournament's state, and before the crown totals are written below.
    TournamentData::Load();
    ShowRelevantScreen();
    SetShown(trophyRoom.get(), false);
    Log::Info(kLog, "Is in tournament mode: %s", CampaignData::IsInTournamentMode() ? "True" : "False");
    SetText(crownsText.get(), std::to_string(TournamentData::crownsNormal));
    SetText(normalCrowns.get(), std::to_string(TournamentData::crownsNormal));
    SetText(hardCrowns.get(), std::to_string(TournamentData::crownsHard));
    SetText(insaneCrowns.get(), std::to_string(TournamentData::crownsInsane));
    // Portraits load in the background, one coroutine per name, so opening the menu does not wait
    // for them. The names cover every personality type and then the fixed avatar list.
    for (int i = 0; i < Personality::TypeCount; ++i)
        StartCoroutine(PreloadPortrait(Personality::PortraitName(static_cast<Personality::Type>(i))));
    static const char* const kAvatarTypes[] = {"None", "Miner", "Zeduvuduri", "Pelthar", "Vezuzida", "Vorakel", "Giant"};
    for (const char* name : kAvatarTypes) StartCoroutine(PreloadPortrait(name));
}

// The name is taken by value on purpose: the coroutine is suspended while loading, and a reference
// to the caller's temporary string would dangle by the time it resumes.
platform::Routine TournamentMenu::PreloadPortrait(std::string name) {
    const std::string path = "Tournament/Profiles/" + name;
    if (!platform::Resources::Exists(path)) co_return;  // not every name has a portrait
    std::shared_ptr<platform::ResourceRequest> request = platform::Resources::LoadAsync(path);
    while (!request->isDone()) co_await platform::NextFrame();
    if (const platform::Template* t = request->asset()) avatars[name] = t;
}

// Gives every switch the same starting point: all screens off, back button and top right menu on.
// Whoever calls it then turns on what it needs.
void TournamentMenu::HideScreens() {
    for (GameObject* g : {winLossCanvas.get(), avatarSelection.get(), tournamentScreen.get(), timerScreen.get(),
                          tournamentBoard.get(), resumeScreen.get(), startScreen.get()})
        SetShown(g, false);
    SetShown(backButton.get(), true);
    SetShown(topRightMenu.get(), true);
}

void TournamentMenu::ShowRelevantScreen() {
    HideScreens();
    SetShown(mainCanvas.get(), true);
    SetShown(tournamentMusic.get(), true);
    // The names put into shownScreen are also what Autoplay compares against, so a renamed or
    // added screen must be changed there as well.
    switch (TournamentData::GetTournamentState()) {
        case TournamentData::STATE::WAITING:
            SetShown(timerScreen.get(), true);
            SetShown(tournamentBoard.get(), true);
            shownScreen = "timer";
            Log::Info(kLog, "Show timer screen");
            break;
        case TournamentData::STATE::READY_TO_START:
            SetShown(startScreen.get(), true);
            SetShown(tournamentBoard.get(), true);
            shownScreen = "start";
            Log::Info(kLog, "Show start screen");
            break;
        case TournamentData::STATE::IN_PROGRESS:
            // Arriving from the main menu shows the resume board first; arriving from anywhere
            // else, such as a battle, goes straight to the ladder.
            if (LoadingScreen::previousLevel == SCENE_NAME::MainMenu) {
                SetShown(resumeScreen.get(), true);
                SetShown(tournamentBoard.get(), true);
                shownScreen = "resume";
                Log::Info(kLog, "Show tournament screen");
            } else {
                ResumeTournament();
            }
            break;
        case TournamentData::STATE::WIN_LOSS:
            SetShown(winLossCanvas.get(), true);
            SetShown(tournamentMusic.get(), false);
            shownScreen = "winloss";
            Log::Info(kLog, "Show win loss screen");
            break;
    }
}

void TournamentMenu::ResumeTournament() {
    HideScreens();
    SetShown(tournamentScreen.get(), true);
    // HideScreens has just turned these on, so they must be switched off after it and not before.
    SetShown(backButton.get(), false);
    SetShown(topRightMenu.get(), false);
    shownScreen = "ladder";
    Log::Info(kLog, "Show ladder screen");
}

void TournamentMenu::StartTournament(int difficulty) {
    TournamentData::StartTournament(difficulty);
    // If the draw could not be made, the start screen simply stays up.
    if (!TournamentData::canDraw) return;  // logged by the draw
    ResumeTournament();
}

void TournamentMenu::SkipTimer() {
    // The price is read once so that the amount checked is the amount taken, even if the remaining
    // wait changes it in between. The payment is saved before the wait is skipped.
    const int cost = TournamentData::GemCostToSkip();
    if (ShopData::gems < cost) {
        OpenGemShop();
        return;
    }
    ShopData::gems -= cost;
    ShopData::Save();
    TournamentData::SkipWaiting();
    ShowRelevantScreen();
}

void TournamentMenu::Back() { FrontEnd::LoadLevel(SCENE_NAME::MainMenu, true); }
void TournamentMenu::OpenShop() { OpenGemShop(); }
void TournamentMenu::OpenAchievements() { FrontEnd::LoadLevel("Achievements", true); }

void TournamentMenu::OpenAvatarSelection() { SetShown(avatarSelection.get(), true); }
void TournamentMenu::CloseAvatarSelection() { SetShown(avatarSelection.get(), false); }

void TournamentMenu::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) Back();
    if (Game::autoplay) Autoplay();
}

// Under --autoplay the computer presses what a player would: start on normal, play each round
// once the ladder has shown its result, take the crown; the run ends at the win or loss screen.
void TournamentMenu::Autoplay() {
    const float now = Time::unscaledTime();
    // A change of screen restarts the clock, so each screen gets its full waiting time.
    if (shownScreen != autoplayScreen_) {
        autoplayScreen_ = shownScreen;
        autoplayScreenSince_ = now;
    }
    const float since = now - autoplayScreenSince_;
    if (shownScreen == "winloss") {
        // Update keeps calling this while the screen is up, so the flag limits the result to one
        // printed line.
        if (!autoplayFinished)
            std::printf("tournament over: %s, crowns %d\n", TournamentData::HasWonTournament() ? "won" : "lost",
                        TournamentData::TotalCrowns());
        autoplayFinished = true;
        return;
    }
    // The 4.5 seconds let the ladder's 4-second opening finish first, and nothing is pressed while
    // a scene is loading.
    if (since < 4.5f || LoadingScreen::loadingAsyncOperation) return;
    // A start time in the future makes the elapsed time negative, so this screen is not pressed
    // again for about 1004 seconds. It is set before the press, and a change of screen replaces
    // it.
    autoplayScreenSince_ = now + 1000.0f;  // one press per screen
    if (shownScreen == "start") {
        StartTournament(0);
    } else if (shownScreen == "resume") {
        ResumeTournament();
    } else if (shownScreen == "timer") {
        TournamentData::SkipWaiting();
        ShowRelevantScreen();
    } else if (shownScreen == "ladder") {
        TournamentLadder* ladder = tournamentScreen ? tournamentScreen->GetComponentInChildren<TournamentLadder>(true) : nullptr;
        if (!ladder) return;
        if (TournamentData::HasWonTournament())
            ladder->ContinueIfTournamentFinished();
        else
            ladder->PlayNextRound();
    }
}
