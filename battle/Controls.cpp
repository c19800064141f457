/*
 * Turns buttons, touches and keys into orders for the one unit the player steers. On mobile builds
 * Update works through the touches: it moves the knob, records joystick directions for the gesture
 * and gives the attack, block and special orders, while FixedUpdate samples the two buttons and
 * runs the unit by the knob's displacement. On desktop builds FixedUpdate gives the orders from
 * the keys. The two steps share primaryButtonIsDown, secondaryButtonIsDown and isTouchingJoystick,
 * so a press reaches Update after the fixed step that sampled it. Kinds with special actions are
 * reached by a cast to DirectControlled.
 */
#include "battle/Controls.h"

#include <algorithm>
#include <cmath>

#include "battle/DirectControl.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "battle/UserInterface.h"
#include "economy/AchievementsData.h"
#include "economy/SupportFunc.h"
#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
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

bool Pressed(GameObject* button) {
    HoldButton* h = button ? button->GetComponent<HoldButton>() : nullptr;
    return h && h->IsPressed();
}

platform::RectTransform* Knob(const Controls* c) {
    return c && c->joystick ? c->joystick->GetComponent<platform::RectTransform>() : nullptr;
}

// The knob's local position: its place in its parent's rect (z 0, the layout is flat).
Vector3 KnobPosition(const Controls* c) {
    platform::RectTransform* k = Knob(c);
    return k ? Vector3(k->anchoredPosition.x, k->anchoredPosition.y, 0) : Vector3(0, 0, 0);
}

Controls* CurrentPanel() {
    Hud* hud = Hud::instance();
    return hud ? hud->currentControls.get() : nullptr;
}

// The bound is strict: exactly 15 degrees off does not match, which DetectJoystickPositions relies
// on at angle 0.
bool Within(float angle, float target) { return std::fabs(angle - target) < 15.0f; }

void SetFill(platform::Image* image, float fill) {
    if (image) image->SetFillAmount(fill);
}

}  // namespace

void HoldButton::VisitState(platform::FieldVisitor& v) { v.Field("pressed", pressed); }

Unit* Controls::SteeredUnit() {
    Unit* u = UserInterface::SteeredUnit();
    return u && !u->IsDead() ? u : nullptr;
}

// Clears both flags so that a press sampled before the panel was hidden does not act when it is
// shown again. With no steered unit the block button keeps its present visibility.
void Controls::OnEnable() {
    primaryButtonIsDown = false;
    secondaryButtonIsDown = false;
    Unit* u = UserInterface::instance() ? UserInterface::SteeredUnit() : nullptr;
    if (u && blockButton) {
        const bool canBlock = u->type != UnitTypes::GIANT && SupportFunc::IsNotLeader(u->type) && u->type != UnitTypes::OLMIRA;
        blockButton->SetActive(canBlock);
    }
}

// Whatever position the knob has now becomes the rest position that MoveKnob and FixedUpdate
// measure from, so this must run before a touch moves the knob.
void Controls::Start() {
    joystickOrigin = KnobPosition(this);
}

void Controls::Steer(Unit* u, Vector3 v) {
    if (!u->team) return;
    // Multiplying both x values by the direction lets one comparison serve both sides. With
    // direction -1, a wall at 8 and a unit at 9, -9 < -8 holds and the unit counts as behind its
    // wall.
    const float d = static_cast<float>(u->team->direction);
    GameObject* wall = u->team->wall.get();
    // Behind its own wall the unit's own step pushes it out; the stick does not move it.
    if (wall && u->transform()->position().x * d < wall->transform()->position().x * d) return;
    u->Run(v.x * u->runPower, v.y * u->runPower, true);
}

// False covers both a kind without the interface and a miner without a mine, so callers can fall
// back to another action.
bool Controls::Mine(Unit* u) {
    auto* c = dynamic_cast<DirectControlled*>(u);
    return c && c->ControlMine();
}

void Controls::Summon(Unit* u) {
    if (auto* c = dynamic_cast<DirectControlled*>(u)) c->ControlSummon();
}

void Controls::JumpAttack(Unit* u) {
    if (auto* c = dynamic_cast<DirectControlled*>(u)) c->ControlJumpAttack();
}

void Controls::ThrowSpear(Unit* u) {
    if (auto* c = dynamic_cast<DirectControlled*>(u)) c->ControlThrowSpear();
}

bool Controls::MoveKnob(platform::RectTransform* knob, Vector2 screen, Vector3& offset) const {
    platform::Transform* parentT = knob->transform()->parent();
    platform::RectTransform* parent = parentT ? parentT->gameObject()->GetComponent<platform::RectTransform>() : nullptr;
    platform::Canvas* canvas = knob->canvas();
    if (!parent || !canvas) return false;
    // The point in the parent's rect, then relative to the knob's anchor point there.
    const platform::Rect area = parent->rect();
    // anchoredPosition counts from the anchor point, not from the rect's origin, so the anchor is
    // worked out in the parent's units and subtracted from the finger's point.
    const Vector2 anchor(area.x + area.width * knob->anchorMin.x, area.y + area.height * knob->anchorMin.y);
    const Vector2 local = parent->CanvasToLocal(canvas->ScreenToCanvasPoint(screen)) - anchor;
    offset = Vector3(local.x, local.y, joystickOrigin.z) - joystickOrigin;
    Vector3 placed(local.x, local.y, joystickOrigin.z);
    // Only the knob is clamped; offset keeps the finger's full distance. With rest at (0, 0) and
    // the finger at (150, 0), the knob stops at (75, 0) and offset stays (150, 0).
    if (offset.magnitude() > JOYSTICK_RADIUS) placed = joystickOrigin + offset.normalized() * JOYSTICK_RADIUS;
    knob->anchoredPosition = Vector2(placed.x, placed.y);
    return true;
}

void Controls::FixedUpdate() {
    Unit* u = SteeredUnit();
    if (!u) return;
    primaryButtonIsDown = Pressed(attackButton.get());
    secondaryButtonIsDown = Pressed(blockButton.get());
    // The miner's mining button sits where the others block.
    if (u->type == UnitTypes::MINER) std::swap(primaryButtonIsDown, secondaryButtonIsDown);

    Vector3 v(0, 0, 0);
    if (isMobileBuild) {
        // Without a finger on the joystick no Run order is given. Nothing here puts the knob back
        // to rest, so this flag, not the knob's position, ends the steering.
        if (!isTouchingJoystick) return;
        const Controls* panel = CurrentPanel();
        v = KnobPosition(this) - (panel ? panel->joystickOrigin : joystickOrigin);
        // Displacements longer than 1 unit are cut to length 1, so nearly the whole travel of the
        // knob gives full speed and mainly its direction counts.
        if (v.magnitude() > 1.0f) v = v.normalized();
    } else {
        v.x = Input::GetKey(KeyCode::A) ? -1.0f : Input::GetKey(KeyCode::D) ? 1.0f : 0.0f;
        v.y = Input::GetKey(KeyCode::S) ? -1.0f : Input::GetKey(KeyCode::W) ? 1.0f : 0.0f;
        // Normalizing first gives diagonals the same length as straight moves: A with W becomes
        // about (-70.7, 70.7), not (-100, 100).
        v = v.normalized() * 100.0f;
        if (Input::GetKey(KeyCode::Q)) {
            if (u->type == UnitTypes::MINER)
                u->Attack();
            else if (u->type == UnitTypes::VORAKEL)
                Summon(u);
            else
                u->Block();
        }
        if (Input::GetKey(KeyCode::Space)) {
            // The miner attacks with this key only when Mine finds nothing to work; the test order
            // matters because Mine itself does the work.
            if (u->type != UnitTypes::MINER || !Mine(u)) u->Attack();
        }
        // The key triggers directly what on mobile builds takes the joystick gesture and the
        // attack button.
        if (Input::GetKey(KeyCode::F)) {
            if (u->type == UnitTypes::ZEDUVUDURI) {
                AchievementsData::Unlock(AchievementsData::AchievementType::SWORD_JUMP);
                JumpAttack(u);
            } else if (u->type == UnitTypes::VEZUZIDA_KELDRIN || u->type == UnitTypes::VEZUZIDA) {
                ThrowSpear(u);
                AchievementsData::Unlock(AchievementsData::AchievementType::THROW_A_SPEAR);
            }
        }
    }
    Steer(u, v);
}

void Controls::Update() {
    if (platform::Time::timeScale() == 0.0f || !UserInterface::instance()) return;
    Unit* u = SteeredUnit();
    Controls* panel = CurrentPanel();
    if (!u || !panel) return;

    if (const auto* c = dynamic_cast<const DirectControlled*>(u)) {
        if (const std::optional<float> fill = c->PrimaryCooldownFill()) SetFill(primaryCooldown.get(), *fill);
        if (const std::optional<float> fill = c->SecondaryCooldownFill()) SetFill(secondaryCooldown.get(), *fill);
    }

    if (!isMobileBuild) return;
    // Cleared each frame and set again below only if a touch really placed the knob, so lifting
    // the finger stops the steering.
    isTouchingJoystick = false;
    platform::RectTransform* knob = Knob(this);
    platform::Camera* cam = platform::Camera::main();
    const int count = Input::touchCount();
    for (int i = 0; i < count; ++i) {
        const platform::Touch t = Input::GetTouch(i);
        const bool spearman = u->type == UnitTypes::VEZUZIDA_KELDRIN || u->type == UnitTypes::VEZUZIDA;
        // The kind is tested first because IsFireBall uses up the gesture when it succeeds. It
        // also runs before this touch is recorded below, so it judges directions from earlier
        // touches.
        if (spearman && IsFireBall()) ThrowSpear(u);
        if (u->type == UnitTypes::ZEDUVUDURI && IsFireBall()) JumpAttack(u);
        if (primaryButtonIsDown) {
            u->Attack();
        } else if (secondaryButtonIsDown) {
            const bool mined = u->type == UnitTypes::MINER && Mine(u);
            if (mined) {
                // The miner's secondary button works its mine.
            } else if (u->type == UnitTypes::VORAKEL) {
                Summon(u);
            } else {
                u->Block();
            }
        }
        const int halfW = platform::Screen::width() / 2, halfH = platform::Screen::height() / 2;
        // Touches with both coordinates below half the screen belong to the joystick; on a 1920 by
        // 1080 screen that is x under 960 and y under 540.
        if (knob && cam && t.position.x < static_cast<float>(halfW) && t.position.y < static_cast<float>(halfH)) {
            Vector3 offset;
            if (!MoveKnob(knob, t.position, offset)) continue;
            DetectJoystickPositions(offset);
            isTouchingJoystick = true;
        }
    }
}

// Stamps the time of the 30 degree sector the stick points into, with atan2's radians turned into
// degrees. Left needs two tests because atan2 jumps from 180 to -180 there. The branch for 15
// takes the angles between 0 and 30, so right is stamped from just above -15 up to and including
// 0.
void Controls::DetectJoystickPositions(Vector3 dir) {
    const float a = std::atan2(dir.y, dir.x) * 57.29578f;
    const float now = platform::Time::time();
    if (Within(a, -90.0f)) return;
    if (Within(a, -45.0f)) {
        lastJoystickDownRightTime = now;
    } else if (Within(a, -135.0f)) {
        lastJoystickDownLeftTime = now;
    } else if (Within(a, 180.0f) || Within(a, -180.0f)) {
        lastJoystickLeftTime = now;
    } else if (Within(a, 15.0f)) {
        // Between forward and up: neither part of the gesture.
    } else if (Within(a, 0.0f) && !Within(a, 45.0f)) {
        lastJoystickRightTime = now;
    }
}

bool Controls::IsFireBall() {
    if (!primaryButtonIsDown) return false;
    const float now = platform::Time::time();
    // The window runs from the diagonal to the button press. Diagonal at 10.0 s, right at 10.2 s
    // and a press at 10.5 s succeed (0.5 < 0.7); a press at 10.8 s fails. Zeroing both times uses
    // the gesture up, since 0 < 0 is false.
    if (lastJoystickDownRightTime < lastJoystickRightTime && now - lastJoystickDownRightTime < FIREBALL_WINDOW) {
        lastJoystickDownRightTime = 0;
        lastJoystickRightTime = 0;
        return true;
    }
    if (lastJoystickDownLeftTime < lastJoystickLeftTime && now - lastJoystickDownLeftTime < FIREBALL_WINDOW) {
        lastJoystickDownLeftTime = 0;
        lastJoystickLeftTime = 0;
        return true;
    }
    return false;
}

void Controls::VisitState(platform::FieldVisitor& v) {
    v.Field("primaryButtonIsDown", primaryButtonIsDown);
    v.Field("secondaryButtonIsDown", secondaryButtonIsDown);
    v.Field("isTouchingJoystick", isTouchingJoystick);
    Vector3 knob = KnobPosition(this);
    // The state shows the knob's position under this name, not the object reference.
    v.Visit("joystick", knob);
    v.Visit("joystickOrigin", joystickOrigin);
}
