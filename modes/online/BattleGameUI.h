#pragma once
// The HUD add-ons of the army battles (PvP, shadow tower, survival): the summon counter, the
// wave clock (ClockUI) and the speed button, plus BtnSpeed, a hidden x1/x5 speed toggle.
// BattleGameUI is a scene manager (first instance wins); absent in the other battles.
#include "core/Singleton.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
}

// The countdown to the next wave: shown while counting, hidden at 0.
class ClockUI : public platform::Component {
public:
    ClockUI() { UseSteps(platform::kStepUpdate); }

    platform::ObjectLink<platform::GameObject> objClock;  // the panel
    platform::ObjectLink<platform::Text> txtCountDow;     // seconds left, rounded half to even
    float _time = 0;      // the last start value
    float _timming = 0;   // seconds left
    bool _isCount = false;

    // Starts counting down from `seconds` and shows the panel.
    void SetData(float seconds);
    // Stops and hides.
    void ResetTime();

    std::string TypeName() const override { return "ClockUI"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    void Draw();
};

class BattleGameUI : public Singleton<BattleGameUI> {
public:
    platform::ObjectLink<ClockUI> clockUI;                 // the wave countdown
    platform::ObjectLink<platform::GameObject> summonObj;  // the summon counter panel, may be unset
    platform::ObjectLink<platform::Text> txtCountSummon;   // summons left
    platform::ObjectLink<platform::Text> txtSpeed;         // "X{0}"
    platform::ObjectLink<platform::GameObject> btnSpeed;   // the speed toggle (its object holds the button)
    float speed = 1;
    int totalSummon = 0;

    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // Shows the summon counter where summons count (shadow tower, survival) with the given
    // count, or RemoteData::totalSummonInShadowTower when it is 0 or less.
    void LoadData(int count);
    // One battle item was used: one summon less; the panel hides at 0. Nothing is blocked at 0.
    void UseItem();
    // The wave clock counts down from `seconds`.
    void SetTime(float seconds);
    // The speed button, only in a PvP battle.
    void ShowBtnSpeed(bool isShow);
    // The speed button's press: x2 from x1 (always x2 in survival), else back to x1.
    void BtnSpeed_Click();

protected:
    void Start() override;

private:
    void ShowCount();
    void ShowSpeed();
};

// A hidden speed toggle between x1 and x5 (a factor of 5 or more goes back to 1).
class BtnSpeed : public platform::Component {
public:
    BtnSpeed() { UseSteps(platform::kStepUpdate); }

    platform::ObjectLink<platform::Button> btnSpeed;
    platform::ObjectLink<platform::Text> txtSpeed;  // "x{0}", the current time scale
    float _speed = 1;

    void Click();

    std::string TypeName() const override { return "BtnSpeed"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

void RegisterBattleGameUIComponents(platform::ComponentRegistry& registry);
