#pragma once
// BattleGameUI: the HUD of the army battles (PvP, shadow tower, survival): the summon counter
// and the speed button. A scene manager (first instance wins); absent in the other battles.
#include "core/Singleton.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
}

class BattleGameUI : public Singleton<BattleGameUI> {
public:
    platform::ObjectLink<platform::GameObject> summonObj;  // the summon counter panel, may be unset
    platform::ObjectLink<platform::Text> txtCountSummon;   // summons left
    platform::ObjectLink<platform::Text> txtSpeed;         // "X{0}"
    platform::ObjectLink<platform::GameObject> btnSpeed;   // the speed toggle
    float speed = 1;
    int totalSummon = 0;

    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // Shows the summon counter where summons count (shadow tower, survival) with the given
    // count, or RemoteData::totalSummonInShadowTower when it is 0 or less.
    void LoadData(int count);
    // One battle item was used: one summon less; the panel hides at 0. Nothing is blocked at 0.
    void UseItem();
    // The speed button, only in a PvP battle.
    void ShowBtnSpeed(bool isShow);

private:
    void ShowCount();
};

void RegisterBattleGameUIComponents(platform::ComponentRegistry& registry);
