/*
 * Turns touch or mouse input into aiming, drawing, shooting and walking for the steered archer.
 * Update reads the draw input and sets isTouchingJoystick, which FixedUpdate then needs before it
 * walks the archer on a touch build. Both steps begin at SteeredArcher and do nothing when it
 * returns null. The draw state lives in isABowDraw and startDrawPosition from one Update to the
 * next, while arrow and arrowMouseDown together decide whether a shot is held back.
 * FollowProjectile and the pull-back drawing go through the HUD's own panel, which may be another
 * object than the one handling the input.
 */
#include "battle/ArcherControls.h"

#include <algorithm>
#include <cmath>

#include "battle/DirectControl.h"
#include "battle/Hud.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "battle/UserInterface.h"
#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/math/Mathf.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

using platform::GameObject;
using platform::Input;
using platform::KeyCode;
using platform::Vector2;
using platform::Vector3;

namespace {

// Null for a null object as well as for one without a RectTransform, so callers need a single
// check.
platform::RectTransform* RectOf(GameObject* go) { return go ? go->GetComponent<platform::RectTransform>() : nullptr; }

Vector3 Anchored(GameObject* go) {
    platform::RectTransform* r = RectOf(go);
    return r ? Vector3(r->anchoredPosition.x, r->anchoredPosition.y, 0) : Vector3(0, 0, 0);
}

// The aim of a pull-back vector, degrees, within [-90, 90].
float AngleOf(Vector2 v) {
    // A zero vector has no direction and would divide by zero below, so it counts as a level aim.
    // The clamp matters while a short drag has not yet turned the archer: a pull of (-3, 4) gives
    // about 127 degrees and is cut to 90.
    const float length = v.magnitude();
    if (length <= 0.0f) return 0.0f;
    const float angle = std::atan2(v.y / length, v.x / length) * platform::Mathf::Rad2Deg;
    return std::clamp(angle, -90.0f, 90.0f);
}

}  // namespace

// The cast also gives null when the HUD's panel is of another type, so callers must handle null
// even with a HUD present.
ArcherControls* ArcherControls::HudPanel() {
    Hud* hud = Hud::instance();
    return hud ? dynamic_cast<ArcherControls*>(hud->archerControls.get()) : nullptr;
}

void ArcherControls::FollowProjectile(GameObject* projectile) {
    if (ArcherControls* panel = HudPanel()) panel->arrow = platform::Ref<GameObject>(projectile);
}

// Both the type and the cast to DirectControlledBow are checked here. That is why FixedUpdate,
// UpdateTouches and UpdateMouse use the result of BowOf without a null check; pass them only an
// archer that came from this method.
Unit* ArcherControls::SteeredArcher() {
    Unit* u = SteeredUnit();
    return u && u->type == UnitTypes::ARCHER && dynamic_cast<DirectControlledBow*>(u) ? u : nullptr;
}

DirectControlledBow* ArcherControls::BowOf(Unit* archer) { return dynamic_cast<DirectControlledBow*>(archer); }

// Needs both a projectile and the held button. UpdateTouches uses a non-null result to block new
// draws and to delay a pending shot.
GameObject* ArcherControls::ArrowToFollow() const {
    GameObject* a = arrow.get();
    return a && arrowMouseDown ? a : nullptr;
}

void ArcherControls::HideLine() {
    if (platform::LineRenderer* line = pullBackLine.get()) line->gameObject()->SetActive(false);
}

// The rest places are read before anything moves the knob or the button. The started_ guard keeps
// a second call from recording a displaced position as the new rest place.
void ArcherControls::Start() {
    if (started_) return;
    started_ = true;
    if (platform::RectTransform* knob = RectOf(joystick.get()))
        joystickOrigin = Vector3(knob->anchoredPosition.x, knob->anchoredPosition.y, 0);
    attackButtonOrigin = Anchored(attackButton.get());
    HideLine();
    if (GameObject* b = attackButton.get()) b->SetActive(false);
    arrowMouseDown = false;
}

// A hold left over from before the panel was disabled must not count, so it is cleared. The camera
// button starts hidden and FixedUpdate shows it again once there is an arrow.
void ArcherControls::OnEnable() {
    HideLine();
    arrowMouseDown = false;
    if (platform::Button* cam = arrowCam.get()) {
        if (platform::Image* image = cam->GetComponent<platform::Image>()) image->SetEnabled(true);
        cam->gameObject()->SetActive(false);
    }
}

// Puts the button back in one step, without the gradual return that FixedUpdate gives it.
void ArcherControls::OnDisable() {
    HideLine();
    if (platform::RectTransform* r = RectOf(attackButton.get()))
        r->anchoredPosition = Vector2(attackButtonOrigin.x, attackButtonOrigin.y);
}

// Compares the button's state with arrowMouseDown and acts only on a difference, so each press or
// release is handed on once although both Update and FixedUpdate call this.
void ArcherControls::SyncCameraButton() {
    platform::Button* cam = arrowCam.get();
    HoldButton* hold = cam ? cam->GetComponent<HoldButton>() : nullptr;
    if (!hold || hold->IsPressed() == arrowMouseDown) return;
    if (hold->IsPressed())
        OnPointerDown();
    else
        OnPointerUp();
}

// Anchored positions depend on the anchors and the pivot, so the button is shifted by a difference
// instead of being set to the point. With a rect at (100, 50) of size 40 by 40 the centre is (120,
// 70), and a target of (150, 70) moves it by (30, 0).
void ArcherControls::PlaceAttackButton(Vector2 canvasPoint) {
    platform::RectTransform* r = RectOf(attackButton.get());
    if (!r) return;
    const platform::Rect placed = r->canvasRect();
    const Vector2 centre(placed.x + placed.width * 0.5f, placed.y + placed.height * 0.5f);
    r->anchoredPosition = r->anchoredPosition + (canvasPoint - centre);
}

// Takes screen pixels and converts them twice: to world space for the line, to canvas space for
// the button. Without a main camera the line is shown but keeps its former points.
void ArcherControls::UpdatePullBack(Vector2 startPosition, Vector2 position) {
    platform::Camera* cam = platform::Camera::main();
    if (platform::LineRenderer* line = pullBackLine.get()) {
        if (!line->gameObject()->activeSelf()) line->gameObject()->SetActive(true);
        if (line->positionCount() != 2) line->SetPositionCount(2);
        if (cam) {
            Vector3 a = cam->ScreenToWorldPoint({startPosition.x, startPosition.y, 0});
            Vector3 b = cam->ScreenToWorldPoint({position.x, position.y, 0});
            // Both ends get the same fixed depth in place of the one the camera conversion
            // returned.
            a.z = PULL_BACK_Z;
            b.z = PULL_BACK_Z;
            line->SetPosition(0, a);
            line->SetPosition(1, b);
        }
    }
    if (GameObject* button = attackButton.get()) {
        if (!button->activeSelf()) button->SetActive(true);
        platform::RectTransform* r = RectOf(button);
        platform::Canvas* canvas = r ? r->canvas() : nullptr;
        if (canvas) PlaceAttackButton(canvas->ScreenToCanvasPoint(position));
    }
}

void ArcherControls::FixedUpdate() {
    Unit* archer = SteeredArcher();
    if (!archer) return;
    DirectControlledBow* bow = BowOf(archer);
    SyncCameraButton();
    // The order matters: a projectile that is no longer active is dropped first, then the camera
    // button follows from what is left, then the hold ends. With the arrow gone ArrowToFollow is
    // null, so a shot waiting in UpdateTouches can go off.
    if (GameObject* a = arrow.get(); a && !a->activeInHierarchy()) arrow = nullptr;
    if (platform::Button* cam = arrowCam.get()) {
        const bool show = arrow.get() != nullptr;
        if (cam->gameObject()->activeSelf() != show) cam->gameObject()->SetActive(show);
    }
    if (!arrow) arrowMouseDown = false;

    if (!bow->IsDrawingBowBack()) {
        HideLine();
        if (platform::RectTransform* r = RectOf(attackButton.get())) {
            const Vector2 rest(attackButtonOrigin.x, attackButtonOrigin.y);
            // Covers a tenth of the remaining way per fixed step: 100 units off becomes 90, then
            // 81.
            r->anchoredPosition = r->anchoredPosition + (rest - r->anchoredPosition) * 0.1f;
        }
    }

    Vector3 v(0, 0, 0);
    if (isMobileBuild) {
        // Without a finger on the joystick Run is not called in this step, whereas the keyboard
        // branch calls it even with no key down.
        if (!isTouchingJoystick) return;
        Controls* panel = Hud::instance() ? Hud::instance()->currentControls.get() : nullptr;
        const Vector3 knob = Anchored(joystick.get());
        // The offset is measured from the rest place of the panel currently in use, or from this
        // panel's own when there is none. Its length is capped at 1: a knob 30 right and 40 up
        // gives (0.6, 0.8).
        v = knob - (panel ? panel->joystickOrigin : joystickOrigin);
        if (v.magnitude() > 1.0f) v = v.normalized();
    } else {
        // A wins over D and S over W when both are held. Normalising makes a diagonal as long as a
        // straight direction: A with W gives about (-70.7, 70.7).
        v.x = Input::GetKey(KeyCode::A) ? -1.0f : Input::GetKey(KeyCode::D) ? 1.0f : 0.0f;
        v.y = Input::GetKey(KeyCode::S) ? -1.0f : Input::GetKey(KeyCode::W) ? 1.0f : 0.0f;
        v = v.normalized() * 100.0f;
    }
    archer->Run(v.x * archer->runPower, v.y * archer->runPower, true);
}

void ArcherControls::Update() {
    // At a time scale of zero no input is read, so a draw in progress stays as it is until time
    // runs again.
    if (platform::Time::timeScale() == 0.0f) return;
    Unit* archer = SteeredArcher();
    if (!archer) return;
    SyncCameraButton();
    if (isMobileBuild)
        UpdateTouches(archer);
    else
        UpdateMouse(archer);
}

// Handles the touches of one frame, then decides about the shot from whether any of them was still
// drawing. The draw area and the joystick area lie on opposite sides of the dividing line, so one
// touch cannot serve both.
void ArcherControls::UpdateTouches(Unit* archer) {
    DirectControlledBow* bow = BowOf(archer);
    isTouchingJoystick = false;
    bool drew = false;
    const float w = static_cast<float>(platform::Screen::width());
    const float h = static_cast<float>(platform::Screen::height());
    platform::RectTransform* knob = RectOf(joystick.get());
    const int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const platform::Touch t = Input::GetTouch(i);
        const bool inDrawArea = t.position.x > SCREEN_DIVIDE_RATIO * w && t.position.y < DRAW_AREA_TOP * h;
        const bool following = ArrowToFollow() != nullptr;
        // A draw starts only with a finger that goes down inside the area; one that slides in from
        // outside does not set isABowDraw.
        if (t.phase == platform::TouchPhase::Began && inDrawArea && !following) {
            isABowDraw = true;
            startDrawPosition = t.position;
            drew = true;
        } else if (isABowDraw && t.phase != platform::TouchPhase::Began && inDrawArea && !following) {
            const Vector2 d = t.position - startDrawPosition;
            // Facing changes only beyond MIN_DRAG, so a slight tremble of the finger does not flip
            // the archer. On a screen 1000 pixels wide a drag of (-30, -40) faces him right with a
            // pull of (30, 40): about 53 degrees and a power of 50 / 200 = 0.25.
            if (d.magnitude() > MIN_DRAG) archer->directionFacing = d.x <= 0.0f ? 1.0f : -1.0f;
            const Vector2 pull = archer->directionFacing == 1.0f ? Vector2(-d.x, -d.y) : d;
            const float power = std::clamp(pull.magnitude() / (FULL_DRAW_SHARE * w), 0.0f, 1.0f);
            bow->Aim(AngleOf(pull));
            bow->DrawBow(power);
            if (ArcherControls* panel = HudPanel())
                panel->UpdatePullBack(startDrawPosition, t.position);
            else
                UpdatePullBack(startDrawPosition, t.position);
            drew = true;
        }
        if (knob && t.position.x < SCREEN_DIVIDE_RATIO * w && t.position.y < JOYSTICK_AREA_TOP * h) {
            Vector3 offset;
            if (!MoveKnob(knob, t.position, offset)) continue;
            isTouchingJoystick = true;
        }
    }
    // A touch that ends inside the area still counts as drawing in that frame, so the shot comes
    // in a later Update without a drawing touch. A finger that slides out of the area ends the
    // draw just like a lifted one.
    if (drew) return;
    if (isABowDraw) {
        // With the camera on a projectile the shot waits until the button is let go.
        if (ArrowToFollow()) return;
        // Called before the aim goes back to 0 below, while the bow still has the angle of the
        // last drag.
        archer->ReleaseAttack();
        isABowDraw = false;
    }
    bow->Aim(0.0f);
}

void ArcherControls::UpdateMouse(Unit* archer) {
    DirectControlledBow* bow = BowOf(archer);
    // Returns before Aim, so the frame of the release leaves the angle of the previous frame in
    // place; later frames without the button level the bow.
    if (Input::GetMouseButtonUp(0)) {
        archer->ReleaseAttack();
        return;
    }
    float angle = 0.0f;
    platform::Camera* cam = platform::Camera::main();
    if (Input::GetMouseButton(0) && cam) {
        bow->DrawBowGradually(1.0f);
        const Vector3 world = cam->ScreenToWorldPoint(Input::mousePosition());
        const Vector3 p = archer->transform()->position();
        archer->directionFacing = world.x >= p.x ? 1.0f : -1.0f;
        Vector2 v(world.x - p.x, world.y - p.y);
        // Mirrored when facing left so that x is not negative and the angle stays within a quarter
        // turn of level. A pointer at (-30, 40) from the archer becomes (30, -40), about -53
        // degrees.
        if (archer->directionFacing == -1.0f) v = Vector2(-v.x, -v.y);
        angle = AngleOf(v);
    }
    bow->Aim(angle);
}

void ArcherControls::VisitState(platform::FieldVisitor& v) {
    Controls::VisitState(v);
    v.Field("isABowDraw", isABowDraw);
    v.Field("arrowMouseDown", arrowMouseDown);
    bool following = arrow.get() != nullptr;
    v.Field("hasArrow", following);
    v.Visit("startDrawPosition", startDrawPosition);
}
