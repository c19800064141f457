/*
 * Hands one recorded contact event to the hooks of the components on both sides of a pair, the
 * earlier-created collider's side first. Deliver checks the pair and runs SendTo for one side and
 * then the other; SendTo gathers the receiving objects and their components, and Call picks the
 * hook and builds the contact as that side sees it. Colliders travel as ids and are looked up
 * again before every hook, because the hook before may have destroyed them.
 */
#include "platform/physics2d/detail/ContactDispatch.h"

#include <exception>
#include <vector>

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"

namespace platform::detail {

namespace {
const char* HookName(ContactEvent e) {
    switch (e) {
        case ContactEvent::CollisionEnter: return "OnCollisionEnter2D";
        case ContactEvent::CollisionStay: return "OnCollisionStay2D";
        case ContactEvent::CollisionExit: return "OnCollisionExit2D";
        case ContactEvent::TriggerEnter: return "OnTriggerEnter2D";
        case ContactEvent::TriggerStay: return "OnTriggerStay2D";
        case ContactEvent::TriggerExit: return "OnTriggerExit2D";
    }
    return "?";
}
}  // namespace

// An id that still resolves is not enough: a collider or object already marked for destruction
// counts as gone, so no handler is given one on its way out.
Collider2D* ContactDispatch::Live(ObjectId id) {
    // Pairs hold only the ids of colliders, and an id never resolves to another object.
    auto* c = static_cast<Collider2D*>(ObjectTable::Resolve(id));
    if (!c || c->IsDestroying() || !c->gameObject() || c->gameObject()->IsDestroying()) return nullptr;
    return c;
}

// If a handler on the first side removes either collider, SendTo returns false and the second side
// hears nothing of this event.
void ContactDispatch::Deliver(ContactEvent event, const PairKey& key, const ContactInfo& info) {
    if (!Live(key.first) || !Live(key.second)) return;
    if (!SendTo(key.first, key.second, true, event, info)) return;
    SendTo(key.second, key.first, false, event, info);
}

bool ContactDispatch::SendTo(ObjectId selfId, ObjectId otherId, bool selfIsFirst, ContactEvent event,
                             const ContactInfo& info) {
    Collider2D* self = Live(selfId);
    if (!self || !Live(otherId)) return false;
    // The collider's object hears it, and so does its body's object when that is a parent.
    Ref<GameObject> receivers[2] = {Ref<GameObject>(self->gameObject()), {}};
    // With the body on the collider's own object the second slot stays empty; filling it would
    // make the components there hear the event twice.
    if (Rigidbody2D* rb = self->attachedRigidbody(); rb && rb->gameObject() != self->gameObject())
        receivers[1] = Ref<GameObject>(rb->gameObject());
    for (auto& goRef : receivers) {
        GameObject* go = goRef.get();
        // Checked for each receiver in turn, since a handler on the first object may have
        // deactivated or destroyed the second.
        if (!go || go->IsDestroying() || !go->activeInHierarchy()) continue;
        // Most objects have no receiver at all: then there is nothing to call.
        bool any = false;
        for (auto& c : go->components())
            if (ComponentCast<PhysicsCallbacks>(c.get())) {
                any = true;
                break;
            }
        if (!any) continue;
        // A handler may add or remove components, which would upset a loop over the live list. The
        // loop runs over a copy, so components added meanwhile miss this event.
        std::vector<Ref<Component>> components;
        components.reserve(go->components().size());
        for (auto& c : go->components()) components.emplace_back(c.get());
        for (auto& cRef : components) {
            Component* component = cRef.get();
            if (!component || component->IsDestroying()) continue;
            auto* receiver = ComponentCast<PhysicsCallbacks>(component);
            if (!receiver) continue;
            Collider2D* me = Live(selfId);
            Collider2D* other = Live(otherId);
            if (!me || !other) return false;
            // Leaves this object only: the body's object, if it is still active, gets its turn.
            if (!go->activeInHierarchy()) break;
            // Exceptions never cross the physics step: a throwing handler is logged and the
            // other receivers still hear the event.
            try {
                Call(*receiver, event, me, other, selfIsFirst, info);
            } catch (const std::exception& e) {
                Log::Error("physics2d", "%s of %s on '%s' threw: %s", HookName(event), component->TypeName().c_str(),
                           go->name.c_str(), e.what());
            }
        }
    }
    // The last handler may have destroyed a collider after the checks in the loop.
    return Live(selfId) && Live(otherId);
}

// Trigger hooks take just the other collider, so they return before `info` is read; Deliver's
// callers can pass an empty one.
void ContactDispatch::Call(PhysicsCallbacks& receiver, ContactEvent event, Collider2D* self, Collider2D* other,
                           bool selfIsFirst, const ContactInfo& info) {
    switch (event) {
        case ContactEvent::TriggerEnter: receiver.OnTriggerEnter2D(other); return;
        case ContactEvent::TriggerStay: receiver.OnTriggerStay2D(other); return;
        case ContactEvent::TriggerExit: receiver.OnTriggerExit2D(other); return;
        default: break;
    }
    Collision2D collision;
    collision.collider = other;
    collision.otherCollider = self;
    collision.rigidbody = other->attachedRigidbody();
    collision.otherRigidbody = self->attachedRigidbody();
    // The record's normal points from the first collider to the second; each side is given
    // the one pointing towards itself.
    Vector2 towardsSelf = selfIsFirst ? -info.normal : info.normal;
    // The record holds the second body's velocity minus the first's. With the first moving at (1,
    // 0) and the second at rest it is (-1, 0): the first side gets that as it stands, the second
    // side gets (1, 0).
    collision.relativeVelocity = selfIsFirst ? info.relativeVelocity : -info.relativeVelocity;
    // An exit has no touching points left, so its count stays 0; the relative velocity is still
    // filled in from the record.
    if (event != ContactEvent::CollisionExit) {
        collision.contactCount = info.pointCount;
        for (int i = 0; i < info.pointCount; ++i)
            collision.contacts[static_cast<std::size_t>(i)] = {info.points[static_cast<std::size_t>(i)], towardsSelf};
    }
    switch (event) {
        case ContactEvent::CollisionEnter: receiver.OnCollisionEnter2D(collision); break;
        case ContactEvent::CollisionStay: receiver.OnCollisionStay2D(collision); break;
        case ContactEvent::CollisionExit: receiver.OnCollisionExit2D(collision); break;
        default: break;
    }
}

}  // namespace platform::detail
