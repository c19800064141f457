// The preference file as found on disk: any bytes. Opening, writing one key and flushing must
// never crash, and never lose what the store could not read: either the file was set aside
// whole, byte for byte, or every entry of it is still in the new file (readable ones with the
// same typed value, unreadable ones exactly as they were).
#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "tests/fuzz/FuzzSupport.h"

using platform::JsonMember;
using platform::JsonValue;
using platform::PreferenceStore;

namespace {

const std::string kTouched = "fuzz.touched";

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    const std::filesystem::path folder = fuzz::ScratchFolder() / "prefs";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string input(fuzz::AsText(data, size));
    std::ofstream(folder / PreferenceStore::kFileName, std::ios::binary) << input;

    // What the store reads, key by key, before it writes anything.
    struct Seen {
        std::string key;
        JsonValue original;
        bool readable;
        std::int32_t i;
        float f;
        std::string text;
    };
    std::vector<Seen> seen;
    std::optional<JsonValue> doc = platform::Json::ParseQuiet(input);
    {
        PreferenceStore store(folder);
        const bool whole = store.Open();
        if (whole) {
            FUZZ_CHECK(doc && doc->IsObject() && doc->Get("values").IsObject(), input);
            for (const JsonMember& m : doc->Get("values").Members()) {
                Seen s{m.name, m.value, store.HasKey(m.name), 0, 0.0f, {}};
                if (s.readable) {
                    s.i = store.GetInt(m.name);
                    s.f = store.GetFloat(m.name);
                    s.text = store.GetString(m.name);
                }
                seen.push_back(std::move(s));
            }
        }
        store.SetInt(kTouched, 1);
        store.Flush();
    }

    // Set aside whole: the copy is the input, byte for byte.
    int asides = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("prefs.json.corrupt-", 0) == 0) {
            FUZZ_CHECK(ReadFile(e.path()) == input, "the file set aside differs from the file found");
            ++asides;
        }
    }
    if (asides > 0) return 0;

    const std::string written = ReadFile(folder / PreferenceStore::kFileName);
    std::optional<JsonValue> after = platform::Json::ParseQuiet(written);
    FUZZ_CHECK(after && after->IsObject(), written);
    const JsonValue& values = after->Get("values");
    PreferenceStore reopened(folder);
    FUZZ_CHECK(reopened.Open(), written);
    FUZZ_CHECK(reopened.GetInt(kTouched) == 1, written);
    for (const Seen& s : seen) {
        if (s.key == kTouched) {
            // Written over by this run: an unreadable old entry must have been moved aside.
            if (s.readable) continue;
            bool kept = false;
            for (const JsonMember& m : values.Members())
                kept = kept || (m.name.rfind(kTouched + ".damaged-", 0) == 0 && m.value == s.original);
            FUZZ_CHECK(kept, written);
        } else if (s.readable) {
            FUZZ_CHECK(reopened.HasKey(s.key), s.key);
            FUZZ_CHECK(reopened.GetInt(s.key) == s.i, s.key);
            FUZZ_CHECK(std::bit_cast<std::uint32_t>(reopened.GetFloat(s.key)) == std::bit_cast<std::uint32_t>(s.f),
                       s.key);
            FUZZ_CHECK(reopened.GetString(s.key) == s.text, s.key);
        } else {
            const JsonValue* kept = values.Find(s.key);
            FUZZ_CHECK(kept && *kept == s.original, s.key + " in " + written);
        }
    }
    // Members besides the entries are kept too.
    for (const JsonMember& m : doc->Members()) {
        if (m.name == "version" || m.name == "values") continue;
        const JsonValue* kept = after->Find(m.name);
        FUZZ_CHECK(kept && *kept == m.value, m.name);
    }
    return 0;
}
