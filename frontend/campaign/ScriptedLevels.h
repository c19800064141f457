#pragma once
// The scripted campaign levels. Three sunset levels hang a sun in the sky that sinks over 145 s
// and tie the outcome to sunset:
// - AmbushLevel guides the player (gather gold, cast the free gold rush, garrison, survive the
//   ambush) and is won at sunset; the free gold rush is taken back at the end when unspent.
// - LastAmbushLevel: the enemy always attacks; won at sunset once no enemy soldier is left.
// - ZeduvuduriCounterLevel: the enemy defends until sunset or until it is hurt, then attacks;
//   won once no enemy soldier is left and every enemy wave has come.
// ArenaLevel: nothing ends the battle by itself.
//
// Under --autoplay the guided steps are skipped (the computer presses the skip button), so the
// battle plays itself to its end.
#include <string>

#include "battle/Level.h"
#include "platform/math/Vector.h"

class Sunset {
public:
    static constexpr float kTimeForSunToSet = 145.0f;

    platform::Ref<platform::GameObject> sun;
    float timeForSunToSet = kTimeForSunToSet;
    float timeElapsed = 0;
    float sunSetPositionY = -1.65f;  // final height relative to the camera
    platform::Vector3 originalSunPosition;

    // After the base backgrounds: the sun ("LevelBackgrounds/Sun"), tagged "Sun", on the
    // "Stage" layer, a child of the main camera.
    void AddSun();
    static void RemoveSun();
    // Advances the sun by the frame time.
    void Sink();
    bool HasSet() const { return timeElapsed > timeForSunToSet; }
    void Visit(platform::FieldVisitor& v);
};

// Enemy soldiers that still fight (the statue and miners aside).
int EnemyMilitaryLeft();

class AmbushLevel : public Level {
public:
    using State = void (AmbushLevel::*)();
    static constexpr const char* kSeenKey = "hasSeenTheAmbushTutorial";

    AmbushLevel();
    std::string TypeName() const override { return "AmbushLevel"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    Sunset sunset;
    State state = nullptr;
    float timeInState = 0;
    int hustlesToSubtract = 0;  // 1 while the free gold rush is unspent
    std::string beginingAudioLoop;
    bool hasShownBuildSomeUnitsTip = false;

    void LoadBackground() override;
    void DestroyBackground() override;
    void UpdateWinCondition() override;
    void SkipTutorial();
    std::string StateName() const;

    void Begin();
    void LetsGatherSomeResources();
    void WhatIsTheInventory();
    void CastMinerHustleToGiveYourWorkersATemproraryBoost();
    void OhNoTheAmbushIsStarting();
    void GarrisonYourTroops();
    void WaitForArchersToKillTheOpponents();
    void EnterAmbush();
    void Ambush();
    void BuildZeduvuduriWhileGarrisoned() {}
    void ResumeWithDefenceMode() {}

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Transition(State next) {
        state = next;
        timeInState = 0;
    }
    void HideItemButtonsButGoldRush();
};

class LastAmbushLevel : public Level {
public:
    std::string TypeName() const override { return "LastAmbushLevel"; }
    void VisitState(platform::FieldVisitor& v) override;
    Sunset sunset;
    void LoadBackground() override;
    void DestroyBackground() override;
    void UpdateWinCondition() override;

protected:
    void Update() override;
};

class ZeduvuduriCounterLevel : public Level {
public:
    std::string TypeName() const override { return "ZeduvuduriCounterLevel"; }
    void VisitState(platform::FieldVisitor& v) override;
    Sunset sunset;
    bool hasBeenAgroed = false;
    void LoadBackground() override;
    void DestroyBackground() override;
    void UpdateWinCondition() override;

protected:
    void Awake() override;
    void Update() override;
};

class ArenaLevel : public Level {
public:
    std::string TypeName() const override { return "ArenaLevel"; }
    void UpdateWinCondition() override {}
};
