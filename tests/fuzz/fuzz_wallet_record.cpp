// The stored wallet record (both copies alike): any text. Loading it and saving must never
// crash, and never lose what could not be read: either the text is kept whole under
// "items_damaged", or every member of it is in the saved record with its value.
#include <cstdint>

#include "economy/SecurePrefs.h"
#include "economy/ShopData.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "tests/fuzz/FuzzSupport.h"

using platform::JsonMember;
using platform::JsonValue;
using platform::Prefs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fuzz::InstallScratchStore("wallet", true);
    const std::string input(fuzz::AsText(data, size));
    Prefs::DeleteAll();
    ProtectedPlayerPrefs::SetString(ShopData::kItemsKey, input);
    ShopData::ResetForTests();
    ShopData::Load();
    ShopData::Save();

    if (Prefs::HasKey("items_damaged")) {
        FUZZ_CHECK(Prefs::GetString("items_damaged") == input, input);
        return 0;
    }
    if (input.empty()) return 0;  // no record: a fresh wallet
    std::optional<JsonValue> doc = platform::Json::ParseQuiet(input);
    FUZZ_CHECK(doc && doc->IsObject(), input);
    std::optional<JsonValue> saved = platform::Json::ParseQuiet(ProtectedPlayerPrefs::GetString(ShopData::kItemsKey));
    FUZZ_CHECK(saved && saved->IsObject(), input);
    for (const JsonMember& m : doc->Members()) {
        const JsonValue* now = saved->Find(m.name);
        FUZZ_CHECK(now != nullptr, m.name + " lost from " + input);
        if (m.name == "inventory") {
            for (const JsonMember& item : m.value.Members()) {
                const JsonValue* kept = now->Find(item.name);
                FUZZ_CHECK(kept && *kept == item.value, "inventory " + item.name + " of " + input);
            }
        } else {
            FUZZ_CHECK(*now == m.value, m.name + " of " + input);
        }
    }
    return 0;
}
