/*
 * Drives the battle overlay: a countdown clock, a summon counter and two separate speed buttons.
 * BattleGameUI forwards times to ClockUI, which counts down in Update and hides its own panel at
 * the end. BattleGameUI and BtnSpeed each keep a speed of their own, but both write the one global
 * time scale. Linked objects are tested before use, so a missing label or panel just leaves that
 * part out.
 */
#include "modes/online/BattleGameUI.h"

#include <cmath>

#include "modes/online/BattleConfig.h"
#include "modes/online/SurvivalGM.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"
#include "services/RemoteData.h"

namespace {

// "X2" / "x5": factors are whole numbers in practice; a fraction keeps one decimal.
std::string Factor(float f) {
    // 2.0 becomes "2" and 1.5 becomes "1.5"; the caller adds the "X" or "x".
    if (f == std::floor(f)) return std::to_string(static_cast<int>(f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(f));
    return buf;
}

}  // namespace

// ---------------------------------------------------------------- ClockUI

void ClockUI::VisitFields(platform::FieldVisitor& v) {
    v.Visit("objClock", objClock);
    v.Visit("txtCountDow", txtCountDow);
}

// Visits the running countdown, apart from the object links in VisitFields.
void ClockUI::VisitState(platform::FieldVisitor& v) {
    v.Visit("_time", _time);
    v.Visit("_timming", _timming);
    v.Visit("_isCount", _isCount);
}

void ClockUI::Start() {
    // A clock started before the first frame keeps counting.
    if (!_isCount) ResetTime();
}

void ClockUI::Draw() {
    // Rounded to the nearest second, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    if (platform::Text* t = txtCountDow.get()) t->text = std::to_string(static_cast<int>(std::nearbyint(_timming)));
}

void ClockUI::SetData(float seconds) {
    _time = seconds;
    _timming = seconds;
    // Drawn before the panel is shown, so it does not appear with the text of an earlier
    // countdown.
    Draw();
    if (platform::GameObject* panel = objClock.get()) panel->SetActive(true);
    _isCount = true;
}

void ClockUI::ResetTime() {
    _isCount = false;
    if (platform::GameObject* panel = objClock.get()) panel->SetActive(false);
}

void ClockUI::Update() {
    // A stopped clock keeps its last text and remaining time; only SetData starts it again.
    if (!_isCount) return;
    _timming -= platform::Time::deltaTime();
    Draw();
    if (_timming <= 0) ResetTime();
}

// ---------------------------------------------------------------- BattleGameUI

void BattleGameUI::VisitFields(platform::FieldVisitor& v) {
    Singleton<BattleGameUI>::VisitFields(v);
    v.Visit("clockUI", clockUI);
    v.Visit("summonObj", summonObj);
    v.Visit("txtCountSummon", txtCountSummon);
    v.Visit("txtSpeed", txtSpeed);
    v.Visit("btnSpeed", btnSpeed);
    v.Visit("speed", speed);
}

void BattleGameUI::VisitState(platform::FieldVisitor& v) { v.Visit("totalSummon", totalSummon); }

void BattleGameUI::Start() {
    speed = 1;
    // LoadData may already have run and set a count, so the panel is hidden only while there is
    // nothing to summon.
    if (platform::GameObject* panel = summonObj.get(); panel && totalSummon == 0) panel->SetActive(false);
    if (platform::GameObject* button = btnSpeed.get())
        if (auto* b = button->GetComponent<platform::Button>()) {
            // The handler goes through a Ref and tests it on each click instead of relying on a
            // captured this.
            platform::Ref<BattleGameUI> self(this);
            b->onClick.Connect(this, [self] {
                if (BattleGameUI* ui = self.get()) ui->BtnSpeed_Click();
            });
        }
    ShowSpeed();
}

void BattleGameUI::ShowCount() {
    if (platform::Text* t = txtCountSummon.get()) t->text = std::to_string(totalSummon);
}

void BattleGameUI::ShowSpeed() {
    if (platform::Text* t = txtSpeed.get()) t->text = "X" + Factor(speed);
}

void BattleGameUI::LoadData(int count) {
    // A count of zero or less means that the caller has none of its own, and the remote default is
    // used. The total is stored even when the mode check below keeps the panel untouched.
    totalSummon = count > 0 ? count : RemoteData::totalSummonInShadowTower;
    platform::GameObject* panel = summonObj.get();
    if (!panel || !BattleConfig::IsShowSummonInBattle()) return;
    panel->SetActive(true);
    ShowCount();
}

void BattleGameUI::UseItem() {
    totalSummon -= 1;
    ShowCount();
    // Using the last summon takes the count from 1 to 0 and hides the panel; the label has been
    // updated by then.
    if (totalSummon <= 0)
        if (platform::GameObject* panel = summonObj.get()) panel->SetActive(false);
}

void BattleGameUI::SetTime(float seconds) {
    if (ClockUI* clock = clockUI.get()) clock->SetData(seconds);
}

void BattleGameUI::ShowBtnSpeed(bool isShow) {
    // Outside BATTLE levels the button keeps whatever state it had, even when asked to hide.
    if (!BattleConfig::IsBattleMode()) return;
    if (platform::GameObject* button = btnSpeed.get()) button->SetActive(isShow);
}

void BattleGameUI::BtnSpeed_Click() {
    // Clicks alternate between 1 and 2, except in survival mode, where each click gives 2.
    speed = (speed == 1 || SurvivalGM::isSurvivalMode) ? 2.0f : 1.0f;
    platform::Time::SetTimeScale(speed);
    ShowSpeed();
}

// ---------------------------------------------------------------- BtnSpeed

void BtnSpeed::VisitFields(platform::FieldVisitor& v) {
    v.Visit("btnSpeed", btnSpeed);
    v.Visit("txtSpeed", txtSpeed);
}

void BtnSpeed::Awake() {
    // Hidden in Awake, ahead of Start, which hides it again before connecting the click.
    if (platform::Button* b = btnSpeed.get()) b->gameObject()->SetActive(false);
}

void BtnSpeed::Start() {
    if (platform::Button* b = btnSpeed.get()) {
        b->gameObject()->SetActive(false);
        platform::Ref<BtnSpeed> self(this);
        b->onClick.Connect(this, [self] {
            if (BtnSpeed* s = self.get()) s->Click();
        });
    }
    _speed = 1;
    // Resets the global scale as well as the field, so a speed left from before does not carry
    // over.
    platform::Time::SetTimeScale(1);
    if (platform::Text* t = txtSpeed.get()) t->text = "x1";
}

void BtnSpeed::Click() {
    // Toggles between 1 and 5: from 1 a click gives 5, and the next one returns to 1.
    _speed = _speed >= 5 ? 1.0f : 5.0f;
    platform::Time::SetTimeScale(_speed);
    if (platform::Text* t = txtSpeed.get()) t->text = "x" + Factor(_speed);
}

void BtnSpeed::Update() {
    // Reads the real time scale every frame instead of _speed, so a change made elsewhere shows
    // too: a scale of 2 set by BattleGameUI reads "x2" here.
    if (platform::Text* t = txtSpeed.get()) t->text = "x" + Factor(static_cast<float>(platform::Time::timeScale()));
}

void RegisterBattleGameUIComponents(platform::ComponentRegistry& registry) {
    registry.Register<BattleGameUI>("BattleGameUI");
    registry.Register<ClockUI>("ClockUI");
    registry.Register<BtnSpeed>("BtnSpeed");
}
