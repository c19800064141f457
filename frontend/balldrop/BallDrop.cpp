/*
 * Runs a board of falling balls that feeds soldiers into a battle. DropResourcesGM drops red and
 * blue balls in turn from ShootManager's pool, and each ball carries a TeamBase with its colour,
 * count and unit. Tagged surfaces steer it, a bonus gate raises its count, and a unit gate queues
 * that many soldiers with DropResourcesGM, which builds them one by one. A cannon swallows balls
 * and shoots their records out again on pooled balls. BuildBallDropScene lays all this out, and
 * GameManager starts it.
 */
#include "frontend/balldrop/BallDrop.h"

#include <cmath>

#include "battle/Game.h"
#include "battle/GameScene.h"
#include "battle/Hud.h"
#include "battle/Team.h"
#include "core/TimeData.h"
#include "platform/animator/Animator.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/pool/Pool.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr const char* kLog = "balldrop";

// The board's own physics layer: its balls and surfaces meet only each other, never the
// battle's soldiers and projectiles.
constexpr int kBoardLayer = 9;

RdBullet* BallOf(GameObject* go) { return go ? go->GetComponent<RdBullet>() : nullptr; }

// Accepts a tag that merely contains the ball tag, while ItemTrigger asks for the exact one.
bool IsBall(const GameObject* go) { return go && go->tag.find(RdTAG::BULLET) != std::string::npos; }

}  // namespace

// ---- the ball ----

void RdBullet::SetData(Vector2 direction, const TeamBase& record, bool fromCannon, bool reset) {
    // Balls come from a pool, so this runs again for each new life of the same object. The
    // components are looked up only while the links are empty.
    if (!rigidbody2D) rigidbody2D = Ref<platform::Rigidbody2D>(GetComponent<platform::Rigidbody2D>());
    if (!collider2D) collider2D = Ref<platform::Collider2D>(GetComponent<platform::Collider2D>());
    if (!spBullet) spBullet = Ref<platform::SpriteRenderer>(GetComponent<platform::SpriteRenderer>());
    team = record;
    // The unit is a placeholder until a unit gate writes its own into the record.
    team.unit = UnitTypes::MINER;
    if (platform::Collider2D* c = collider2D.get()) c->sharedMaterial = fromCannon ? materialBall : materialNotBall;
    if (platform::Rigidbody2D* rb = rigidbody2D.get()) rb->freezeRotation = false;
    if (platform::SpriteRenderer* sprite = spBullet.get()) sprite->color = team.color;
    // A dropped ball starts at 1 whatever the record says, and a cannon ball keeps its count
    // unless reset is set: a record of 3 is shot as 3, or as 1 with reset.
    if (!fromCannon || reset) team.numBullet = 1;
    // A unit gate switches the collider off before it returns a ball to the pool. Without this
    // line the reused ball would fall through the whole board.
    if (platform::Collider2D* c = collider2D.get()) c->SetEnabled(true);
    RedrawCount();
    if (platform::Rigidbody2D* rb = rigidbody2D.get()) {
        // Clears the speed left over from the ball's previous life, so the small starting force
        // alone sets it moving.
        rb->SetVelocity({0, 0});
        rb->AddForce(direction * 0.02f);
    }
}

void RdBullet::RedrawCount() {
    if (platform::Text* t = txtBullet.get()) t->text = std::to_string(team.numBullet);
}

// The old velocity is cleared first, so the ball leaves a surface the same way however fast it
// arrived. The direction is a unit vector scaled by speed.
void RdBullet::Push(Vector2 direction, float gravityScale) {
    platform::Rigidbody2D* rb = rigidbody2D.get();
    if (!rb) return;
    rb->SetVelocity({0, 0});
    rb->gravityScale = gravityScale;
    rb->AddForce(direction * speed);
}

// The tag of the surface struck decides what the ball does next; a tag not listed here leaves it
// to plain physics.
void RdBullet::OnCollisionEnter2D(const platform::Collision2D& collision) {
    GameObject* other = collision.gameObject();
    if (!other) return;
    const std::string& tag = other->tag;
    platform::Rigidbody2D* rb = rigidbody2D.get();
    if (tag == RdTAG::RIGHT) {
        Push({1, 0}, 1);
    } else if (tag == RdTAG::LEFT) {
        Push({-1, 0}, 1);
    } else if (tag == RdTAG::LEFT_RIGHT) {
        // An even chance for each side: a draw of 0.5 or more goes right, a lower one left.
        Push(platform::Random::value() >= 0.5f ? Vector2{1, 0} : Vector2{-1, 0}, 1);
    } else if (tag == RdTAG::TOP) {
        if (platform::Collider2D* c = collider2D.get()) c->sharedMaterial = materialNotBall;
        // Without gravity the ball keeps rising. The sideways pushes and a DROP surface set
        // gravity back to 1.
        Push({0, 1}, 0);
    } else if (tag == RdTAG::BOTTOM) {
        if (rb) rb->freezeRotation = false;
        Push({1, 0}, 1);
    } else if (tag == RdTAG::DROP) {
        // No push here: the ball keeps its velocity and gravity takes over, so a wall lets it
        // fall.
        if (rb) {
            rb->freezeRotation = false;
            rb->gravityScale = 1;
        }
    }
}

// These zones are triggers, so the ball passes through and only its rotation lock or its material
// changes.
void RdBullet::OnTriggerEnter2D(platform::Collider2D* other) {
    GameObject* go = other ? other->gameObject() : nullptr;
    if (!go) return;
    if (go->tag == RdTAG::FREEZE) {
        if (platform::Rigidbody2D* rb = rigidbody2D.get()) rb->freezeRotation = false;
    } else if (go->tag == RdTAG::NOT_BALL) {
        if (platform::Rigidbody2D* rb = rigidbody2D.get()) rb->freezeRotation = false;
        if (platform::Collider2D* c = collider2D.get()) c->sharedMaterial = materialNotBall;
    }
}

void RdBullet::VisitState(platform::FieldVisitor& v) {
    Component::VisitState(v);
    // Colour and unit are visited as integer copies, so a visitor cannot change the enums in the
    // record.
    int color = static_cast<int>(team.teamColor);
    v.Visit("teamColor", color);
    v.Visit("numBullet", team.numBullet);
    int unit = static_cast<int>(team.unit);
    v.Visit("unit", unit);
}

// ---- the pool of balls ----

RdBullet* ShootManager::SpawnBullet(const Vector3& position) {
    // Returns null without a pool or a template, and also when the spawned object has no RdBullet,
    // so callers check the result before use.
    platform::Pools* pools = platform::Pools::Current();
    const platform::Template* t = platform::Resources::Load(bullet);
    if (!pools || !t) {
        platform::Log::Error(kLog, "no ball template \"%s\"", bullet.c_str());
        return nullptr;
    }
    GameObject* go = pools->Spawn(t, position, platform::Quaternion::identity, transParent.get());
    // Set on each spawn, because the layer is what keeps the balls apart from the battle's own
    // bodies.
    if (go) go->layer = kBoardLayer;
    return BallOf(go);
}

void ShootManager::DeSpawm(platform::Transform* ball) {
    // An inactive ball is skipped, so a ball reported by two contacts is not handed back again
    // once it has been switched off.
    if (!ball || !ball->gameObject()->activeInHierarchy()) return;
    if (platform::Pools* pools = platform::Pools::Current()) pools->Despawn(ball->gameObject());
}

// ---- walls and clock ----

void WallItem::StartWall() {
    platform::Animator* a = animator.get();
    if (!a) return;
    // The "Compact" state is one second long, so a speed of 1 / time stretches it to `time`
    // seconds: 20 gives 0.05. Zero or less plays it at normal speed instead of dividing by zero.
    a->speed = time > 0 ? 1.0f / time : 1.0f;
    a->Play("Compact");
}

// Starts over from zero when called again. The label keeps its old text until the first full
// second has passed.
void RdTimmer::StartTimer() {
    isStart = true;
    timming = 0;
    countDown = 0;
}

// Gathers frame time until a full second is reached and then counts up by one, despite the name
// countDown. The text is rewritten only on those frames.
void RdTimmer::Update() {
    if (!isStart) return;
    timming += platform::Time::deltaTime();
    if (timming < 1.0f) return;
    ++countDown;
    if (platform::Text* t = txtTime.get()) t->text = TimeData::GetTimeStr(countDown, true);
    timming = 0;
}

// ---- the drops and the soldier queue ----

void DropResourcesGM::Awake() {
    Singleton<DropResourcesGM>::Awake();
    // Tosses a coin for the colour of the first ball; Drop alternates from there.
    _isDropRed = platform::Random::value() >= 0.5f;
}

void DropResourcesGM::StartGame() {
    _isStart = true;
    for (const Ref<WallItem>& wall : walls)
        if (WallItem* w = wall.get()) w->StartWall();
    if (RdTimmer* t = timer.get()) t->StartTimer();
}

void DropResourcesGM::Update() {
    // Nothing falls before StartGame. The total is tested before the frame's time is added, so a
    // drop comes on the frame after it reaches timeSpawn.
    if (!_isStart) return;
    if (_timming >= timeSpawn) {
        Drop();
        _timming = 0;
    } else {
        _timming += platform::Time::deltaTime();
    }
}

void DropResourcesGM::Drop() {
    ShootManager* shooter = ShootManager::instance();
    platform::Transform* at = transDrop.get();
    if (!shooter || !at) return;
    const TeamColor color = _isDropRed ? TeamColor::RED : TeamColor::BLUE;
    // The turn passes before the ball is spawned, so a failed spawn still uses it up, while a
    // missing shooter or drop point returns earlier and does not.
    _isDropRed = !_isDropRed;
    RdBullet* ball = shooter->SpawnBullet(at->position());
    if (!ball) return;
    // A pooled ball may come back with another scale or switched off, so both are set here.
    ball->transform()->SetLocalScale({1, 1, 1});
    ball->gameObject()->SetActive(true);
    // Checked with count first, since indexing a missing colour would insert an empty entry. The
    // colour is then written in either case, because the fallback record does not know it.
    TeamBase record = teams.count(color) ? teams[color] : TeamBase{};
    record.teamColor = color;
    ball->SetData({0, -1}, record, false, false);
}

// One queue entry per soldier: a ball showing 3 adds three copies of its record, and a count of 0
// adds none.
void DropResourcesGM::AddUnit(const TeamBase& record) {
    for (int i = 0; i < record.numBullet; ++i) teamBases.push_back(record);
    Check();
}

// Starts the next soldier only when none is in progress. AddUnit and the end of BuildUnit both
// call it, which keeps the queue moving without polling.
void DropResourcesGM::Check() {
    if (teamBases.empty() || _isSpawn) return;
    TeamBase head = teamBases.front();
    teamBases.pop_front();
    // Passed by value into the coroutine, which outlives this local.
    StartCoroutine(BuildUnit(head));
}

// Builds one soldier, then holds the queue for a second. Both armies share that queue, so three
// blue and two red entries take five turns, the last beginning about four seconds after the first.
platform::Routine DropResourcesGM::BuildUnit(TeamBase record) {
    _isSpawn = true;
    Game* game = Game::instance();
    Team* army = nullptr;
    // Red balls serve the enemy team; any other colour serves the friendly one.
    if (game) army = (record.teamColor == TeamColor::RED ? game->enemyTeam : game->friendlyTeam).get();
    if (army) army->BuildUnit(record.unit, false, false, -1);
    UiTeam& ui = uiTeams[record.teamColor];
    ++ui.totalUnit;
    if (platform::Text* t = ui.txtUnit.get()) t->text = ui.cfTitle + ": " + std::to_string(ui.totalUnit);
    co_await platform::WaitForSeconds(1.0f);
    // The flag must be cleared before Check, which returns at once while it is set.
    _isSpawn = false;
    Check();
}

void DropResourcesGM::VisitState(platform::FieldVisitor& v) {
    Singleton<DropResourcesGM>::VisitState(v);
    int queued = static_cast<int>(teamBases.size());
    v.Visit("queued", queued);
    v.Visit("nextDropRed", _isDropRed);
    for (auto& [color, ui] : uiTeams) {
        int total = ui.totalUnit;
        v.Visit(color == TeamColor::RED ? "redSent" : "blueSent", total);
    }
}

// ---- cannon ----

void Cannon::Start() {
    // A speed of 0 holds the animation still until the first shot is over.
    if (platform::Animator* a = animator.get()) a->speed = 0;
    teamBases.clear();
}

void Cannon::OnCollisionEnter2D(const platform::Collision2D& collision) {
    GameObject* other = collision.gameObject();
    if (!IsBall(other)) return;
    RdBullet* ball = BallOf(other);
    if (!ball) return;
    // The record is copied before the ball goes back to the pool, since the object may be reused
    // for another ball. What waits in the cannon is a queue of records, not of balls.
    teamBases.push_back(ball->team);
    if (ShootManager* shooter = ShootManager::instance()) shooter->DeSpawm(other->transform());
    Check();
}

void Cannon::Check() {
    if (_isShoot || teamBases.empty()) return;
    StartCoroutine(Shoot());
}

// Fires one record per run: 0.5 seconds before the shot and 0.3 after it. With three balls
// swallowed together, the shots come at about 0.5, 1.3 and 2.1 seconds.
platform::Routine Cannon::Shoot() {
    _isShoot = true;
    co_await platform::WaitForSeconds(0.5f);
    if (platform::Animator* a = animator.get()) a->speed = 0;
    platform::Transform* start = transShoot_start.get();
    platform::Transform* end = transShoot_end.get();
    if (!teamBases.empty() && start && end) {
        const TeamBase record = teamBases.front();
        teamBases.pop_front();
        const Vector3 a = start->position();
        const Vector3 b = end->position();
        Vector2 d{b.x - a.x, b.y - a.y};
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // Reduces the line between the two points to length 1. The scene's points differ by (1,
        // 1.2), a length of about 1.56, which gives roughly (0.64, 0.77). Points that coincide
        // give no direction instead of a division by zero.
        d = length < 0.00001f ? Vector2{0, 0} : Vector2{d.x / length, d.y / length};
        if (ShootManager* shooter = ShootManager::instance())
            if (RdBullet* ball = shooter->SpawnBullet(a)) {
                ball->gameObject()->SetActive(true);
                // Marked as coming from the cannon, so the count survives unless isReset is set.
                ball->SetData(d, record, true, isReset);
            }
    }
    co_await platform::WaitForSeconds(0.3f);
    // The animation runs from here until the next shot stops it.
    if (platform::Animator* an = animator.get()) an->speed = 1;
    // Cleared before Check, or the next record in the queue would not be fired.
    _isShoot = false;
    Check();
}

void Cannon::VisitState(platform::FieldVisitor& v) {
    Component::VisitState(v);
    int queued = static_cast<int>(teamBases.size());
    v.Visit("queued", queued);
}

// ---- triggers ----

void ItemTrigger::Start() {
    // The labels hold the running totals themselves, so they start from a number that the trigger
    // can parse.
    for (auto& [color, text] : info)
        if (platform::Text* t = text.get()) t->text = "0";
    // Remembered before any flash, as the colour that each flash returns to.
    if (platform::SpriteRenderer* r = imgTrigger.get()) startColor = r->color;
}

void ItemTrigger::Flash(const platform::Color& color) {
    // Stops the previous flash, whose pending reset would otherwise cut this one short.
    StopCoroutine(flash_);
    platform::SpriteRenderer* r = imgTrigger.get();
    if (!r) return;
    r->color = color;
    // The lambda captures nothing and takes its values as parameters, which the coroutine keeps in
    // its own frame. Captures would live in the temporary lambda, gone before the 0.2 seconds are
    // over. The Ref covers a sprite destroyed meanwhile.
    flash_ = StartCoroutine([](Ref<platform::SpriteRenderer> target, platform::Color back) -> platform::Routine {
        co_await platform::WaitForSeconds(0.2f);
        if (platform::SpriteRenderer* sprite = target.get()) sprite->color = back;
    }(Ref<platform::SpriteRenderer>(r), startColor));
}

// A bonus gate changes the ball and lets it roll on; a unit gate counts it, passes it on as
// soldiers and removes it.
void ItemTrigger::OnTriggerEnter2D(platform::Collider2D* other) {
    GameObject* go = other ? other->gameObject() : nullptr;
    if (!go || go->tag != RdTAG::BULLET) return;
    RdBullet* ball = BallOf(go);
    if (!ball) return;
    Flash(ball->team.color);
    if (type == Battle::Core::ItemType::BULLET) {
        // With the board's bonus of 2, a fresh ball goes from 1 to 3.
        ball->team.numBullet += bonusBullet;
        ball->RedrawCount();
    } else if (type == Battle::Core::ItemType::UNIT) {
        if (platform::Text* t = info.count(ball->team.teamColor) ? info[ball->team.teamColor].get() : nullptr) {
            int shown = 0;
            // The total is read back from the label: "4" and a ball of 3 become "7". An empty or
            // unreadable text makes stoi throw and counts as 0.
            try {
                shown = std::stoi(t->text);
            } catch (...) {
                shown = 0;
            }
            t->text = std::to_string(shown + ball->team.numBullet);
        }
        // Keeps the spent ball from touching anything more; SetData turns the collider on again
        // for its next life.
        if (platform::Collider2D* c = ball->collider2D.get()) c->SetEnabled(false);
        // Written before AddUnit, which copies the record into the queue with the unit it holds at
        // that moment.
        ball->team.unit = unit;
        if (DropResourcesGM* drops = DropResourcesGM::instance()) drops->AddUnit(ball->team);
        // Comes last, because the ball's record is read up to this point.
        if (ShootManager* shooter = ShootManager::instance()) shooter->DeSpawm(go->transform());
    }
}

void ItemTrigger::VisitState(platform::FieldVisitor& v) {
    Component::VisitState(v);
    for (auto& [color, text] : info) {
        std::string shown = text ? text->text : std::string();
        v.Visit(color == TeamColor::RED ? "red" : "blue", shown);
    }
}

// Swallows a ball with no reward. A characterType of NONE switches the item off.
void ItemData::OnTriggerEnter2D(platform::Collider2D* other) {
    GameObject* go = other ? other->gameObject() : nullptr;
    if (!IsBall(go) || characterType == CharacterType::NONE) return;
    if (ShootManager* shooter = ShootManager::instance()) shooter->DeSpawm(go->transform());
}

void GameManager::Init() { StartGame(); }

// Calling it again sets the clock back to zero and replays the walls.
void GameManager::StartGame() {
    if (DropResourcesGM* drops = dropResources.get()) drops->StartGame();
}

void GameManager::Start() {
    // The board stands where the battle's camera starts, so it is in view beside the battle.
    if (platform::Camera* camera = platform::Camera::main())
        if (GameObject* board = GameObject::Find("BallDropBoard")) {
            // Only x follows the camera; the board keeps its height and depth. The surfaces,
            // cannon points and drop point are its children and move along with it.
            const Vector3 at = board->transform()->position();
            board->transform()->SetPosition({camera->transform()->position().x, at.y, at.z});
        }
    StartGame();
}

// ---- the board's scene ----
//
// The layout, as an editor would set it (world units about the camera's start; the camera shows
// x -8.9..8.9 and y -5..5, the battlefield strip lies below y -2.3, the HUD's top widgets above
// y 3.5): a box from x -8.4 to -1.6 above the battlefield's left half; balls drop at its top centre onto a "LEFT_RIGHT" peg, roll down two
// slanted shelves ("RIGHT" then "LEFT"), pass a +2 bonus gate in the middle, and fall into one of
// two unit gates at the bottom (swordsmen on the left, archers on the right). A cannon in the
// lower left swallows what misses the shelves and shoots it back up to the right, keeping its
// count. The clock, the two armies' counters and the unit gates' numbers sit on the HUD's right.

namespace {

// Makes one rectangle of the board. Collider and sprite share the same size, so what is seen is
// what a ball strikes. With `trigger` set, balls pass through and are only reported.
GameObject* Surface(const char* name, platform::Transform* board, Vector2 at, Vector2 size, float degrees,
                    const char* tag, bool trigger, const platform::Color& color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(board, false);
    go->transform()->SetPosition({at.x, at.y, 0});
    go->transform()->SetEulerAngles({0, 0, degrees});
    go->tag = tag;
    go->layer = kBoardLayer;
    auto* box = go->AddComponent<platform::BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    auto* sprite = go->AddComponent<platform::SpriteRenderer>();
    sprite->sprite = "BoardSurface";
    sprite->size = size;
    sprite->color = color;
    sprite->sortingLayerName = "Stage";
    // Over the level's scenery, which loads later on the same layer.
    sprite->sortingOrder = 10;
    return go;
}

// A surface that balls pass through, with the ItemTrigger that reacts to them. `bonus` matters
// only for the BULLET type and `unit` only for UNIT.
ItemTrigger* Gate(const char* name, platform::Transform* board, Vector2 at, Vector2 size, Battle::Core::ItemType type,
                  int bonus, UnitTypes::Type unit, const platform::Color& color) {
    GameObject* go = Surface(name, board, at, size, 0, RdTAG::ITEM, true, color);
    auto* trigger = go->AddComponent<ItemTrigger>();
    trigger->type = type;
    trigger->bonusBullet = bonus;
    trigger->unit = unit;
    trigger->imgTrigger = Ref<platform::SpriteRenderer>(go->GetComponent<platform::SpriteRenderer>());
    return trigger;
}

}  // namespace

void BuildBallDropScene(platform::Scene& scene) {
    // The board feeds a battle of its own: the sandbox's battlefield, where neither side builds
    // and the enemy commander is idle.
    Game::levelToLoad = "Battle/SandBox";
    // Has to come before the counters below, which look for an object named "Hud".
    BuildGameScene(scene);
    // Switches off the board layer's contacts with the other 31 layers and leaves only those with
    // itself.
    for (int layer = 0; layer < 32; ++layer)
        if (layer != kBoardLayer) platform::Physics2D::IgnoreLayerCollision(kBoardLayer, layer, true);

    const platform::Color wall(0.35f, 0.3f, 0.25f, 1), shelf(0.55f, 0.45f, 0.3f, 1), peg(0.7f, 0.7f, 0.75f, 1);
    GameObject* boardObject = GameObject::Create("BallDropBoard");
    platform::Transform* board = boardObject->transform();
    Surface("WallLeft", board, {-8.4f, 0.6f}, {0.2f, 5.6f}, 0, RdTAG::DROP, false, wall);
    Surface("WallRight", board, {-1.6f, 0.6f}, {0.2f, 5.6f}, 0, RdTAG::DROP, false, wall);
    Surface("Peg", board, {-5.0f, 2.7f}, {0.5f, 0.2f}, 0, RdTAG::LEFT_RIGHT, false, peg);
    // A negative angle turns clockwise, so this shelf falls to the right, by about 0.54 over its
    // length, in line with its RIGHT push. The lower shelf mirrors it to the left.
    Surface("ShelfUpper", board, {-6.6f, 2.0f}, {2.6f, 0.15f}, -12, RdTAG::RIGHT, false, shelf);
    Surface("ShelfLower", board, {-3.4f, 1.0f}, {2.6f, 0.15f}, 12, RdTAG::LEFT, false, shelf);
    // Spans x -8.5 to -1.5, so it reaches under both walls.
    Surface("Floor", board, {-5.0f, -2.25f}, {7.0f, 0.2f}, 0, RdTAG::BOTTOM, false, wall);
    Surface("PegLower", board, {-5.0f, -0.8f}, {0.4f, 0.2f}, 0, RdTAG::LEFT_RIGHT, false, peg);
    Surface("Freeze", board, {-5.0f, 0.35f}, {1.2f, 0.3f}, 0, RdTAG::FREEZE, true, platform::Color(0.6f, 0.8f, 1, 0.35f));

    Gate("BonusGate", board, {-5.0f, -0.1f}, {1.4f, 0.3f}, Battle::Core::ItemType::BULLET, 2, UnitTypes::MINER,
         platform::Color(1, 0.85f, 0.2f, 0.8f));
    // The two unit gates cover x -8.2 to -5.0 and -5.0 to -1.8. They meet at the centre and nearly
    // touch the walls, so a ball coming down between the walls meets one or the other.
    ItemTrigger* swords = Gate("UnitGateZeduvuduri", board, {-6.6f, -1.7f}, {3.2f, 0.4f}, Battle::Core::ItemType::UNIT, 0,
                               UnitTypes::ZEDUVUDURI, platform::Color(0.85f, 0.85f, 0.85f, 0.8f));
    ItemTrigger* archers = Gate("UnitGateArcher", board, {-3.4f, -1.7f}, {3.2f, 0.4f}, Battle::Core::ItemType::UNIT, 0,
                                UnitTypes::ARCHER, platform::Color(0.6f, 0.85f, 0.5f, 0.8f));

    // The cannon: a box the balls strike, shooting back up along its line.
    GameObject* cannonObject = Surface("Cannon", board, {-7.6f, -0.8f}, {0.9f, 0.5f}, 0, "Cannon", false,
                                       platform::Color(0.25f, 0.25f, 0.3f, 1));
    auto* cannon = cannonObject->AddComponent<Cannon>();
    auto* cannonAnimator = cannonObject->AddComponent<platform::Animator>();
    // Lasts 0.8 seconds, as long as the two waits of one Cannon::Shoot together.
    cannonAnimator->states.push_back({"Fire", 0.8f, true, ""});
    cannonAnimator->defaultState = "Fire";
    cannon->animator = Ref<platform::Animator>(cannonAnimator);
    // An empty marker under the board, used for its position alone.
    auto point = [&](const char* name, Vector2 at) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetParent(board, false);
        go->transform()->SetPosition({at.x, at.y, 0});
        return go->transform();
    };
    cannon->transShoot_start = Ref<platform::Transform>(point("ShootStart", {-7.0f, -0.1f}));
    cannon->transShoot_end = Ref<platform::Transform>(point("ShootEnd", {-6.0f, 1.1f}));

    // The walls' compaction: one state that lasts `time` seconds.
    std::vector<Ref<WallItem>> walls;
    // The names must match the walls created above, because the result of Find is used without a
    // check.
    for (const char* name : {"WallLeft", "WallRight"}) {
        GameObject* go = board->Find(name)->gameObject();
        auto* animator = go->AddComponent<platform::Animator>();
        // StartWall's speed of 1 / time counts on this length of exactly one second.
        animator->states.push_back({"Compact", 1.0f, false, ""});
        auto* item = go->AddComponent<WallItem>();
        item->animator = Ref<platform::Animator>(animator);
        walls.emplace_back(item);
    }

    // The counters on the HUD.
    GameObject* hudObject = GameObject::Find("Hud");
    platform::Transform* hud = hudObject ? hudObject->transform() : nullptr;
    // Without a HUD each label is null; the components test their text links, so the board runs on
    // without counters.
    auto label = [&](const char* name, Vector2 at, const platform::Color& color) -> platform::Text* {
        return hud ? hudui::NoHit(hudui::Label(name, hud, {0, 0.5f}, at, {300, 40}, "", 26, color)) : nullptr;
    };
    platform::Text* clock = label("BoardClock", {800, 200}, hudui::palette::kWhite);
    platform::Text* blue = label("BlueSent", {800, 150}, platform::Color(0.4f, 0.6f, 1, 1));
    platform::Text* red = label("RedSent", {800, 110}, platform::Color(1, 0.45f, 0.4f, 1));
    // Each unit gate's numbers per colour, a column each.
    float column = 800;
    // The swordsmen's column stands at x 800 and the archers' at 960, blue above red. ItemTrigger
    // picks the label by the ball's colour.
    for (ItemTrigger* gate : {swords, archers}) {
        const std::string name = gate->gameObject()->name;
        gate->info[TeamColor::BLUE] =
            Ref<platform::Text>(label((name + "Blue").c_str(), {column, 60}, platform::Color(0.4f, 0.6f, 1, 1)));
        gate->info[TeamColor::RED] =
            Ref<platform::Text>(label((name + "Red").c_str(), {column, 20}, platform::Color(1, 0.45f, 0.4f, 1)));
        column += 160;
    }

    GameObject* balls = GameObject::Create("Balls");
    GameObject* managers = GameObject::Create("BallDrop");
    // Kept inactive until each link is set, so that no manager wakes or starts with its references
    // still empty. The last line of the function switches them on.
    managers->SetActive(false);
    auto* shooter = managers->AddComponent<ShootManager>();
    shooter->transParent = Ref<platform::Transform>(balls->transform());
    auto* timer = managers->AddComponent<RdTimmer>();
    timer->txtTime = Ref<platform::Text>(clock);
    auto* drops = managers->AddComponent<DropResourcesGM>();
    drops->timer = Ref<RdTimmer>(timer);
    // Straight above the top peg, so a dropped ball lands on it and is sent left or right at
    // random.
    drops->transDrop = Ref<platform::Transform>(point("DropPoint", {-5.0f, 3.2f}));
    drops->walls = walls;
    drops->teams[TeamColor::BLUE] = TeamBase{TeamColor::BLUE, platform::Color(0.3f, 0.5f, 1, 1), 1, UnitTypes::MINER};
    drops->teams[TeamColor::RED] = TeamBase{TeamColor::RED, platform::Color(1, 0.3f, 0.25f, 1), 1, UnitTypes::MINER};
    // The title goes before the number, so the first blue soldier shows "Blue: 1".
    drops->uiTeams[TeamColor::BLUE] = UiTeam{Ref<platform::Text>(blue), 0, "Blue"};
    drops->uiTeams[TeamColor::RED] = UiTeam{Ref<platform::Text>(red), 0, "Red"};
    auto* manager = managers->AddComponent<GameManager>();
    manager->dropResources = Ref<DropResourcesGM>(drops);
    managers->SetActive(true);
}

void RegisterBallDropComponents(platform::ComponentRegistry& registry) {
    registry.Register<RdBullet>("RdBullet");
    registry.Register<ShootManager>("ShootManager");
    registry.Register<WallItem>("WallItem");
    registry.Register<RdTimmer>("RdTimmer");
    registry.Register<DropResourcesGM>("DropResourcesGM");
    registry.Register<Cannon>("Cannon");
    registry.Register<ItemTrigger>("ItemTrigger");
    registry.Register<ItemData>("ItemData");
    registry.Register<GameManager>("GameManager");
}
