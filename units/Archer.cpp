/*
 * Carries an archer's shot from draw to arrow, picks its movement animations and runs the AI that
 * decides where it stands and when it shoots. ArcherAi::Update sets targetAim and draws, lowers or
 * releases the bow through the archer's own methods; DoLateUpdate then poses the draw and turns
 * the arm. The shot's stage is shared in hasReleased and hasShot: false/false while drawing,
 * true/false once released with the arrow still pending, true/true when idle. Attack has to open a
 * draw before a release counts, and Hit spawns the arrow only in the pending stage. Track 0 holds
 * movement and stands, track 1 the bow.
 */
#include "units/Archer.h"

#include <algorithm>
#include <cmath>

#include "battle/ArcherControls.h"
#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/projectiles/Arrow.h"
#include "battle/projectiles/ArrowEffect.h"
#include "economy/SkinData.h"
#include "modes/classic/CampaignData.h"
#include "platform/math/Mathf.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"

using platform::Mathf;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr const char* kLog = "Archer";



// A missing unit, or one without a body, counts as standing still, so the aim lead and the depth
// tolerance need no check of their own.
float VelocityOf(const Unit* u, bool y) {
    if (!u || !u->rigidbody2d) return 0.0f;
    const Vector2 v = u->rigidbody2d->velocity();
    return y ? v.y : v.x;
}

// The entry of a list at `level`, the last one past its end (logged), "" for an empty list.
std::string GearAt(const std::vector<std::string>& list, int level, const char* what) {
    // Handled first because back() on an empty vector is undefined. With three entries, level 5
    // yields the third and level -1 the first.
    if (list.empty()) return {};
    if (level < 0) level = 0;
    if (static_cast<std::size_t>(level) >= list.size()) {
        platform::Log::Warning(kLog, "no %s for castle_archer level %d; the last one is worn", what, level);
        return list.back();
    }
    return list[static_cast<std::size_t>(level)];
}

}  // namespace

// ---------------------------------------------------------------- fields

void Archer::VisitFields(platform::FieldVisitor& v) {
    Unit::VisitFields(v);
    v.Visit("hipOffset", hipOffset);
    v.Visit("startDrawPosition", startDrawPosition);
    v.Visit("walkPower", walkPower);
    v.Visit("castleArcherAttackDamage", castleArcherAttackDamage);
    v.Visit("castleArcherUpgradePercentagePerLevel", castleArcherUpgradePercentagePerLevel);
    v.Visit("archerDamageUpgradePercentagePerLevel", archerDamageUpgradePercentagePerLevel);
    v.Visit("range", range);
    v.Visit("castleArcherRange", castleArcherRange);
    v.Visit("castleArcherQuiverUpgrades", castleArcherQuiverUpgrades);
    v.Visit("castleArcherHelmentUpgrades", castleArcherHelmentUpgrades);
    v.Visit("quiverUpgrades", quiverUpgrades);
}

void Archer::VisitState(platform::FieldVisitor& v) {
    Unit::VisitState(v);
    v.Visit("currentAim", currentAim);
    v.Visit("targetAim", targetAim);
    v.Visit("drawPower", drawPower);
    v.Visit("hasReleased", hasReleased);
    v.Visit("hasShot", hasShot);
    v.Visit("timeReleased", timeReleased);
    v.Visit("isCastleArcher", isCastleArcher);
    v.Visit("isCastleArcherActivated", isCastleArcherActivated);
}

// ---------------------------------------------------------------- set-up

void Archer::Init(Team* newTeam) {
    InitBase(newTeam);
    LoadDataPvp();
    // A new AI for each life, so the aiming flag and timer of the previous life do not carry over.
    ai = std::make_unique<ArcherAi>(this);
    // Init leaves a plain archer, so whoever wants a wall archer has to set these two flags
    // afterwards.
    isCastleArcher = false;
    isCastleArcherActivated = false;
    // A pooled archer starts its new life with the bow lowered.
    hasReleased = true;
    hasShot = true;
    drawPower = 0.0f;
    currentAim = 0.0f;
    targetAim = 0.0f;
    shouldDrawBow = false;
    directionToShootArrow = directionFacing;
}

// Depends on isCastleArcher being set already: a wall archer wears list entries chosen by the
// castle archer upgrade, while a plain one takes only a quiver, from its skin, by the arrow
// upgrade.
void Archer::SetSlotsFromCampaignData(platform::SkeletonAnimation* s) {
    if (isCastleArcher) {
        const int level = CampaignData::GetUpgradeLevel(CampaignData::U_CASTLE_ARCHER);
        SetSlot(s, SLOT_HELMET, GearAt(castleArcherHelmentUpgrades, level, "helmet"));
        SetSlot(s, SLOT_QUIVER, GearAt(castleArcherQuiverUpgrades, level, "quiver"));
        return;
    }
    const Tarnfold::Skin* skin = GetCurrentSkin();
    if (!skin) return;
    const int level = CampaignData::GetUpgradeLevel(CampaignData::U_PELTHAR_ARROW);
    if (auto quiver = SkinData::GetAttachment(Tarnfold::Skin::SkinableUnit::ARCHER, skin->name(), SLOT_QUIVER, level))
        SetSlot(s, SLOT_QUIVER, *quiver);
}

// Works on a bare skeleton with the caller's skin and level, so neither the campaign's upgrade
// level nor the unit's current skin plays a part.
void Archer::SetSlotsForSkinSelect(platform::Skeleton* s, const Tarnfold::Skin* skin, int level) {
    if (!skin) return;
    if (auto quiver = SkinData::GetAttachment(Tarnfold::Skin::SkinableUnit::ARCHER, skin->name(), SLOT_QUIVER, level))
        SetSlot(s, SLOT_QUIVER, *quiver);
}

// ---------------------------------------------------------------- the bow

bool Archer::IsAttacking(bool) { return Current(1) && TrackPlaysOneOf(1, attackAnimations); }

// Both halves matter: a stun clears track 1 without touching hasReleased, so the flag alone would
// still report a draw.
bool Archer::IsDrawingBowBack() { return IsAttacking(false) && !hasReleased; }

// Covers the rest of the attack animation after a release and also the lowering in UnDrawBow,
// which sets hasReleased too. It ends when the queued hold animation takes over track 1.
bool Archer::IsReloading() { return hasReleased && IsAttacking(false); }

bool Archer::IsAimed() const { return std::fabs(targetAim - currentAim) < AIMED_TOLERANCE; }

bool Archer::HoldPlays() const { return TrackPlays(1, HOLD_ANIMATION); }

void Archer::Attack() {
    // A running attack animation, even one past its release, blocks a new draw; the archer has to
    // be back in its hold first.
    if (IsAttacking(false) || IsStunned() || IsDead()) return;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (!sa || !sa->state() || attackAnimations.empty()) return;
    PlaySound("DrawBow", 1.0f, true, 200, "DUCK2");
    hasReleased = false;
    hasShot = false;
    // Time scale 0 stops the track from advancing by itself; UpdateDrawBack poses the draw from
    // drawPower instead.
    if (platform::TrackEntry* e = sa->state()->SetAnimation(1, RandomOf(attackAnimations), false)) e->timeScale = 0.0f;
    drawPower = 0.0f;
}

// Closes a fixed share of the gap to `power` per call, so the draw speed depends on how often it
// is called. The first call opens the draw through Attack. If Attack refuses, or a release is
// still playing, hasReleased is true and the power stays untouched.
void Archer::MoveDrawPower(float power, float share) {
    if (!IsAttacking(false)) Attack();
    if (hasReleased) return;
    drawPower += share * (power - drawPower);
    shouldDrawBow = true;
}

// From 0 toward 1 the calls give 0.2, 0.36, 0.488, so the second one already passes
// MIN_RELEASE_POWER.
void Archer::DrawBow(float power) { MoveDrawPower(power, 0.2f); }

// Slow in the first half, then quicker. From 0 toward 1, twelve calls at 0.06 reach about 0.52 and
// eighteen more at 0.2 pass FULL_DRAW, thirty in all.
void Archer::DrawBowGradually(float power) { MoveDrawPower(power, drawPower < 0.5f ? 0.06f : 0.2f); }

void Archer::UpdateDrawBack() {
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    platform::TrackEntry* e = Current(1);
    // Poses the skeleton directly, as the frozen track does not move. A drawPower of 0.5 shows the
    // animation at 0.23 s.
    if (sa && sa->skeleton() && e) e->animation().Apply(*sa->skeleton(), drawPower * DRAW_POSE_TIME, false, 1.0f);
    shouldDrawBow = false;
}

// Moves the shot from drawing to pending. drawPower is kept, because SpawnArrow hands it to the
// arrow when Hit arrives.
void Archer::ReleaseAttack() {
    if (hasReleased) return;
    if (drawPower < MIN_RELEASE_POWER) {
        UnDrawBow();
        return;
    }
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (!sa || !sa->state()) return;
    PlaySound("ShootBow", 1.0f, true, 200, "DUCK2");
    sa->state()->ClearTrack(1);
    // The faster release needs both a player at the controls and a skin with that perk; an AI
    // archer with the same skin releases at normal speed.
    const bool fast = IsUserControlled() && SkinHas(&Tarnfold::Skin::hasUserControlledSpeedAndAttackSpeed);
    if (platform::TrackEntry* e = sa->state()->SetAnimation(1, RandomOf(attackAnimations), false)) {
        e->SetTrackTime(RELEASE_TIME);
        e->timeScale = fast ? USER_CONTROLLED_ATTACK_SPEED : 1.0f;
    }
    // Queued behind the release, so track 1 returns to the hold without another call, which ends
    // IsAttacking and allows the next draw.
    sa->state()->AddAnimation(1, HOLD_ANIMATION, true, 0.0f);
    timeReleased = Now();
    hasReleased = true;
    // Latched here so that turning around between the release and the Hit event does not turn the
    // shot.
    directionToShootArrow = directionFacing;
}

// Lowers a bow being drawn and also cancels a released shot whose arrow has not left yet, since
// hasShot becomes true and Hit then does nothing. With both flags already true it returns early;
// otherwise the AI, which calls this in each update without a shot, would restart the lowering
// animation every time.
void Archer::UnDrawBow() {
    if (!IsAttacking(false) || (hasReleased && hasShot)) return;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    if (!sa || !sa->state()) return;
    if (platform::TrackEntry* e = sa->state()->SetAnimation(1, RandomOf(attackAnimations), false)) {
        e->SetTrackTime(UNDRAW_TIME);
        e->timeScale = 1.0f;
    }
    sa->state()->AddAnimation(1, HOLD_ANIMATION, true, 0.0f);
    hasReleased = true;
    hasShot = true;
    drawPower = 0.0f;
}

void Archer::Hit() {
    // An event during the draw, after a cancelled shot or a second time in one release is ignored.
    if (!hasReleased || hasShot) return;
    hasShot = true;
    SpawnArrow();
}

// Upgrades count only on the friendly team; other archers deal their base value. A friendly wall
// archer with base 20, 0.3 per level and level 3 deals 20 + 20 x 0.3 x 3 = 38. The sum is floored
// before the tournament factor and rounded after it, so 38 under that factor is 53.2 and becomes
// 53.
int Archer::GetAttackDamage() {
    if (!IsOnFriendlyTeam()) return isCastleArcher ? castleArcherAttackDamage : static_cast<int>(std::floor(attackDamage));
    float sum;
    if (isCastleArcher) {
        const float base = static_cast<float>(castleArcherAttackDamage);
        const float level = static_cast<float>(CampaignData::GetUpgradeLevel(CampaignData::U_CASTLE_ARCHER));
        sum = base + base * castleArcherUpgradePercentagePerLevel * level;
    } else {
        const float level = static_cast<float>(CampaignData::GetUpgradeLevel(CampaignData::U_PELTHAR_ARROW));
        sum = attackDamage + attackDamage * archerDamageUpgradePercentagePerLevel * level;
    }
    sum = std::floor(sum);
    if (IsUserControlled() && CampaignData::IsInTournamentMode() && TournamentAvatarIs(Type::ARCHER))
        sum *= 1.4f;
    return Mathf::RoundToInt(sum);
}

// Takes a pooled arrow, fills in its damage, team and effect, places it at the hand bone and
// launches it. Returns null when no arrow can be had; the shot is then spent all the same, as Hit
// has already set hasShot.
Arrow* Archer::SpawnArrow() {
    platform::GameObject* go = AssetCache::GetEffectPrefab("Arrow") ? AssetCache::GetEffect("Arrow") : nullptr;
    Arrow* arrow = go ? go->GetComponent<Arrow>() : nullptr;
    if (!arrow) {
        platform::Log::Warning(kLog, "no pooled \"Arrow\" projectile: the shot is lost");
        // The object was taken but carries no Arrow component, so it is switched off instead of
        // being left active in the scene.
        if (go) go->SetActive(false);
        return nullptr;
    }
    arrow->damage = static_cast<float>(GetAttackDamage());
    arrow->team = team;
    const Vector3 p = transform()->position();
    arrow->launchY = p.y;
    // Reset for each shot, because a pooled arrow may still carry the flag from a flaming one.
    arrow->hasEffect = false;

    if (isCastleArcher && AssetCache::GetEffectPrefab("ArrowFlame")) {
        if (platform::GameObject* flame = AssetCache::GetEffect("ArrowFlame")) {
            ::ArrowEffect::SetEmission(flame, true);
            // Parented without keeping its world placement, then given a full local transform, so
            // nothing from the flame's previous use shows.
            flame->transform()->SetParent(go->transform(), false);
            flame->transform()->SetLocalPosition(Vector3::zero);
            flame->transform()->SetLocalScale({1, 1, 1});
            flame->transform()->SetLocalEulerAngles({0, 90, 0});
            arrow->ArrowEffect = platform::Ref<platform::GameObject>(flame);
            arrow->hasEffect = true;
        }
    }

    Vector3 at = p;
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    platform::Bone* hand = sa && sa->skeleton() ? sa->skeleton()->FindBone(ARROW_BONE) : nullptr;
    // Bone coordinates are in skeleton space, so they are scaled by the skeleton object and
    // mirrored when the unit itself has a negative x scale. Without the bone the arrow starts at
    // the unit's position.
    if (hand) {
        const Vector3 scale = sa->transform()->localScale();
        const float unitSign = transform()->localScale().x < 0.0f ? -1.0f : 1.0f;
        at.x += hand->worldX() * scale.x * unitSign;
        at.y += hand->worldY() * scale.y;
    }
    go->transform()->SetPosition(at);

    // A factor from 0.9 to 1.1 on the angle: an aim of 12 degrees leaves between 10.8 and 13.2,
    // while a level aim gets no spread at all.
    const float spread = 1.0f - ARROW_SPREAD + 2.0f * ARROW_SPREAD * platform::Random::value();
    const float angle = currentAim * spread * Mathf::Deg2Rad;
    arrow->Init({directionToShootArrow * std::cos(angle), std::sin(angle), 0.0f}, drawPower, this);

    if (IsUserControlled()) ArcherControls::FollowProjectile(go);
    if (team) team->lastProjectileLaunchTime = Now();
    return arrow;
}

// Stores the angle with its sign flipped when facing left; UpdateAim then eases currentAim toward
// it.
void Archer::Aim(float angle) { targetAim = directionFacing == 1.0f ? angle : -angle; }

void Archer::UpdateAim() {
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    // A stunned archer loses its bow animation, and the arm is not turned; currentAim stays where
    // it was until the stun ends.
    if (IsStunned()) {
        if (sa && sa->state()) sa->state()->ClearTrack(1);
        return;
    }
    // Two easing steps that can add up. Drawing or holding closes 10% of the gap, and once 0.5 s
    // have passed since the last release another 5% of the rest follows, so an error of 20 degrees
    // shrinks to 17.1 in one call. Right after a release neither runs while the release animation
    // plays, which keeps the aim steady until the arrow leaves.
    if (!hasReleased || HoldPlays()) currentAim += 0.1f * (targetAim - currentAim);
    if (Now() - timeReleased > 0.5f) currentAim += 0.05f * (targetAim - currentAim);
    platform::Skeleton* skeleton = sa ? sa->skeleton() : nullptr;
    if (!skeleton) return;
    // The bone is searched by name only when the skeleton data changes, for instance after a skin
    // with other data; an index from the old data could point at a different bone.
    if (aimBoneData_ != skeleton->sharedData()) {
        aimBoneData_ = skeleton->sharedData();
        aimBoneIndex_ = skeleton->FindBoneIndex(AIM_BONE);
    }
    if (aimBoneIndex_ < 0) return;
    // The arm turns in the posed skeleton (a waiting pose is posed first). Its world transforms
    // are those of now, computed when next read: every later change of the pose reads the bones
    // first, which computes them. So one waiting from before is dropped, as the turn changes it.
    skeleton->DropDeferredWorldTransform();
    skeleton->bones()[static_cast<std::size_t>(aimBoneIndex_)].rotation = currentAim;
    skeleton->DeferWorldTransform();
}

// ---------------------------------------------------------------- steps

void Archer::Run(float x, float y, bool shouldFaceDirection) {
    // Limits each axis on its own while drawing: with a walkPower of 64, an order of (150, -20)
    // becomes (64, -20).
    if (IsDrawingBowBack()) {
        x = Mathf::Clamp(x, -walkPower, walkPower);
        y = Mathf::Clamp(y, -walkPower, walkPower);
    }
    Unit::Run(x, y, shouldFaceDirection);
}

void Archer::DoLateUpdate() {
    if (IsDead()) return;
    // Fills track 1 with the hold whenever no attack plays there, so the bow arm always has a base
    // pose to aim from.
    if (!IsAttacking(false)) PlayAnimation(HOLD_ANIMATION, true, 1.0f, 1, false);
    // The draw pose has to come before the aim, since applying the animation afterwards could
    // overwrite the arm rotation set by UpdateAim.
    if (IsDrawingBowBack()) UpdateDrawBack();
    UpdateAim();
    Unit::DoLateUpdate();
}

void Archer::DoUpdate() {
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    auto clearBow = [sa] {
        if (sa && sa->state()) sa->state()->ClearTrack(1);
    };
    // Comes before the other checks, so an end-of-game animation takes over living and dead
    // archers alike.
    if (EndOfGameAnimationUpdate()) {
        clearBow();
        return;
    }
    // A dead archer keeps its death animation: it neither stands up nor holds its bow.
    if (IsDead()) {
        clearBow();
        return;
    }
    if (IsStunned()) clearBow();
    UpdateHealthBar();
    // While game time stands still only physics and bounds are kept up; facing, scale and
    // animations stay as they are.
    if (platform::Time::timeScale() == 0.0f) {
        PhysicsDragAndBounds();
        return;
    }

    const float speed = rigidbody2d ? rigidbody2d->velocity().magnitude() : 0.0f;
    const bool recentOrder = Now() - lastRunCommand < 0.5f;
    const bool drawing = IsDrawingBowBack();
    // While drawing, the facing is left alone so the archer can back away and still point at its
    // target.
    if (speed > 0.2f && recentOrder && !drawing) directionFacing = intendedRunDirection;
    if (sa && sa->skeleton()) {
        sa->skeleton()->SetFlipX(directionFacing == -1.0f);
        // Rebuilt from originalScale each time; multiplying the current scale instead would
        // compound it from frame to frame.
        sa->transform()->SetLocalScale(originalScale * (Game::BattlefieldScale(transform()->position().y) * upgradeScale));
    }
    Game::SetRenderLayer(gameObject(), transform()->position().y);

    const float vx = rigidbody2d ? rigidbody2d->velocity().x : 0.0f;
    // Moving against the facing direction picks the backward walk. It is only used during a draw,
    // the case in which facing and movement can disagree for long.
    const std::string walk(Mathf::Sign(vx) != directionFacing ? WALK_BACK_ANIMATION : WALK_ANIMATION);
    auto playStand = [this] {
        const std::vector<std::string>& names =
            IsBlocking() && !standWhileBlockingAnimations.empty() ? standWhileBlockingAnimations : standAnimations;
        // A stand already playing is left alone; without this test a new random one would be
        // started in every update.
        if (names.empty() || TrackPlaysOneOf(0, names)) return;
        PlayAnimation(RandomOf(names), true, 1.0f, 0, false);
    };
    if (CanRun()) {
        if (IsRunning()) {
            if (speed < 0.1f)
                playStand();
            else if (!drawing)
                PlayAnimation(RUN_ANIMATION, true, runModifier, 0, false);
            else
                PlayAnimation(walk, true, runModifier, 0, false);
        } else if (speed > 0.15f && recentOrder) {
            if (drawing) {
                PlayAnimation(walk, true, runModifier, 0, false);
            } else if (platform::TrackEntry* e = PlayAnimation(RUN_ANIMATION, true, runModifier, 0, false)) {
                // A random starting point in the first second keeps a group of archers from
                // stepping in unison.
                e->SetTrackTime(platform::Random::Range(0.0f, 1.0f));
            }
        } else if (!IsInUnitSelectAnimation()) {
            playStand();
        }
    }
    // Catches an empty track 0 in cases the block above skips, such as a stunned archer, for which
    // CanRun is false.
    if (!Current(0)) playStand();

    PhysicsDragAndBounds();
    ApplyLifeSteal();
}

// ---------------------------------------------------------------- ArcherAi

ArcherAi::ArcherAi(Archer* owner) : Ai(owner), archer_(owner) {}

bool ArcherAi::IsCastle() const {
    const Archer* a = archer();
    return a && a->isCastleArcher;
}

// Callers test IsCastle first, so wall archers keep shooting in garrison stance and during a
// retreat.
bool ArcherAi::StandsDown() {
    Unit* u = unit.get();
    if (u && u->team && u->team->stance == Team::Stance::GARRISON) return true;
    return NeedsToRunAway();
}

float ArcherAi::GetRange() const {
    const Archer* a = archer();
    if (!a) return 0.0f;
    return a->isCastleArcher ? a->castleArcherRange : a->range;
}

// One unit behind the own wall, seen along the army's direction: a wall at -30 with direction 1
// gives -31, a wall at 30 with direction -1 gives 31.
float ArcherAi::WallPositionX() const { return OwnWallX() - static_cast<float>(Direction()); }

// Solves the flight equation for the lower of the two possible arcs. Taking a gravity of -9.81 as
// an example, v = 15 and distance 10 give c of about 41000 and an angle of about -12.9 degrees. A
// negative c means that the distance exceeds v x v / |g|, where no angle reaches.
float ArcherAi::AimAngle(float distance, bool& isAbleToHitTarget, float v) {
    const float g = platform::Physics2D::gravity().y;
    isAbleToHitTarget = true;
    if (distance == 0.0f) return 0.0f;
    const float v2 = v * v;
    const float c = v2 * v2 - g * g * distance * distance;
    if (c < 0.0f) {
        isAbleToHitTarget = false;
        return 0.0f;
    }
    return std::atan2(g * distance, v2 + std::sqrt(c)) * Mathf::Rad2Deg;
}

bool ArcherAi::ShouldAim(Unit* t, Unit* u) {
    if (!t || !u) return false;
    // lastNotAimingTime is refreshed in every update without an aim, so it marks when the current
    // aim began. For the first 2 s the aim survives a target that steps out of range, which stops
    // the bow from going up and down at the edge.
    if (isAiming && platform::Time::time() - lastNotAimingTime < AIM_HOLD_TIME) return true;
    if (!IsCastle() && StandsDown()) return false;
    // Aiming starts 2 units beyond the shooting range, so the bow can be partly drawn by the time
    // CanAttack holds.
    return std::fabs(t->transform()->position().x - u->transform()->position().x) < GetRange() + 2.0f;
}

bool ArcherAi::InAgroRange(Unit* t, Unit* u) {
    if (!t || !u) return false;
    if (!IsCastle() && StandsDown()) return false;
    return std::fabs(t->transform()->position().x - u->transform()->position().x) < GetRange();
}

bool ArcherAi::CanAttack(Unit* t, Unit* u) {
    if (!t || !u) return false;
    const Archer* a = archer();
    if (!IsCastle() && StandsDown()) return false;
    const Vector3 up = u->transform()->position();
    // A wall archer shoots only when activated and within 0.2 of its post on the wall.
    if (IsCastle() && (!a->isCastleArcherActivated || std::fabs(up.x - WallPositionX()) > 0.2f)) return false;
    if (!IsCastle() && IsBehindOwnWall()) return false;
    const Vector3 tp = t->transform()->position();
    const float dx = std::fabs(tp.x - up.x);
    if (dx < TOO_CLOSE) return false;
    if (t->type != Unit::Type::BARRICADE) {
        // The target has to stand in nearly the same row. One that moves quickly in depth gets a
        // wider band, as the archer's own row trails behind it. Barricades skip this test.
        const float tolerance = std::fabs(VelocityOf(t, true)) > 1.0f ? 0.6f : 0.1f;
        if (!(std::fabs(tp.y - up.y) < tolerance)) return false;
    }
    return dx < GetRange();
}

// Picks a place to shoot from. A wall archer keeps its post and only follows the target's row.
// With range 15, the target at x 10 and the archer at 0, kiting leads to 10 - 13.5 = -3.5, while
// otherwise it stays at 0, being in range already; from -10 it would head for 7, 3 units short of
// the target.
Vector2 ArcherAi::GetTargetAttackSpot(Unit* t, Unit* u) {
    if (!t || !u) return waypoint;
    const Vector3 tp = t->transform()->position();
    const Vector3 up = u->transform()->position();
    if (IsCastle()) return {WallPositionX(), tp.y};
    const float range = GetRange();
    const float side = Mathf::Sign(up.x - tp.x);
    float x;
    if (ShouldKite()) {
        x = tp.x + side * 0.9f * range;
    } else {
        x = tp.x + side * 3.0f;
        const float dx = std::fabs(tp.x - up.x);
        if (dx < range && dx > 0.9f && !IsBehindOwnWall()) x = up.x;
    }
    return {x, t->type == Unit::Type::BARRICADE ? up.y : tp.y};
}

// Backs off only under pro user control and only with more than 3 units of room to the own wall. A
// target nearer than 4 units triggers it, or during a reload one nearer than 0.9 x range, which is
// also the distance GetTargetAttackSpot retreats to.
bool ArcherAi::ShouldKite() {
    if (!IsBeingUserControlledByPro()) return false;
    Archer* a = archer();
    Unit* t = target.get();
    if (!a || !t) return false;
    const float ux = a->transform()->position().x;
    if (std::fabs(ux - OwnWallX()) < 3.0f) return false;
    const float dx = std::fabs(t->transform()->position().x - ux);
    return dx < 4.0f || (a->IsReloading() && dx < 0.9f * GetRange());
}

namespace {

// Full speed in x until 0.5 units remain, then speed in proportion to the rest, so the unit
// settles instead of overshooting back and forth. Unless `adjustYEarly` is set, the row is
// corrected only within 7 units of the goal.
void RunStraight(Unit* self, Vector2 goal, bool adjustYEarly, bool turn) {
    if (!self) return;
    const Vector3 p = self->transform()->position();
    const float dx = goal.x - p.x;
    const float ySpeed = adjustYEarly || std::fabs(dx) < 7.0f ? self->runPower * (goal.y - p.y) : 0.0f;
    const float xSpeed = std::fabs(dx) > 0.5f ? self->runPower * Mathf::Sign(dx) : self->runPower * dx;
    self->Run(xSpeed, ySpeed, turn);
}

}  // namespace

void ArcherAi::RunToTarget(Unit* self, Vector2 goal, bool adjustYEarly) { RunStraight(self, goal, adjustYEarly, true); }

// Passes no turning, so a wall archer shuffling along its post does not turn its back on the
// field.
void ArcherAi::RunToTargetCastleArcher(Unit* self, Vector2 goal, bool adjustYEarly) {
    RunStraight(self, goal, adjustYEarly, false);
}

// Depth counts ten times as much as x, which favours targets in the archer's own row: 6 units in x
// and 0.8 in depth give the root of 36 + 64, a distance of 10. A missing unit is infinitely far
// and loses to any real one.
float ArcherAi::AiDistance(Unit* t, Unit* u) {
    if (!t || !u) return Mathf::Infinity;
    // Without a formation slot yet the row depth is the one the formation step wrote.
    const float rowY = unitsInColumn > 0 ? Team::GetYPositionFromRow(rowInFormation, unitsInColumn) : formationY;
    const Vector3 tp = t->transform()->position();
    const float dx = tp.x - u->transform()->position().x;
    const float dy = 10.0f * (tp.y - rowY);
    return std::sqrt(dx * dx + dy * dy);
}

void ArcherAi::Update() {
    Archer* a = archer();
    if (!a) return;
    const float now = platform::Time::time();
    Unit* t = target.get();
    bool drew = false;
    // Aims at the target chosen in the previous update; UpdateTarget runs only afterwards, which
    // is why `t` is read again below.
    if (t && ShouldAim(t, a)) {
        isAiming = true;
        const Vector3 tp = t->transform()->position();
        const Vector3 up = a->transform()->position();
        const float dx = tp.x - up.x;
        // Shifts the aim by the way the target covers during the flight, taken as a straight line.
        // At 9 units and 15 per second that is 0.6 s, so a target approaching at 1 per second is
        // aimed at as if 8.4 away.
        const float lead = std::fabs(dx) / ARROW_SPEED * VelocityOf(t, false);
        bool able = false;
        const float theta = AimAngle(std::fabs(lead + dx), able, ARROW_SPEED);
        const float side = Mathf::Sign(dx);
        // AimAngle is negative for a positive distance, so with the archer facing its target both
        // branches give a positive, upward aim. The old facing is needed here, hence it is updated
        // only on the next line.
        a->targetAim = a->directionFacing == 1.0f ? -side * theta : side * theta;
        a->directionFacing = side;
        // A depth band of 1 is wider than CanAttack allows, so the draw goes on while the archer
        // still lines up its row.
        if (able && std::fabs(tp.y - up.y) < 1.0f) {
            a->DrawBowGradually(1.0f);
            drew = true;
        } else {
            a->UnDrawBow();
        }
    } else {
        isAiming = false;
        lastNotAimingTime = now;
        a->targetAim = 0.0f;
        a->UnDrawBow();
    }

    UpdateTarget();
    t = target.get();
    const Vector3 up = a->transform()->position();
    if (CanAttack(t, a)) {
        const bool kite = ShouldKite();
        // Releases only if this update also drew the bow, the power is full, the arm is within
        // tolerance and no retreat is due. Until then an archer that may attack waits where it is.
        if (drew && a->IsBowDrawn() && a->IsAimed() && a->IsAttacking(false) && !kite) {
            a->ReleaseAttack();
            return;
        }
        if (kite) RunToTarget(a, GetTargetAttackSpot(t, a), false);
    } else if (InAgroRange(t, a) && (!IsCastle() || a->isCastleArcherActivated)) {
        Vector2 spot = GetTargetAttackSpot(t, a);
        if (IsCastle()) {
            RunToTargetCastleArcher(a, spot, false);
            FaceDirection(Direction());
        } else {
            const float d = static_cast<float>(Direction());
            const float wallX = OwnWallX();
            // Keeps the goal in front of the own wall; multiplying by d lets one comparison serve
            // both sides. With d = -1 and the wall at 30, a spot at 32 becomes 29.9.
            if (spot.x * d < wallX * d) spot.x = wallX + 0.1f * d;
            RunToTarget(a, spot, false);
        }
        // On arrival the archer turns to the target, as the last running direction may point
        // elsewhere. `t` is set here, since InAgroRange fails without a target.
        if (std::fabs(spot.x - up.x) < 0.2f)
            a->FaceDirection(static_cast<int>(Mathf::Sign(t->transform()->position().x - up.x)));
    } else if (AtWaypoint(a, waypoint)) {
        if (t) FaceDirection(static_cast<int>(Mathf::Sign(t->transform()->position().x - up.x)));
        hasMadeItToFormationAfterSpawn = true;
    } else {
        // Corrects the row from the start, so the archer slides into its formation line on the
        // way.
        RunToTarget(a, waypoint, true);
    }
}
