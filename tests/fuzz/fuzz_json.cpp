// JSON text from anywhere (saves, templates, answers): parsing never crashes or throws, and a
// parsed document written out (compact and pretty) parses back to the same document.
#include <cstdint>

#include "platform/json/Json.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::string_view text = fuzz::AsText(data, size);
    std::optional<platform::JsonValue> doc = platform::Json::ParseQuiet(text);
    if (!doc) return 0;
    for (bool pretty : {false, true}) {
        const std::string written = platform::Json::Dump(*doc, pretty);
        std::optional<platform::JsonValue> back = platform::Json::ParseQuiet(written);
        FUZZ_CHECK(back.has_value(), written);
        FUZZ_CHECK(*back == *doc, written);
        FUZZ_CHECK(platform::Json::Dump(*back, pretty) == written, written);
    }
    return 0;
}
