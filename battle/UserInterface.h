#pragma once
// UserInterface: the player's pointer on the battlefield. A tap on a friendly soldier makes it
// the steered unit (its AI stops, the kind's control panel shows, the camera follows it and a
// star marks it); a double tap, its death or the end of the battle releases it. It also keeps
// both armies' stars over their steered units and returns the joystick knob to rest.
// One per battle scene (UserInterface::instance()).
#include <cstdint>

#include "platform/handles/Ref.h"
#include "platform/input/Input.h"
#include "platform/object/Component.h"

namespace platform {
class GameObject;
class SpriteRenderer;
}  // namespace platform

class Team;
class Unit;

class UserInterface : public platform::Component {
public:
    // A tap reaches a soldier within this many world units in x and y.
    static constexpr float SELECT_RADIUS = 2.0f;
    // Two releases on the battlefield closer than this (s) are a double tap.
    static constexpr float DOUBLE_TAP_TIME = 0.6f;
    // A drag faster than this (world units per second) is a swipe of the view, not a tap.
    static constexpr float SWIPE_SPEED = 5.0f;

    UserInterface() { UseSteps(platform::kStepUpdate | platform::kStepFixedUpdate | platform::kStepLateUpdate); }
    std::string TypeName() const override { return "UserInterface"; }

    static UserInterface* instance() { return instance_.get(); }
    // Tests: forget the registration (each test has a fresh engine).
    static void ResetForTests() { instance_ = nullptr; }
    // The player's steered unit of the live battle input, or null.
    static Unit* SteeredUnit();
    // The object of this id (a live one) is the steered unit: the steering handle is its own.
    // Read inline and without resolving the unit's handle, as every soldier asks each frame.
    static bool Steers(platform::ObjectId id) {
        const UserInterface* ui = instance();
        return ui && ui->unitSelected.Identity() == id;
    }

    platform::Ref<platform::SpriteRenderer> _starRenderer, _enemyStarRenderer;
    bool _isLoadStarRenderer = false;
    platform::Ref<Unit> unitSelected;
    bool isScreenMoveSwipe = false;
    float lastTapTime = 0;
    bool isUnitSelectionEnabled = true;
    bool isHasSelectionDisable = false;
    bool isCameraMovementEnabled = true;
    bool isNonUiTouch = false;

    Unit* UnitSelected() const;
    // Every change of the selection goes through here: the friendly army's steered unit (and
    // its star) first, then the field.
    void SetUnitSelected(Unit* unit);

    void DeselectUnit();
    void CheckForTouchOnUnit();
    // A pointer released on the battlefield view.
    void PointerUpOnScrollView();
    // The touch began over a HUD widget.
    static bool WasJustADamnedButton(const platform::Touch& touch);
    void UpdateStar(platform::GameObject* star, platform::SpriteRenderer* starRenderer, Team* team);
    void UpdateCamera();

    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void UnselectedInput();
    void ReadGameType();
    bool gameTypeRead_ = false;
    static inline platform::Ref<UserInterface> instance_;
    // Touches whose first frame was over the HUD, by finger (they never select).
    std::uint32_t uiFingers_ = 0;
};
