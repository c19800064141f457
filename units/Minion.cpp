/*
 * Gives the summoned soldier a drag computed by the shared CasterDrag.
 */
#include "units/Minion.h"

#include "platform/physics2d/Physics2D.h"
#include "units/Casters.h"

void Minion::UpdateDrag() {
    if (platform::Rigidbody2D* body = rigidbody2d.get()) body->drag = CasterDrag(*this, false, 1.0f);
}
