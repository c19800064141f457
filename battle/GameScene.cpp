/*
 * Builds the whole battle scene in code and registers the component types a battle uses.
 * BuildGameScene creates the camera, the screen edges, the HUD tree and the Game controller; the
 * helpers above it each build one piece of the HUD and store references to its widgets in the
 * component that drives them. Widgets reach the controller through callbacks that look it up at
 * the moment of the click, because the HUD is built before Game exists. Order matters throughout:
 * objects come before those that refer to them, and starting states are set before listeners are
 * connected.
 */
#include "battle/GameScene.h"

#include "battle/tournament/TournamentComponents.h"
#include "battle/AssetCache.h"
#include "core/CfData.h"
#include "battle/Game.h"
#include "battle/BattleMenus.h"
#include "battle/MoveBackground.h"
#include "battle/ArcherControls.h"
#include "battle/Controls.h"
#include "battle/EndlessHud.h"
#include "battle/Hud.h"
#include "battle/HudInventory.h"
#include "battle/HudUnitButton.h"
#include "battle/Level.h"
#include "battle/LightningBolt.h"
#include "battle/UserInterface.h"
#include "battle/ResultScreens.h"
#include "battle/ShowForcedAd.h"
#include "battle/TutorialArrow.h"
#include "battle/projectiles/Projectiles.h"
#include "battle/spells/EmpowerSpells.h"
#include "battle/spells/Spells.h"
#include "platform/audio/Audio.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/ui/UI.h"

using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector2;

namespace {

// Half the distance between the two screen edges. The foreground of a level moves the edges to
// its own extent; without one the battle is this wide.
constexpr float kEdgeX = 30.0f;

// The collider is 2 wide and 20 tall and sits at height 0. BuildGameScene makes one at -30 and one
// at 30, so the two start 60 units apart until something moves them.
GameObject* ScreenEdge(const char* name, float x) {
    GameObject* edge = GameObject::Create(name);
    edge->transform()->SetPosition({x, 0, 0});
    auto* box = edge->AddComponent<platform::BoxCollider2D>();
    box->size = {2.0f, 20.0f};
    return edge;
}


// ---- the HUD's layout, in canvas units of the 1280x720 reference resolution ----

using namespace hudui::palette;

// The action is stored in the button and runs long after the builder has returned. Handlers passed
// here must therefore capture pointers by value, and whatever they point to has to live as long as
// the button can be clicked.
template <typename F>
void OnClick(platform::Button* button, F action) {
    button->onClick.Connect(button, std::move(action));
}

using hudui::NoHit;

// Lays out the scroll with empty texts and hands each one to StartOfGameScroll, which holds them
// for filling in later. The returned object is inactive, so the scroll stays unseen until it is
// switched on.
GameObject* BuildStartOfGameScroll(platform::Transform* hud) {
    // The whole screen is the scroll's button: any tap closes it.
    platform::Button* backdrop = hudui::TextButton("StartOfGameScroll", hud, {0.5f, 0.5f}, {0, 0}, {1280, 720}, "", kDim);
    GameObject* go = backdrop->gameObject();
    go->SetActive(false);
    auto* scroll = go->AddComponent<StartOfGameScroll>();
    platform::Transform* t = go->transform();
    // The parchment covers the middle of the backdrop, which is the real button. NoHit keeps it
    // from taking the taps that should reach the backdrop and close the scroll.
    platform::Image* paper = NoHit(hudui::Box("Parchment", t, {0.5f, 0.5f}, {0, 20}, {720, 440}, Color(0.93f, 0.86f, 0.68f, 1)));
    platform::Transform* p = paper->transform();
    scroll->title = Ref<platform::Text>(hudui::Label("Title", p, {0.5f, 1}, {0, -30}, {640, 60}, "", 40, kInk));
    scroll->description = Ref<platform::Text>(hudui::Label("Description", p, {0.5f, 1}, {0, -110}, {640, 150}, "", 24, kInk));
    scroll->objective = Ref<platform::Text>(hudui::Label("Objective", p, {0.5f, 0}, {0, 90}, {640, 60}, "", 28, kAttack));
    // The gold text is a child of this object, so switching the one object on or off shows or
    // hides the whole survivors line. It starts off, and only the reference in the scroll
    // component brings it back.
    GameObject* survivors = hudui::Rect("EndlessDeadSurvivors", p, {0.5f, 0}, {0, 50}, {640, 40});
    scroll->endlessDeadSurvivorsDisplay = Ref<GameObject>(survivors);
    scroll->endlessDeadGold =
        Ref<platform::Text>(hudui::Label("EndlessDeadGold", survivors->transform(), {0.5f, 0.5f}, {0, 0}, {640, 40}, "", 24, kInk));
    survivors->SetActive(false);
    hudui::Label("TapToStart", p, {0.5f, 0}, {0, 16}, {640, 36}, "Tap to start", 22, kInk);
    OnClick(backdrop, [scroll] { scroll->Close(); });
    return go;
}

// Makes a captioned switch hung from the top of its parent. It connects no listener and sets no
// starting state, so the caller has to connect its own handler, as BuildPauseMenu does.
platform::Toggle* SwitchToggle(const char* name, platform::Transform* parent, Vector2 position, const char* caption) {
    platform::Image* box = hudui::Box(name, parent, {0.5f, 1}, position, {300, 56}, kButton);
    auto* toggle = box->gameObject()->AddComponent<platform::Toggle>();
    hudui::Label("Label", box->transform(), {0, 0.5f}, {20, 0}, {200, 56}, caption, 24, kWhite)->alignment =
        platform::TextAnchor::MiddleLeft;
    platform::Image* check = NoHit(hudui::Box("Checkmark", box->transform(), {1, 0.5f}, {-14, 0}, {40, 40}, kGarrison));
    // The toggle shows its state through this object, so the checkmark has to be handed over as
    // the graphic and not just parented to the box.
    toggle->graphic.Set(check->gameObject());
    return toggle;
}

// Builds the menu with three alternative bottom rows, for campaign, tournament and endless
// battles, and gives PauseMenu a reference to each. The returned object is inactive;
// BuildGameScene stores it in the Hud, whose pause button switches it on.
GameObject* BuildPauseMenu(platform::Transform* hud) {
    platform::Image* backdrop = hudui::Box("PauseMenu", hud, {0.5f, 0.5f}, {0, 0}, {1280, 720}, kDim);
    GameObject* go = backdrop->gameObject();
    // Hidden before the menu exists, so building it does not pause the battle.
    go->SetActive(false);
    auto* menu = go->AddComponent<PauseMenu>();
    platform::Transform* p = NoHit(hudui::Box("Panel", go->transform(), {0.5f, 0.5f}, {0, 0}, {520, 460}, kPanel))->transform();
    hudui::Label("Title", p, {0.5f, 1}, {0, -20}, {480, 60}, "Paused", 40, kWhite);
    menu->toggleMusic = Ref<platform::Toggle>(SwitchToggle("ToggleMusic", p, {0, -100}, "Music"));
    menu->toggleSound = Ref<platform::Toggle>(SwitchToggle("ToggleSound", p, {0, -170}, "Sound"));
    // The new value is dropped here, so MusicToggle and SoundToggle receive no state and have to
    // find it for themselves, for instance from the toggle references set just above.
    menu->toggleMusic->onValueChanged.Connect(menu, [menu](bool) { menu->MusicToggle(); });
    menu->toggleSound->onValueChanged.Connect(menu, [menu](bool) { menu->SoundToggle(); });
    // Resume only hides the menu. Anything that must happen when the battle continues has to
    // follow from the menu being switched off, not from this click.
    OnClick(hudui::TextButton("ResumeButton", p, {0.5f, 1}, {0, -250}, {300, 60}, "Resume", kGarrison),
            [go] { go->SetActive(false); });
    // Turns a Game member function into a click handler. The controller is looked up on the click
    // and not captured, because Game is created after this menu; if there is no instance, the
    // click does nothing. The inner lambda copies the member pointer, so it stays valid after
    // wayOut returns.
    auto wayOut = [](void (Game::*action)()) {
        return [action] {
            if (Game* game = Game::instance()) (game->*action)();
        };
    };
    // This row and the two below share the same anchor, offset and size, so they lie exactly on
    // top of each other. No more than one of them should be active at a time.
    GameObject* campaign = hudui::Rect("CampaignMenu", p, {0.5f, 0}, {0, 20}, {480, 70});
    OnClick(hudui::TextButton("RestartButton", campaign->transform(), {0, 0.5f}, {10, 0}, {220, 60}, "Restart", kButton),
            wayOut(&Game::Restart));
    OnClick(hudui::TextButton("QuitButton", campaign->transform(), {1, 0.5f}, {-10, 0}, {220, 60}, "Quit", kAttack),
            wayOut(&Game::BtnQuit));
    menu->campaignMenu = Ref<GameObject>(campaign);
    GameObject* tournament = hudui::Rect("TournamentMenu", p, {0.5f, 0}, {0, 20}, {480, 70});
    OnClick(hudui::TextButton("QuitButton", tournament->transform(), {0.5f, 0.5f}, {0, 0}, {300, 60}, "Quit", kAttack),
            wayOut(&Game::BtnQuit));
    menu->tournamentMenu = Ref<GameObject>(tournament);
    GameObject* endless = hudui::Rect("EndlessDeadMenu", p, {0.5f, 0}, {0, 20}, {480, 70});
    OnClick(hudui::TextButton("SaveAndQuitButton", endless->transform(), {0.5f, 0.5f}, {0, 0}, {300, 60}, "Save and quit",
                              kAttack),
            wayOut(&Game::SaveAndQuitForEndlessDeads));
    menu->endlessDeadMenu = Ref<GameObject>(endless);
    // The question box starts hidden and is reached only through the areyouSure reference. It is
    // added after the other children of the panel, so it is drawn over them when shown.
    GameObject* sure = NoHit(hudui::Box("AreYouSure", p, {0.5f, 0.5f}, {0, 0}, {400, 160}, kPanel))->gameObject();
    hudui::Label("Question", sure->transform(), {0.5f, 0.5f}, {0, 0}, {380, 60}, "Are you sure?", 28, kWhite);
    sure->SetActive(false);
    menu->areyouSure = Ref<GameObject>(sure);
    return go;
}

// The notice that an endless night can no longer be saved and left (shown by the pause menu's
// save-and-quit after the first 30 s); its button closes it.
GameObject* BuildCanNotSaveNotice(platform::Transform* hud) {
    // The backdrop spans the full 1280x720 canvas and, unlike the panel on it, is not wrapped in
    // NoHit, so it can take taps meant for the menu behind. It has no click handler itself: only
    // the OK button closes the notice.
    platform::Image* backdrop = hudui::Box("EndlessDeadsCanNotSaveAndQuit", hud, {0.5f, 0.5f}, {0, 0}, {1280, 720}, kDim);
    GameObject* go = backdrop->gameObject();
    go->SetActive(false);
    platform::Transform* p = NoHit(hudui::Box("Panel", go->transform(), {0.5f, 0.5f}, {0, 0}, {560, 260}, kPanel))->transform();
    hudui::Label("Message", p, {0.5f, 1}, {0, -30}, {520, 120},
                 "A night can only be saved and left in its first 30 seconds.", 28, kWhite);
    OnClick(hudui::TextButton("CloseNoticeButton", p, {0.5f, 0}, {0, 30}, {240, 60}, "OK", kButton),
            [go] { go->SetActive(false); });
    return go;
}

// One direct-control panel: the joystick at the lower left, the two action buttons at the
// lower right, each with a cooldown fill.
template <typename C = Controls>
C* BuildControls(const char* name, platform::Transform* hud, const char* primary, const char* secondary) {
    // C must offer the fields filled in below: joystick, attackButton, blockButton and the two
    // cooldown images. The panel is as large as the canvas so that the corner anchors of its
    // children, {0, 0} and {1, 0}, fall in the lower corners of the screen.
    GameObject* panel = hudui::Rect(name, hud, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    auto* controls = panel->AddComponent<C>();
    platform::Transform* t = panel->transform();
    platform::Image* area = hudui::Box("JoystickArea", t, {0, 0}, {60, 40}, {220, 220}, Color(1, 1, 1, 0.18f));
    // The joystick reference is the knob, not the area around it. The knob is a child of the area
    // and starts at its centre, so its offset from {0, 0} is how far it has been pushed.
    controls->joystick = Ref<GameObject>(
        NoHit(hudui::Box("Knob", area->transform(), {0.5f, 0.5f}, {0, 0}, {90, 90}, Color(1, 1, 1, 0.7f)))->gameObject());
    // Builds one square action button and writes its cooldown image through the reference
    // parameter, straight into the field of the controls. No click handler is connected; the
    // button carries a HoldButton instead, and the controls get its object.
    auto actionButton = [&](const char* buttonName, Vector2 position, float size, const char* caption, const Color& color,
                            platform::Ref<platform::Image>& cooldown) {
        platform::Button* b = hudui::TextButton(buttonName, t, {1, 0}, position, {size, size}, caption, color);
        b->gameObject()->AddComponent<HoldButton>();
        platform::Image* fill = NoHit(hudui::Box("Cooldown", b->transform(), {0.5f, 0.5f}, {0, 0}, {size, size}, kDim));
        fill->type = platform::Image::Type::Filled;
        // The dark overlay is as large as the button, so a fill of 0 shows nothing and the button
        // starts out ready. A larger fill covers more of it.
        fill->fillAmount = 0;
        cooldown = Ref<platform::Image>(fill);
        return b->gameObject();
    };
    // The offsets keep the two buttons apart: this one starts 40 from the right edge and is 150
    // wide, so it ends at 190, and the block button starts at 210, leaving a gap of 20. Changing a
    // size means checking the other offset.
    controls->attackButton = Ref<GameObject>(actionButton("AttackButton", {-40, 40}, 150, primary, kAttack, controls->primaryCooldown));
    controls->blockButton =
        Ref<GameObject>(actionButton("BlockButton", {-210, 40}, 120, secondary, kDefend, controls->secondaryCooldown));
    panel->SetActive(false);
    return controls;
}

// Builds one square build button with its timer, cost, queue count and cancel button. Buttons are
// 84 wide and step by 92, which leaves 8 between them: index 0 starts at 10, index 4 at 378. The
// caption is also the name of the object.
platform::Button* BuildUnitButton(platform::Transform* parent, int index, UnitTypes::Type type, const char* caption) {
    const Vector2 size{84, 84};
    platform::Button* b =
        hudui::TextButton(caption, parent, {0, 1}, {10.0f + 92.0f * static_cast<float>(index), -10}, size, caption, kButton);
    platform::Transform* t = b->transform();
    // The child made by TextButton is looked up by name so that long unit names fit a small
    // button. If there is no such child or it has no text, the size is simply left as it was.
    if (auto* label = t->Find("Caption") ? t->Find("Caption")->gameObject()->GetComponent<platform::Text>() : nullptr)
        label->fontSize = 15;
    auto* ub = b->gameObject()->AddComponent<HudUnitButton>();
    ub->unitType = type;
    // The timer lies over the whole button, so it goes through NoHit to let presses reach the
    // button beneath it.
    platform::Image* timer = NoHit(hudui::Box("BuildTimer", t, {0.5f, 0.5f}, {0, 0}, size, kDim));
    timer->type = platform::Image::Type::Filled;
    timer->fillMethod = platform::Image::FillMethod::Vertical;
    ub->buildTimer = Ref<platform::Image>(timer);
    ub->cost = Ref<platform::Text>(hudui::Label("Cost", t, {0.5f, 0}, {0, 2}, {84, 22}, "", 18, Color(1, 0.85f, 0.2f, 1)));
    ub->queueCount = Ref<platform::Text>(hudui::Label("QueueCount", t, {1, 1}, {-4, -2}, {30, 26}, "", 22, kWhite));
    // The cancel button is a child of the unit button, pushed 8 units past its lower right corner.
    // It has its own click handler, separate from the one that queues a unit.
    platform::Button* cancel = hudui::TextButton("CancelButton", t, {1, 0}, {8, -8}, {30, 30}, "X", kCancel);
    ub->cancelButton = Ref<platform::Button>(cancel);
    OnClick(cancel, [ub] { ub->CancelButton(); });
    // Called last, once the queue count and the cancel button are assigned, so that it finds them
    // in place. The button therefore starts with no queue showing.
    ub->HideQueue();
    return b;
}

// Creates the widgets used during play and stores them in the fields of hud. The handlers copy the
// pointer h, so the Hud must outlive the widgets; it does as long as both belong to the same HUD
// object, whose transform is hudRoot.
void BuildHudWidgets(platform::Transform* hudRoot, Hud& hud) {
    Hud* h = &hud;
    // Build buttons along the top left.
    static const char* const captions[Hud::NUM_BUILD_BUTTONS] = {"Miner", "Zeduvuduri", "Archer", "Vezuzida",
                                                                 "Vorakel", "Giant", "Zeus"};
    // Captions, build functions and Hud::buildButtonTypes are matched by index alone: entry 2 is
    // the Archer caption, BuildArcher and the third unit type. Reorder all three together. If
    // NUM_BUILD_BUTTONS grows and these lists do not, the extra entries are null.
    void (Hud::*const builds[Hud::NUM_BUILD_BUTTONS])() = {&Hud::BuildMiner,    &Hud::BuildZeduvuduri, &Hud::BuildArcher,
                                                           &Hud::BuildVezuzida, &Hud::BuildVorakel,    &Hud::BuildGiant,
                                                           &Hud::BuildZeus};
    GameObject* buildBar = hudui::Rect("BuildButtons", hudRoot, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    for (int i = 0; i < Hud::NUM_BUILD_BUTTONS; ++i) {
        platform::Button* b = BuildUnitButton(buildBar->transform(), i, Hud::buildButtonTypes[static_cast<std::size_t>(i)],
                                              captions[i]);
        // Copied into a local so that each handler captures its own function pointer by value; the
        // array and the loop index are gone by the time a button is clicked.
        auto build = builds[i];
        OnClick(b, [h, build] { (h->*build)(); });
        hud.unitBuildButtons[static_cast<std::size_t>(i)] = Ref<platform::Button>(b);
    }

    // Gold and population under the build buttons.
    platform::Transform* labels = NoHit(hudui::Box("Resources", hudRoot, {0, 1}, {10, -104}, {300, 40}, kPanel))->transform();
    // The box around these labels is found again by its name, "Resources", in BuildGameScene,
    // which uses it as the controller's hudBoundary. Renaming the box would leave that reference
    // unset without any message.
    hud.gold = Ref<platform::Text>(hudui::Label("Gold", labels, {0, 0.5f}, {10, 0}, {130, 40}, "0", 24, Color(1, 0.85f, 0.2f, 1)));
    hud.population = Ref<platform::Text>(hudui::Label("Population", labels, {1, 0.5f}, {-10, 0}, {150, 40}, "0/0", 24, kWhite));

    // Stance toggles at the top right, one of them on at a time; the pause button beside them.
    GameObject* stances = hudui::Rect("Stances", hudRoot, {1, 1}, {-80, -10}, {330, 56});
    auto* group = stances->AddComponent<platform::ToggleGroup>();
    // Makes one stance toggle 104 wide. The callers place them at 0, 113 and 226, which leaves
    // gaps of 9 and ends at 330, the full width of the parent. A fourth stance would need a wider
    // parent.
    auto stance = [&](const char* name, float x, const char* caption, const Color& color, bool on) {
        platform::Image* box = hudui::Box(name, stances->transform(), {0, 0.5f}, {x, 0}, {104, 56}, color);
        auto* toggle = box->gameObject()->AddComponent<platform::Toggle>();
        // The starting state is set silently and before the toggle joins the group, so building
        // the bar gives the army no order.
        toggle->SetIsOnWithoutNotify(on);
        toggle->SetGroup(group);
        hudui::Label("Label", box->transform(), {0.5f, 0.5f}, {0, 0}, {104, 56}, caption, 20, kWhite);
        platform::Image* check = NoHit(hudui::Box("Checkmark", box->transform(), {0.5f, 0}, {0, 0}, {104, 6}, kWhite));
        toggle->graphic.Set(check->gameObject());
        // The bar is matched to the starting state by hand, so Defend alone is marked when the
        // battle opens.
        check->gameObject()->SetActive(on);
        return toggle;
    };
    hud.garrisonButton = Ref<platform::Toggle>(stance("GarrisonToggle", 0, "Garrison", kGarrison, false));
    hud.defendButton = Ref<platform::Toggle>(stance("DefendToggle", 113, "Defend", kDefend, true));
    hud.attackButton = Ref<platform::Toggle>(stance("AttackToggle", 226, "Attack", kAttack, false));
    // Connected only after all three toggles exist and have their starting states. Each handler
    // passes the new value on, so the Hud also hears when a stance is switched off and has to tell
    // the two cases apart.
    hud.garrisonButton->onValueChanged.Connect(h, [h](bool on) { h->Garrison(on); });
    hud.defendButton->onValueChanged.Connect(h, [h](bool on) { h->Defend(on); });
    hud.attackButton->onValueChanged.Connect(h, [h](bool on) { h->Attack(on); });
    // The menu is read from the Hud on the click because BuildGameScene creates it after these
    // widgets. Until then the reference is empty and a click does nothing.
    OnClick(hudui::TextButton("PauseButton", hudRoot, {1, 1}, {-10, -10}, {60, 56}, "II", kButton), [h] {
        if (GameObject* menu = h->pauseMenu.get()) menu->SetActive(true);
    });
    // The shop over the battle (its items refill the item bar on the way back).
    OnClick(hudui::TextButton("OpenShop", hudRoot, {1, 1}, {-10, -72}, {60, 56}, "Shop", kButton), [] {
        if (Game* game = Game::instance()) game->OpenShop();
    });

    // The steered soldier: its release button at the bottom, and one control panel per group.
    GameObject* selected = hudui::Rect("SelectedUnit", hudRoot, {0.5f, 0}, {160, 24}, {180, 56});
    platform::Button* release = hudui::TextButton("DeselectButton", selected->transform(), {0.5f, 0.5f}, {0, 0}, {180, 56},
                                                  "Release", kButton);
    // The UserInterface object is also created after the HUD, so it is looked up on the click and
    // skipped if it does not exist.
    OnClick(release, [] {
        if (UserInterface* ui = UserInterface::instance()) ui->DeselectUnit();
    });
    hud.deselectButton = Ref<platform::Button>(release);
    hud.selectedUnit = Ref<GameObject>(selected);
    selected->SetActive(false);
    // All the control panels place their joystick and buttons at the same spots and start
    // inactive. Two shown together would cover each other, so the panel of the previous soldier
    // must be off before another is switched on.
    hud.zeduvuduriControls = Ref<Controls>(BuildControls("ZeduvuduriControls", hudRoot, "Attack", "Block"));
    hud.minerControls = Ref<Controls>(BuildControls("MinerControls", hudRoot, "Mine", "Swing"));
    hud.vezuzidaControls = Ref<Controls>(BuildControls("VezuzidaControls", hudRoot, "Attack", "Block"));
    // The archer's drag-to-aim panel: a pull-back line and a camera button that follows arrows.
    ArcherControls* archerPanel = BuildControls<ArcherControls>("ArcherControls", hudRoot, "Shoot", "Block");
    {
        GameObject* line = GameObject::Create("PullBackLine");
        line->transform()->SetParent(archerPanel->transform(), false);
        auto* renderer = line->AddComponent<platform::LineRenderer>();
        renderer->startWidth = 0.05f;
        renderer->endWidth = 0.02f;
        // Two points make one straight line, thinning from 0.05 to 0.02. Their positions are not
        // set here, so whoever switches the line on has to place both ends.
        renderer->SetPositionCount(2);
        line->SetActive(false);
        archerPanel->pullBackLine = Ref<platform::LineRenderer>(renderer);
        platform::Button* cam =
            hudui::TextButton("ArrowCam", archerPanel->transform(), {1, 0}, {-40, 220}, {90, 90}, "Cam", kButton);
        // The camera button is a HoldButton too and has no click handler here. At 220 it sits 30
        // above the top of the shoot button, which starts at 40 and is 150 tall. It starts hidden.
        cam->gameObject()->AddComponent<HoldButton>();
        cam->gameObject()->SetActive(false);
        archerPanel->arrowCam = Ref<platform::Button>(cam);
    }
    // The Hud keeps this panel as plain Controls like the others, so the line and the camera
    // button, which belong to ArcherControls, have to be filled in through archerPanel above.
    hud.archerControls = Ref<Controls>(archerPanel);
    hud.vorakelControls = Ref<Controls>(BuildControls("VorakelControls", hudRoot, "Stun", "Summon"));
    hud.zeusControls = Ref<Controls>(BuildControls("ZeusControls", hudRoot, "Strike", "Block"));

    // Battle items at the right, under the stances: a first row of eight and a second row.
    GameObject* inventory = hudui::Rect("Inventory", hudRoot, {1, 1}, {-10, -80}, {680, 210});
    auto* items = inventory->AddComponent<HudInventory>();
    GameObject* row1 = hudui::Rect("Row1", inventory->transform(), {0, 1}, {0, 0}, {680, 100});
    // The card to be copied is an object in the scene and a child of Row1, not a loaded template.
    // Destroying all children of that row would destroy the prefab as well, and no further cards
    // could be made from it.
    GameObject* cardTemplate = InventoryCard::Create(row1->transform())->gameObject();
    cardTemplate->name = "InventoryCardTemplate";
    GameObject* row2 = hudui::Rect("Row2", inventory->transform(), {0, 0}, {0, 0}, {680, 100});
    items->inventoryPrefab = Ref<GameObject>(cardTemplate);
    // Both fields refer to the same row, so switching one on or off does the same to the other.
    items->inventory2 = Ref<GameObject>(row2);
    items->subInventory2 = Ref<GameObject>(row2);
    hud.inventoryHud = Ref<GameObject>(inventory);
    // The toggle that opens and closes the item panel (open at the start).
    {
        platform::Image* box = hudui::Box("InventoryToggle", hudRoot, {1, 1}, {-700, -80}, {90, 56}, kButton);
        auto* toggle = box->gameObject()->AddComponent<platform::Toggle>();
        // Set before the listener is connected, so the panel starts open without a call to
        // OnToggle, which would otherwise act on a change nobody made.
        toggle->SetIsOnWithoutNotify(true);
        hudui::Label("Label", box->transform(), {0.5f, 0.5f}, {0, 0}, {90, 56}, "Items", 20, kWhite);
        toggle->onValueChanged.Connect(items, [items](bool) { items->OnToggle(); });
        items->toggle = Ref<platform::Toggle>(toggle);
    }

    // The guided steps' widgets: the skip button, the swipe hint, the tap prompt and the arrow.
    GameObject* skip = hudui::Rect("SkipTutorial", hudRoot, {1, 0}, {-10, 100}, {220, 60});
    hudui::TextButton("SkipTutorialButton", skip->transform(), {0.5f, 0.5f}, {0, 0}, {220, 60}, "Skip", kButton);
    skip->SetActive(false);
    hud.skipTutorialButton = Ref<GameObject>(skip);
    GameObject* swipe = NoHit(hudui::Label("SwipeAnimation", hudRoot, {0.5f, 0.5f}, {0, 80}, {600, 60}, "<<  swipe  >>", 36,
                                           kWhite))->gameObject();
    swipe->SetActive(false);
    hud.swipeAnimation = Ref<GameObject>(swipe);
    GameObject* tap = NoHit(hudui::Label("TapPrompt", hudRoot, {0.5f, 0.5f}, {0, -120}, {600, 60}, "Tap!", 40, kWhite))
                          ->gameObject();
    tap->SetActive(false);
    hud.tapPrompt = Ref<GameObject>(tap);
    // The origin is a sibling of the arrow and not its parent or child, so moving or turning the
    // arrow leaves its reference point where it is.
    GameObject* origin = hudui::Rect("TutorialArrowOrigin", hudRoot, {0.5f, 0.5f}, {0, 0}, {1, 1});
    platform::Image* arrowImage =
        NoHit(hudui::Box("TutorialArrow", hudRoot, {0.5f, 0.5f}, {0, 0}, {80, 30}, Color(1, 0.9f, 0.2f, 1)));
    auto* arrow = arrowImage->gameObject()->AddComponent<TutorialArrow>();
    arrow->originTransform = Ref<platform::Transform>(origin->transform());
}

}  // namespace

// Creates every object of a battle in order of dependence: edges and HUD first, the controller
// near the end, then the references that tie them together. The scene argument is unused; objects
// are made through GameObject::Create.
void BuildGameScene(platform::Scene&) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    // The camera stands 10 units off the z = 0 plane in which the screen edges lie, so the
    // battlefield is in front of it and not level with it.
    cameraObject->transform()->SetPosition({0, 0, -10});
    cameraObject->AddComponent<platform::Camera>();

    GameObject* left = ScreenEdge("ScreenEdgeLeft", -kEdgeX);
    GameObject* right = ScreenEdge("ScreenEdgeRight", kEdgeX);

    // Pointers reach the HUD before the battlefield input reads them.
    GameObject::Create("EventSystem")->AddComponent<HudPointer>();

    GameObject* hudObject = GameObject::Create("Hud");
    hudObject->AddComponent<platform::RectTransform>();
    hudObject->AddComponent<platform::Canvas>();
    Hud* hud = hudObject->AddComponent<Hud>();
    // The scroll is built first because BuildEndlessHud below needs its component. Being the
    // oldest child would put it beneath the other widgets, which is why it is moved to the end
    // later on.
    GameObject* scroll = BuildStartOfGameScroll(hudObject->transform());
    hud->startOfGameScroll = Ref<GameObject>(scroll);
    GameObject* message = GameObject::Create("TutorialMessage");
    message->transform()->SetParent(hudObject->transform(), false);
    auto* messageText = message->AddComponent<platform::Text>();
    BuildHudWidgets(hudObject->transform(), *hud);
    GameObject* canvas = GameObject::Create("ScreenSpaceCanvas");
    BuildResultScreens(hudObject, *hud);
    // The endless nights' alerts, pop-up and survivors cards (they hide outside those battles).
    BuildEndlessHud(hudObject->transform(), scroll->GetComponent<StartOfGameScroll>());
    hud->pauseMenu = Ref<GameObject>(BuildPauseMenu(hudObject->transform()));
    // The menus draw over everything else on the HUD; the pause menu opens over the scroll too.
    scroll->transform()->SetAsLastSibling();
    // The order of these two moves decides which menu is on top: the last one moved wins, so the
    // pause menu covers the scroll. The day counter and the notice are created afterwards and so
    // come later still among the siblings.
    hud->pauseMenu->transform()->SetAsLastSibling();
    // The endless night's day counter, and over the pause menu the notice it may open.
    platform::Text* day = NoHit(hudui::Label("EndlessDeadsDay", hudObject->transform(), {0.5f, 1}, {0, -70}, {600, 50}, "",
                                             34, kWhite));
    GameObject* canNotSave = BuildCanNotSaveNotice(hudObject->transform());

    // Three plain nested objects, view over viewport over content. They get no components here;
    // the controller receives all three below.
    GameObject* scrollView = GameObject::Create("BackgroundScrollView");
    GameObject* viewport = GameObject::Create("Viewport");
    viewport->transform()->SetParent(scrollView->transform(), false);
    GameObject* content = GameObject::Create("Content");
    content->transform()->SetParent(viewport->transform(), false);

    GameObject::Create("UserInterface")->AddComponent<UserInterface>();

    // The stone chips struck statues and barricades throw: one shared particle system that
    // each hit moves to its point.
    if (const platform::Template* stones = platform::Resources::Load("Effects/StoneParticleSystem"))
        platform::Resources::Instantiate(stones);
    else
        platform::Log::Error("Game", "no template \"Effects/StoneParticleSystem\": struck stone throws no chips");

    // The controller last, so every object it refers to exists when it wakes.
    GameObject* root = GameObject::Create("Game");
    // The asset cache and the music source are added before Game, so both are already on the
    // object when the controller is added to it.
    root->AddComponent<AssetCache>();
    // The battle's music, on the controller's own object; it starts once the battle does.
    auto* music = root->AddComponent<platform::AudioSource>();
    music->clip = platform::Audio::FindClip("BattleMusic");
    music->loop = true;
    music->outputAudioMixerGroup = "Music";
    // The references are assigned only after AddComponent has returned. Code that runs while the
    // component is being added, such as its constructor, cannot rely on them yet.
    Game* game = root->AddComponent<Game>();
    game->hud = Ref<Hud>(hud);
    game->screenEdgeLeft = Ref<GameObject>(left);
    game->screenEdgeRight = Ref<GameObject>(right);
    game->screenSpaceCanvas = Ref<GameObject>(canvas);
    game->tutorialMessage = Ref<platform::Text>(messageText);
    // The lowest of the HUD's top widgets: the statues' health bars stay under it.
    if (platform::Transform* resources = hudObject->transform()->Find("Resources"))
        game->hudBoundary = Ref<platform::RectTransform>(resources->gameObject()->GetComponent<platform::RectTransform>());
    game->backgroundScrollRect = Ref<GameObject>(scrollView);
    game->backgroundViewPort = Ref<GameObject>(viewport);
    game->backgroundContent = Ref<GameObject>(content);
    // The controller gets the whole object and not just the text, so it can hide the counter in
    // battles that have no days as well as write to it.
    game->endlessDeadsDay = Ref<GameObject>(day->gameObject());
    game->endlessDeadsCanNotSaveAndQuit = Ref<GameObject>(canNotSave);
    // Whether a forced advert is due after this battle, decided once the level has loaded.
    GameObject::Create("ShowForcedAd")->AddComponent<ShowForcedAd>();
}

// Ties each battle component type to a name through which the registry can find it. A name has to
// match whatever looks it up, so renaming a class does not by itself call for a new string here.
// ArcherControls has its own entry beside Controls, since each type is registered separately.
void RegisterBattleComponents(platform::ComponentRegistry& registry) {
    registry.Register<Game>("Game");
    RegisterShowForcedAdComponents(registry);
    registry.Register<AssetCache>("AssetCache");
    registry.Register<Level>("Level");
    registry.Register<Hud>("Hud");
    registry.Register<HudPointer>("HudPointer");
    registry.Register<HudUnitButton>("HudUnitButton");
    registry.Register<HudInventory>("HudInventory");
    registry.Register<InventoryCard>("InventoryCard");
    registry.Register<UserInterface>("UserInterface");
    registry.Register<Controls>("Controls");
    registry.Register<ArcherControls>("ArcherControls");
    registry.Register<HoldButton>("HoldButton");
    registry.Register<StartOfGameScroll>("StartOfGameScroll");
    registry.Register<PauseMenu>("PauseMenu");
    registry.Register<MoveBackground>("MoveBackground");
    registry.Register<TutorialArrow>("TutorialArrow");
    registry.Register<Spell>("Spell");
    registry.Register<MinerGoldRush>("MinerGoldRush");
    registry.Register<ZeduvuduriRage>("ZeduvuduriRage");
    registry.Register<VezuzidaMadness>("VezuzidaMadness");
    // From here on each module registers its own types, so a new spell, projectile or result
    // screen component belongs in the matching function and not in the list above.
    RegisterSpellComponents(registry);
    RegisterProjectileComponents(registry);
    RegisterLightningComponents(registry);
    RegisterResultScreenComponents(registry);
    RegisterEndlessHudComponents(registry);
    RegisterCfDataComponents(registry);
    RegisterTournamentComponents(registry);
}
