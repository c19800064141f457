#pragma once
// 2D physics: bodies (Rigidbody2D), box and circle colliders, triggers and contacts, layer
// filtering and world queries, simulated by Box2D behind this header.
//
// Timing. The world steps in the engine's physics phase, right after each physics step's
// FixedUpdates, with the fixed step (0.02 s), 8 velocity and 3 position iterations. Before each
// step every body whose transform moved is placed there and the settings of every body and
// collider are applied; after it the bodies' positions (x, y) and rotations go back to their
// transforms (z, the game's drawing depth, is kept). Queries between steps see the shapes where
// the last step left them (call Physics2D::SyncTransforms to see transform moves earlier), but
// colliders switched on since are included at once.
//
// Events. While the world steps nothing but recording happens; after the step the touching
// pairs are compared with the previous step's and every component on the objects of both
// colliders (and of the body the collider belongs to, when that is a parent) that derives from
// PhysicsCallbacks, enabled or not, gets in this order: collision enters, stays, exits, then
// trigger enters, stays, exits; within each kind pairs go in creation order, the collider made
// first hearing first. A pair is a trigger pair when either collider is a trigger; triggers report
// overlap with any collider except between two static shapes, collisions need a dynamic body.
// Stay events come on every later step of a touching pair. A pair whose collider has died or is
// being destroyed is skipped; an inactive object receives nothing. Switching a collider off
// ends its pairs (the exit arrives after the next step).
//
// Layers. A shape's layer is its game object's `layer` (0..31). Collisions and triggers between
// two layers can be switched off with Physics2D::IgnoreLayerCollision; queries filter by a layer
// mask instead.
//
// Pointers returned by queries and passed to callbacks are valid for the current frame only.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/physics2d/Bounds.h"

class b2Body;

namespace platform {

class Collider2D;
class ComponentRegistry;
class Rigidbody2D;
namespace detail {
class PhysicsWorld;
class ContactDispatch;
}  // namespace detail

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };

// A physics body. Its settings are plain fields (read from templates): changes take effect at
// the next physics step, query, or call on the body, whichever comes first. Live state
// (velocity, position) goes through the accessors and acts on the simulated body at once.
// While the object is inactive the body leaves the world; it comes back with the velocity it
// had (resetting it is the game's business).
class Rigidbody2D final : public Component {
public:
    ~Rigidbody2D() override;
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    // False takes the body and its colliders out of the world (no contacts, no queries).
    bool simulated = true;
    // Kilograms; the colliders' shapes only place the centre of mass. At least 0.0001.
    float mass = 1.0f;
    // Linear damping: each step v *= 1 / (1 + h * drag).
    float drag = 0.0f;
    // Angular damping, the same way.
    float angularDrag = 0.05f;
    // Multiplies the world gravity for this body.
    float gravityScale = 1.0f;
    bool freezeRotation = false;
    // Continuous detection keeps a fast body from tunnelling through other dynamic bodies.
    CollisionDetectionMode2D collisionDetectionMode = CollisionDetectionMode2D::Discrete;

    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    // Kinematic when true, dynamic when false.
    void SetIsKinematic(bool kinematic);

    // World units per second; zero for a static body. Read inline: while the body is in the
    // world and its kind (type, simulated, fixed rotation, mass) is as last applied, this is
    // the simulated body's own velocity, read where the body keeps it.
    Vector2 velocity() const {
        if (applied_.vx && KindApplied()) return Vector2(*applied_.vx, *applied_.vy);
        return VelocityApplyingKind();
    }
    void SetVelocity(const Vector2& velocity);
    // Degrees per second, counter-clockwise positive.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    // The body's position; moves the body and its transform at once (z kept).
    Vector2 position() const;
    void SetPosition(const Vector2& position);
    // Degrees about z; turns the body and its transform at once.
    float rotation() const;
    void SetRotation(float degrees);
    // Moves (turns) the body there during the next step: a kinematic body sweeps there with the
    // velocity that takes it there, pushing dynamic bodies; others are placed there.
    void MovePosition(const Vector2& position);
    void MoveRotation(float degrees);

    // Force: newtons, integrated over the next step (v += F / m * h). Impulse: changes the
    // velocity at once by J / m. Only dynamic bodies are pushed.
    void AddForce(const Vector2& force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    std::string TypeName() const override { return "Rigidbody2D"; }
    void VisitFields(FieldVisitor& v) override;
    void VisitState(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class detail::PhysicsWorld;
    // Whether the settings that change the body's kind are all as last applied to the
    // simulated body (then applying them would change nothing).
    bool KindApplied() const {
        return static_cast<int>(bodyType) == applied_.type && simulated == applied_.enabled &&
               freezeRotation == applied_.fixedRotation &&
               (bodyType != RigidbodyType2D::Dynamic || (!applied_.massDirty && mass == applied_.mass));
    }
    Vector2 VelocityApplyingKind() const;

    int bodyIndex_ = -1;  // the world's record while the body is in the world
    // While the body is in the world: the simulated body and the settings last applied to it,
    // kept beside the settings themselves so that a read of the body touches only the
    // component and the body.
    struct Applied {
        b2Body* body = nullptr;
        // Where the simulated body keeps its linear velocity (x and y), while there is one.
        const float* vx = nullptr;
        const float* vy = nullptr;
        int type = -1;
        bool enabled = true;
        bool fixedRotation = false;
        bool massDirty = true;  // the shapes or the kind changed: the mass is applied again
        bool bullet = false;
        float mass = -1.0f;
        float drag = 0.0f, angularDrag = 0.0f, gravityScale = 1.0f;
    };
    mutable Applied applied_;
    // Velocity kept while the body is out of the world.
    Vector2 velocity_;
    float angularVelocity_ = 0.0f;
};

// A collider's own shape in its object's space, before the transform's scale.
struct ColliderShape2D {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    Vector2 offset;
    Vector2 size;         // box
    float radius = 0.0f;  // circle
};

// How a collider's surface meets others: Coulomb friction and bounciness (restitution, 0 keeps
// none of the speed along the normal, 1 all of it). Two touching shapes combine as Box2D does:
// the square root of the product of the frictions, the larger bounciness.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0.0f;
    bool operator==(const PhysicsMaterial2D&) const = default;
};

// The base of the shapes. A collider belongs to the nearest Rigidbody2D on its object or a
// parent; without one it is static. Its switch is the component's `enabled` (SetEnabled),
// cheap to flip every frame; switching on or off reaches the world at once, while changes to
// the shape fields (offset, size, radius, isTrigger) and to the object's layer reach it at the
// next physics step.
class Collider2D : public Component {
public:
    bool isTrigger = false;
    // Centre of the shape in the object's space (scaled with the transform).
    Vector2 offset;
    // Reaches the world at the next physics step; contacts under way keep the values they began
    // with, new ones take the new values.
    PhysicsMaterial2D sharedMaterial;

    // The body this collider moves with, or null when it is static.
    Rigidbody2D* attachedRigidbody() const;
    // World box around the shape, from the object's current transform (also while switched off).
    Bounds bounds() const;
    // Whether the point (world) lies inside the shape; false while switched off.
    bool OverlapPoint(const Vector2& point) const;

    virtual ColliderShape2D Shape() const = 0;
    void VisitFields(FieldVisitor& v) override;

    ~Collider2D() override;

protected:
    Collider2D() = default;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class detail::PhysicsWorld;
    int colliderIndex_ = -1;  // the world's record while the collider is switched on
};

class BoxCollider2D final : public Collider2D {
public:
    // Full width and height in the object's space.
    Vector2 size{1.0f, 1.0f};

    ColliderShape2D Shape() const override;
    std::string TypeName() const override { return "BoxCollider2D"; }
    void VisitFields(FieldVisitor& v) override;
};

class CircleCollider2D final : public Collider2D {
public:
    // Scaled by the larger of the transform's x and y scale.
    float radius = 0.5f;

    ColliderShape2D Shape() const override;
    std::string TypeName() const override { return "CircleCollider2D"; }
    void VisitFields(FieldVisitor& v) override;
};

struct ContactPoint2D {
    Vector2 point;
    // Points from the other collider towards this one (the way this object is pushed).
    Vector2 normal;
};

// One contact as seen from the receiving object: `collider` is the other object's, as the
// engine names them.
struct Collision2D {
    Collider2D* collider = nullptr;        // the other collider
    Collider2D* otherCollider = nullptr;   // this object's collider
    Rigidbody2D* rigidbody = nullptr;      // the other collider's body (null when static)
    Rigidbody2D* otherRigidbody = nullptr; // this collider's body
    // Velocity of the other body relative to this one when the contact began (or at this step
    // for stays).
    Vector2 relativeVelocity;
    int contactCount = 0;
    std::array<ContactPoint2D, 2> contacts{};

    GameObject* gameObject() const;  // the other object
    Transform* transform() const;
    ContactPoint2D GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

// Mix-in of the contact hooks: a component that inherits it (besides Component) receives the
// events of its object's colliders. Hooks are empty by default.
class PhysicsCallbacks {
public:
    virtual ~PhysicsCallbacks() = default;

protected:
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

private:
    friend class detail::ContactDispatch;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;    // surface normal at the hit; minus the direction for a ray that starts inside
    float distance = 0.0f;
    float fraction = 0.0f;  // distance / the ray's length (lengths are capped at 100000)

    Rigidbody2D* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
    explicit operator bool() const { return collider != nullptr; }
};

// The world's settings and queries. Settings belong to the running engine (a fresh engine
// starts from the defaults). Query results are ordered: overlaps by collider creation order,
// rays by distance.
class Physics2D {
public:
    Physics2D() = delete;

    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    // The default mask of queries: every layer but "Ignore Raycast" (2).
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int velocityIterations = 8;
    static constexpr int positionIterations = 3;

    // Default (0, -9.81).
    static Vector2 gravity();
    static void SetGravity(const Vector2& gravity);
    // Whether queries report triggers (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // Whether a ray that starts inside a collider reports it (default true).
    static bool queriesStartInColliders();
    static void SetQueriesStartInColliders(bool hit);

    // Layers 0..31. Both directions at once.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Bit i set when `layer` collides with layer i.
    static int GetLayerCollisionMask(int layer);

    static Collider2D* OverlapPoint(const Vector2& point, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(const Vector2& point, int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapCircle(const Vector2& point, float radius, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(const Vector2& point, float radius,
                                                     int layerMask = DefaultRaycastLayers);
    // `size` is the full size, `angle` in degrees.
    static Collider2D* OverlapBox(const Vector2& point, const Vector2& size, float angle,
                                  int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapBoxAll(const Vector2& point, const Vector2& size, float angle,
                                                  int layerMask = DefaultRaycastLayers);
    // The nearest hit along the ray (a zero direction hits nothing).
    static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction, float distance = Mathf::Infinity,
                                int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit2D> RaycastAll(const Vector2& origin, const Vector2& direction,
                                                float distance = Mathf::Infinity,
                                                int layerMask = DefaultRaycastLayers);

    // Places every body and collider where its transform is now.
    static void SyncTransforms();
};

// Registers Rigidbody2D, BoxCollider2D and CircleCollider2D by those names.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace platform
