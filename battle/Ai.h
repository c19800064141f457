#pragma once
// Ai: the decision maker every soldier and structure owns (a plain object in Unit::ai, made
// new at every Init). Once every physics step the army calls Update; the formation step writes
// the formation slot fields and the waypoint. Each unit kind replaces some of the virtual
// operations with its own subclass.
//
// Distances are world units, times game-clock seconds. "Ahead" means a larger x times the
// direction of the unit's team (+1 for the left-hand army, -1 for the right-hand one).
#include <type_traits>

#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"

class Game;
class Mine;
class Unit;

class Ai {
public:
    static constexpr float AGRO_RANGE = 5.0f;
    static constexpr float DIRECTION_CHANGE_FREQUENCY = 1.0f;  // s between two turns

    // Stores the unit; draws safetyOffset (uniform in [0, 3]).
    explicit Ai(Unit* unit);
    virtual ~Ai() = default;
    Ai(const Ai&) = delete;
    Ai& operator=(const Ai&) = delete;

    platform::Ref<Unit> unit;
    platform::Ref<Unit> target;          // the enemy unit or barricade aimed at, or none
    platform::Vector2 waypoint{0, 0};    // where the unit goes with nothing else to do
    bool reachedWaypoint = true;         // cleared by SetWaypoint
    // Formation slot, written by the formation step.
    platform::Ref<Unit> unitToFollowInFormation;  // one column ahead in the same row
    int rowInFormation = 0;
    int colInFormation = 0;  // counted over all groups; column 1 is the second line
    int unitsInColumn = 0;
    platform::Ref<Unit> unitToStayBehind;  // kept one row gap ahead of this unit
    float formationY = 0.0f;               // depth of the formation row
    bool isAtFrontOfFormation = false;     // leads its row (others use second-line attacks)
    float safetyOffset = 0.0f;             // widens the threat distance per unit
    bool hasMadeItToFormationAfterSpawn = false;
    bool neededToRunAway = false;  // hysteresis of NeedsToRunAway
    float lastDirectionChangeTime = 0.0f;
    float lastFollowUpdate = 0.0f;
    float personalityControlledY = 0.0f;
    float personalityNextYControlShift = 0.0f;

    // ---- virtual operations, in slot order ----
    // The per-step decision: strike, close in on the target, follow the formation or walk to
    // the waypoint, then the block. A frozen unit decides nothing.
    virtual void Update();
    // Raises the block while not running, under threat and not retreating.
    virtual void UpdateBlock();
    // Every non-giant retreats in GARRISON; in DEFEND a unit more than 21 (GOLD_RUSH: the
    // defend position + 7) ahead of its castle retreats, with a 4 unit hysteresis.
    virtual bool NeedsToRunAway();
    // Tests one random enemy per step; a target in agro range is kept unless the candidate is
    // more than 1.2 times nearer. In ATTACK a nearer barricade on the same side wins.
    virtual void UpdateTarget();
    // Where to stand to strike the target: 70 % of the reach on the unit's side, led by the
    // target's x speed when it moves away.
    virtual platform::Vector2 GetTargetAttackSpot(Unit* target, Unit* unit);
    // Turns a goal into a run order; depth is corrected only within 7 in x unless adjustYEarly.
    virtual void RunToTarget(Unit* unit, platform::Vector2 target, bool adjustYEarly);
    // The target lies less than AGRO_RANGE ahead of the unit (anything behind counts); false
    // without a target or while running away.
    virtual bool InAgroRange(Unit* target, Unit* unit);
    // The target is within reach in x (25 % of it against a target escaping faster than 1,
    // else 80 %) and on the unit's row; never from behind the unit's own wall.
    virtual bool CanAttack(Unit* target, Unit* unit);
    // Weighted distance used to compare targets: depth from the unit's formation row counts
    // 10 times, x counts 15 times for a statue, 3 times for a miner, once for soldiers.
    virtual float AiDistance(Unit* target, Unit* unit);

    // ---- asked by the battle's parts, which name no unit kind; only some brains have one ----
    // The mine whose spot the unit holds or heads for (the miner's brain), else null.
    virtual const ::Mine* CurrentMine() const { return nullptr; }
    // Allows the spearman one spear throw (the spearman's brain); others ignore it.
    virtual void EnableASingleSpearThrow() {}

    // ---- non-virtual operations ----
    // Turns the unit only when more than DIRECTION_CHANGE_FREQUENCY passed since the last turn.
    void FaceDirection(int direction);
    // The unit's (x, y) lies within 0.1 of the waypoint.
    static bool AtWaypoint(Unit* unit, platform::Vector2 waypoint);
    // The unit is its team's steered unit in a tournament against a PRO opponent.
    bool IsBeingUserControlledByPro();
    // Defending while the enemy shot in the last 5 s, or the enemy's most forward unit is less
    // than safetyOffset + 13 away in x.
    bool IsUnderThreat();
    bool IsInTheFormation() const { return hasMadeItToFormationAfterSpawn; }
    void SetWaypoint(platform::Vector2 newWaypoint) {
        waypoint = newWaypoint;
        reachedWaypoint = false;
    }

protected:
    // Direction of the unit's team (+1 without a team).
    int Direction() const;
    // x of the unit's own wall (the unit's x without one, so it never counts as behind it).
    float OwnWallX() const;
    // The unit stands behind its own wall.
    bool IsBehindOwnWall() const;

    // Update's step for a brain of kind Self (battle/AiStep.h). With kExact the brain is exactly
    // a Self, so every operation Self keeps from this class runs as this class's rule, inline,
    // instead of through the virtual table: the same calls in the same order, only cheaper. A
    // kind whose brain is final and calls Ai::Update from its own passes itself here instead.
    template <class Self, bool kExact>
    void Step(Self& brain);

private:
    // NeedsToRunAway's rule itself, for every stance but the attack.
    bool DecideRunAway();
    // IsBeingUserControlledByPro's rule itself.
    bool DecideUserControlledByPro() const;
    // While Update runs: the first answer of NeedsToRunAway (-1: not asked yet). Nothing in the
    // step moves the unit or changes its army's stance, and a second ask answers as the first
    // (its hysteresis flag then holds the same), so the step's later asks reuse it.
    int runAwayThisStep_ = -1;
    bool inStep_ = false;
    // While Update runs: what the step asks more than once of the same things, kept from the
    // first ask. Nothing before the strike or the run order moves a unit, turns its army or
    // changes a body's speed, so a later ask would answer as the first.
    struct StepFacts {
        const Unit* self = nullptr;  // the unit, as the step found it
        int direction = 1;           // Direction(), once self is set
        bool wallKnown = false;      // OwnWallX
        float wallX = 0.0f;
        signed char behindWall = -1;  // IsBehindOwnWall (-1: not asked yet)
        signed char pro = -1;         // IsBeingUserControlledByPro
        const Unit* agroOf = nullptr;  // InAgroRange's own rule, of this target and the unit
        bool agro = false;
        const Unit* velocityOf = nullptr;  // the x speed of this unit's body (and whether it has one)
        float velocityX = 0.0f;
        bool hasBody = false;
        // An exact step only (Step with kExact, where every operation is this class's rule and
        // the rules ask only pure things until the strike or the run order): where the unit
        // stood at the step's start, and where one other unit stood when first asked. The
        // rules read them only up to that strike or run order, and the unit's own place also
        // after its run order, which only pushes its body (every kind's run is the base one).
        platform::Vector3 selfPosition{0, 0, 0};
        const Unit* positionOf = nullptr;
        platform::Vector3 position{0, 0, 0};
        Game* game = nullptr;  // Game::instance(), once self is set
    };
    mutable StepFacts step_;
    // Opens a step (Update) and closes it, forgetting what the step kept.
    struct StepScope {
        Ai& ai;
        explicit StepScope(Ai& a);
        ~StepScope();
    };
    // The brain is a plain Ai (no kind of its own), found at the first step.
    signed char plain_ = -1;
    // The helpers and rules below take kExact as Step does: with it they run inside an exact
    // step (inStep_ holds, the unit is the step's own and its kept positions are good).
    // Whether a unit has a body and its x speed (`vx`, 0 without one), read once per step and
    // unit until a strike or a run order.
    template <bool kExact = false>
    bool BodyVelocityX(const Unit* u, float& vx);
    // Direction, OwnWallX, IsBehindOwnWall and IsBeingUserControlledByPro themselves, inline
    // (battle/AiStep.h); within a step they read the unit the step found and keep their answers.
    template <bool kExact = false>
    int StepDirection() const;
    template <bool kExact = false>
    float StepWallX() const;
    template <bool kExact = false>
    bool StepBehindWall() const;
    template <bool kExact = false>
    bool StepPro();
    // Positions as the rules of a step read them: with kExact the ones the step kept (the unit
    // is then always the step's own), else read from the transforms.
    template <bool kExact>
    using StepPosition = std::conditional_t<kExact, const platform::Vector3&, platform::Vector3>;
    template <bool kExact>
    StepPosition<kExact> StepSelfPosition(const Unit* self) const;
    template <bool kExact>
    StepPosition<kExact> StepPositionOf(const Unit* u);
    // Step 5 of Update: follows the leader of the group ahead. False when formation following
    // does not apply; `endsStep` is set when the step ends without the block test.
    bool FollowFormation(bool& endsStep);

    // The rules of the virtual operations (battle/AiStep.h), the virtual ones call them. The
    // templates ask the other operations as Step does: Self's own or, kept, the rule itself.
    template <bool kExact = false>
    bool NeedsToRunAwayRule();
    // Answers the target it leaves.
    template <class Self, bool kExact>
    Unit* UpdateTargetRule(Self& brain);
    template <class Self, bool kExact>
    bool CanAttackRule(Self& brain, Unit* targetUnit, Unit* self);
    template <class Self, bool kExact>
    bool InAgroRangeRule(Self& brain, Unit* targetUnit, Unit* self);
    template <class Self, bool kExact>
    void UpdateBlockRule(Self& brain);
    platform::Vector2 GetTargetAttackSpotRule(Unit* targetUnit, Unit* self);
    void RunToTargetRule(Unit* self, platform::Vector2 goal, bool adjustYEarly);
    float AiDistanceRule(Unit* targetUnit, Unit* self);
    // The same rules over positions already read: the target's at tp, the unit's at up / p / selfX.
    template <bool kExact>
    platform::Vector2 GetTargetAttackSpotAt(const Unit* targetUnit, const platform::Vector3& tp, const Unit* self,
                                            const platform::Vector3& up);
    template <bool kExact>
    void RunToTargetAt(Unit* self, const platform::Vector3& p, platform::Vector2 goal, bool adjustYEarly);
    float AiDistanceAt(const Unit* targetUnit, const platform::Vector3& tp, float selfX) const;
    static bool AtWaypointAt(const platform::Vector3& p, platform::Vector2 at);
};
