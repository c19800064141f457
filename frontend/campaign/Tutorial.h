#pragma once
// Tutorial: the level of a new player's guided first battle. Each step shows a hint, points at
// the control to use, locks what is not yet taught and waits for the player to do it: buy a
// miner, select it, mine, release it, buy two swordsmen, attack, look at the enemy castle. Two
// later hints follow (build up after losses, fall back to defend). The skip button ends the
// steps at once. Finishing the steps stores "hasSeenTheTutorial" = 1, and from then on a new
// first battle is the plain Level1 (CampaignLevels: the first-battle rule).
//
// The steps run in the physics step, so a pause freezes them. The swordsman step ends once two
// or more swordsmen stand in the army, so a third one bought quickly cannot hold the player on
// it for good.
#include <string>

#include "battle/Level.h"

class Miner;

class Tutorial : public Level {
public:
    using State = void (Tutorial::*)();
    static constexpr const char* kSeenKey = "hasSeenTheTutorial";

    Tutorial();
    std::string TypeName() const override { return "Tutorial"; }

    State state = nullptr;
    platform::Ref<Unit> minerSelected;
    float stateChangeTime = 0;
    int originalAmountMinedPerHit = 0;

    void LoadAi() override;
    void SkipTutorial();
    // The name of the current step ("BuildMiner"), for the dump and the tests.
    std::string StateName() const;

    // The steps, in order.
    void Begin();
    void BuildMiner();
    void SelectMiner();
    void MineGold();
    void DeselectMiner();
    void BuildTwoZeduvuduri();
    void Attack();
    void SwipeToMoveScreenAndLookAtEnemyCastle();
    void KillTheStatue();
    void WaitToShowTipForBuildingUnits();
    void HideBolsterArmyMessage();
    void TipDefend();
    void HideDefend();
    void PrepareToFinish();
    void Finish() {}

    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    void PassTutMiner();
    // Every step change is logged ("tutorial step: MineGold"), so a run can be followed.
    void Goto(State next);
};
