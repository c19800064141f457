/*
 * Shows the friendly team's state, passes the player's orders to it, and turns touches and the
 * mouse into clicks, held buttons and scrolling. Each fixed step copies gold and population into
 * the labels, while the build and stance handlers call the team and play a sound. HudPointer keeps
 * one record per pointer: Down decides whether the press belongs to the HUD or to the battlefield,
 * and Move and Up follow that decision until the release. The hudui builders all start from Rect.
 */
#include "battle/Hud.h"

#include <cmath>

#include "battle/AssetCache.h"
#include "battle/BattleMenus.h"
#include "battle/Controls.h"
#include "battle/Game.h"
#include "battle/HudUnitButton.h"
#include "battle/Level.h"
#include "core/SoundManager.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "battle/UserInterface.h"
#include "modes/classic/CampaignData.h"
#include "modes/online/BattleGameUI.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

using platform::GameObject;
using platform::Ref;

namespace {

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

template <typename C>
void SetShown(const Ref<C>& c, bool shown) {
    if (C* p = c.get()) p->gameObject()->SetActive(shown);
}

Team* FriendlyTeam() {
    Game* game = Game::instance();
    return game ? game->friendlyTeam.get() : nullptr;
}

}  // namespace

// Searches buildButtonTypes, whose order must match that of unitBuildButtons: GIANT gives 5.
int Hud::BuildButtonIndex(UnitTypes::Type type) {
    for (int i = 0; i < NUM_BUILD_BUTTONS; ++i)
        if (buildButtonTypes[static_cast<std::size_t>(i)] == type) return i;
    return -1;
}

void Hud::Awake() { instance_ = Ref<Hud>(this); }

void Hud::OnDestroy() {
    // A newer HUD may have registered already; its entry must survive the destruction of the old
    // one.
    if (instance_.get() == this) instance_ = nullptr;
}

void Hud::Start() {
    platform::Log::Info("hud", "!!!!!!!!!!!!!!!!!!!!!!! HUD");
    // Registers again after Awake, so of several HUDs the last one to start is the instance.
    instance_ = Ref<Hud>(this);
    SetShown(pauseMenu.get(), false);
    SetShown(winScreen.get(), false);
    SetShown(unitUnlockedMenu.get(), false);
    SetShown(defeatScreen.get(), false);
    SetShown(endlessDeadsDefeatScreen.get(), false);
    SetShown(tapPrompt.get(), false);
    HideUnitControls();
    if (CampaignData::IsInTournamentMode()) SetShown(restartButton.get(), false);
    // Index 1 is the ZEDUVUDURI button in buildButtonTypes. Without a level, or with an empty
    // sprite name, the button keeps its own image.
    if (Level* level = Level::instance(); level && !level->clubManSprite.empty()) {
        if (platform::Button* b = unitBuildButtons[1].get())
            if (auto* image = b->GetComponent<platform::Image>()) image->sprite = level->clubManSprite;
    }
    SetShown(btnSpeed.get(), false);
    isSpeed = false;
}

void Hud::FixedUpdate() { UpdateHud(); }

bool Hud::IsStartOfGameScrollOpen() const {
    const GameObject* s = startOfGameScroll.get();
    return s && s->activeSelf();
}

void Hud::ShowStartOfGameScroll() {
    GameObject* s = startOfGameScroll.get();
    if (!s) return;
    s->SetActive(true);
    if (auto* scroll = s->GetComponent<StartOfGameScroll>()) scroll->Load();
}

void Hud::HideStartOfGameScroll() {
    if (GameObject* s = startOfGameScroll.get()) s->SetActive(false);
}

void Hud::UpdateHud() {
    Team* team = FriendlyTeam();
    // Without a friendly team the labels keep their last text.
    if (!team) return;
    if (platform::Text* t = gold.get()) t->text = std::to_string(team->gold);
    if (platform::Text* t = population.get())
        t->text = std::to_string(team->population) + "/" + std::to_string(Game::POPULATION_LIMIT);
}

// Works in two passes: first each build button and its cancel button is hidden, then the kinds in
// the level's friendly team are shown again. With no level they all stay hidden, and kinds that
// have no button are skipped.
void Hud::UpdateHudForLockedUnits() {
    for (auto& ref : unitBuildButtons) {
        platform::Button* b = ref.get();
        if (!b) continue;
        b->interactable = false;
        b->gameObject()->SetActive(false);
        if (auto* ub = b->GetComponent<HudUnitButton>())
            if (platform::Button* cancel = ub->cancelButton.get()) cancel->gameObject()->SetActive(false);
    }
    Level* level = Level::instance();
    if (!level) return;
    for (UnitTypes::Type type : level->friendlyTeam.unitTypes) {
        const int i = BuildButtonIndex(type);
        if (i < 0) continue;
        platform::Button* b = unitBuildButtons[static_cast<std::size_t>(i)].get();
        if (!b) continue;
        b->interactable = true;
        b->gameObject()->SetActive(true);
        // The price is read from the kind's template, so no unit of that kind has to be on the
        // field.
        GameObject* prefab = AssetCache::GetUnitPrefab(type);
        Unit* unit = prefab ? prefab->GetComponent<Unit>() : nullptr;
        auto* ub = b->GetComponent<HudUnitButton>();
        if (platform::Text* label = ub ? ub->cost.get() : nullptr) {
            if (unit)
                label->text = std::to_string(unit->GetCost(true));
            else
                platform::Log::Warning("hud", "no unit template for build button %d; its cost stays blank", i);
        }
    }
}

void Hud::Build(UnitTypes::Type type) {
    // Not while paused, at the intro scroll or behind the shop.
    if (platform::Time::timeScale() < 1.0f) return;
    if (Team* team = FriendlyTeam()) team->QueueUnit(type);
    // Played whatever became of the order, because QueueUnit's outcome is not looked at here.
    UnitBuildSound();
}

void Hud::UnitBuildSound() { PlayHudSound("UnitCreate", 0.25f, 0, true); }

// The team is asked only while the toggle is on, so a call made when it is switched off gives no
// order. The sound follows only if the team's Defend returns true. Garrison works the same way.
void Hud::Defend(bool) {
    Team* team = FriendlyTeam();
    platform::Toggle* t = defendButton.get();
    if (team && t && t->isOn && team->Defend()) PlayHudSound("Defend", 1.0f, 0, true);
}

void Hud::Garrison(bool) {
    Team* team = FriendlyTeam();
    platform::Toggle* t = garrisonButton.get();
    if (team && t && t->isOn && team->Garrison()) PlayHudSound("ManTheFort", 1.0f, 0, true);
}

void Hud::Attack(bool) {
    if (!Game::instance()) return;
    Team* team = FriendlyTeam();
    platform::Toggle* t = attackButton.get();
    if (team && t && t->isOn && team->Attack()) PlayHudSound("Attack", 1.0f, 0, true);
    // Stands outside the condition above, so it runs even when the toggle is off or the team
    // declines.
    if (BattleGameUI* ui = BattleGameUI::instance()) ui->ShowBtnSpeed(true);
}

void Hud::BtnSpeedClick() {
    if (!enableSpeed) return;
    if (platform::Text* t = txtSpeed.get()) t->text = isSpeed ? "x2" : "x1";
}

void Hud::ActivateUnitControls(UnitTypes::Type type) {
    Controls* shown = nullptr;
    // Sets a panel on or off and notes the one turned on. Running it for each panel closes the
    // previous one. A missing panel is skipped, so currentControls ends up null if the chosen
    // panel does not exist.
    auto show = [&](const Ref<Controls>& panel, bool on) {
        Controls* c = panel.get();
        if (!c) return;
        c->gameObject()->SetActive(on);
        if (on) shown = c;
    };
    show(archerControls, type == UnitTypes::ARCHER);
    show(vezuzidaControls, type == UnitTypes::VEZUZIDA);
    show(minerControls, type == UnitTypes::MINER);
    show(vorakelControls, type == UnitTypes::VORAKEL);
    show(zeusControls, type == UnitTypes::ZEUS);
    // The fallback for types without a panel of their own, such as ZEDUVUDURI and GIANT. A new
    // type that gets its own panel must be excluded here too, or both panels would open together.
    const bool swordsman = type != UnitTypes::ARCHER && type != UnitTypes::VEZUZIDA && type != UnitTypes::MINER &&
                           type != UnitTypes::VORAKEL && type != UnitTypes::ZEUS;
    show(zeduvuduriControls, swordsman);
    currentControls = Ref<Controls>(shown);
}

void Hud::HideUnitControls() {
    for (const Ref<Controls>* panel : {&zeduvuduriControls, &minerControls, &vezuzidaControls, &archerControls,
                                       &vorakelControls, &zeusControls})
        if (Controls* c = panel->get()) c->gameObject()->SetActive(false);
    currentControls = nullptr;
}

void Hud::PlayHudSound(const char* sound, float volume, int priority, bool uiGroup) {
    // With no main camera the sound is placed at the origin.
    platform::Camera* cam = platform::Camera::main();
    SoundManager::PlayRandomSound(sound, cam ? cam->transform()->position() : platform::Vector3(0, 0, 0), volume, false,
                                  priority, uiGroup ? SoundManager::MIXER_GROUP::UI : SoundManager::MIXER_GROUP::DEFAULT);
}

void Hud::VisitState(platform::FieldVisitor& v) {
    // This flag and the panel name below are local copies: the visitor can report them, but a
    // value written to them does not change the HUD.
    bool open = IsStartOfGameScrollOpen();
    v.Field("startOfGameScrollOpen", open);
    v.Field("notEnoughGoldTriggers", notEnoughGoldTriggers);
    v.Field("notEnoughPopulationTriggers", notEnoughPopulationTriggers);
    std::string panel = currentControls ? currentControls->gameObject()->name : std::string();
    v.Field("currentControls", panel);
}

// ---------------------------------------------------------------- pointer relay

void HudPointer::Update() {
    using platform::Input;
    using platform::TouchPhase;
    // Each finger works in the slot of its own id, so several widgets can be held at once.
    const int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const platform::Touch t = Input::GetTouch(i);
        // Slot 16 belongs to the mouse and is the last in the array: id 16 would mix with the
        // mouse, and a larger or negative one would fall outside.
        if (t.fingerId < 0 || t.fingerId >= kMouse) continue;
        switch (t.phase) {
            case TouchPhase::Began: Down(t.fingerId, t.position); break;
            case TouchPhase::Moved: Move(t.fingerId, t.position); break;
            case TouchPhase::Ended: Up(t.fingerId, t.position); break;
            case TouchPhase::Canceled: pointers_[static_cast<std::size_t>(t.fingerId)] = Pointer{}; break;
            case TouchPhase::Stationary: break;
        }
    }
    // The mouse, unless it only mirrors a finger.
    if (Input::simulateMouseWithTouches() && count > 0) return;
    const platform::Vector2 at(Input::mousePosition());
    // Press, move and release are checked in this order, so a press and a release seen in the same
    // update still form a click.
    if (Input::GetMouseButtonDown(0)) Down(kMouse, at);
    // A mouse that has not moved is skipped, and so is one whose press was not recorded here.
    if (Input::GetMouseButton(0) && pointers_[kMouse].down && at != pointers_[kMouse].last) Move(kMouse, at);
    if (Input::GetMouseButtonUp(0)) Up(kMouse, at);
}

// A disabled component would not see the release, so held buttons are let go here. The emptied
// slots make Move and Up ignore the rest of those gestures.
void HudPointer::OnDisable() {
    for (Pointer& p : pointers_) {
        if (HoldButton* h = p.hold.get()) h->pressed = false;
        p = Pointer{};
    }
}

void HudPointer::Down(int slot, platform::Vector2 at) {
    Pointer& p = pointers_[static_cast<std::size_t>(slot)];
    // A press can arrive while the slot still holds an earlier one, whose button must be let go
    // before the record is overwritten.
    if (HoldButton* h = p.hold.get()) h->pressed = false;
    p = Pointer{};
    p.down = true;
    p.start = p.last = at;
    auto hit = platform::UI::RaycastScreen(at);
    // Whatever graphic the raycast hits counts, even one that cannot be clicked, so a press on a
    // plain panel neither scrolls the view nor reaches UserInterface.
    p.onUi = hit.has_value();
    if (hit && hit->selectable && hit->selectable->IsInteractable()) {
        p.pressed = Ref<platform::Selectable>(hit->selectable);
        // A HoldButton reacts at once through its flag and is also kept as the pressed widget, so
        // its release can still count as a click.
        if (auto* hold = hit->selectable->GetComponent<HoldButton>()) {
            hold->pressed = true;
            p.hold = Ref<HoldButton>(hold);
        }
    }
}

void HudPointer::Move(int slot, platform::Vector2 at) {
    Pointer& p = pointers_[static_cast<std::size_t>(slot)];
    if (!p.down) return;
    const platform::Vector2 delta = at - p.last;
    // Updated before the checks below, so a drag that was blocked for a while resumes from the
    // current point instead of jumping.
    p.last = at;
    if (p.onUi) return;
    // A drag on the battlefield scrolls the view while nobody is steered.
    Game* game = Game::instance();
    UserInterface* ui = UserInterface::instance();
    if (!game || (ui && (!ui->isCameraMovementEnabled || ui->UnitSelected()))) return;
    // The content width that does not fit the viewport. With content 3000 and viewport 1280 it is
    // 1720, so a drag of 172 to the right lowers n.x by 0.1, say from 0.5 to 0.4. When the content
    // fits, the division below would be by zero or would reverse the direction, hence the return.
    const float room = game->scrollContentSize.x - game->scrollViewportSize.x;
    if (room <= 0) return;
    platform::Vector2 n = game->scrollNormalizedPosition;
    n.x = platform::Mathf::Clamp01(n.x - delta.x / room);
    game->scrollNormalizedPosition = n;
    game->ScrollRectMove(n);
}

void HudPointer::Up(int slot, platform::Vector2 at) {
    Pointer& p = pointers_[static_cast<std::size_t>(slot)];
    if (!p.down) return;
    // Let go wherever the release happens, even far from the button.
    if (HoldButton* h = p.hold.get()) h->pressed = false;
    const bool onUi = p.onUi;
    platform::Selectable* pressed = p.pressed.get();
    // The straight distance from press to release: a pointer that wanders 100 pixels and comes
    // back within 40 can still click, while a slide of 50 along one wide button does not.
    const float travel = (at - p.start).magnitude();
    // Cleared before the click runs, with all that is needed copied out first, so a handler that
    // disables this component finds no press left over.
    p = Pointer{};
    if (onUi) {
        // A click needs the release over the widget it went down on.
        if (pressed && travel <= CLICK_SLOP && platform::UI::FindInteractableAt(at) == pressed) pressed->OnPointerClick();
        // A press that began on the HUD ends here, even if it was released over the battlefield.
        return;
    }
    // Sent after a drag as well as after a tap, since travel is not checked for the battlefield.
    if (UserInterface* ui = UserInterface::instance()) ui->PointerUpOnScrollView();
}

// ---------------------------------------------------------------- widget builders

namespace hudui {

// A null parent leaves the object unparented. As the anchor is also the pivot, (0.5, 0.5) with
// position (0, 0) centres the widget in its parent, which is how TextButton places its caption.
GameObject* Rect(const char* name, platform::Transform* parent, platform::Vector2 anchor, platform::Vector2 position,
                 platform::Vector2 size) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    auto* rt = go->AddComponent<platform::RectTransform>();
    rt->SetAnchorsAndPosition(anchor, position, size);
    rt->pivot = anchor;
    return go;
}

platform::Image* Box(const char* name, platform::Transform* parent, platform::Vector2 anchor, platform::Vector2 position,
                     platform::Vector2 size, const platform::Color& color) {
    auto* image = Rect(name, parent, anchor, position, size)->AddComponent<platform::Image>();
    image->color = color;
    return image;
}

platform::Text* Label(const char* name, platform::Transform* parent, platform::Vector2 anchor, platform::Vector2 position,
                      platform::Vector2 size, const std::string& text, int fontSize, const platform::Color& color) {
    auto* label = Rect(name, parent, anchor, position, size)->AddComponent<platform::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    // Centres the text within its rectangle, whatever the anchor.
    label->alignment = platform::TextAnchor::MiddleCenter;
    return label;
}

platform::Button* TextButton(const char* name, platform::Transform* parent, platform::Vector2 anchor,
                             platform::Vector2 position, platform::Vector2 size, const std::string& caption,
                             const platform::Color& color) {
    platform::Image* box = Box(name, parent, anchor, position, size, color);
    auto* button = box->gameObject()->AddComponent<platform::Button>();
    // The caption is a child as large as the box and centred on it. An empty caption creates no
    // child, which leaves a plain coloured button.
    if (!caption.empty())
        Label("Caption", box->transform(), {0.5f, 0.5f}, {0, 0}, size, caption, 20, platform::Color(1, 1, 1, 1));
    return button;
}

}  // namespace hudui
