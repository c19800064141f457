/*
 * Copies the fields of one component in a template into an object the caller owns, without
 * instantiating the template.
 */
#include "economy/AssetRecords.h"

#include "platform/json/Json.h"
#include "platform/object/Component.h"
#include "platform/resources/Resources.h"

bool ReadTemplateComponent(const platform::Template& source, std::string_view type, platform::Component& into) {
    const platform::JsonValue* component = source.FindComponent(type);
    if (!component) return false;
    const platform::JsonValue* fields = component->Find("fields");
    // A component without a "fields" object still counts as found.
    if (fields && fields->IsObject()) {
        platform::JsonReader reader(*fields);
        into.VisitFields(reader);
    }
    return true;
}
