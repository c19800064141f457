// A slot's stored campaign record: any text. Loading it, reading the upgrades as a battle does
// and saving must never crash, and never lose what could not be read: either the text is kept
// whole under "campaign0_damaged", or every member of it is in the saved record with its value
// (numbers as the record reads them: whole, times in whole seconds).
#include <cmath>
#include <cstdint>

#include "modes/classic/CampaignData.h"
#include "platform/json/Json.h"
#include "platform/prefs/Prefs.h"
#include "tests/fuzz/FuzzSupport.h"

using platform::JsonMember;
using platform::JsonValue;
using platform::Prefs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Setup();
    fuzz::InstallScratchStore("campaign");
    const std::string input(fuzz::AsText(data, size));
    Prefs::DeleteAll();
    Prefs::SetString("campaign0", input);
    Prefs::Save();
    CampaignData::ResetForTests();
    CampaignData::Load();
    CampaignData::GetUpgradeLevel(CampaignData::U_MINER_BAG);
    CampaignData::GetSaveSlotProgress(0);
    CampaignData::Save();

    if (Prefs::HasKey("campaign0_damaged")) {
        FUZZ_CHECK(Prefs::GetString("campaign0_damaged") == input, input);
        return 0;
    }
    std::optional<JsonValue> doc = platform::Json::ParseQuiet(input);
    FUZZ_CHECK(doc && doc->IsObject(), input);
    std::optional<JsonValue> saved = platform::Json::ParseQuiet(Prefs::GetString("campaign0"));
    FUZZ_CHECK(saved && saved->IsObject(), input);
    const JsonValue* level = doc->Find("level");
    const bool finishedLevel = level && std::trunc(level->AsDouble()) >= CampaignData::maxLevel;
    for (const JsonMember& m : doc->Members()) {
        const JsonValue* now = saved->Find(m.name);
        FUZZ_CHECK(now != nullptr, m.name + " lost from " + input);
        if (m.name == "upgrades") {
            for (const JsonMember& u : m.value.Members()) {
                const JsonValue* kept = now->Find(u.name);
                FUZZ_CHECK(kept && kept->AsDouble() == std::trunc(u.value.AsDouble()), "upgrade " + u.name + " of " + input);
            }
        } else if (m.name == "time" || m.name == "totalTime") {
            const double whole = static_cast<double>(static_cast<float>(std::trunc(m.value.AsDouble())));
            FUZZ_CHECK(now->AsDouble() == whole, m.name + " of " + input);
        } else if (m.value.IsBool()) {
            if (m.name == "isCampaignFinished" && !finishedLevel) continue;  // never finished below the last level
            FUZZ_CHECK(now->IsBool() && now->AsBool() == m.value.AsBool(), m.name + " of " + input);
        } else {
            FUZZ_CHECK(now->AsDouble() == std::trunc(m.value.AsDouble()), m.name + " of " + input);
        }
    }
    return 0;
}
