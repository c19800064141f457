// Label markup: any text. Parsing never crashes; the spans hold exactly the characters that are
// not markup; escaped text parses to itself in one plain span and shows as typed.
#include <cstdint>
#include <string>

#include "platform/ui/RichText.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::string_view text = fuzz::AsText(data, size);
    std::string shown;
    for (const platform::TextSpan& span : platform::ParseRichText(text)) {
        FUZZ_CHECK(!span.text.empty(), text);
        FUZZ_CHECK(span.size >= 0 && span.size <= 999, text);
        shown += span.text;
    }
    FUZZ_CHECK(shown.size() <= text.size(), text);
    FUZZ_CHECK(shown == platform::StripRichText(text), text);

    const std::string escaped = platform::EscapeRichText(text);
    const auto spans = platform::ParseRichText(escaped);
    FUZZ_CHECK(escaped.empty() || (spans.size() == 1 && spans[0].text == escaped && !spans[0].bold &&
                                   !spans[0].italic && !spans[0].color && spans[0].size == 0),
               text);
    FUZZ_CHECK(platform::EscapeRichText(escaped) == escaped, text);
    return 0;
}
