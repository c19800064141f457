#pragma once
// Delivery of the contact events found after a physics step to the PhysicsCallbacks
// components of both colliders' objects. Colliders are resolved by ObjectId before each call,
// so a handler may switch off, deactivate or destroy anything, including the pair itself.
#include "platform/physics2d/detail/PhysicsWorld.h"

namespace platform::detail {

enum class ContactEvent { CollisionEnter, CollisionStay, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };

class ContactDispatch {
public:
    // `info` is read for collision events only.
    static void Deliver(ContactEvent event, const PairKey& key, const ContactInfo& info);

private:
    static Collider2D* Live(ObjectId id);
    // Calls the hooks on the receivers of `self` (its object and its body's object); returns
    // false once either collider is gone.
    static bool SendTo(ObjectId self, ObjectId other, bool selfIsFirst, ContactEvent event, const ContactInfo& info);
    static void Call(PhysicsCallbacks& receiver, ContactEvent event, Collider2D* self, Collider2D* other,
                     bool selfIsFirst, const ContactInfo& info);
};

}  // namespace platform::detail
