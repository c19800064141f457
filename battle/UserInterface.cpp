/*
 * Turns touches and mouse presses into the choice of one steered friendly unit, and keeps the
 * camera, stars and control panel in line with it. Update reads input only while no unit is
 * selected, FixedUpdate drops a unit that died or went inactive, and LateUpdate moves the camera.
 * They share unitSelected, which SetUnitSelected writes together with the friendly team's own
 * selection. The touch flags and the HUD finger mask carry over between frames, so a release is
 * judged by how its touch began and moved.
 */
#include "battle/UserInterface.h"

#include <cmath>
#include <limits>

#include "battle/ArcherControls.h"
#include "battle/Controls.h"
#include "battle/Game.h"
#include "battle/HealthBar.h"
#include "battle/Hud.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

using platform::GameObject;
using platform::Input;
using platform::Ref;
using platform::TouchPhase;
using platform::Vector3;

namespace {

bool IsLive(const Unit* u) { return u && u->gameObject()->activeInHierarchy() && !u->IsDead(); }

// Looks at touch 0 only; the release of a second finger does not count as a tap.
bool FirstTouchEnded() { return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Ended; }

}  // namespace

Unit* UserInterface::SteeredUnit() {
    UserInterface* ui = instance();
    return ui ? ui->UnitSelected() : nullptr;
}

Unit* UserInterface::UnitSelected() const { return unitSelected.get(); }

void UserInterface::Awake() { instance_ = Ref<UserInterface>(this); }

void UserInterface::OnDestroy() {
    // If another instance has registered since, its registration stays.
    if (instance_.get() == this) instance_ = nullptr;
    // Other scenes read the mouse from fingers again.
    Input::SetSimulateMouseWithTouches(true);
}

void UserInterface::Start() {
    _isLoadStarRenderer = false;
    // Fingers are read as touches only, so one tap is not also a click.
    Input::SetSimulateMouseWithTouches(false);
    if (Game* game = Game::instance()) {
        // Hidden until UpdateStar finds a steered unit for that army.
        if (GameObject* s = game->star.get()) s->SetActive(false);
        if (GameObject* s = game->enemyStar.get()) s->SetActive(false);
    }
    ReadGameType();
}

void UserInterface::ReadGameType() {
    Level* level = Level::instance();
    // Without a level gameTypeRead_ stays false, so Update asks again on later frames.
    if (!level) return;
    const Level::GAME_TYPE t = level->GetGameType();
    isHasSelectionDisable = t == Level::GAME_TYPE::BATTLE || t == Level::GAME_TYPE::SAND_BOX;
    gameTypeRead_ = true;
}

void UserInterface::SetUnitSelected(Unit* unit) {
    if (Game* game = Game::instance())
        if (game->friendlyTeam) game->friendlyTeam->SetUnitSelected(unit);
    unitSelected = Ref<Unit>(unit);
}

void UserInterface::DeselectUnit() {
    // The unit is told while it is still the selected one; the selection is cleared after that.
    if (Unit* u = unitSelected.get()) u->DeSelectedUnit();
    SetUnitSelected(nullptr);
}

bool UserInterface::WasJustADamnedButton(const platform::Touch& touch) {
    return platform::UI::IsPointerOverUI(touch.position);
}

void UserInterface::Update() {
    if (platform::Time::timeScale() == 0.0f) return;
    // The level may load after this component's first run.
    if (!gameTypeRead_) ReadGameType();
    Game* game = Game::instance();
    if (game && game->winningTeam) SetUnitSelected(nullptr);
    if (!unitSelected.get()) UnselectedInput();

    Hud* hud = Hud::instance();
    if (Controls* panel = hud ? hud->currentControls.get() : nullptr) {
        if (platform::RectTransform* knob =
                panel->joystick ? panel->joystick->GetComponent<platform::RectTransform>() : nullptr) {
            const platform::Vector2 o(panel->joystickOrigin.x, panel->joystickOrigin.y);
            // Covers a tenth of the remaining way each frame: a knob 50 units off rests at 45,
            // then 40.5.
            knob->anchoredPosition = knob->anchoredPosition + (o - knob->anchoredPosition) * 0.1f;
        }
    }
    if (!game) return;
    // The renderers are looked up once, on the first unpaused frame that has a Game. A star
    // without one is still moved by UpdateStar, only not sorted.
    if (!_isLoadStarRenderer) {
        _isLoadStarRenderer = true;
        if (GameObject* s = game->star.get()) _starRenderer = Ref<platform::SpriteRenderer>(s->GetComponent<platform::SpriteRenderer>());
        if (GameObject* s = game->enemyStar.get())
            _enemyStarRenderer = Ref<platform::SpriteRenderer>(s->GetComponent<platform::SpriteRenderer>());
    }
    UpdateStar(game->star.get(), _starRenderer.get(), game->friendlyTeam.get());
    UpdateStar(game->enemyStar.get(), _enemyStarRenderer.get(), game->enemyTeam.get());
}

void UserInterface::UnselectedInput() {
    if (Hud* hud = Hud::instance()) hud->HideUnitControls();
    platform::Camera* cam = platform::Camera::main();
    const int count = Input::touchCount();
    bool beganOrEnded = false;
    for (int i = 0; i < count; ++i) {
        const platform::Touch t = Input::GetTouch(i);
        // One mask bit per finger, so finger 3 gives 8. Ids outside 0 to 31 get no bit, as
        // shifting by them would be undefined.
        const std::uint32_t bit = t.fingerId >= 0 && t.fingerId < 32 ? 1u << t.fingerId : 0u;
        const bool finished = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (t.phase == TouchPhase::Began || finished) beganOrEnded = true;
        // Marked before the test below, so the touch is already skipped on its first frame.
        if (t.phase == TouchPhase::Began && WasJustADamnedButton(t)) uiFingers_ |= bit;
        if ((uiFingers_ & bit) || !isCameraMovementEnabled) {
            // A touch that started on the HUD is the HUD's for its whole life.
            isNonUiTouch = false;
            // Freed at the end of the touch, so a later touch with the same finger id is judged
            // afresh.
            if (finished) uiFingers_ &= ~bit;
            continue;
        }
        // An ending touch leaves the flag as its earlier frames set it, which is what lets the
        // release pass the tap test below.
        if (t.phase != TouchPhase::Ended) isNonUiTouch = true;
        if (platform::Time::deltaTime() != 0.0f && cam) {
            // Subtracting the projected origin cancels the camera's position and leaves the drag
            // in world units. A drag of 0.2 in 0.02 s is 10 per second, above SWIPE_SPEED, so it
            // is a swipe.
            const float drag = cam->ScreenToWorldPoint({t.deltaPosition.x, t.deltaPosition.y, 0}).x -
                               cam->ScreenToWorldPoint({0, 0, 0}).x;
            if (t.phase == TouchPhase::Moved && t.deltaTime != 0.0f && std::fabs(drag / t.deltaTime) > SWIPE_SPEED)
                isScreenMoveSwipe = true;
        }
    }
    // A mouse without touches is judged by where it is pressed.
    const bool mouseDown = Input::GetMouseButtonDown(0);
    const bool mouseOnField =
        count == 0 && mouseDown && !platform::UI::IsPointerOverUI(platform::Vector2(Input::mousePosition()));
    if ((isNonUiTouch || mouseOnField) && !isScreenMoveSwipe) {
        // A finger selects on release, once it is known not to be a swipe; a mouse selects on
        // press.
        if (FirstTouchEnded() || mouseDown) {
            SetUnitSelected(nullptr);
            CheckForTouchOnUnit();
        }
    }
    // Cleared only after the tap test: cleared earlier, the release that ends a swipe would select
    // a unit.
    if (beganOrEnded) isScreenMoveSwipe = false;
}

void UserInterface::CheckForTouchOnUnit() {
    // An existing selection is never replaced here, so a caller that wants a new one must clear
    // the old one first.
    if (!isUnitSelectionEnabled || isHasSelectionDisable || unitSelected.get()) return;
    if (!FirstTouchEnded() && !Input::GetMouseButtonDown(0) && !Input::GetMouseButtonUp(0)) return;
    Game* game = Game::instance();
    platform::Camera* cam = platform::Camera::main();
    if (!game || !game->friendlyTeam || !cam) return;
    Vector3 screen = Input::touchCount() > 0 ? Vector3(Input::GetTouch(0).position.x, Input::GetTouch(0).position.y, 0)
                                             : Input::mousePosition();
    const Vector3 world = cam->ScreenToWorldPoint(screen);
    Unit* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    // The nearest live unit strictly inside SELECT_RADIUS wins: of two at 1.5 and 0.8 the second
    // is taken, and one at exactly 2.0 is out of reach. On equal distances the earlier in the list
    // stays.
    for (const Ref<Unit>& r : game->friendlyTeam->units) {
        Unit* u = r.get();
        if (!IsLive(u) || u->type == UnitTypes::STATUE) continue;
        const Vector3 p = u->transform()->position();
        const float dx = p.x - world.x, dy = p.y - world.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d < SELECT_RADIUS && d < bestDistance) {
            best = u;
            bestDistance = d;
        }
    }
    if (!best) return;
    SetUnitSelected(best);
    best->SelectedUnit();
}

// Two releases 0.4 s apart let the unit go, and the same release may then pick the unit under the
// pointer. Releases made while nothing is selected are not timed.
void UserInterface::PointerUpOnScrollView() {
    if (!unitSelected.get()) return;
    const float now = platform::Time::time();
    if (now - lastTapTime < DOUBLE_TAP_TIME) {
        DeselectUnit();
        CheckForTouchOnUnit();
    }
    lastTapTime = now;
}

void UserInterface::FixedUpdate() {
    Hud* hud = Hud::instance();
    Unit* u = unitSelected.get();
    // The handle can still resolve to a dead or inactive unit. It is dropped before the HUD is
    // updated, so the panel hides in this same step.
    if (u && !IsLive(u)) {
        SetUnitSelected(nullptr);
        u = nullptr;
    }
    if (hud) {
        if (GameObject* panel = hud->selectedUnit.get()) panel->SetActive(u != nullptr);
        if (u) hud->ActivateUnitControls(u->type);
    }
}

void UserInterface::LateUpdate() {
    if (platform::Time::timeScale() == 0.0f) return;
    UpdateCamera();
}

void UserInterface::UpdateCamera() {
    Unit* u = unitSelected.get();
    Game* game = Game::instance();
    platform::Camera* cam = platform::Camera::main();
    if (!u || !game || !cam) return;
    float target = u->transform()->position().x;
    // An archer facing its army's direction is framed 2.2 units ahead, to show more of the field
    // it faces.
    if (u->type == UnitTypes::ARCHER && game->friendlyTeam &&
        u->directionFacing == static_cast<float>(game->friendlyTeam->direction))
        target += 2.2f;
    // The archer panel's camera button follows the steered unit's last projectile.
    if (ArcherControls* panel = ArcherControls::HudPanel())
        if (platform::GameObject* followed = panel->ArrowToFollow()) target = followed->transform()->position().x;
    const float x = cam->transform()->position().x;
    // Closes a tenth of the gap per frame: from 0 towards 10 the camera goes to 1, then 1.9.
    game->SetCameraPosition(x + (target - x) * 0.1f, 0.6f);
}

void UserInterface::UpdateStar(GameObject* star, platform::SpriteRenderer* starRenderer, Team* team) {
    if (!star) return;
    Unit* u = team ? team->UnitSelected() : nullptr;
    if (!u) {
        star->SetActive(false);
        // Parked here while hidden, so a star that is shown again glides in from this point.
        star->transform()->SetPosition({0, 10, 0});
        return;
    }
    star->SetActive(true);
    const Vector3 p = u->transform()->position();
    // Sorted by the unit's y rather than the star's raised one, so it is layered with its unit.
    if (starRenderer) starRenderer->sortingOrder = Game::layerOrder(p.y);
    Vector3 target = p + Vector3(0, 1.9f, 0);
    if (HealthBar* bar = u->healthBar.get()) target = bar->transform()->position() + Vector3(0, 0.5f, 0);
    const Vector3 s = star->transform()->position();
    // Halves the distance each frame: from x 0 towards 4 it goes to 2, then 3. The z eases towards
    // the unit's y, not the target's z.
    star->transform()->SetPosition({s.x + (target.x - s.x) * 0.5f, s.y + (target.y - s.y) * 0.5f, s.z + (p.y - s.z) * 0.5f});
}

void UserInterface::VisitState(platform::FieldVisitor& v) {
    // Only a local copy of the name is visited, so a visitor that changes it does not alter the
    // selection.
    std::string selected = unitSelected ? unitSelected->gameObject()->name : std::string();
    v.Field("unitSelected", selected);
    v.Field("isUnitSelectionEnabled", isUnitSelectionEnabled);
    v.Field("isCameraMovementEnabled", isCameraMovementEnabled);
    v.Field("isHasSelectionDisable", isHasSelectionDisable);
}
