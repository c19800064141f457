#pragma once
// GiantBossLevel: the campaign's boss battle. The enemy statue breaks below 5 % of its health:
// every enemy soldier dies, the reinforcements stop, and after a short spectacle a boss giant
// steps out beside the enemy wall. Its death starts a scripted ending (a lone spearman runs to
// the stunned giant and is lifted; the player's taps drive the slow motion; the screen fades)
// and then the win screen. The friendly statue's fall loses in every phase.
//
// The ending takes the boss's body over, so its own 8 s removal is cancelled. The ending's win
// goes through Game::EndWithoutStatueFall: the battle counts as won (hasEnded, the winner, the
// daily-mission play count and the "battle over" line) and the win screen opens as before,
// without the statue fall and the 3 s delay of Game::Win.
//
// Under --autoplay the computer taps during the tap window, so the ending plays itself.
#include <string>

#include "battle/Level.h"

class GiantBoss;

class GiantBossLevel : public Level {
public:
    using State = void (GiantBossLevel::*)();
    static constexpr float kBreakHealthRatio = 0.05f;

    GiantBossLevel();
    std::string TypeName() const override { return "GiantBossLevel"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    bool hasSpawnedSuperGiant = false;
    bool isGiantAlive = false;
    platform::Ref<Unit> giant;
    platform::Ref<Unit> vezuzida;
    bool hasStartedWinSequence = false;
    float timeOfStateChange = 0;
    bool isCameraLookingAtVezuzida = false;
    std::string giantBossMusic;
    State state = nullptr;
    int endSequenceAudio = 0;
    float lastScreenTapTime = 0;
    bool screenTapped = false;
    float totalTaps = 0;

    bool ShouldUnitCheer(Unit* unit) override;
    bool ShouldUnitStandStill(Unit* unit) override;
    void UpdateSpawnGroups() override;
    void UpdateWinCondition() override;

    // The timed steps of the boss phase.
    void ExplosionParticleEffect();
    void SwitchGiantWithSpineUnit();
    void HitUnits();
    void backgroundParticleChange();
    void SpawnGiant();
    void EnableGiantRenderer();
    void StartAudioEndSequence();
    void FindTargetsToHit(float damage);
    void HitTarget(Unit* target, float damage);

    // The ending's steps.
    void EndSequenceBegin();
    void MoveCameraToFocusOnGiant();
    void SpawnVezuzida();
    void RunVezuzidaTowardsGiant();
    void StopAndStartTheGrab();
    void WaitForAnimationToPlayOut();
    void FadeOut();
    void Finish();
    std::string StateName() const;

protected:
    void Update() override;

private:
    void BreakStatue();
    void KillEnemySoldiers();
    void MoveCameraToward(float x);
    void Goto(State next) { state = next; }
    bool TapHeld() const;
};
