/*
 * Puts body and collider components, and static queries, in front of a shared PhysicsWorld.
 * Components enter the world when enabled and leave it when disabled or destroyed. While a body's
 * index is non-negative, its velocity and pose are read from and written to the world; otherwise
 * its own fields or its transform stand in. Find and Get may both yield null, and callers then do
 * nothing or return a default.
 */
#include "platform/physics2d/Physics2D.h"

#include <cmath>

#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/detail/PhysicsWorld.h"
#include "platform/resources/Registry.h"

namespace platform {

using detail::PhysicsWorld;

// ---- Rigidbody2D ----

Rigidbody2D::~Rigidbody2D() {
    // An index still set here means the owner goes while the world has it on record. The call is
    // static and passes no pointer to the dying object.
    if (bodyIndex_ >= 0) PhysicsWorld::NoteOwnerLost();
}

// Passing false makes the body Dynamic even if it was Static. Only the field changes here; the
// world is not called.
void Rigidbody2D::SetIsKinematic(bool kinematic) {
    bodyType = kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic;
}

Vector2 Rigidbody2D::VelocityApplyingKind() const {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (w && bodyIndex_ >= 0) return w->Velocity(*this);
    // A Static body outside the world reports zero, but velocity_ keeps its value and shows again
    // once the type changes.
    return bodyType == RigidbodyType2D::Static ? Vector2::zero : velocity_;
}

void Rigidbody2D::SetVelocity(const Vector2& v) {
    PhysicsWorld* w = PhysicsWorld::Find();
    // Outside the world the value waits in the field, where the getter reads it.
    if (w && bodyIndex_ >= 0)
        w->SetVelocity(*this, v);
    else
        velocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (w && bodyIndex_ >= 0) return w->AngularVelocity(*this);
    return bodyType == RigidbodyType2D::Static ? 0.0f : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (w && bodyIndex_ >= 0)
        w->SetAngularVelocity(*this, degreesPerSecond);
    else
        angularVelocity_ = degreesPerSecond;
}

Vector2 Rigidbody2D::position() const {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (w && bodyIndex_ >= 0) return w->Position(*this);
    return transform()->position();
}

void Rigidbody2D::SetPosition(const Vector2& p) {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (w && bodyIndex_ >= 0) {
        // SetPose takes position and rotation together, so the current rotation is passed back in
        // to keep it.
        w->SetPose(*this, p, w->Rotation(*this));
        return;
    }
    // A 2D point has no z, so the current one is carried over and the object keeps its depth.
    Vector3 current = transform()->position();
    transform()->SetPosition(Vector3(p.x, p.y, current.z));
}

float Rigidbody2D::rotation() const {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (w && bodyIndex_ >= 0) return w->Rotation(*this);
    return transform()->eulerAngles().z;
}

void Rigidbody2D::SetRotation(float degrees) {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (w && bodyIndex_ >= 0) {
        w->SetPose(*this, w->Position(*this), degrees);
        return;
    }
    // Only the z angle is replaced; the x and y tilt is kept.
    Vector3 e = transform()->eulerAngles();
    transform()->SetRotation(Quaternion::Euler(e.x, e.y, degrees));
}

// Unlike SetPosition, this has no transform fallback: without a world the request is dropped.
void Rigidbody2D::MovePosition(const Vector2& p) {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->MovePosition(*this, p);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->MoveRotation(*this, degrees);
}

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
    // In the world with nothing to apply first: straight to the simulated body.
    if (applied_.body && KindApplied()) {
        PhysicsWorld::Push(applied_.body, force, mode);
        return;
    }
    // This route passes the component rather than the simulated body, so the world can deal with a
    // body not yet up to date. With no world the force is lost, not stored.
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->AddForce(*this, force, mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->AddTorque(*this, torque, mode);
}

void Rigidbody2D::VisitFields(FieldVisitor& v) {
    v.Visit("bodyType", bodyType);
    v.Visit("simulated", simulated);
    v.Visit("mass", mass);
    v.Visit("drag", drag);
    v.Visit("angularDrag", angularDrag);
    v.Visit("gravityScale", gravityScale);
    v.Visit("freezeRotation", freezeRotation);
    v.Visit("collisionDetectionMode", collisionDetectionMode);
}

// Saves the live velocities through the getters, into locals. Reading returns at once, so these
// two values are not restored here.
void Rigidbody2D::VisitState(FieldVisitor& v) {
    if (v.IsReading()) return;
    Vector2 vel = velocity();
    float spin = angularVelocity();
    v.Visit("velocity", vel);
    v.Visit("angularVelocity", spin);
}

void Rigidbody2D::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->RemoveBody(*this);
}

// A disable may have come before this, so RemoveBody has to accept a body that has already left.
void Rigidbody2D::OnDestroy() { OnDisable(); }

// ---- colliders ----

Collider2D::~Collider2D() {
    if (colliderIndex_ >= 0) PhysicsWorld::NoteOwnerLost();
}

// Starts at the collider's own object and takes the nearest enabled body upwards. Only the first
// Rigidbody2D of each object is looked at, so a disabled one sends the search on to the parent.
Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody2D>(); rb && rb->enabled()) return rb;
    return nullptr;
}

// Worked out from the transform and the shape, not from the simulation, so it also answers for a
// collider outside the world.
Bounds Collider2D::bounds() const {
    ColliderShape2D s = Shape();
    const Transform* t = transform();
    Vector3 scale = t->lossyScale();
    Vector3 center = t->TransformPoint(Vector3(s.offset.x, s.offset.y, 0.0f));
    float ex, ey;
    if (s.kind == ColliderShape2D::Kind::Circle) {
        // A circle stays a circle under uneven scale by using the larger axis: radius 0.5 with
        // scale (2, -3) gives 1.5.
        ex = ey = s.radius * Mathf::Max(std::fabs(scale.x), std::fabs(scale.y));
    } else {
        // Half sizes are projected onto the world axes after the turn about z. A 4 by 2 box has
        // halves 2 and 1; at 90 degrees ex is 1 and ey is 2. The absolute values keep mirrored
        // scales and any angle from giving negative extents.
        float hx = std::fabs(s.size.x * scale.x) * 0.5f;
        float hy = std::fabs(s.size.y * scale.y) * 0.5f;
        float angle = t->eulerAngles().z * Mathf::Deg2Rad;
        float c = std::fabs(std::cos(angle)), sn = std::fabs(std::sin(angle));
        ex = c * hx + sn * hy;
        ey = sn * hx + c * hy;
    }
    // The constructor expects the full size and halves it, hence the doubling. The depth is zero,
    // so Bounds::Contains needs a point with exactly the centre's z.
    return Bounds(center, Vector3(ex * 2.0f, ey * 2.0f, 0.0f));
}

// Asks the world, so a collider that is not in it contains no point, whatever its shape.
bool Collider2D::OverlapPoint(const Vector2& point) const {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w && colliderIndex_ >= 0 && w->ColliderContains(*this, point);
}

void Collider2D::VisitFields(FieldVisitor& v) {
    v.Visit("isTrigger", isTrigger);
    v.Visit("offset", offset);
    // The material is stored as two plain fields beside the collider's own, not as a nested
    // object.
    v.Visit("friction", sharedMaterial.friction);
    v.Visit("bounciness", sharedMaterial.bounciness);
}

void Collider2D::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->RemoveCollider(*this);
}

void Collider2D::OnDestroy() { OnDisable(); }

// Gives the size and offset unscaled, in the collider's own space; bounds() applies the transform
// afterwards.
ColliderShape2D BoxCollider2D::Shape() const {
    ColliderShape2D s;
    s.kind = ColliderShape2D::Kind::Box;
    s.offset = offset;
    s.size = size;
    return s;
}

void BoxCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    v.Visit("size", size);
}

ColliderShape2D CircleCollider2D::Shape() const {
    ColliderShape2D s;
    s.kind = ColliderShape2D::Kind::Circle;
    s.offset = offset;
    s.radius = radius;
    return s;
}

void CircleCollider2D::VisitFields(FieldVisitor& v) {
    Collider2D::VisitFields(v);
    v.Visit("radius", radius);
}

// Null when the collision carries no collider, as with transform() below.
GameObject* Collision2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }

Transform* Collision2D::transform() const { return collider ? collider->transform() : nullptr; }

// ---- Physics2D ----

namespace {
// Turns a full result list into a single answer, so the world's order decides which collider wins.
// An empty list gives null.
Collider2D* First(const std::vector<Collider2D*>& found) { return found.empty() ? nullptr : found.front(); }
}  // namespace

Vector2 Physics2D::gravity() {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->gravity() : Vector2(0.0f, -9.81f);
}

void Physics2D::SetGravity(const Vector2& g) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetGravity(g);
}

bool Physics2D::queriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::Find();
    // With no world the answer is true, the same as for queriesStartInColliders.
    return !w || w->queriesHitTriggers;
}

void Physics2D::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->queriesHitTriggers = hit;
}

bool Physics2D::queriesStartInColliders() {
    PhysicsWorld* w = PhysicsWorld::Find();
    return !w || w->queriesStartInColliders;
}

void Physics2D::SetQueriesStartInColliders(bool hit) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->queriesStartInColliders = hit;
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->IgnoreLayerCollision(layer1, layer2, ignore);
}

// Without a world no pair counts as ignored, which agrees with GetLayerCollisionMask returning
// AllLayers.
bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w && !w->LayersCollide(layer1, layer2);
}

int Physics2D::GetLayerCollisionMask(int layer) {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w ? static_cast<int>(w->CollisionMask(layer)) : AllLayers;
}

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int layerMask) { return First(OverlapPointAll(point, layerMask)); }

std::vector<Collider2D*> Physics2D::OverlapPointAll(const Vector2& point, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Get();
    return w ? w->OverlapPoint(point, layerMask) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapCircle(const Vector2& point, float radius, int layerMask) {
    return First(OverlapCircleAll(point, radius, layerMask));
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(const Vector2& point, float radius, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Get();
    return w ? w->OverlapCircle(point, radius, layerMask) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapBox(const Vector2& point, const Vector2& size, float angle, int layerMask) {
    return First(OverlapBoxAll(point, size, angle, layerMask));
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(const Vector2& point, const Vector2& size, float angle,
                                                  int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Get();
    return w ? w->OverlapBox(point, size, angle, layerMask) : std::vector<Collider2D*>{};
}

// Collects all hits and returns the front one, so it depends on the order in which the world lists
// them. A miss gives a default-constructed hit, not an error.
RaycastHit2D Physics2D::Raycast(const Vector2& origin, const Vector2& direction, float distance, int layerMask) {
    auto hits = RaycastAll(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(const Vector2& origin, const Vector2& direction, float distance,
                                                int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Get();
    return w ? w->RaycastAll(origin, direction, distance, layerMask) : std::vector<RaycastHit2D>{};
}

void Physics2D::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->Sync(true);
}

// The strings are the registry keys, separate from the C++ names, so renaming a class must leave
// its string unchanged or lookups by the old key stop matching.
void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<Rigidbody2D>("Rigidbody2D");
    registry.Register<BoxCollider2D>("BoxCollider2D");
    registry.Register<CircleCollider2D>("CircleCollider2D");
}

}  // namespace platform
