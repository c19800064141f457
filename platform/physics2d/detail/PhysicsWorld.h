#pragma once
// The physics world of one engine: the Box2D world, the records that tie its bodies and
// fixtures to components (by ObjectId and record index, never by pointer), the settings, the
// step and the queries. Components reach it through Find/Get; all of it runs on the main thread.
//
// Box2D user data holds record indices + 1: a body's is its BodyRecord, a fixture's its
// ColliderRecord; the records hold the components' ObjectIds.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/handles/Ref.h"
#include "platform/math/Math.h"
#include "platform/physics2d/Physics2D.h"

class b2Body;
class b2Fixture;
class b2Shape;
class b2World;

namespace platform::detail {

class ContactRecorder;
enum class ContactEvent;

// The two colliders of a contact, in creation order (`first` was created first); events are
// delivered in this order, the same in every run.
struct PairKey {
    ObjectId first, second;
    std::uint64_t firstOrder = 0, secondOrder = 0;
    friend bool operator<(const PairKey& a, const PairKey& b) {
        if (a.firstOrder != b.firstOrder) return a.firstOrder < b.firstOrder;
        return a.secondOrder < b.secondOrder;
    }
    friend bool operator==(const PairKey& a, const PairKey& b) { return a.first == b.first && a.second == b.second; }
};

// Contact data of a collision pair; the normal points from `first` to `second`.
struct ContactInfo {
    Vector2 normal;
    std::array<Vector2, 2> points{};
    int pointCount = 0;
    Vector2 relativeVelocity;  // second's velocity minus first's
};

// What the contact listener notes while the world steps (or while a fixture is removed).
struct ContactNote {
    PairKey key;
    bool begin = false;
    ContactInfo info;
};

class PhysicsWorld final : public EngineService {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world; Find does not create one.
    static PhysicsWorld* Find();
    static PhysicsWorld* Get();

    void OnPhase(EnginePhase phase) override;

    // One physics step of h seconds: apply, step, write back, deliver events.
    void Step(float h);

    // Brings the world up to date with the components. Full (before a step): every body and
    // collider, with the poses of moved transforms. Otherwise (before a query): body settings
    // and the colliders switched on or off since.
    void Sync(bool full);

    // Bodies. The accessors act on the simulated body with the component's settings applied.
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    Vector2 Velocity(const Rigidbody2D& rb);
    void SetVelocity(const Rigidbody2D& rb, const Vector2& v);
    float AngularVelocity(const Rigidbody2D& rb);  // degrees per second
    void SetAngularVelocity(const Rigidbody2D& rb, float degreesPerSecond);
    Vector2 Position(const Rigidbody2D& rb);
    float Rotation(const Rigidbody2D& rb);  // degrees
    // Places the body, then its transform (z kept).
    void SetPose(const Rigidbody2D& rb, const Vector2& position, float degrees);
    void MovePosition(const Rigidbody2D& rb, const Vector2& target);
    void MoveRotation(const Rigidbody2D& rb, float degrees);
    void AddForce(const Rigidbody2D& rb, const Vector2& force, ForceMode2D mode);
    // AddForce on a body whose settings are applied.
    static void Push(b2Body* body, const Vector2& force, ForceMode2D mode);
    void AddTorque(const Rigidbody2D& rb, float torque, ForceMode2D mode);

    // Colliders.
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    // Whether the collider's simulated shape holds the world point.
    bool ColliderContains(const Collider2D& c, const Vector2& p);

    // Settings.
    Vector2 gravity() const { return gravity_; }
    void SetGravity(const Vector2& g);
    bool queriesHitTriggers = true;
    bool queriesStartInColliders = true;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool LayersCollide(int a, int b) const { return (collisionMask_[a & 31] >> (b & 31)) & 1u; }
    std::uint32_t CollisionMask(int layer) const { return collisionMask_[layer & 31]; }

    // Queries, in collider creation order (rays by distance).
    std::vector<Collider2D*> OverlapCircle(const Vector2& center, float radius, int layerMask);
    // Full size, angle in degrees.
    std::vector<Collider2D*> OverlapBox(const Vector2& center, const Vector2& size, float angle, int layerMask);
    std::vector<Collider2D*> OverlapPoint(const Vector2& p, int layerMask);
    std::vector<RaycastHit2D> RaycastAll(const Vector2& origin, const Vector2& direction, float distance,
                                         int layerMask);

    // A body or collider component died while still in a world (its OnDisable never came): the
    // next full sync looks for records whose component is gone. Counted for every world.
    static void NoteOwnerLost() { ++ownersLost_; }

    // Called by Box2D while it works (contact listener and filter).
    void Note(const ContactNote& note) { notes_.push_back(note); }
    bool ShouldCollide(const b2Fixture* a, const b2Fixture* b) const;
    // The pair of two fixtures; `swapped` tells that b's collider comes first.
    PairKey KeyOf(const b2Fixture* a, const b2Fixture* b, bool& swapped) const;

private:
    struct BodyRecord {
        bool live = false;
        ObjectId owner;       // the Rigidbody2D, or null for a static collider's own body
        b2Body* body = nullptr;
        // The transform's pose when last synchronised (compared exactly).
        float syncedX = 0, syncedY = 0;
        Quaternion syncedRotation;
        // The body's pose before the step, to see whether the step moved it.
        float preX = 0, preY = 0, preAngle = 0;
        // Pending MovePosition / MoveRotation.
        bool hasMove = false, hasTurn = false;
        float moveX = 0, moveY = 0, turnTarget = 0;  // turn in radians
        bool restoreVelocity = false, forceWriteBack = false;
        float savedVx = 0, savedVy = 0, savedW = 0;
    };
    // The shape of a fixture in its body's frame.
    struct BuiltShape {
        ColliderShape2D::Kind kind = ColliderShape2D::Kind::Box;
        float cx = 0, cy = 0, hx = 0, hy = 0, angle = 0, radius = 0;
        bool trigger = false;
        bool operator==(const BuiltShape&) const = default;
    };
    struct ColliderRecord {
        bool live = false;
        ObjectId id;
        std::uint64_t order = 0;
        b2Fixture* fixture = nullptr;
        int bodyIndex = -1;  // the body record the fixture is on
        int ownStatic = -1;  // its own static body record, while no Rigidbody2D takes it
        bool dirty = true;
        int layer = 0;
        std::uint32_t matrixVersion = 0;
        BuiltShape built;
        PhysicsMaterial2D material;  // as the fixture has it
    };

    static Rigidbody2D* ResolveBody(ObjectId id);
    static Collider2D* ResolveCollider(ObjectId id);
    int NewBodyRecord();
    void FreeBodyRecord(int index);
    // Destroys the Box2D body; colliders whose fixtures were on it are marked for rebuilding.
    void DestroyBody(int index);
    void DestroyFixture(ColliderRecord& r);
    b2Body* LiveBody(const Rigidbody2D& rb);
    // What changes the body's kind (type, fixed rotation, simulated, mass): applied before
    // every use of the body. The settings last applied are kept in the component.
    static void ApplySettings(const Rigidbody2D& rb);
    // What only the world step reads (damping, gravity scale, bullet): applied by Sync, which
    // runs before every step, where they changed.
    static inline void ApplyStepSettings(const Rigidbody2D& rb);
    static void ApplyMass(const Rigidbody2D& rb);
    // The shapes on the record's body changed: its component's mass is applied again.
    void MarkMassDirty(const BodyRecord& r);
    inline void PushPose(BodyRecord& r, const Transform* t);
    inline void NoteSynced(BodyRecord& r, const Transform* t);
    void SyncCollider(int index, bool full);
    BuiltShape ShapeInBody(const Collider2D& c, const Transform* bodyTransform) const;
    void AddLiveCollider(int index);
    void DropLiveCollider(int index);
    void ApplyMoves(float h);
    void WriteBack();
    void CollectTriggerPairs(std::vector<PairKey>& out);
    void DeliverEvents();
    bool PassesQuery(const b2Fixture* f, int layerMask, Collider2D*& out) const;
    std::vector<Collider2D*> OverlapShape(const b2Shape& shape, int layerMask);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactRecorder> recorder_;
    std::vector<BodyRecord> bodies_;
    std::vector<int> freeBodies_;
    std::vector<ColliderRecord> colliders_;
    std::vector<int> freeColliders_;
    // The indices of the live collider records, ascending (so walks over it keep record order).
    std::vector<int> liveColliders_;
    // Body records given a MovePosition or MoveRotation since the last step (may repeat).
    std::vector<int> moved_;
    inline static std::uint64_t ownersLost_ = 0;
    std::uint64_t ownersLostSeen_ = 0;  // ownersLost_ when this world last looked
    bool structureDirty_ = false;  // a collider was switched on since the last sync
    bool topologyDirty_ = false;   // a body came or went: colliders may belong elsewhere
    bool massPending_ = false;     // some body's mass waits to be applied again
    Vector2 gravity_{0.0f, -9.81f};
    std::array<std::uint32_t, 32> collisionMask_;
    std::uint32_t matrixVersion_ = 0;

    std::vector<ContactNote> notes_;
    std::vector<PairKey> triggerPairs_;              // overlapping after the last step, sorted
    std::map<PairKey, ContactInfo> collisionPairs_;  // touching after the last step

    // DeliverEvents' working lists, kept so a step allocates nothing for them.
    struct PairChange {
        PairKey key;
        bool before = false;
        bool entered = false;
        ContactInfo info;
    };
    struct PendingEvent {
        ContactEvent kind;
        PairKey key;
        ContactInfo info;
    };
    std::vector<ContactNote> stepNotes_;
    std::vector<PairChange> changes_;  // by pair
    std::vector<PendingEvent> enters_, stays_, exits_;
    std::vector<PairKey> triggers_, triggerEnters_, triggerStays_, triggerExits_;
};

}  // namespace platform::detail
