/*
 * Keeps a Box2D world matched to the scene's bodies and colliders, and turns what that world
 * reports into ordered contact events and query results. Components are held by id in two indexed
 * record tables, and the index also sits in Box2D's user data, so a fixture leads back to its
 * record. Step runs Sync, ApplyMoves, the Box2D step, WriteBack and DeliverEvents, each relying on
 * what the one before left. Queries run a lighter Sync that builds new shapes but leaves existing
 * poses alone. Changes made in between gather in dirty flags that the next Sync settles.
 */
#include "platform/assert/Assert.h"
#include "platform/physics2d/detail/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/detail/ContactDispatch.h"

// Box2D 2.4 times every island of every step for a profile (b2World::GetProfile) the engine
// never reads: with one island per soldier that is thousands of clock reads a step. The library
// calls its timer through its exported symbols, so these definitions stand in for it in every
// program that links the engine: the timer reads nothing and every profile figure is zero. No
// other clock of the process is touched.
b2Timer::b2Timer() = default;
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }

namespace platform::detail {

namespace {

// Rays are cut at this length, so an infinite ray still has a finite fraction.
constexpr float kMaxRayDistance = 100000.0f;
// Box2D needs a box of some area; smaller boxes are blown up to this half size.
constexpr float kMinHalfExtent = 0.0005f;

b2Vec2 ToB2(const Vector2& v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
// Undoes UserData. Box2D's accessor is not const, hence the cast; the fixture is only read.
int RecordIndex(const b2Fixture* f) { return static_cast<int>(const_cast<b2Fixture*>(f)->GetUserData().pointer) - 1; }
// Stored one higher than the index, so record 0 is kept as 1 and differs from Box2D's default of
// 0, which RecordIndex turns into -1.
std::uintptr_t UserData(int index) { return static_cast<std::uintptr_t>(index) + 1; }

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

// Transform::rotation(), without the call for a root object (whose rotation is its own).
Quaternion WorldRotation(const Transform* t) { return t->parent() ? t->rotation() : t->localRotation(); }

// Compares exactly, component by component. A quaternion and its negative are the same turn but
// count as different here, which costs PushPose one needless placement and nothing else.
bool SameRotation(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The shape exactly as specified: Box2D pads polygons with a skin for stable stacking, which
// queries and triggers leave out.
const b2Shape* ExactShape(const b2Fixture* f, b2PolygonShape& scratch) {
    const b2Shape* shape = f->GetShape();
    // A circle's radius is its real size, not a skin, so circles are returned untouched.
    if (shape->GetType() != b2Shape::e_polygon) return shape;
    // The skin is removed on the caller's copy, because the fixture's own shape is what the solver
    // uses. The returned pointer may point into `scratch`, so it must not outlive it.
    scratch = *static_cast<const b2PolygonShape*>(shape);
    scratch.m_radius = 0.0f;
    return &scratch;
}

// `a` is placed by `xfA` and the fixture by its body. Both sides lose their polygon skin, since
// b2TestOverlap counts the radii of both shapes and would otherwise report shapes that are merely
// close.
bool ExactOverlap(const b2Shape& a, const b2Transform& xfA, const b2Fixture* f) {
    b2PolygonShape scratch;
    const b2Shape* shape = ExactShape(f, scratch);
    const b2Shape* query = &a;
    b2PolygonShape queryScratch;
    if (a.GetType() == b2Shape::e_polygon) {
        queryScratch = static_cast<const b2PolygonShape&>(a);
        queryScratch.m_radius = 0.0f;
        query = &queryScratch;
    }
    return b2TestOverlap(query, 0, shape, 0, xfA, f->GetBody()->GetTransform());
}

// Gathers candidates from a box query. Box2D reports fixtures whose enlarged tree boxes meet the
// query box, so callers still have to test the real shapes.
class FixtureCollector final : public b2QueryCallback {
public:
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* fixture) override {
        found.push_back(fixture);
        // True asks Box2D to go on with the query; false would end it at the first fixture.
        return true;
    }
};

}  // namespace

// Box2D's listener and filter: they only record and decide; no game code runs inside a step.
class ContactRecorder final : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactRecorder(PhysicsWorld& world) : world_(world) {}

    void BeginContact(b2Contact* contact) override { Record(contact, true); }
    void EndContact(b2Contact* contact) override { Record(contact, false); }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return world_.ShouldCollide(a, b); }

private:
    void Record(b2Contact* contact, bool begin) {
        const b2Fixture* a = contact->GetFixtureA();
        const b2Fixture* b = contact->GetFixtureB();
        // A fixture's sensor flag is fixed when SyncCollider builds it, and a trigger's pairs come
        // from CollectTriggerPairs, so they must not enter the collision notes as well.
        if (a->IsSensor() || b->IsSensor()) return;
        ContactNote note;
        bool swapped = false;
        note.key = world_.KeyOf(a, b, swapped);
        note.begin = begin;
        // An end carries no geometry; DeliverEvents reports the exit with what was stored for the
        // pair.
        if (begin) note.info = Info(contact, swapped);
        world_.Note(note);
    }

public:
    // Describes a contact with the normal pointing from the first collider of the key to the
    // second. Box2D's normal runs from fixture A to fixture B, so `swapped` must be the value
    // KeyOf gave for the same two fixtures.
    static ContactInfo Info(b2Contact* contact, bool swapped) {
        ContactInfo info;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        int count = std::min(contact->GetManifold()->pointCount, 2);
        info.pointCount = count;
        for (int i = 0; i < count; ++i) info.points[static_cast<std::size_t>(i)] = FromB2(manifold.points[i]);
        info.normal = FromB2(manifold.normal);
        // For an enter this is read inside the step, before the new contact has pushed either
        // body, so it shows the speed of approach. For a stay it is read after the step.
        info.relativeVelocity = FromB2(contact->GetFixtureB()->GetBody()->GetLinearVelocity() -
                                       contact->GetFixtureA()->GetBody()->GetLinearVelocity());
        // When B was created first, B is the key's first collider. A normal of (0, 1) from A to B
        // then becomes (0, -1), and the velocity difference changes sign with it.
        if (swapped) {
            info.normal = -info.normal;
            info.relativeVelocity = -info.relativeVelocity;
        }
        return info;
    }

private:
    PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld() {
    world_ = std::make_unique<b2World>(ToB2(gravity_));
    // All bits set: every layer meets every other until IgnoreLayerCollision clears some.
    collisionMask_.fill(0xFFFFFFFFu);
    recorder_ = std::make_unique<ContactRecorder>(*this);
    world_->SetContactListener(recorder_.get());
    world_->SetContactFilter(recorder_.get());
    // Bodies never sleep: a resting body still meets triggers moved onto it, and a run's
    // results never depend on sleep timers.
    world_->SetAllowSleeping(false);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave first (the engine unloads its scenes before its services);
    // any left behind forget their records.
    for (auto& r : bodies_)
        if (r.live)
            if (Rigidbody2D* rb = ResolveBody(r.owner)) {
                rb->bodyIndex_ = -1;
                rb->applied_.body = nullptr;
                rb->applied_.vx = rb->applied_.vy = nullptr;
            }
    for (auto& r : colliders_)
        if (r.live)
            if (Collider2D* c = ResolveCollider(r.id)) c->colliderIndex_ = -1;
    // Detached by hand, so the world holds no pointer to the recorder whichever of the two is
    // destroyed first.
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
}

PhysicsWorld* PhysicsWorld::Find() {
    Engine* e = Engine::Current();
    return e ? e->FindService<PhysicsWorld>() : nullptr;
}

PhysicsWorld* PhysicsWorld::Get() {
    Engine* e = Engine::Current();
    return e ? &e->Service<PhysicsWorld>() : nullptr;
}

// Acts in the physics phase alone; the other phases pass by. Without a current engine the step
// falls back to 0.02 s.
void PhysicsWorld::OnPhase(EnginePhase phase) {
    if (phase != EnginePhase::Physics) return;
    Engine* e = Engine::Current();
    Step(static_cast<float>(e ? e->time().fixedDeltaTime : 0.02));
}

// Records hold only the ids of the components that made them, and an id never resolves to
// another object, so these casts need no run-time check.
Rigidbody2D* PhysicsWorld::ResolveBody(ObjectId id) { return static_cast<Rigidbody2D*>(ObjectTable::Resolve(id)); }

Collider2D* PhysicsWorld::ResolveCollider(ObjectId id) { return static_cast<Collider2D*>(ObjectTable::Resolve(id)); }

// ---- records ----

int PhysicsWorld::NewBodyRecord() {
    int index;
    // Freed indexes are used again, so an index identifies a body only while its record is live;
    // anything kept longer must hold the ObjectId instead.
    if (!freeBodies_.empty()) {
        index = freeBodies_.back();
        freeBodies_.pop_back();
        bodies_[static_cast<std::size_t>(index)] = BodyRecord{};
    } else {
        index = static_cast<int>(bodies_.size());
        bodies_.emplace_back();
    }
    bodies_[static_cast<std::size_t>(index)].live = true;
    return index;
}

// Resetting the record also clears its pending move flags, so an index still waiting in `moved_`
// does nothing in ApplyMoves unless a new owner asks for a move.
void PhysicsWorld::FreeBodyRecord(int index) {
    bodies_[static_cast<std::size_t>(index)] = BodyRecord{};
    freeBodies_.push_back(index);
}

// Takes the Box2D body with all its fixtures out of the world and frees the record. The colliders
// that were on it keep their records, marked dirty, and the next Sync finds each a new body.
void PhysicsWorld::DestroyBody(int index) {
    BodyRecord& r = bodies_[static_cast<std::size_t>(index)];
    CONTRACT_ASSERT(!world_->IsLocked(), "no body changes while the physics world steps");
    if (r.body) {
        // Box2D frees the fixtures together with the body, so the collider records must let go of
        // their pointers first. Their ids and orders stay, because the listener builds the pair
        // keys from them.
        for (b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) {
            ColliderRecord& cr = colliders_[static_cast<std::size_t>(RecordIndex(f))];
            cr.fixture = nullptr;
            cr.bodyIndex = -1;
            cr.dirty = true;
        }
        // Touching contacts end here; the listener notes them while the records still stand.
        world_->DestroyBody(r.body);
    }
    FreeBodyRecord(index);
    structureDirty_ = true;
}

// Does nothing for a record without a fixture, so callers need not check. The record's id and
// order must still be in place, since removing a touching fixture makes the listener note the end
// of its contact.
void PhysicsWorld::DestroyFixture(ColliderRecord& r) {
    if (!r.fixture) return;
    CONTRACT_ASSERT(!world_->IsLocked(), "no body changes while the physics world steps");
    BodyRecord& body = bodies_[static_cast<std::size_t>(r.bodyIndex)];
    body.body->DestroyFixture(r.fixture);
    // The shapes decide the centre of mass and the inertia, so the body's mass has to be worked
    // out again without this one.
    MarkMassDirty(body);
    r.fixture = nullptr;
    r.bodyIndex = -1;
}

// ---- bodies ----

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    // A body already in the world is left as it is, so a second call does not create another.
    if (rb.bodyIndex_ >= 0) return;
    CONTRACT_ASSERT(!world_->IsLocked(), "no body changes while the physics world steps");
    int index = NewBodyRecord();
    BodyRecord& r = bodies_[static_cast<std::size_t>(index)];
    r.owner = rb.id();
    const Transform* t = rb.transform();
    Vector3 p = t->position();
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    def.position.Set(p.x, p.y);
    def.angle = t->eulerAngles().z * Mathf::Deg2Rad;
    if (def.type != b2_staticBody) {
        // The velocity RemoveBody saved, or one set while the body was out of the world, goes back
        // in. It is kept in degrees per second and Box2D turns in radians.
        def.linearVelocity = ToB2(rb.velocity_);
        def.angularVelocity = rb.angularVelocity_ * Mathf::Deg2Rad;
    }
    def.linearDamping = std::max(0.0f, rb.drag);
    def.angularDamping = std::max(0.0f, rb.angularDrag);
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.freezeRotation;
    def.bullet = rb.collisionDetectionMode == CollisionDetectionMode2D::Continuous;
    def.enabled = rb.simulated;
    def.allowSleep = false;
    def.userData.pointer = UserData(index);
    r.body = world_->CreateBody(&def);
    Rigidbody2D::Applied& applied = rb.applied_;
    applied = {};
    applied.body = r.body;
    // These point into the Box2D body, so that the component can read its velocity inline. They
    // hold until that body is destroyed, and RemoveBody and the world's destructor clear them.
    applied.vx = &r.body->GetLinearVelocity().x;
    applied.vy = &r.body->GetLinearVelocity().y;
    applied.type = static_cast<int>(rb.bodyType);
    applied.enabled = rb.simulated;
    applied.fixedRotation = rb.freezeRotation;
    applied.massDirty = true;
    // What is remembered is the clamped value given to Box2D, the same form ApplyStepSettings
    // compares with. A drag of -1 is stored as 0 and is not applied again each step.
    applied.drag = def.linearDamping;
    applied.angularDrag = def.angularDamping;
    applied.gravityScale = def.gravityScale;
    applied.bullet = def.bullet;
    // The body was just created at the transform's pose, so the next PushPose finds nothing to do.
    NoteSynced(r, t);
    rb.bodyIndex_ = index;
    // Any collider on this object or below it may now belong to this body, so the next Sync looks
    // at all colliders, not just the dirty ones.
    topologyDirty_ = true;
    ApplyMass(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    int index = rb.bodyIndex_;
    if (index < 0) return;
    BodyRecord& r = bodies_[static_cast<std::size_t>(index)];
    // Saved for the body's return. A static body has no velocity, so whatever was kept before
    // stays.
    if (r.body->GetType() != b2_staticBody) {
        rb.velocity_ = FromB2(r.body->GetLinearVelocity());
        rb.angularVelocity_ = r.body->GetAngularVelocity() * Mathf::Rad2Deg;
    }
    // The component lets go before the Box2D body is destroyed; otherwise its inline velocity read
    // would follow pointers into freed memory.
    rb.bodyIndex_ = -1;
    rb.applied_.body = nullptr;
    rb.applied_.vx = rb.applied_.vy = nullptr;
    DestroyBody(index);
    // The colliders left behind may pass to a body further up the hierarchy or become static.
    topologyDirty_ = true;
}

// Brings type, fixed rotation, enabled state and mass up to date, in that order: a new type or
// rotation lock makes Box2D recompute the mass from the shapes, so the component's mass has to be
// applied last. The world must not be stepping.
void PhysicsWorld::ApplySettings(const Rigidbody2D& rb) {
    Rigidbody2D::Applied& applied = rb.applied_;
    b2Body* b = applied.body;
    int type = static_cast<int>(rb.bodyType);
    if (type != applied.type) {
        b->SetType(ToB2(rb.bodyType));
        applied.type = type;
        applied.massDirty = true;
    }
    if (rb.freezeRotation != applied.fixedRotation) {
        b->SetFixedRotation(rb.freezeRotation);
        applied.fixedRotation = rb.freezeRotation;
        applied.massDirty = true;
    }
    // Disabling a Box2D body removes its fixtures from the broad phase and ends its contacts, but
    // the fixtures stay on the body and come back with it.
    if (rb.simulated != applied.enabled) {
        b->SetEnabled(rb.simulated);
        applied.enabled = rb.simulated;
    }
    // The mass of a kinematic or static body is left for later; the change to dynamic marks it
    // again.
    if ((applied.massDirty || rb.mass != applied.mass) && b->GetType() == b2_dynamicBody) ApplyMass(rb);
}

// These settings change no value that the accessors read, so they can wait for the next Sync,
// unlike those in ApplySettings, which LiveBody brings up to date on access.
void PhysicsWorld::ApplyStepSettings(const Rigidbody2D& rb) {
    // Each set where it differs from what the body has: the body holds exactly the values set.
    Rigidbody2D::Applied& applied = rb.applied_;
    b2Body* b = applied.body;
    const float drag = std::max(0.0f, rb.drag);
    if (!(drag == applied.drag)) {
        b->SetLinearDamping(drag);
        applied.drag = drag;
    }
    const float angularDrag = std::max(0.0f, rb.angularDrag);
    if (!(angularDrag == applied.angularDrag)) {
        b->SetAngularDamping(angularDrag);
        applied.angularDrag = angularDrag;
    }
    if (!(rb.gravityScale == applied.gravityScale)) {
        b->SetGravityScale(rb.gravityScale);
        applied.gravityScale = rb.gravityScale;
    }
    const bool bullet = rb.collisionDetectionMode == CollisionDetectionMode2D::Continuous;
    if (bullet != applied.bullet) {
        b->SetBullet(bullet);
        applied.bullet = bullet;
    }
}

// Defers the work: a body that gains or loses several shapes in one Sync has its mass computed
// once, after the last of them.
void PhysicsWorld::MarkMassDirty(const BodyRecord& r) {
    if (r.owner.IsNull()) return;  // a static collider's own body has no mass to apply
    if (Rigidbody2D* rb = ResolveBody(r.owner)) {
        rb->applied_.massDirty = true;
        massPending_ = true;
    }
}

void PhysicsWorld::ApplyMass(const Rigidbody2D& rb) {
    Rigidbody2D::Applied& applied = rb.applied_;
    b2Body* b = applied.body;
    // Every way to a dynamic body marks the mass again, so a body of another kind has none due.
    if (b->GetType() != b2_dynamicBody) {
        applied.massDirty = false;
        return;
    }
    // Every fixture has density 1, so the shapes give the centre of mass and the inertia's
    // distribution; the component's mass scales both.
    b->ResetMassData();
    b2MassData data;
    b->GetMassData(&data);
    const float mass = rb.mass;
    float m = std::max(mass, 0.0001f);
    // A 1 by 2 box has a shape mass of 2, so a component mass of 10 multiplies its inertia by 5. A
    // body without shapes has mass 0 here and gets no inertia, which also avoids dividing by zero.
    data.I = data.mass > 0.0f ? data.I * (m / data.mass) : 0.0f;
    data.mass = m;
    b->SetMassData(&data);
    // The unclamped value is remembered, because KindApplied compares it with the field. Storing
    // 0.0001 for a mass of 0 would make the two differ for good and apply the mass on every
    // access.
    applied.mass = mass;
    applied.massDirty = false;
}

// The way in for nearly all reads and writes of a body: it applies overdue kind settings first, so
// a body just switched to dynamic takes a force at once. Returns null while the body is out of the
// world; during a step the settings wait.
b2Body* PhysicsWorld::LiveBody(const Rigidbody2D& rb) {
    if (rb.bodyIndex_ < 0) return nullptr;
    if (!rb.KindApplied() && !world_->IsLocked()) ApplySettings(rb);
    return rb.applied_.body;
}

Vector2 PhysicsWorld::Velocity(const Rigidbody2D& rb) {
    b2Body* b = LiveBody(rb);
    // Out of the world there is no Box2D body to ask, so the value kept for its return answers.
    if (!b) return rb.bodyType == RigidbodyType2D::Static ? Vector2::zero : rb.velocity_;
    return FromB2(b->GetLinearVelocity());
}

void PhysicsWorld::SetVelocity(const Rigidbody2D& rb, const Vector2& v) {
    if (b2Body* b = LiveBody(rb)) b->SetLinearVelocity(ToB2(v));
}

float PhysicsWorld::AngularVelocity(const Rigidbody2D& rb) {
    b2Body* b = LiveBody(rb);
    if (!b) return rb.bodyType == RigidbodyType2D::Static ? 0.0f : rb.angularVelocity_;
    return b->GetAngularVelocity() * Mathf::Rad2Deg;
}

void PhysicsWorld::SetAngularVelocity(const Rigidbody2D& rb, float degreesPerSecond) {
    // Box2D would keep turning a body with fixed rotation at a velocity set on it.
    if (b2Body* b = LiveBody(rb); b && !b->IsFixedRotation()) b->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 PhysicsWorld::Position(const Rigidbody2D& rb) {
    b2Body* b = LiveBody(rb);
    return b ? FromB2(b->GetPosition()) : Vector2(rb.transform()->position());
}

float PhysicsWorld::Rotation(const Rigidbody2D& rb) {
    b2Body* b = LiveBody(rb);
    return b ? b->GetAngle() * Mathf::Rad2Deg : rb.transform()->eulerAngles().z;
}

// Places the body and its transform together. Nothing is written when the body is out of the
// world.
void PhysicsWorld::SetPose(const Rigidbody2D& rb, const Vector2& position, float degrees) {
    b2Body* b = LiveBody(rb);
    if (!b) return;
    b->SetTransform(ToB2(position), degrees * Mathf::Deg2Rad);
    Transform* t = rb.transform();
    Vector3 p = t->position();
    t->SetPosition(Vector3(position.x, position.y, p.z));
    Vector3 e = t->eulerAngles();
    // Rewriting an unchanged angle through Euler angles could shift the quaternion slightly, so it
    // is left alone.
    if (e.z != degrees) t->SetRotation(Quaternion::Euler(e.x, e.y, degrees));
    // Marks the new pose as already known to the body, so the next Sync does not place it a second
    // time.
    NoteSynced(bodies_[static_cast<std::size_t>(rb.bodyIndex_)], t);
}

// Only records the target; ApplyMoves acts on it at the next step. A second call before then
// replaces the first, and a move and a turn can be pending together.
void PhysicsWorld::MovePosition(const Rigidbody2D& rb, const Vector2& target) {
    if (rb.bodyIndex_ < 0) return;
    BodyRecord& r = bodies_[static_cast<std::size_t>(rb.bodyIndex_)];
    // Listed when the first of the two requests arrives, so a body asked to both move and turn is
    // entered once.
    if (!r.hasMove && !r.hasTurn) moved_.push_back(rb.bodyIndex_);
    r.hasMove = true;
    r.moveX = target.x;
    r.moveY = target.y;
}

void PhysicsWorld::MoveRotation(const Rigidbody2D& rb, float degrees) {
    if (rb.bodyIndex_ < 0) return;
    BodyRecord& r = bodies_[static_cast<std::size_t>(rb.bodyIndex_)];
    if (!r.hasMove && !r.hasTurn) moved_.push_back(rb.bodyIndex_);
    r.hasTurn = true;
    r.turnTarget = degrees * Mathf::Deg2Rad;
}

void PhysicsWorld::AddForce(const Rigidbody2D& rb, const Vector2& force, ForceMode2D mode) {
    if (b2Body* b = LiveBody(rb)) Push(b, force, mode);
}

// Box2D adds up forces until the next step, while an impulse changes the velocity immediately. The
// `true` wakes the body; both calls ignore bodies that are not dynamic.
void PhysicsWorld::Push(b2Body* b, const Vector2& force, ForceMode2D mode) {
    if (mode == ForceMode2D::Impulse)
        b->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        b->ApplyForceToCenter(ToB2(force), true);
}

void PhysicsWorld::AddTorque(const Rigidbody2D& rb, float torque, ForceMode2D mode) {
    b2Body* b = LiveBody(rb);
    if (!b) return;
    if (mode == ForceMode2D::Impulse)
        b->ApplyAngularImpulse(torque, true);
    else
        b->ApplyTorque(torque, true);
}

// Remembers the pose at which transform and body agree. It must follow every write that sets one
// from the other, or PushPose would take that write for a move made by the game.
void PhysicsWorld::NoteSynced(BodyRecord& r, const Transform* t) {
    Vector3 p = t->position();
    r.syncedX = p.x;
    r.syncedY = p.y;
    r.syncedRotation = WorldRotation(t);
}

// Places the body where the game has moved its transform. With a synced x of 3 and a transform
// still at 3 nothing happens, and the body keeps its exact simulated pose; at 5 the body is put at
// 5.
void PhysicsWorld::PushPose(BodyRecord& r, const Transform* t) {
    Vector3 p = t->position();
    Quaternion q = WorldRotation(t);
    // Only x, y and the turn matter: the game moves z (drawing depth) all the time.
    if (p.x == r.syncedX && p.y == r.syncedY && SameRotation(q, r.syncedRotation)) return;
    r.body->SetTransform(b2Vec2(p.x, p.y), q.eulerAngles().z * Mathf::Deg2Rad);
    r.syncedX = p.x;
    r.syncedY = p.y;
    r.syncedRotation = q;
}

// ---- colliders ----

void PhysicsWorld::AddCollider(Collider2D& c) {
    // Registers the collider without building a shape; the dirty mark makes the next Sync do that,
    // whether it comes from a step or a query.
    if (c.colliderIndex_ >= 0) return;
    int index;
    if (!freeColliders_.empty()) {
        index = freeColliders_.back();
        freeColliders_.pop_back();
    } else {
        index = static_cast<int>(colliders_.size());
        colliders_.emplace_back();
    }
    ColliderRecord& r = colliders_[static_cast<std::size_t>(index)];
    r = ColliderRecord{};
    r.live = true;
    r.id = c.id();
    r.order = c.creationOrder();
    r.dirty = true;
    AddLiveCollider(index);
    c.colliderIndex_ = index;
    structureDirty_ = true;
}

// The list stays sorted by record index, so Sync and CollectTriggerPairs visit colliders in a
// repeatable order whatever the order of removals.
void PhysicsWorld::AddLiveCollider(int index) {
    liveColliders_.insert(std::lower_bound(liveColliders_.begin(), liveColliders_.end(), index), index);
}

void PhysicsWorld::DropLiveCollider(int index) {
    auto at = std::lower_bound(liveColliders_.begin(), liveColliders_.end(), index);
    // An index that is not listed is ignored rather than erasing its neighbour.
    if (at != liveColliders_.end() && *at == index) liveColliders_.erase(at);
}

// The fixture goes first, while the record still holds the id and order from which the listener
// notes the end of its contacts. Resetting the record earlier would lose the exit events.
void PhysicsWorld::RemoveCollider(Collider2D& c) {
    int index = c.colliderIndex_;
    if (index < 0) return;
    ColliderRecord& r = colliders_[static_cast<std::size_t>(index)];
    DestroyFixture(r);
    // A collider without a Rigidbody2D has a static body of its own, which nothing else uses.
    if (r.ownStatic >= 0) DestroyBody(r.ownStatic);
    colliders_[static_cast<std::size_t>(index)] = ColliderRecord{};
    freeColliders_.push_back(index);
    DropLiveCollider(index);
    c.colliderIndex_ = -1;
}

bool PhysicsWorld::ColliderContains(const Collider2D& c, const Vector2& p) {
    // Comes before the index is used, so that a collider switched on since the last step already
    // has its fixture.
    Sync(false);
    if (c.colliderIndex_ < 0) return false;
    const ColliderRecord& r = colliders_[static_cast<std::size_t>(c.colliderIndex_)];
    if (!r.fixture || !r.fixture->GetBody()->IsEnabled()) return false;
    return r.fixture->TestPoint(ToB2(p));
}

// Expresses the collider's shape in the frame of its body, which Box2D knows with position and
// rotation but without scale. `bodyT` must be the collider's own transform or one of its parents.
PhysicsWorld::BuiltShape PhysicsWorld::ShapeInBody(const Collider2D& c, const Transform* bodyT) const {
    ColliderShape2D s = c.Shape();
    const Transform* t = c.transform();
    // The offset is carried up the local transforms to the body's object, never through world
    // positions, so the result does not drift as the body moves.
    Vector3 p(s.offset.x, s.offset.y, 0.0f);
    Quaternion q = Quaternion::identity;
    // For a child at local (3, 0) with scale 2 and offset (1, 0), one pass gives (2, 0) + (3, 0) =
    // (5, 0). When the collider sits on the body's object the loop does not run and the offset
    // stays as it is.
    for (const Transform* u = t; u && u != bodyT; u = u->parent()) {
        p = u->localRotation() * Vector3::Scale(u->localScale(), p) + u->localPosition();
        q = u->localRotation() * q;
    }
    Vector3 bodyScale = bodyT->lossyScale();
    Vector3 scale = t->lossyScale();
    BuiltShape b;
    b.kind = s.kind;
    // The walk stops below the body's object, so that object's scale is still missing; a body
    // scaled by 2 moves a centre at 5 to 10. A negative scale mirrors the centre, while the sizes
    // below use absolute values.
    b.cx = p.x * bodyScale.x;
    b.cy = p.y * bodyScale.y;
    b.angle = t == bodyT ? 0.0f : q.eulerAngles().z * Mathf::Deg2Rad;
    if (s.kind == ColliderShape2D::Kind::Circle) {
        // Box2D has no ellipses, so the larger scale wins: radius 0.5 under a scale of (2, 3)
        // becomes 1.5.
        b.radius = std::max(0.0f, s.radius * std::max(std::fabs(scale.x), std::fabs(scale.y)));
    } else {
        b.hx = std::max(kMinHalfExtent, std::fabs(s.size.x * scale.x) * 0.5f);
        b.hy = std::max(kMinHalfExtent, std::fabs(s.size.y * scale.y) * 0.5f);
    }
    b.trigger = c.isTrigger;
    return b;
}

// Gives one collider its place in the world: finds the body it belongs to, then builds, rebuilds
// or adjusts its fixture. A second run with nothing changed leaves Box2D untouched, which matters
// because a full Sync calls it for every live collider.
void PhysicsWorld::SyncCollider(int index, bool full) {
    Collider2D* c = ResolveCollider(colliders_[static_cast<std::size_t>(index)].id);
    if (!c) return;
    // The nearest body in the world on the object or a parent takes the collider.
    Rigidbody2D* rb = nullptr;
    // A Rigidbody2D that is not in the world does not count, so the search goes on past it to the
    // parents.
    for (const Transform* t = c->transform(); t && !rb; t = t->parent())
        if (auto* candidate = t->gameObject()->GetComponent<Rigidbody2D>(); candidate && candidate->bodyIndex_ >= 0)
            rb = candidate;
    int want;
    if (rb) {
        // The collider was static until now. Its own body is released, and its fixture goes before
        // it.
        if (int own = colliders_[static_cast<std::size_t>(index)].ownStatic; own >= 0) {
            DestroyFixture(colliders_[static_cast<std::size_t>(index)]);
            DestroyBody(own);
            colliders_[static_cast<std::size_t>(index)].ownStatic = -1;
        }
        want = rb->bodyIndex_;
    } else {
        int own = colliders_[static_cast<std::size_t>(index)].ownStatic;
        if (own < 0) {
            own = NewBodyRecord();
            const Transform* t = c->transform();
            Vector3 p = t->position();
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position.Set(p.x, p.y);
            def.angle = t->eulerAngles().z * Mathf::Deg2Rad;
            def.userData.pointer = UserData(own);
            BodyRecord& body = bodies_[static_cast<std::size_t>(own)];
            body.body = world_->CreateBody(&def);
            NoteSynced(body, t);
            colliders_[static_cast<std::size_t>(index)].ownStatic = own;
        } else if (full) {
            PushPose(bodies_[static_cast<std::size_t>(own)], c->transform());
        }
        want = own;
    }

    ColliderRecord& r = colliders_[static_cast<std::size_t>(index)];
    // The collider has changed bodies. A fixture cannot move between Box2D bodies, so it is built
    // again below.
    if (r.fixture && r.bodyIndex != want) DestroyFixture(r);
    const Transform* bodyT = rb ? rb->transform() : c->transform();
    BuiltShape shape = ShapeInBody(*c, bodyT);
    // Kept to 0..31 because the layer selects a mask and a bit in it; 33 would be taken as 1.
    int layer = c->gameObject()->layer & 31;
    // A Box2D fixture's geometry and trigger state are part of the built shape, so any difference
    // there means a new one. This ends the old contacts, hence the comparison first.
    if (!r.fixture || !(shape == r.built)) {
        DestroyFixture(r);
        BodyRecord& body = bodies_[static_cast<std::size_t>(want)];
        b2FixtureDef def;
        b2PolygonShape box;
        b2CircleShape circle;
        if (shape.kind == ColliderShape2D::Kind::Circle) {
            circle.m_p.Set(shape.cx, shape.cy);
            circle.m_radius = shape.radius;
            def.shape = &circle;
        } else {
            box.SetAsBox(shape.hx, shape.hy, b2Vec2(shape.cx, shape.cy), shape.angle);
            def.shape = &box;
        }
        def.density = 1.0f;
        def.friction = c->sharedMaterial.friction;
        def.restitution = c->sharedMaterial.bounciness;
        def.isSensor = shape.trigger;
        def.userData.pointer = UserData(index);
        // The filter reads the layer from the record as the fixture enters the broad phase.
        r.layer = layer;
        r.matrixVersion = matrixVersion_;
        r.fixture = body.body->CreateFixture(&def);
        r.bodyIndex = want;
        r.built = shape;
        r.material = c->sharedMaterial;
        MarkMassDirty(body);
    } else if (!(r.material == c->sharedMaterial)) {
        // In place: rebuilding the fixture would end and begin its contacts again.
        r.material = c->sharedMaterial;
        r.fixture->SetFriction(r.material.friction);
        r.fixture->SetRestitution(r.material.bounciness);
    }
    // Refilter makes Box2D check the existing contacts again and look for new pairs. A fixture
    // just built already has both values and skips it. The record is updated first, since
    // ShouldCollide reads the layer there.
    if (layer != r.layer || r.matrixVersion != matrixVersion_) {
        r.layer = layer;
        r.matrixVersion = matrixVersion_;
        r.fixture->Refilter();
    }
    r.dirty = false;
}

// Carries scene changes into Box2D: bodies first, then colliders, then masses, because a collider
// needs its body and a mass needs all its shapes. `full` also pushes moved transforms and revisits
// every collider; without it, poses stay where the last step left them.
void PhysicsWorld::Sync(bool full) {
    // Box2D allows no structural changes during a step.
    if (world_->IsLocked()) return;
    if (full && ownersLostSeen_ != ownersLost_) {
        // Components always leave through OnDisable; a record whose component is gone anyway
        // is dropped rather than left in the world. A component can only be gone while its
        // record stands if it died in a world, which its destructor counts.
        ownersLostSeen_ = ownersLost_;
        // A copy, because DropLiveCollider erases from the list being walked.
        const std::vector<int> live = liveColliders_;
        for (int i : live) {
            ColliderRecord& r = colliders_[static_cast<std::size_t>(i)];
            if (!r.live || ResolveCollider(r.id)) continue;
            DestroyFixture(r);
            if (r.ownStatic >= 0) DestroyBody(r.ownStatic);
            colliders_[static_cast<std::size_t>(i)] = ColliderRecord{};
            freeColliders_.push_back(i);
            DropLiveCollider(i);
        }
        for (std::size_t i = 0; i < bodies_.size(); ++i)
            if (bodies_[i].live && !bodies_[i].owner.IsNull() && !ResolveBody(bodies_[i].owner)) {
                DestroyBody(static_cast<int>(i));
                topologyDirty_ = true;
            }
    }
    for (auto& r : bodies_) {
        if (!r.live || r.owner.IsNull()) continue;
        Rigidbody2D* rb = ResolveBody(r.owner);
        if (!rb) continue;
        if (!rb->KindApplied()) ApplySettings(*rb);
        ApplyStepSettings(*rb);
        if (full) {
            // The starting pose is read after this, so a move made by the game is not mistaken for
            // one made by the step.
            PushPose(r, rb->transform());
            // The pose before the step, to see whether the step moved the body. Nothing from
            // here to the step moves a body but a pending move, which ApplyMoves notes again.
            const b2Vec2& p = r.body->GetPosition();
            r.preX = p.x;
            r.preY = p.y;
            r.preAngle = r.body->GetAngle();
        }
    }
    // A body added or removed can change the owner of colliders that are not dirty themselves, so
    // everything is checked. Otherwise the dirty marks are enough.
    bool all = full || topologyDirty_;
    if (all || structureDirty_) {
        // SyncCollider may add body records but never collider records.
        for (int i : liveColliders_)
            if (all || colliders_[static_cast<std::size_t>(i)].dirty) SyncCollider(i, full);
    }
    if (massPending_) {
        // Cleared before the loop; each body's own flag tells whether it is due, since an access
        // through LiveBody may have applied its mass already.
        massPending_ = false;
        for (auto& r : bodies_) {
            if (!r.live || r.owner.IsNull()) continue;
            if (Rigidbody2D* rb = ResolveBody(r.owner); rb && rb->applied_.massDirty) ApplyMass(*rb);
        }
    }
    structureDirty_ = false;
    topologyDirty_ = false;
}

// ---- step ----

void PhysicsWorld::ApplyMoves(float h) {
    // The records given a move, in record order; a record freed since has none pending.
    std::sort(moved_.begin(), moved_.end());
    // A record freed and used again can be listed twice, and the sorting has put such repeats side
    // by side.
    moved_.erase(std::unique(moved_.begin(), moved_.end()), moved_.end());
    for (int index : moved_) {
        BodyRecord& r = bodies_[static_cast<std::size_t>(index)];
        if (!r.live || r.owner.IsNull()) continue;
        b2Body* b = r.body;
        if (r.hasMove || r.hasTurn) {
            b2Vec2 p = b->GetPosition();
            float angle = b->GetAngle();
            if (b->GetType() == b2_kinematicBody && h > 0.0f) {
                // A kinematic body sweeps to the target this step, pushing what is in the way;
                // its own velocity comes back afterwards.
                r.restoreVelocity = true;
                r.savedVx = b->GetLinearVelocity().x;
                r.savedVy = b->GetLinearVelocity().y;
                r.savedW = b->GetAngularVelocity();
                // The velocity that covers the distance in exactly one step: from x = 1 to 1.5
                // with h = 0.02 it is 25 units per second.
                if (r.hasMove) b->SetLinearVelocity(b2Vec2((r.moveX - p.x) / h, (r.moveY - p.y) / h));
                if (r.hasTurn) b->SetAngularVelocity((r.turnTarget - angle) / h);
            } else {
                b->SetTransform(r.hasMove ? b2Vec2(r.moveX, r.moveY) : p, r.hasTurn ? r.turnTarget : angle);
                // The starting pose below becomes the target itself, so WriteBack might see no
                // movement; this makes it update the transform all the same.
                r.forceWriteBack = true;
            }
            r.hasMove = r.hasTurn = false;
            r.preX = b->GetPosition().x;
            r.preY = b->GetPosition().y;
            r.preAngle = b->GetAngle();
        }
    }
    moved_.clear();
}

// Copies the poses the step changed to the transforms. Bodies that stayed put are skipped, which
// spares their transforms a round trip through angles and rounding.
void PhysicsWorld::WriteBack() {
    for (auto& r : bodies_) {
        if (!r.live || r.owner.IsNull()) continue;
        b2Body* b = r.body;
        // Comes before the check for movement, because a body whose move had nowhere to go must
        // get its own velocity back as well.
        if (r.restoreVelocity) {
            b->SetLinearVelocity(b2Vec2(r.savedVx, r.savedVy));
            b->SetAngularVelocity(r.savedW);
            r.restoreVelocity = false;
        }
        const b2Vec2& p = b->GetPosition();
        float angle = b->GetAngle();
        bool moved = p.x != r.preX || p.y != r.preY;
        bool turned = angle != r.preAngle;
        if (!moved && !turned && !r.forceWriteBack) continue;
        Rigidbody2D* rb = ResolveBody(r.owner);
        if (!rb) continue;
        Transform* t = rb->transform();
        Vector3 current = t->position();
        if (moved || r.forceWriteBack) t->SetPosition(Vector3(p.x, p.y, current.z));
        if ((turned || r.forceWriteBack) && !b->IsFixedRotation()) {
            Vector3 e = t->eulerAngles();
            t->SetRotation(Quaternion::Euler(e.x, e.y, angle * Mathf::Rad2Deg));
        }
        r.forceWriteBack = false;
        // The transform now matches the body, so the next Sync will not push this pose back in.
        NoteSynced(r, t);
    }
}

// Events come last, once bodies and transforms agree and the world is no longer locked, so
// handlers can read final poses and change bodies freely.
void PhysicsWorld::Step(float h) {
    Sync(true);
    ApplyMoves(h);
    world_->Step(h, Physics2D::velocityIterations, Physics2D::positionIterations);
    WriteBack();
    DeliverEvents();
}

// ---- contacts ----

PairKey PhysicsWorld::KeyOf(const b2Fixture* a, const b2Fixture* b, bool& swapped) const {
    const ColliderRecord& ra = colliders_[static_cast<std::size_t>(RecordIndex(a))];
    const ColliderRecord& rb = colliders_[static_cast<std::size_t>(RecordIndex(b))];
    // The collider created first leads the key, whichever fixture Box2D calls A. Both orders of
    // the same two fixtures therefore give one key, and `swapped` tells the caller to turn its
    // vectors round.
    swapped = rb.order < ra.order;
    const ColliderRecord& first = swapped ? rb : ra;
    const ColliderRecord& second = swapped ? ra : rb;
    return PairKey{first.id, second.id, first.order, second.order};
}

bool PhysicsWorld::ShouldCollide(const b2Fixture* a, const b2Fixture* b) const {
    // Trigger overlaps are found by their own pass after the step.
    if (a->IsSensor() || b->IsSensor()) return false;
    // Uses the layers stored by the last Sync, so a changed layer counts from the moment
    // SyncCollider stores it and refilters.
    return LayersCollide(colliders_[static_cast<std::size_t>(RecordIndex(a))].layer,
                         colliders_[static_cast<std::size_t>(RecordIndex(b))].layer);
}

// Fills `out` with the trigger pairs that overlap now, sorted and without repeats, as the set
// operations in DeliverEvents require. Each trigger queries the broad phase with its own box, then
// tests the candidates exactly.
void PhysicsWorld::CollectTriggerPairs(std::vector<PairKey>& out) {
    // Box2D only pairs shapes when one body is dynamic; the engine's triggers also meet
    // kinematic bodies and static colliders, so they are tested here, exactly (no skin).
    FixtureCollector collector;
    for (int li : liveColliders_) {
        const std::size_t i = static_cast<std::size_t>(li);
        const ColliderRecord& r = colliders_[i];
        if (!r.live || !r.fixture || !r.fixture->IsSensor()) continue;
        const b2Body* body = r.fixture->GetBody();
        if (!body->IsEnabled()) continue;
        b2AABB box;
        r.fixture->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        collector.found.clear();
        world_->QueryAABB(&collector, box);
        b2PolygonShape scratch;
        const b2Shape* shape = ExactShape(r.fixture, scratch);
        for (b2Fixture* f : collector.found) {
            if (f == r.fixture) continue;
            const b2Body* other = f->GetBody();
            // Shapes on the same body move together and do not trigger one another.
            if (other == body) continue;
            if (body->GetType() == b2_staticBody && other->GetType() == b2_staticBody) continue;
            int j = RecordIndex(f);
            // With triggers in records 2 and 5, the pair is added while visiting 2 and skipped
            // while visiting 5. A plain collider makes no query of its own, so it is taken
            // whatever its index.
            if (f->IsSensor() && j < static_cast<int>(i)) continue;  // found from j's side
            if (!LayersCollide(r.layer, colliders_[static_cast<std::size_t>(j)].layer)) continue;
            if (!ExactOverlap(*shape, body->GetTransform(), f)) continue;
            bool swapped = false;
            out.push_back(KeyOf(r.fixture, f, swapped));
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// Works out every event before sending any. Comparing this step's pairs with those kept from the
// last one sorts them into enters, stays and exits; handlers run at the end, when the lists are
// complete.
void PhysicsWorld::DeliverEvents() {
    // Collisions: replay the notes of this step (and of fixtures removed since the last one)
    // onto the touching set, remembering how each pair stood before. Each note touches only
    // its own pair, so the notes are replayed pair by pair (in pair order, each pair's in the
    // order noted). The lists are the world's, kept from step to step.
    std::vector<ContactNote>& notes = stepNotes_;
    notes.clear();
    // Takes the notes over and leaves an empty list behind, so contacts ended by a handler below
    // are noted for the next step.
    notes.swap(notes_);
    // Stable, because an end followed by a begin means something else than a begin followed by an
    // end, and the sort compares keys alone.
    std::stable_sort(notes.begin(), notes.end(), [](const ContactNote& a, const ContactNote& b) { return a.key < b.key; });
    std::vector<PairChange>& changes = changes_;
    changes.clear();
    for (const ContactNote& n : notes) {
        auto it = collisionPairs_.find(n.key);
        // Opened at a pair's first note, before that note alters the set, so `before` says whether
        // the pair was touching after the previous step.
        if (changes.empty() || changes.back().key < n.key) changes.push_back({n.key, it != collisionPairs_.end(), false, {}});
        PairChange& change = changes.back();
        if (n.begin) {
            if (it == collisionPairs_.end()) collisionPairs_.emplace(n.key, n.info);
            if (!change.before && !change.entered) {
                change.entered = true;
                change.info = n.info;
            }
        } else if (it != collisionPairs_.end()) {
            // The entry is about to be erased, so its last known contact is saved for the exit.
            if (change.before) change.info = it->second;
            collisionPairs_.erase(it);
        }
    }
    // Stays report where the contact is now.
    for (b2Contact* c = world_->GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
        bool swapped = false;
        PairKey key = KeyOf(c->GetFixtureA(), c->GetFixtureB(), swapped);
        // Refreshes pairs already in the set and adds none. A pair that entered this step is
        // updated too, but its enter event keeps the values from the moment it began.
        if (auto it = collisionPairs_.find(key); it != collisionPairs_.end())
            it->second = ContactRecorder::Info(c, swapped);
    }

    std::vector<PendingEvent>& enters = enters_;
    std::vector<PendingEvent>& stays = stays_;
    std::vector<PendingEvent>& exits = exits_;
    enters.clear();
    stays.clear();
    exits.clear();
    // A pair that began and ended within the step gets both an enter and an exit. One that was
    // touching, parted and met again gets neither and counts as a stay.
    for (const PairChange& change : changes) {
        bool after = collisionPairs_.count(change.key) != 0;
        if (!change.before && (after || change.entered))
            enters.push_back({ContactEvent::CollisionEnter, change.key, change.info});
        if (!after && (change.before || change.entered))
            exits.push_back({ContactEvent::CollisionExit, change.key, change.info});
    }
    for (auto& [key, info] : collisionPairs_) {
        auto it = std::lower_bound(changes.begin(), changes.end(), key,
                                   [](const PairChange& c, const PairKey& k) { return c.key < k; });
        // Stays go to pairs without any note and to those that were touching before; a pair that
        // entered in this step waits until the next.
        if (it == changes.end() || key < it->key || it->before) stays.push_back({ContactEvent::CollisionStay, key, info});
    }

    std::vector<PairKey>& triggers = triggers_;
    triggers.clear();
    CollectTriggerPairs(triggers);
    std::vector<PairKey>& triggerEnters = triggerEnters_;
    std::vector<PairKey>& triggerStays = triggerStays_;
    std::vector<PairKey>& triggerExits = triggerExits_;
    triggerEnters.clear();
    triggerStays.clear();
    triggerExits.clear();
    // Both lists are sorted and free of repeats. With A and B kept from last time and B and C
    // found now, C enters, B stays and A exits.
    std::set_difference(triggers.begin(), triggers.end(), triggerPairs_.begin(), triggerPairs_.end(),
                        std::back_inserter(triggerEnters));
    std::set_intersection(triggers.begin(), triggers.end(), triggerPairs_.begin(), triggerPairs_.end(),
                          std::back_inserter(triggerStays));
    std::set_difference(triggerPairs_.begin(), triggerPairs_.end(), triggers.begin(), triggers.end(),
                        std::back_inserter(triggerExits));
    // The new set becomes the one to compare with next time, before a handler can run.
    triggerPairs_.swap(triggers);

    // Game code runs from here on; it may create, switch or destroy bodies and colliders.
    for (auto& e : enters) ContactDispatch::Deliver(e.kind, e.key, e.info);
    for (auto& e : stays) ContactDispatch::Deliver(e.kind, e.key, e.info);
    for (auto& e : exits) ContactDispatch::Deliver(e.kind, e.key, e.info);
    const ContactInfo none;
    for (auto& k : triggerEnters) ContactDispatch::Deliver(ContactEvent::TriggerEnter, k, none);
    for (auto& k : triggerStays) ContactDispatch::Deliver(ContactEvent::TriggerStay, k, none);
    for (auto& k : triggerExits) ContactDispatch::Deliver(ContactEvent::TriggerExit, k, none);
}

// ---- settings ----

void PhysicsWorld::SetGravity(const Vector2& g) {
    gravity_ = g;
    world_->SetGravity(ToB2(g));
}

// Changes both layers' masks, so the test gives the same answer whichever layer is asked: ignoring
// 8 and 9 clears bit 9 in the mask of 8 and bit 8 in the mask of 9.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    CONTRACT_ASSERT(a >= 0 && a < 32 && b >= 0 && b < 32, "physics layers are 0..31");
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    auto set = [ignore](std::uint32_t& mask, int layer) {
        if (ignore)
            mask &= ~(1u << layer);
        else
            mask |= 1u << layer;
    };
    set(collisionMask_[static_cast<std::size_t>(a)], b);
    set(collisionMask_[static_cast<std::size_t>(b)], a);
    // Records carry the version they were last filtered under, so the next full Sync refilters
    // every fixture with an older one.
    ++matrixVersion_;
}

// ---- queries ----

bool PhysicsWorld::PassesQuery(const b2Fixture* f, int layerMask, Collider2D*& out) const {
    const ColliderRecord& r = colliders_[static_cast<std::size_t>(RecordIndex(f))];
    if (f->IsSensor() && !queriesHitTriggers) return false;
    Collider2D* c = ResolveCollider(r.id);
    if (!c || c->IsDestroying()) return false;
    // Read from the object itself, not from the record, so a layer changed since the last step
    // already counts for queries.
    int layer = c->gameObject()->layer & 31;
    if (!((static_cast<std::uint32_t>(layerMask) >> layer) & 1u)) return false;
    out = c;
    return true;
}

namespace {
// Repeats of a collider end up side by side because they share a creation order, which is what
// lets unique remove them.
void SortByCreation(std::vector<Collider2D*>& found) {
    std::sort(found.begin(), found.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->creationOrder() < b->creationOrder(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
}
}  // namespace

std::vector<Collider2D*> PhysicsWorld::OverlapShape(const b2Shape& shape, int layerMask) {
    Sync(false);
    // The query shape is built in world coordinates already, so it needs no placement.
    b2Transform identity;
    identity.SetIdentity();
    b2AABB box;
    shape.ComputeAABB(&box, identity, 0);
    FixtureCollector collector;
    world_->QueryAABB(&collector, box);
    std::vector<Collider2D*> out;
    for (b2Fixture* f : collector.found) {
        Collider2D* c = nullptr;
        // The cheap filter goes first; the exact test then drops fixtures whose boxes met but
        // whose shapes do not.
        if (PassesQuery(f, layerMask, c) && ExactOverlap(shape, identity, f)) out.push_back(c);
    }
    SortByCreation(out);
    return out;
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircle(const Vector2& center, float radius, int layerMask) {
    // Written this way round, the test turns away NaN along with negative radii. A radius of 0 is
    // allowed.
    if (!(radius >= 0.0f)) return {};
    b2CircleShape circle;
    circle.m_p = ToB2(center);
    circle.m_radius = radius;
    return OverlapShape(circle, layerMask);
}

std::vector<Collider2D*> PhysicsWorld::OverlapBox(const Vector2& center, const Vector2& size, float angle,
                                                  int layerMask) {
    float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    // Without any extent the box is a point and is tested as one. With a single side missing it
    // becomes a thin bar: size (4, 0) gives half sizes 2 and 0.0005.
    if (hx <= 0.0f && hy <= 0.0f) return OverlapPoint(center, layerMask);
    b2PolygonShape box;
    box.SetAsBox(std::max(hx, kMinHalfExtent), std::max(hy, kMinHalfExtent), ToB2(center), angle * Mathf::Deg2Rad);
    return OverlapShape(box, layerMask);
}

std::vector<Collider2D*> PhysicsWorld::OverlapPoint(const Vector2& p, int layerMask) {
    Sync(false);
    b2AABB box;
    box.lowerBound = ToB2(p);
    // A box of no size still finds candidates, as tree boxes that contain the point overlap it.
    box.upperBound = ToB2(p);
    FixtureCollector collector;
    world_->QueryAABB(&collector, box);
    std::vector<Collider2D*> out;
    for (b2Fixture* f : collector.found) {
        Collider2D* c = nullptr;
        if (PassesQuery(f, layerMask, c) && f->TestPoint(ToB2(p))) out.push_back(c);
    }
    SortByCreation(out);
    return out;
}

namespace {
// Box2D reports hits in the order its tree is walked, not by distance, so RaycastAll sorts them
// afterwards.
class RayCollector final : public b2RayCastCallback {
public:
    struct Hit {
        b2Fixture* fixture;
        b2Vec2 point, normal;
        float fraction;
    };
    std::vector<Hit> hits;
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        hits.push_back({fixture, point, normal, fraction});
        return 1.0f;  // keep going: every hit is collected, then sorted
    }
};
}  // namespace

// Returns at most one hit for each collider, nearest first and by creation order at equal
// distance. A zero direction and a negative or NaN distance give an empty list.
std::vector<RaycastHit2D> PhysicsWorld::RaycastAll(const Vector2& origin, const Vector2& direction, float distance,
                                                   int layerMask) {
    std::vector<RaycastHit2D> out;
    Vector2 dir = direction.normalized();
    if (dir == Vector2::zero || !(distance >= 0.0f)) return out;
    Sync(false);
    // Fractions refer to the capped length: an infinite ray that hits after 25 units has the
    // fraction 0.00025, and multiplying by 100000 gives the distance back.
    float length = std::min(distance, kMaxRayDistance);
    auto add = [&](b2Fixture* f, const Vector2& point, const Vector2& normal, float fraction) {
        Collider2D* c = nullptr;
        if (!PassesQuery(f, layerMask, c)) return;
        for (auto& hit : out)
            if (hit.collider == c) {
                // A hit at fraction 0 from a start inside the collider cannot be replaced, because
                // the comparison is strict.
                if (fraction < hit.fraction) hit = {c, point, normal, fraction * length, fraction};
                return;
            }
        out.push_back({c, point, normal, fraction * length, fraction});
    };
    // Box2D's ray cast reports no hit on a shape that contains the starting point, so those are
    // found by a point test and added at distance 0.
    if (queriesStartInColliders) {
        b2AABB box;
        box.lowerBound = ToB2(origin);
        box.upperBound = ToB2(origin);
        FixtureCollector collector;
        world_->QueryAABB(&collector, box);
        for (b2Fixture* f : collector.found)
            if (f->TestPoint(ToB2(origin))) add(f, origin, -dir, 0.0f);
    }
    // Box2D cannot cast a ray without length, so a distance of 0 reports just the colliders around
    // the origin.
    if (length > 0.0f) {
        RayCollector rays;
        world_->RayCast(&rays, ToB2(origin), ToB2(origin + dir * length));
        for (auto& h : rays.hits) add(h.fixture, FromB2(h.point), FromB2(h.normal), h.fraction);
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.collider->creationOrder() < b.collider->creationOrder();
    });
    return out;
}

}  // namespace platform::detail
