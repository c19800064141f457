#pragma once
// ArcherControls: the control panel of a steered archer. The right part of the screen is a
// pull-back area: a finger that goes down there and drags aims the bow the other way (like
// pulling the string back) and draws it, a fifth of the screen width drawing it fully; lifting
// the finger shoots. The lower left keeps the walking joystick. A camera button follows the
// last projectile the steered unit launched while it is held, and a shot whose finger lifts
// while the button is held waits until the button is let go. On builds without touch the mouse
// aims and draws: button 0 held draws toward the pointer, released shoots.
//
// Screen values are pixels from the bottom left; angles degrees above the facing direction.
#include "battle/Controls.h"
#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"

namespace platform {
class Button;
class GameObject;
class LineRenderer;
}  // namespace platform

class DirectControlledBow;
class Unit;

class ArcherControls : public Controls {
public:
    static constexpr float SCREEN_DIVIDE_RATIO = 0.35f;  // share of the width for the joystick side
    static constexpr float DRAW_AREA_TOP = 0.9f;         // the draw area ends at this share of the height
    static constexpr float JOYSTICK_AREA_TOP = 0.5f;
    static constexpr float MIN_DRAG = 10.0f;             // pixels before a drag turns the archer
    static constexpr float FULL_DRAW_SHARE = 0.2f;       // drag length of a full draw, share of the width
    static constexpr float PULL_BACK_Z = -5.0f;

    std::string TypeName() const override { return "ArcherControls"; }

    platform::Ref<platform::LineRenderer> pullBackLine;
    platform::Vector3 attackButtonOrigin{0, 0, 0};  // the attack button's rest place (canvas units)
    platform::Vector2 startDrawPosition{0, 0};
    platform::Ref<platform::Button> arrowCam;
    platform::Ref<platform::GameObject> arrow;  // the projectile to follow
    bool arrowMouseDown = false;
    bool isABowDraw = false;

    // `arrow` while the camera button is held, else null.
    platform::GameObject* ArrowToFollow() const;
    void OnPointerDown() { arrowMouseDown = true; }
    void OnPointerUp() { arrowMouseDown = false; }
    // Shows the line from the draw's start to the finger and moves the attack button under it.
    void UpdatePullBack(platform::Vector2 startPosition, platform::Vector2 position);
    // The steered unit launched `projectile`: the HUD's archer panel follows it from now on.
    static void FollowProjectile(platform::GameObject* projectile);
    // The HUD's archer panel, or null.
    static ArcherControls* HudPanel();

    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    // The steered unit when it is a live archer.
    // The steered unit when it is an archer with a bow, else null.
    static Unit* SteeredArcher();
    static DirectControlledBow* BowOf(Unit* archer);
    void UpdateTouches(Unit* archer);
    void UpdateMouse(Unit* archer);
    // Moves the attack button's centre to a canvas point.
    void PlaceAttackButton(platform::Vector2 canvasPoint);
    void HideLine();
    void SyncCameraButton();
    bool started_ = false;
};
