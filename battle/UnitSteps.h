#pragma once
// The bodies of the unit's frame step, physics step and run command, written once for the kind K
// the unit is. The base instantiates them for Unit (its own rules called virtually, as any kind
// may override them); a final kind instantiates them for itself, so the rules it keeps or
// overrides are called directly and can be inlined. The physics step's own rules (walls,
// barricades, healing) are defined here too, so that every instantiation has them inline.
// Included by the definitions of the steps only (UnitMotion.cpp and the final kinds' sources).
#include <cmath>
#include <optional>

#include "battle/Barricade.h"
#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/time/Time.h"

[[gnu::always_inline]] inline bool Unit::EndOfGameStep() {
    if (IsStunned()) {
        PhysicsDragAndBounds();
        return false;
    }
    Level* level = Level::instance();
    if (!level) return false;
    // Nobody runs home or cheers before somebody has won (the base rules say so, and every
    // level's own cheer rule; no level has a run-home rule of its own), so the level is asked
    // about them only then.
    const Game* game = Game::instance();
    if (game && game->winningTeam) {
        if (level->ShouldRunHome(this)) {
            const float d = team ? static_cast<float>(team->direction) : 1.0f;
            platform::Rigidbody2D* body = rigidbody2d.get();
            platform::SkeletonAnimation* sa = skeletonAnimation.get();
            if (body) {
                body->drag = runningDrag;
                body->AddForce({-runPower * d, 0.0f});
            }
            if (sa && sa->skeleton()) sa->skeleton()->SetFlipX(d == 1.0f);
            if (!runAnimations.empty() && !TrackPlays(0, runAnimations[0])) {
                if (sa && sa->state()) sa->state()->ClearTrack(1);
                PlayLoopAtRandomTime(runAnimations[0], GetRunModifier());
            }
            return true;
        }
        if (level->ShouldUnitCheer(this)) {
            if (!TrackPlays(0, cheeringAnimation)) PlayLoopAtRandomTime(cheeringAnimation, 1.0f);
            if (platform::Rigidbody2D* body = rigidbody2d.get()) body->drag = staticDrag;
            return true;
        }
    }
    if (level->ShouldUnitStandStill(this)) {
        if (!standAnimations.empty()) PlayAnimation(standAnimations[0], true, 1.0f, 0, false);
        if (platform::Rigidbody2D* body = rigidbody2d.get()) body->drag = staticDrag;
        return true;
    }
    return false;
}

template <class K>
void Unit::UpdateAs(K& self) {
    if (!HasUserInterface() || EndOfGameStep() || IsDead()) return;
    if (platform::Time::timeScale() == 0.0f) {
        PhysicsDragAndBoundsAs(self);
        return;
    }
    self.UpdateHealthBar();
    if (IsFrozen()) return;
    // The skeleton, its state and the body are resolved once for the whole step: nothing in it
    // destroys them or rebuilds the state (only the skeleton's Initialize does, at Awake), so
    // every entry below is fetched from this state as Current would fetch it.
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    platform::AnimationState* state = sa ? sa->state() : nullptr;
    platform::Rigidbody2D* body = rigidbody2d.get();
    // The swing is asked once: nothing from the overlay's step to CanRun changes the body's
    // animation (the overlay's step changes only track 1), nor its entry.
    std::optional<bool> attacking = UpdateBlockOverlay(state);
    platform::TrackEntry* entry = EntryOf(state, 0);

    const float speed = SpeedOf(body);
    if (speed > 0.2f && Now() - lastRunCommand < 0.5f) {
        if (!attacking) attacking = self.SwingOn(entry);
        if (!*attacking) directionFacing = intendedRunDirection;
    }
    // Read once: the skeleton's scale and flip leave the unit's own position as it is.
    const float y = transform()->position().y;
    if (sa && sa->skeleton()) {
        sa->skeleton()->SetFlipX(directionFacing == -1.0f);
        sa->transform()->SetLocalScale(originalScale * (Game::BattlefieldScale(y) * upgradeScale));
    }
    Game::SetRenderLayer(gameObject(), y);

    if (attacking ? self.CanRunAfterSwing(*attacking) : self.CanRun()) UpdateBodyAnimation(speed, entry);
    if (!EntryOf(state, 0)) PlayStand();
    PhysicsDragAndBoundsAs(self, body, state);
    ApplyLifeSteal();
}

[[gnu::always_inline]] inline bool Unit::EntryPlaysRun(const platform::TrackEntry* e) const {
    // Interned, both lists sit at fixed places, so one mask answers for both.
    if (IsInternedAt(kRunList, runAnimations) && IsInternedAt(kRunWhileBlockingList, runWhileBlockingAnimations))
        return (MembershipOf(e, 0) & ((std::uint64_t{1} << kRunList) | (std::uint64_t{1} << kRunWhileBlockingList))) != 0;
    return EntryPlaysList(e, 0, runAnimations, kRunList) ||
           EntryPlaysList(e, 0, runWhileBlockingAnimations, kRunWhileBlockingList);
}

[[gnu::always_inline]] inline bool Unit::KeepRunning(platform::TrackEntry* e) {
    // RunAnimationName and PlayLoopOnBody for the usual case: the lists interned at their
    // places and the body playing one of the chosen list.
    if (!IsInternedAt(kRunList, runAnimations) || !IsInternedAt(kRunWhileBlockingList, runWhileBlockingAnimations))
        return false;
    const bool useBlocking = !runWhileBlockingAnimations.empty() && IsBlocking();
    const std::size_t at = useBlocking ? kRunWhileBlockingList : kRunList;
    const std::vector<std::string>& names = useBlocking ? runWhileBlockingAnimations : runAnimations;
    if (!((MembershipOf(e, 0) >> at) & 1u)) return false;
    const std::size_t place = membership_[0].place[at];
    if (place >= names.size() || names[place].empty()) return false;
    // The entry plays names[place] (same interned id): only a change of speed restarts it.
    const float timeScale = GetRunModifier();
    if (e->timeScale != timeScale) PlayAnimation(names[place], true, timeScale, 0, false);
    return true;
}

[[gnu::always_inline]] inline void Unit::UpdateBodyAnimation(float speed, platform::TrackEntry* e) {
    // The body's entry, fetched once for the running questions: nothing plays between them.
    if (e && EntryPlaysRun(e)) {
        if (speed < 0.1f) {
            PlayStand();
        } else if (!KeepRunning(e)) {
            bool playing = false;
            const std::string& run = RunAnimationName(&playing);
            if (!run.empty()) PlayLoopOnBody(run, playing, GetRunModifier());
        }
        return;
    }
    if (speed > 0.3f && Now() - lastRunCommand < 0.5f) {
        PlayLoopAtRandomTime(RunAnimationName(), GetRunModifier());
        return;
    }
    if (IsInUnitSelectAnimation()) return;
    MaybePlayIdle();
    e = Current(0);  // an idle may have started
    if ((!IsInIdle() || IsBlocking()) && e && !e->next()) PlayStand();
}

template <class K>
void Unit::FixedUpdateAs(K& self) {
    if (!team) return;
    UpdateBurn();
    self.UpdateSlow();
    UpdateFreeze();
    if (self.MustRunAtFullTimeScale())
        if (platform::SkeletonAnimation* sa = skeletonAnimation.get()) sa->timeScale = 1.0f;
    if (IsFrozen()) return;

    const int d = team->direction;
    Game* game = Game::instance();
    if (isBeingReaped && !(game && game->winningTeam)) BaseRunAs(self, static_cast<float>(d) * 1000.0f, 0.0f, true);
    if (!HasUserInterface()) return;

    // The unit's x, read once for both walls: the push out of the own wall only adds a force.
    const float x = transform()->position().x;
    PushOutOfOwnWall(x);
    StopAtEnemyWall(x);
    StopAtBarricades();
    Regenerate();
    HealInGarrison();
    UpdatePoison();
}

inline float Unit::SpeedOf(const platform::Rigidbody2D* body) { return body ? body->velocity().magnitude() : 0.0f; }

[[gnu::always_inline]] inline void Unit::PushOutOfOwnWall(float x) {
    platform::GameObject* wall = team->wall.get();
    if (!wall) return;
    const float d = static_cast<float>(team->direction);
    // The 0.6 is added unscaled by d: the left army is pushed up to 0.6 in front of its wall,
    // the right army only while more than 0.6 behind it. Asked first: most soldiers stand in
    // front of their wall, and nothing below changes anything before the push.
    if (x * d >= wall->transform()->position().x * d + 0.6f * d) return;
    const bool steered = IsUserControlled();
    if (isGarrisoned && !steered) return;
    const float vx = rigidbody2d ? rigidbody2d->velocity().x : 0.0f;
    const float sign = vx >= 0.0f ? 1.0f : -1.0f;
    if (sign != d || steered) Run(runPower * d, 0.0f, true);
}

inline void Unit::StopAtEnemyWall(float x) {
    Team* other = team->enemyTeam;
    platform::GameObject* wall = other ? other->wall.get() : nullptr;
    if (!wall) return;
    const float d = static_cast<float>(team->direction);
    const float limit = wall->transform()->position().x + static_cast<float>(other->direction) * 1.2f;
    if (x * d > limit * d) SetBodyX(limit);
}

[[gnu::always_inline]] inline void Unit::StopAtBarricades() {
    Game* game = Game::instance();
    if (!game) return;
    for (std::size_t i = 0; i < game->barricades.size(); ++i) {
        Barricade* b = game->barricades[i].get();
        if (!b) continue;
        const float bx = b->transform()->position().x;
        const float x = transform()->position().x;
        if (std::fabs(bx - x) < 1.5f) SetBodyX(x < bx ? bx - 1.5f : bx + 1.5f);
    }
}

inline void Unit::Regenerate() {
    if (health >= maxHealth || team->UnitSelected() != this) return;
    if (Now() - lastHealthRegenTime <= healthRegenTimePeriod) return;
    Heal(static_cast<int>(healthRegenPerSecondWhenUserControlled * healthRegenTimePeriod), false, false);
    lastHealthRegenTime = Now();
    lastHealthChange = Now();
}

inline void Unit::HealInGarrison() {
    // Health and the garrison flag first: they are the cheapest to ask (IsGarrisoned asks the
    // flag first as well), and the questions change nothing.
    if (health >= maxHealth || !isGarrisoned || !team->IsFriendly() || !IsGarrisoned()) return;
    if (Now() - lastGarrisonHealthTime <= garrisonTimePeriod) return;
    Heal(static_cast<int>(garrisonTimePeriod * garrisonHealRatePerSecond), true, false);
    lastGarrisonHealthTime = Now();
}

template <class K>
void Unit::PhysicsDragAndBoundsAs(K& self) {
    platform::SkeletonAnimation* sa = skeletonAnimation.get();
    PhysicsDragAndBoundsAs(self, rigidbody2d.get(), sa ? sa->state() : nullptr);
}

template <class K>
[[gnu::always_inline]] inline void Unit::PhysicsDragAndBoundsAs(K& self, platform::Rigidbody2D* body,
                                                                const platform::AnimationState* state) {
    // Read from the transform: it is where the unit is, also when moved since the last step.
    const platform::Vector3 p = transform()->position();
    const float y = p.y > Game::BATTLEFIELD_TOP      ? Game::BATTLEFIELD_TOP
                    : p.y < Game::BATTLEFIELD_BOTTOM ? Game::BATTLEFIELD_BOTTOM
                                                     : p.y;
    if (y != p.y) {
        if (body)
            body->SetPosition({p.x, y});
        else
            transform()->SetPosition({p.x, y, p.z});
    }
    // Units never collide with each other.
    if (platform::Collider2D* collider = collider2d.get()) collider->SetEnabled(false);
    self.DragStep(body, state);
}

template <class K>
void Unit::RunAs(K& self, float x, float y, bool shouldFaceDirection) {
    if (!isBeingReaped) BaseRunAs(self, x, y, shouldFaceDirection);
}

template <class K>
void Unit::BaseRunAs(K& self, float x, float y, bool shouldFaceDirection) {
    if ((x == 0.0f && y == 0.0f) || !self.CanRun()) return;
    float a = runPower;
    if (IsUserControlled() && (SkinHas(&Tarnfold::Skin::hasUserControlledExtraSpeed) ||
                               SkinHas(&Tarnfold::Skin::hasUserControlledSpeedAndAttackSpeed)))
        a *= USER_CONTROLLED_EXTRA_SPEED;
    x = platform::Mathf::Clamp(x, -a, a);
    if (shouldFaceDirection) intendedRunDirection = x >= 0.0f ? 1.0f : -1.0f;
    y = platform::Mathf::Clamp(y, -a, a) / 1.5f;
    if (platform::Rigidbody2D* body = rigidbody2d.get()) body->AddForce({x, y});
    lastRunCommand = Now();
}
