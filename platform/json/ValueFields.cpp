/*
 * Passes each component of a vector or colour to the visitor by reference, so one list of names
 * serves both writing and reading.
 */
#include "platform/json/Fields.h"
#include "platform/math/Math.h"

namespace platform {

void VisitFields(FieldVisitor& v, Vector2& value) {
    v.Field("x", value.x);
    v.Field("y", value.y);
}

void VisitFields(FieldVisitor& v, Vector3& value) {
    v.Field("x", value.x);
    v.Field("y", value.y);
    v.Field("z", value.z);
}

void VisitFields(FieldVisitor& v, Color& value) {
    v.Field("r", value.r);
    v.Field("g", value.g);
    v.Field("b", value.b);
    v.Field("a", value.a);
}

}  // namespace platform
