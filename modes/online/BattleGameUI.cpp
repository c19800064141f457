#include "modes/online/BattleGameUI.h"

#include "modes/online/BattleConfig.h"
#include "platform/json/Fields.h"
#include "platform/resources/Registry.h"
#include "services/RemoteData.h"

void BattleGameUI::VisitFields(platform::FieldVisitor& v) {
    Singleton<BattleGameUI>::VisitFields(v);
    v.Visit("summonObj", summonObj);
    v.Visit("txtCountSummon", txtCountSummon);
    v.Visit("txtSpeed", txtSpeed);
    v.Visit("btnSpeed", btnSpeed);
    v.Visit("speed", speed);
}

void BattleGameUI::VisitState(platform::FieldVisitor& v) { v.Visit("totalSummon", totalSummon); }

void BattleGameUI::ShowCount() {
    if (platform::Text* t = txtCountSummon.get()) t->text = std::to_string(totalSummon);
}

void BattleGameUI::LoadData(int count) {
    totalSummon = count > 0 ? count : RemoteData::totalSummonInShadowTower;
    platform::GameObject* panel = summonObj.get();
    if (!panel || !BattleConfig::IsShowSummonInBattle()) return;
    panel->SetActive(true);
    ShowCount();
}

void BattleGameUI::UseItem() {
    totalSummon -= 1;
    ShowCount();
    if (totalSummon <= 0)
        if (platform::GameObject* panel = summonObj.get()) panel->SetActive(false);
}

void BattleGameUI::ShowBtnSpeed(bool isShow) {
    if (!BattleConfig::IsBattleMode()) return;
    if (platform::GameObject* button = btnSpeed.get()) button->SetActive(isShow);
}

void RegisterBattleGameUIComponents(platform::ComponentRegistry& registry) {
    registry.Register<BattleGameUI>("BattleGameUI");
}
