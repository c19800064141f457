#pragma once
// Direct control of the steered soldier: one panel per group of kinds (swordsman, miner,
// spearman, archer, vorakel, zeus), each with a joystick knob and two action buttons. The panel
// reads the buttons and the joystick (on desktop builds the keys W/A/S/D, Q, Space and F) and
// drives the soldier the player tapped (UserInterface::unitSelected).
//
// HoldButton stands for the action buttons' "Pressed" state: the HUD's pointer relay marks it
// pressed while a pointer that went down on it is held.
#include <string>

#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"

namespace platform {
class GameObject;
class Image;
class RectTransform;
}  // namespace platform

class Unit;

class HoldButton : public platform::Component {
public:
    std::string TypeName() const override { return "HoldButton"; }
    // The button's current state: "Pressed" while held, "Normal" otherwise.
    const char* state() const { return pressed ? "Pressed" : "Normal"; }
    bool IsPressed() const { return pressed; }
    bool pressed = false;
    void VisitState(platform::FieldVisitor& v) override;
};

class Controls : public platform::Component {
public:
    // Joystick travel from its rest position, in the knob parent's local units.
    static constexpr float JOYSTICK_RADIUS = 75.0f;
    // The quarter-circle gesture must end within this long of its down-forward moment (s).
    static constexpr float FIREBALL_WINDOW = 0.7f;
    // On mobile builds the joystick and buttons steer; elsewhere the keyboard does the moving.
    static inline bool isMobileBuild = true;

    Controls() { UseSteps(platform::kStepUpdate | platform::kStepFixedUpdate); }
    std::string TypeName() const override { return "Controls"; }

    platform::Ref<platform::GameObject> joystick;  // the knob, a child of the joystick area
    platform::Ref<platform::GameObject> attackButton, blockButton;
    platform::Vector3 joystickOrigin{0, 0, 0};
    bool primaryButtonIsDown = false;
    bool secondaryButtonIsDown = false;
    platform::Ref<platform::Image> primaryCooldown, secondaryCooldown;
    float lastJoystickDownRightTime = 0, lastJoystickRightTime = 0;
    float lastJoystickDownLeftTime = 0, lastJoystickLeftTime = 0;
    bool isTouchingJoystick = false;

    // The quarter circle from down to forward followed by the attack button.
    bool IsFireBall();
    void DetectJoystickPositions(platform::Vector3 dir);

    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // The soldier the panel drives: the live steered unit, or null.
    static Unit* SteeredUnit();
    // The kinds' specials; each does nothing for a kind that has none. Mine reports whether
    // the miner had a mine to work.
    static bool Mine(Unit* u);
    static void Summon(Unit* u);
    static void JumpAttack(Unit* u);
    static void ThrowSpear(Unit* u);
    // Moves the unit unless it stands behind its own wall.
    static void Steer(Unit* u, platform::Vector3 v);
    // Puts the knob under the finger inside its parent, at most JOYSTICK_RADIUS from rest, and
    // gives the finger's offset from rest; false (knob untouched) without a parent or canvas.
    bool MoveKnob(platform::RectTransform* knob, platform::Vector2 screen, platform::Vector3& offset) const;

};
