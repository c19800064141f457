#pragma once
// Helpers of the physics tests: a contact recorder, object builders and a fixture that runs
// whole physics steps.
#include <functional>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "tests/support/EngineFixture.h"

namespace physics_test {

using namespace platform;
using Lines = std::vector<std::string>;

// Writes every contact hook it receives as "<object>.<Hook>(<other object>)".
class ContactLog : public Component, public PhysicsCallbacks {
public:
    Lines* lines = nullptr;
    std::function<void(ContactLog&, Collider2D*)> onTriggerEnter;
    // The last collision seen (valid fields: normal, relative velocity, counts).
    Vector2 lastNormal;
    Vector2 lastRelativeVelocity;
    int lastContactCount = 0;

protected:
    void OnTriggerEnter2D(Collider2D* other) override {
        Note("TriggerEnter", other);
        if (onTriggerEnter) onTriggerEnter(*this, other);
    }
    void OnTriggerStay2D(Collider2D* other) override { Note("TriggerStay", other); }
    void OnTriggerExit2D(Collider2D* other) override { Note("TriggerExit", other); }
    void OnCollisionEnter2D(const Collision2D& c) override { Collision("CollisionEnter", c); }
    void OnCollisionStay2D(const Collision2D& c) override { Collision("CollisionStay", c); }
    void OnCollisionExit2D(const Collision2D& c) override { Collision("CollisionExit", c); }

private:
    void Collision(const char* hook, const Collision2D& c) {
        Note(hook, c.collider);
        lastContactCount = c.contactCount;
        if (c.contactCount > 0) lastNormal = c.GetContact(0).normal;
        lastRelativeVelocity = c.relativeVelocity;
    }
    void Note(const char* hook, Collider2D* other) {
        if (lines) lines->push_back(gameObject()->name + "." + hook + "(" + other->gameObject()->name + ")");
    }
};

// None: a collider without a body (static).
enum class Kind { None, Dynamic, Kinematic, Static };

class PhysicsTest : public testing_support::EngineTest {
protected:
    // Runs frames until n more physics steps have been taken (a frame of 1/60 s takes at most one).
    void Steps(int n) {
        auto target = engine().time().physicsStepCount + n;
        while (engine().time().physicsStepCount < target) Frames(1);
    }

    // An object with an optional body (gravity scale 0 unless given) and a box collider.
    GameObject* Box(const std::string& name, Vector2 position, Vector2 size, Kind kind, bool trigger = false,
                    float gravityScale = 0.0f) {
        GameObject* go = Object(name, position, kind, gravityScale);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = size;
        box->isTrigger = trigger;
        return go;
    }
    GameObject* Circle(const std::string& name, Vector2 position, float radius, Kind kind, bool trigger = false,
                       float gravityScale = 0.0f) {
        GameObject* go = Object(name, position, kind, gravityScale);
        auto* circle = go->AddComponent<CircleCollider2D>();
        circle->radius = radius;
        circle->isTrigger = trigger;
        return go;
    }
    GameObject* Object(const std::string& name, Vector2 position, Kind kind, float gravityScale = 0.0f) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(Vector3(position.x, position.y, 0.0f));
        if (kind != Kind::None) {
            auto* rb = go->AddComponent<Rigidbody2D>();
            rb->bodyType = kind == Kind::Dynamic     ? RigidbodyType2D::Dynamic
                           : kind == Kind::Kinematic ? RigidbodyType2D::Kinematic
                                                     : RigidbodyType2D::Static;
            rb->gravityScale = gravityScale;
        }
        go->AddComponent<ContactLog>()->lines = &events;
        return go;
    }

    Lines events;
};

}  // namespace physics_test
