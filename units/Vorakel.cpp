/*
 * The wizard's two spells, a stun blast and a minion summon, are each started by playing a cast
 * animation and take effect later, when the animation's event calls Hit, which looks at what track
 * 0 is playing to choose between them. CastSummon stamps the cooldown and relies on the minions
 * list, which SpawnMinion fills and UpdateMinions prunes after the base update, to keep to the cap
 * set in Init. StunOpponents gathers its victims into a scratch list first and damages them
 * afterwards. The brain runs the ordinary decision before it tries a summon. Being steered by the
 * army lightens the drag and shortens the summon cooldown.
 */
#include "units/Vorakel.h"

#include <algorithm>
#include <cmath>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "economy/SkinData.h"
#include "modes/classic/CampaignData.h"
#include "platform/json/Fields.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"
#include "battle/Barricade.h"

using platform::Vector3;

namespace {


// +1 for a point ahead of x or level with it, -1 behind.
float Side(float dx) { return dx >= 0.0f ? 1.0f : -1.0f; }

// The depth z counts as well as x and y, so a gap in any axis uses up reach: offsets of 3, 4 and 0
// give 5.
float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// ---------------------------------------------------------------- fields

void Vorakel::VisitFields(platform::FieldVisitor& v) {
    // The base visit called here is Unit's, so the inherited stunAnimation and stunDuration are
    // visited by name below.
    Unit::VisitFields(v);
    v.Visit("stunAnimation", stunAnimation);
    v.Visit("summonAnimation", summonAnimation);
    v.Visit("stunDuration", stunDuration);
    v.Visit("stunDamage", stunDamage);
    v.Visit("stunUpgradePercentagePerLevel", stunUpgradePercentagePerLevel);
    v.Visit("extraMinionPerUpgradeLevel", extraMinionPerUpgradeLevel);
    v.Visit("userControlledDragMultiplier", userControlledDragMultiplier);
    v.Visit("userControlledCooldownMultiplier", userControlledCooldownMultiplier);
}

void Vorakel::VisitState(platform::FieldVisitor& v) {
    Unit::VisitState(v);
    v.Visit("lastStunCast", lastStunCast);
    v.Visit("lastSummonCast", lastSummonCast);
    v.Visit("maxMinions", maxMinions);
    // Only the number goes through the visitor, by way of a local copy, so a value written back
    // would not change the list itself.
    int living = static_cast<int>(minions.size());
    v.Visit("minions", living);
}

// ---------------------------------------------------------------- initialisation

bool Vorakel::IsTeamSelected() const { return team && team->UnitSelected() == this; }

void Vorakel::Init(Team* newTeam) {
    RestoreStunDuration();
    InitBase(newTeam);  // restores maxHealth from the template value
    // This must follow InitBase, which would overwrite the doubling. As maxHealth starts from the
    // template value each time, a second Init gives 200 from 100 again, not 400.
    if (HasVorakelAvatar()) {
        maxHealth *= 2.0f;
        health = maxHealth;
    }
    // With the default numbers a friendly wizard at summon level 3 may keep 2 + 1 * 3 = 5 minions.
    // An enemy wizard ignores the upgrade: 4, or 3 at difficulty 0.
    if (IsOnFriendlyTeam()) {
        maxMinions = MIN_SPAWNED_MINIONS +
                     extraMinionPerUpgradeLevel * CampaignData::GetUpgradeLevel(CampaignData::U_VORAKEL_SUMMON);
        stunDuration = originalStunDuration;
    } else {
        maxMinions = MAX_SPAWNED_MINIONS - (CampaignData::difficulty == 0 ? 1 : 0);
    }
    LoadDataPvp();
    ai = std::make_unique<VorakelAi>(this);
}

// ---------------------------------------------------------------- steps

void Vorakel::DoUpdate() {
    Unit::DoUpdate();
    UpdateMinions();
}

// Works in two passes, because erasing from minions inside the loop over it would invalidate the
// loop's iterators.
void Vorakel::UpdateMinions() {
    minionsToRemove.clear();
    for (const platform::Ref<Unit>& ref : minions) {
        Unit* m = ref.get();
        // A minion back in its pool may be built again for another army: it is no longer ours.
        if (!m || m->IsDead() || !m->gameObject()->activeInHierarchy() || m->team != team) minionsToRemove.push_back(ref);
    }
    // Each pass removes all entries equal to the ref, so a ref gathered twice does no harm: the
    // second pass finds nothing.
    for (const platform::Ref<Unit>& gone : minionsToRemove)
        minions.erase(std::remove(minions.begin(), minions.end(), gone), minions.end());
    minionsToRemove.clear();
}

void Vorakel::UpdateDrag() {
    if (platform::Rigidbody2D* body = rigidbody2d.get())
        body->drag = CasterDrag(*this, true, IsTeamSelected() ? userControlledDragMultiplier : 1.0f);
}

// ---------------------------------------------------------------- casting

float Vorakel::SummonCooldownSeconds() const {
    // Worked out anew at each call, so taking or leaving control changes a cooldown already
    // running: 5 s becomes 5 * 0.8 = 4 s while steered.
    return static_cast<float>(SUMMON_COOLDOWN) * (IsTeamSelected() ? userControlledCooldownMultiplier : 1.0f);
}

// A wait of exactly the cooldown is still too short. The time is stamped when the animation
// starts, not when the minion appears, so a cast cut off before its event still costs the full
// cooldown.
void Vorakel::CastSummon() {
    if (Now() - lastSummonCast <= SummonCooldownSeconds() || !CanSummon()) return;
    PlaySound("SummonMinion", 0.6f, true, 200, "DUCK2");
    PlayAnimation(summonAnimation, false, 1.0f, 0, false);
    lastSummonCast = Now();
}

// Counts the list as UpdateMinions last left it, so a fallen minion holds its place until the next
// update. The cooldown is not tested here; CastSummon does that.
bool Vorakel::CanSummon() { return static_cast<int>(minions.size()) < maxMinions && !IsAttacking(false); }

// Uses the same length as CastSummon's test, so the displayed fill and the rule agree, steered or
// not.
float Vorakel::SummonCooldown() const { return CastReadiness(Now() - lastSummonCast, SummonCooldownSeconds()); }

// The argument is ignored. In a 1 s animation a swing counts until 0.8 s and a cast until 0.9 s;
// after that CanSummon no longer refuses on its account.
bool Vorakel::IsAttacking(bool) {
    platform::TrackEntry* e = Current(0);
    if (!e) return false;
    const float t = e->AnimationTime();
    // A swing past its share falls through instead of returning, so an animation that is also the
    // stun or summon one is held to the later 90 % limit.
    if (TrackPlaysOneOf(0, attackAnimations) && t < 0.8f * e->animationEnd) return true;
    const std::string& name = e->animation().name();
    if (!stunAnimation.empty() && name == stunAnimation) return t < 0.9f * e->animationEnd;
    if (!summonAnimation.empty() && name == summonAnimation) return t < 0.9f * e->animationEnd;
    return false;
}

// An event from an animation other than the two casts does nothing. With the avatar, a cap of 2
// and one living minion, a summon ends with three.
void Vorakel::Hit() {
    if (!stunAnimation.empty() && TrackPlays(0, stunAnimation)) {
        StunOpponents();
    } else if (!summonAnimation.empty() && TrackPlays(0, summonAnimation)) {
        SpawnMinion();
        // The cap was tested when the summon started: the avatar's second minion may pass it.
        if (HasVorakelAvatar()) SpawnMinion();
    }
}

// ---------------------------------------------------------------- the spells

float Vorakel::BlastDamage() const {
    // The upgrade raises the blast of wizards on both sides.
    const float level = static_cast<float>(CampaignData::GetUpgradeLevel(CampaignData::U_VORAKEL_STUN));
    // With the default values, level 3 gives 10 + 10 * 0.2 * 3 = 16.
    return stunDamage + stunDamage * stunUpgradePercentagePerLevel * level;
}

// Push and stun are applied while the victims are gathered; damage waits until both loops are
// done, so nothing Damage does can disturb the lists being walked.
void Vorakel::StunOpponents() {
    unitsToDamage.clear();
    PlaySound("Stun", 1.0f, false, 200, "DUCK2");
    const Vector3 p = transform()->position();
    const float mid = (Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2.0f;
    // The effects appear 4 units ahead at mid-field, wherever the victims stand.
    const Vector3 at{p.x + 4.0f * directionFacing, mid, mid};
    if (AssetCache::GetEffectPrefab("VorakelStun"))
        if (platform::GameObject* flash = AssetCache::GetEffect("VorakelStun")) flash->transform()->SetPosition(at);
    if (AssetCache::GetEffectPrefab("ExplosionGroundScorch"))
        if (platform::GameObject* scorch = AssetCache::GetEffect("ExplosionGroundScorch"))
            if (platform::Transform* mark = scorch->transform()->Find("ExplosionScorch")) mark->SetPosition(at);

    int blasted = 0;
    if (team && team->enemyTeam) {
        for (const platform::Ref<Unit>& ref : team->enemyTeam->units) {
            Unit* u = ref.get();
            if (!u) continue;
            const Vector3 q = u->transform()->position();
            // A unit level with the wizard in x counts as being on the +1 side, so only a wizard
            // facing that way reaches it.
            if (Distance(q, p) >= attackRange || Side(q.x - p.x) != directionFacing) continue;
            // The counter reads 0, 1 and 2 for the first three in reach and 3 for the fourth,
            // which is passed over. The army list's order decides who is hit, not nearness.
            if (blasted++ >= MAX_BLAST_VICTIMS) continue;
            // A falling unit gets no push but is still stunned, damaged and counted.
            if (platform::Rigidbody2D* body = u->rigidbody2d.get(); body && !u->IsFalling()) {
                // For a random value from 0 to 1 the push is 4 to 9 times attackPushPower.
                const float push = attackPushPower * 2.0f * (2.0f + 2.5f * platform::Random::value());
                body->AddForce({push * Side(q.x - p.x), 0.0f});
            }
            u->Stun(stunDuration, true, false);
            unitsToDamage.emplace_back(u);
        }
    }
    if (Game* game = Game::instance()) {
        for (const platform::Ref<Barricade>& ref : game->barricades) {
            Barricade* b = ref.get();
            if (!b) continue;
            const Vector3 q = b->transform()->position();
            // Barricades are only damaged, with no push or stun, and take none of the three
            // places.
            if (Distance(q, p) < attackRange && Side(q.x - p.x) == directionFacing) unitsToDamage.emplace_back(b);
        }
    }

    // Unit::Damage already raises the blow of an army's steered unit against everything but a
    // barricade; the blast adds that factor itself only for barricades, so each victim gets it once.
    const float amount = BlastDamage();
    const float steered = IsTeamSelected() ? userControlledDamageMultiplier : 1.0f;
    const float ownDirection = team ? static_cast<float>(team->direction) : directionFacing;
    for (const platform::Ref<Unit>& ref : unitsToDamage) {
        Unit* victim = ref.get();
        if (!victim) continue;
        // A body's side by where the unit stands: its transform, which a body may lag behind
        // until the next physics step.
        float direction = ownDirection;
        if (victim->rigidbody2d)
            direction = Side(victim->transform()->position().x - p.x);
        else if (victim->team)
            direction = static_cast<float>(victim->team->direction);
        // With a blast of 10 and a steering multiplier of 1.5, a barricade is passed 15 here and
        // another victim 10.
        const float dealt = victim->type == Type::BARRICADE ? amount * steered : amount;
        victim->Damage(dealt, direction, this, false, true, DAMAGE_TYPE::NORMAL);
    }
    unitsToDamage.clear();
}

void Vorakel::SpawnMinion() {
    if (!team) return;
    platform::GameObject* effect = AssetCache::GetEffectPrefab("SpawnMinion") ? AssetCache::GetEffect("SpawnMinion") : nullptr;
    Unit* minion = team->BuildUnit(Type::MINION, true, false, -1);
    if (!minion) return;
    const Vector3 p = transform()->position();
    // The minion stands one unit ahead in the army's direction, which need not be the way the
    // wizard faces.
    minion->SetPosition({p.x + static_cast<float>(team->direction), p.y, p.z});
    if (effect) {
        Vector3 at = minion->collider2d ? minion->collider2d->bounds().center : minion->transform()->position();
        const platform::Renderer* r = skeletonRenderer.get();
        // The depth comes from the wizard's own skeleton, not from the minion.
        at.z = (r ? r->transform()->position().z : p.z) - 1.0f;
        effect->transform()->SetPosition(at);
    }
    // From here on the minion counts against the cap in CanSummon.
    minions.emplace_back(minion);
    PlaySound("SpawnMinion", 0.5f, true, 200, "DUCK2");
}

// ---------------------------------------------------------------- dress

void Vorakel::SetSlotsFromCampaignData(platform::SkeletonAnimation* s) {
    const Tarnfold::Skin* skin = GetCurrentSkin();  // none for an enemy vorakel
    if (!s || !skin) return;
    using Kind = Tarnfold::Skin::SkinableUnit;
    const int summon = CampaignData::GetUpgradeLevel(CampaignData::U_VORAKEL_SUMMON);
    const int stun = CampaignData::GetUpgradeLevel(CampaignData::U_VORAKEL_STUN);
    // The helmet shows the summon level and the weapon the stun level. A skin without a matching
    // attachment leaves the slot as it was.
    if (auto helm = SkinData::GetAttachment(Kind::VORAKEL, skin->name(), SLOT_HELMET, summon)) SetSlot(s, SLOT_HELMET, *helm);
    if (auto weapon = SkinData::GetAttachment(Kind::VORAKEL, skin->name(), SLOT_WEAPON, stun)) SetSlot(s, SLOT_WEAPON, *weapon);
}

void Vorakel::SetSlotsForSkinSelect(platform::Skeleton* s, const Tarnfold::Skin* skin, int level) {
    if (!s || !skin) return;
    using Kind = Tarnfold::Skin::SkinableUnit;
    if (auto helm = SkinData::GetAttachment(Kind::VORAKEL, skin->name(), SLOT_HELMET, level)) SetSlot(s, SLOT_HELMET, *helm);
    if (auto weapon = SkinData::GetAttachment(Kind::VORAKEL, skin->name(), SLOT_WEAPON, level)) SetSlot(s, SLOT_WEAPON, *weapon);
}

// ---------------------------------------------------------------- AI

void VorakelAi::Update() {
    // The base decision goes first: if it has started a blast, CanSummon sees that cast playing
    // and the summon waits.
    Ai::Update();
    auto* wizard = dynamic_cast<Vorakel*>(unit.get());
    if (wizard && wizard->CanSummon()) wizard->CastSummon();
}
