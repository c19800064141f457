// A unit or level template: any text. Reading it and making a copy with every game component
// registered never crashes; the copy is destroyed again.
#include <cstdint>

#include "frontend/GameScenes.h"
#include "platform/json/Json.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    static const bool registered = [] {
        RegisterGameComponents(platform::ComponentRegistry::Global());
        return true;
    }();
    (void)registered;
    std::optional<platform::JsonValue> doc = platform::Json::ParseQuiet(fuzz::AsText(data, size));
    if (!doc) return 0;
    const platform::Template source("Units/Fuzz", std::move(*doc));
    if (platform::GameObject* copy = platform::Resources::Instantiate(&source))
        platform::Object::DestroyImmediate(copy);
    return 0;
}
