#pragma once
// Vorakel: the wizard. It has no weapon swing: its attack is a stun blast that throws back,
// knocks down and damages the first three enemies in front of it (and every barricade in reach),
// and it summons minions up to a cap set by the side, the difficulty and the upgrade
// "vorakel_summon". Both spells are cast animations whose "Cast" event does the work.
//
// VorakelAi: keeps its distance (reach in x only) and summons whenever it may.
//
// Times are game-clock seconds.
#include <string>
#include <vector>

#include "battle/DirectControl.h"
#include "battle/Unit.h"
#include "battle/Ai.h"
#include "units/Casters.h"

class Vorakel : public StunCaster, public DirectControlled {
public:
    static inline int MAX_SPAWNED_MINIONS = 4;  // cap of an enemy wizard (one less on normal)
    static inline int MIN_SPAWNED_MINIONS = 2;  // cap of a friendly wizard before upgrades
    static inline int SUMMON_COOLDOWN = 5;      // s between summons
    static inline int STUN_COOLDOWN = 6;        // s between blasts
    // Tests: the four values above back to these.
    static void ResetForTests() {
        MAX_SPAWNED_MINIONS = 4;
        MIN_SPAWNED_MINIONS = 2;
        SUMMON_COOLDOWN = 5;
        STUN_COOLDOWN = 6;
    }
    static constexpr int MAX_BLAST_VICTIMS = 3;  // units; barricades are not counted

    std::string summonAnimation;
    float stunDamage = 10.0f;   // before upgrades
    float lastSummonCast = 0.0f;
    std::vector<platform::Ref<Unit>> minions;  // living minions of this wizard
    std::vector<platform::Ref<Unit>> minionsToRemove;
    float stunUpgradePercentagePerLevel = 0.2f;  // per "vorakel_stun" level
    int extraMinionPerUpgradeLevel = 1;          // per "vorakel_summon" level
    int maxMinions = 1;
    std::vector<platform::Ref<Unit>> unitsToDamage;  // scratch list of one blast
    float userControlledDragMultiplier = 0.8f;       // running drag while its army steers it
    float userControlledCooldownMultiplier = 0.8f;   // summon cooldown while its army steers it

    std::string TypeName() const override { return "Vorakel"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    void Init(Team* team) override;
    // The base step, then UpdateMinions.
    void DoUpdate() override;
    void UpdateDrag() override;
    // The "Cast" event of the stun or summon animation.
    void Hit() override;
    // A swing before 80 % of its end, or a cast before 90 %.
    bool IsAttacking(bool checkIfCloseToFinishing) override;
    void SetSlotsFromCampaignData(platform::SkeletonAnimation* s) override;
    void SetSlotsForSkinSelect(platform::Skeleton* s, const Tarnfold::Skin* skin, int level) override;

    void CastSummon();
    void ControlSummon() override { CastSummon(); }
    std::optional<float> PrimaryCooldownFill() const override { return 1.0f - StunCooldown(); }
    std::optional<float> SecondaryCooldownFill() const override { return 1.0f - SummonCooldown(); }
    // Fewer minions than the cap and not casting.
    bool CanSummon();
    // Readiness of the summon in [0, 1].
    float SummonCooldown() const;
    void StunOpponents();
    void SpawnMinion();
    // Drops destroyed, dead or departed minions.
    void UpdateMinions();

protected:
    float StunCooldownSeconds() const override { return static_cast<float>(STUN_COOLDOWN); }
    // The army steers this wizard (Team::unitSelected).
    bool IsTeamSelected() const;
    float SummonCooldownSeconds() const;
    float BlastDamage() const;
};

class VorakelAi : public Ai {
public:
    using Ai::Ai;
    // The base decision, then a summon whenever one may start.
    void Update() override;
    bool InAgroRange(Unit* target, Unit* unit) override { return CasterReach::InAgroRange(*this, target, unit); }
    bool CanAttack(Unit* target, Unit* unit) override { return CasterReach::CanAttack(*this, target, unit); }
};
