#pragma once
// Archer: the bow soldier, also the wall archer on its army's castle (CastleArchers.h). The bow
// works on track 1 of the skeleton: Attack starts an attack animation there frozen at its start,
// DrawBow / DrawBowGradually raise drawPower (0..1, the arrow's speed share) and each late update
// poses the draw at drawPower x DRAW_POSE_TIME; ReleaseAttack plays the release from
// RELEASE_TIME and the animation's "Hit" event lets the arrow leave (SpawnArrow). A release under
// MIN_RELEASE_POWER lowers the bow instead (UnDrawBow, no arrow). Aim turns the arm bone
// "bone3" toward targetAim, in degrees above the facing direction.
//
// ArcherAi aims with the ballistic low-trajectory angle for the arrow speed ARROW_SPEED under
// the world gravity, draws while the target is in reach and releases once fully drawn and aimed.
// Distances are world units, angles degrees, times game-clock seconds.
#include <memory>
#include <string>
#include <vector>

#include "battle/DirectControl.h"
#include "battle/Unit.h"
#include "platform/math/Vector.h"
#include "battle/Ai.h"

class Arrow;

namespace platform {
class SkeletonData;
}

class Archer : public Unit, public DirectControlledBow {
public:
    static constexpr float DRAW_POSE_TIME = 0.46f;     // animation time of a full draw
    static constexpr float RELEASE_TIME = 0.575f;      // the release plays from here
    static constexpr float UNDRAW_TIME = 0.98f;        // lowering the bow plays from here
    static constexpr float MIN_RELEASE_POWER = 0.3f;   // below it a release cancels the shot
    static constexpr float FULL_DRAW = 0.99f;          // IsBowDrawn above this
    static constexpr float AIMED_TOLERANCE = 3.0f;     // degrees
    static constexpr float ARROW_SPREAD = 0.1f;        // the shot angle varies by +- this share
    static constexpr std::string_view HOLD_ANIMATION = "Pelthar-Hold";
    static constexpr std::string_view RUN_ANIMATION = "Pelthar-Run";
    static constexpr std::string_view WALK_ANIMATION = "Pelthar-Walk";
    static constexpr std::string_view WALK_BACK_ANIMATION = "Pelthar-Walk2";
    static constexpr std::string_view ARROW_BONE = "minerarm4";
    static constexpr std::string_view AIM_BONE = "bone3";

    float currentAim = 0.0f;
    float targetAim = 0.0f;
    float hipOffset = 0.0f;  // template value, not read
    bool hasReleased = true;
    bool hasShot = true;
    platform::Vector2 startDrawPosition{0, 0};  // template value, not read
    float drawPower = 0.0f;
    float timeReleased = 0.0f;
    float walkPower = 64.0f;  // speed limit of a run order while drawing
    bool isCastleArcher = false;
    bool isCastleArcherActivated = false;
    int castleArcherAttackDamage = 20;
    float castleArcherUpgradePercentagePerLevel = 0.3f;
    float archerDamageUpgradePercentagePerLevel = 0.3f;
    float range = 15.0f;
    float directionToShootArrow = 1.0f;
    float castleArcherRange = 20.0f;
    std::vector<std::string> castleArcherQuiverUpgrades;
    std::vector<std::string> castleArcherHelmentUpgrades;
    std::vector<std::string> quiverUpgrades;  // template data, not read
    bool shouldDrawBow = false;

    std::string TypeName() const override { return "Archer"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // ---- replaced slots ----
    void Init(Team* team) override;
    void DoLateUpdate() override;
    void DoUpdate() override;
    void Run(float x, float y, bool shouldFaceDirection) override;
    // Starts a draw: a frozen attack animation on track 1, power 0.
    void Attack() override;
    void ReleaseAttack() override;
    // The release's "Hit" event: the arrow leaves once per release.
    void Hit() override;
    bool CanReceiveReflectDamage() override { return !isCastleArcher; }
    // An attack animation is current on track 1.
    bool IsAttacking(bool checkIfCloseToFinishing) override;
    bool CanRun() override { return !IsStunned(); }
    bool UpdatePlayerInterface() override { return false; }
    void SetSlotsFromCampaignData(platform::SkeletonAnimation* skeletonAnimation) override;
    void SetSlotsForSkinSelect(platform::Skeleton* s, const Tarnfold::Skin* skin, int level) override;

    // ---- the bow ----
    // Damage of one arrow with the upgrades and perks of the archer's side.
    int GetAttackDamage();
    // The pooled "Arrow" leaves the bow hand at currentAim (with its spread) and drawPower.
    Arrow* SpawnArrow();
    // Aim `angle` degrees above the facing direction.
    void Aim(float angle) override;
    bool IsAimed() const;
    void UpdateAim();
    bool IsReloading();
    void UnDrawBow();
    void UpdateDrawBack();
    bool IsBowDrawn() const { return drawPower > FULL_DRAW; }
    void SetArcherDrawBack(float) { shouldDrawBow = true; }
    void DrawBowGradually(float power) override;
    void DrawBow(float power) override;
    bool IsDrawingBowBack() override;

private:
    // The draw step shared by DrawBow and DrawBowGradually.
    void MoveDrawPower(float power, float share);
    bool HoldPlays() const;

    // The index of AIM_BONE in the skeletons of aimBoneData_ (-1: none), looked up once per
    // skeleton data; the data is held, so it is the same data while it is compared.
    std::shared_ptr<const platform::SkeletonData> aimBoneData_;
    int aimBoneIndex_ = -1;
};

class ArcherAi : public Ai {
public:
    static constexpr float ARROW_SPEED = 15.0f;   // the speed the aim is computed for
    static constexpr float AIM_HOLD_TIME = 2.0f;  // an aim once begun holds this long
    static constexpr float TOO_CLOSE = 0.8f;      // no shot at a target nearer in x

    explicit ArcherAi(Archer* archer);

    bool isAiming = false;
    float lastNotAimingTime = 0.0f;

    void Update() override;
    platform::Vector2 GetTargetAttackSpot(Unit* target, Unit* unit) override;
    void RunToTarget(Unit* unit, platform::Vector2 target, bool adjustYEarly) override;
    bool InAgroRange(Unit* target, Unit* unit) override;
    bool CanAttack(Unit* target, Unit* unit) override;
    float AiDistance(Unit* target, Unit* unit) override;

    bool ShouldAim(Unit* target, Unit* unit);
    // The low-trajectory launch angle (degrees) that lands a shot of speed v at distance d on
    // the launch height under the world gravity; negative for a positive distance (the arm
    // bone's sense). `isAbleToHitTarget` is false, with 0, when d is out of reach.
    static float AimAngle(float distance, bool& isAbleToHitTarget, float v);
    bool ShouldKite();
    void RunToTargetCastleArcher(Unit* unit, platform::Vector2 goal, bool adjustYEarly);
    float GetRange() const;
    float WallPositionX() const;

private:
    Archer* archer() const { return archer_.get(); }
    bool IsCastle() const;
    // GARRISON stance or running away: a plain archer holds its bow.
    bool StandsDown();
    platform::Ref<Archer> archer_;
};
