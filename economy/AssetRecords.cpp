#include "economy/AssetRecords.h"

#include "platform/json/Json.h"
#include "platform/object/Component.h"
#include "platform/resources/Resources.h"

bool ReadTemplateComponent(const platform::Template& source, std::string_view type, platform::Component& into) {
    const platform::JsonValue* components = source.data().Find("components");
    if (!components || !components->IsArray()) return false;
    for (const platform::JsonValue& c : components->Elements()) {
        if (c.Get("type").StringRef() != type) continue;
        const platform::JsonValue* fields = c.Find("fields");
        if (fields && fields->IsObject()) {
            platform::JsonReader reader(*fields);
            into.VisitFields(reader);
        }
        return true;
    }
    return false;
}
