#pragma once
// The ball-drop board: a physics mini-board that feeds a running battle. Balls drop from one
// point every two seconds, blue (the player's army) and red (the enemy's) by turns, each with a
// count. Tagged surfaces steer them, bonus triggers raise the count, cannons swallow balls and
// shoot them out again along a line, and a unit trigger turns a ball into that many soldiers of
// its kind for the ball's army, built into the battle one per second.
//
// Nothing in the game menus opens the board: it starts when a scene carries its GameManager,
// beside a battle whose two armies receive the soldiers (the scene "BallDropBoard").
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/UnitType.h"
#include "platform/handles/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/routines/Routine.h"

namespace platform {
class Animator;
class ComponentRegistry;
class Image;
class Pool;
class Scene;
class SpriteRenderer;
class Text;
class Transform;
}  // namespace platform

enum class TeamColor : int { BLUE = 0, RED = 1 };

namespace Battle::Core {
enum class ItemType : int { NONE = 0, BULLET = 1, UNIT = 2 };
}

enum class CharacterType : int {
    NONE = 0, MEELE = 1, RANGE = 2, STATUE = 3, LIGHTING = 4, FIRE = 5, SUMMON = 6, AXE = 7, WHIP = 8, BIBLE = 9, CCC = 10
};

// The board's surface tags; each value is its name.
struct RdTAG {
    static constexpr const char* RED = "RED";
    static constexpr const char* BLUE = "BLUE";
    static constexpr const char* DROP = "DROP";
    static constexpr const char* TOP = "TOP";
    static constexpr const char* BOTTOM = "BOTTOM";
    static constexpr const char* LEFT = "LEFT";
    static constexpr const char* RIGHT = "RIGHT";
    static constexpr const char* LEFT_RIGHT = "LEFT_RIGHT";
    static constexpr const char* FREEZE = "FREEZE";
    static constexpr const char* BALL = "BALL";
    static constexpr const char* NOT_BALL = "NOT_BALL";
    static constexpr const char* ITEM = "ITEM";
    static constexpr const char* BULLET = "BULLET";
};

// One ball's record.
struct TeamBase {
    TeamColor teamColor = TeamColor::BLUE;
    platform::Color color = platform::Color::white;
    int numBullet = 1;
    UnitTypes::Type unit = UnitTypes::MINER;

    void ResetUnit() { unit = UnitTypes::MINER; }
};

// A colour's counter of soldiers sent.
struct UiTeam {
    platform::Ref<platform::Text> txtUnit;
    int totalUnit = 0;
    std::string cfTitle;
};

class RdBullet : public platform::Component, public platform::PhysicsCallbacks {
public:
    static constexpr float speed = 0.015f;

    platform::Ref<platform::Rigidbody2D> rigidbody2D;
    platform::Ref<platform::Collider2D> collider2D;
    platform::PhysicsMaterial2D materialBall{0.2f, 0.6f};
    platform::PhysicsMaterial2D materialNotBall{0.2f, 0.0f};
    platform::Ref<platform::Text> txtBullet;
    platform::Ref<platform::SpriteRenderer> spBullet;
    TeamBase team;

    void SetData(platform::Vector2 direction, const TeamBase& record, bool fromCannon, bool reset);
    void RedrawCount();

    std::string TypeName() const override { return "RdBullet"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;
    void OnTriggerEnter2D(platform::Collider2D* other) override;

private:
    void Push(platform::Vector2 direction, float gravityScale);
};

class ShootManager : public Singleton<ShootManager> {
public:
    std::string bullet = "BallDrop/Ball";  // the ball template
    platform::Ref<platform::Transform> transParent;

    RdBullet* SpawnBullet(const platform::Vector3& position);
    void DeSpawm(platform::Transform* ball);

    std::string TypeName() const override { return "ShootManager"; }
};

class WallItem : public platform::Component {
public:
    float time = 5.0f;
    platform::Ref<platform::Animator> animator;

    void StartWall();
    std::string TypeName() const override { return "WallItem"; }
};

// Seconds since the board started, shown as a clock.
class RdTimmer : public platform::Component {
public:
    RdTimmer() { UseSteps(platform::kStepUpdate); }

    platform::Ref<platform::Text> txtTime;
    float timming = 0;
    int countDown = 0;
    bool isStart = false;

    void StartTimer();
    std::string TypeName() const override { return "RdTimmer"; }

protected:
    void Update() override;
};

class DropResourcesGM : public Singleton<DropResourcesGM> {
public:
    DropResourcesGM() { UseSteps(platform::kStepUpdate); }

    platform::Ref<RdTimmer> timer;
    platform::Ref<platform::Transform> transDrop;
    std::map<TeamColor, TeamBase> teams;
    std::map<TeamColor, UiTeam> uiTeams;
    std::vector<platform::Ref<WallItem>> walls;
    float timeSpawn = 2;
    float _timming = 2;
    bool _isStart = false;
    std::deque<TeamBase> teamBases;  // one entry per soldier to build
    bool _isDropRed = false;
    bool _isSpawn = false;

    void StartGame();
    void AddUnit(const TeamBase& record);

    std::string TypeName() const override { return "DropResourcesGM"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void Drop();
    void Check();
    platform::Routine BuildUnit(TeamBase record);
};

// Swallows balls and shoots them out again along its line.
class Cannon : public platform::Component, public platform::PhysicsCallbacks {
public:
    bool isReset = false;
    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::Transform> transShoot_start, transShoot_end;
    std::deque<TeamBase> teamBases;
    bool _isShoot = false;

    void Check();
    std::string TypeName() const override { return "Cannon"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnCollisionEnter2D(const platform::Collision2D& collision) override;

private:
    platform::Routine Shoot();
};

// A bonus trigger (raises a ball's count) or a unit trigger (turns a ball into soldiers).
class ItemTrigger : public platform::Component, public platform::PhysicsCallbacks {
public:
    Battle::Core::ItemType type = Battle::Core::ItemType::NONE;
    int bonusBullet = 0;
    UnitTypes::Type unit = UnitTypes::ZEDUVUDURI;
    std::map<TeamColor, platform::Ref<platform::Text>> info;
    platform::Ref<platform::SpriteRenderer> imgTrigger;
    platform::Color startColor = platform::Color::white;

    std::string TypeName() const override { return "ItemTrigger"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnTriggerEnter2D(platform::Collider2D* other) override;

private:
    void Flash(const platform::Color& color);
    platform::RoutineHandle flash_;
};

class ItemData : public platform::Component, public platform::PhysicsCallbacks {
public:
    CharacterType characterType = CharacterType::NONE;
    std::string TypeName() const override { return "ItemData"; }

protected:
    void OnTriggerEnter2D(platform::Collider2D* other) override;
};

// Starts the board when it is created.
class GameManager : public platform::Component {
public:
    platform::Ref<DropResourcesGM> dropResources;

    void Init();
    void StartGame();
    std::string TypeName() const override { return "GameManager"; }

protected:
    void Start() override;
};

// The scene "BallDropBoard": a battle with the board beside it, above the battlefield.
void BuildBallDropScene(platform::Scene& scene);
void RegisterBallDropComponents(platform::ComponentRegistry& registry);
