/*
 * Holds the player's profile in mineUser and mirrors the name, avatar and backend id in the
 * preferences. Awake publishes the component through ins and Start copies the stored name and
 * avatar into the record; the backend id is filled separately, by LoadData or SaveData. The
 * player's own edits are stored, announced with userDataChange and handed to BackendGM when it
 * exists. Server battle results come in through ReLoadInfo, which parses the answer, updates
 * shared settings of other classes, writes the record through SetData and raises the event last.
 */
#include "services/CoreUser.h"

#include <charconv>
#include <optional>

#include "services/ShadowTowerConfig.h"
#include "services/UpgradeConfig.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/time/DateTime.h"
#include "services/BackendGM.h"
#include "services/BtMissionConfig.h"

using platform::JsonValue;
using platform::Prefs;

namespace {

std::optional<platform::RandomSource> g_rand;

// The whole text must be one integer that fits an int: "12" gives 12, while "12a", an empty text
// or an overflow gives 0.
int ParseIndex(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

platform::RandomSource& CoreUser::Rand() {
    // Seeded once with the seconds field of the local clock.
    if (!g_rand) g_rand.emplace(platform::DateTime::Now().Second());
    return *g_rand;
}

std::string CoreUser::Name() { return Prefs::GetString(FB_DB_KEY::name); }
void CoreUser::SetName(std::string_view value) { Prefs::SetString(FB_DB_KEY::name, value); }
std::string CoreUser::FakeName() { return Prefs::GetString(FB_DB_KEY::fakeName); }
void CoreUser::SetFakeName(std::string_view value) { Prefs::SetString(FB_DB_KEY::fakeName, value); }
int CoreUser::IdIcon() { return Prefs::GetInt(FB_DB_KEY::idIcon, 0); }
void CoreUser::SetIdIcon(int value) { Prefs::SetInt(FB_DB_KEY::idIcon, value); }
std::string CoreUser::GetAuID() { return Prefs::GetString(FB_DB_KEY::auId); }

std::string CoreUser::GetName() {
    std::string name = Name();
    return name.empty() ? GetFakeName() : name;
}

std::string CoreUser::GetFakeName() {
    // Stored at once, so later calls return the same name instead of drawing a new number.
    if (FakeName().empty()) SetFakeName("ID-" + std::to_string(Rand().NextUInt() >> 1));
    return FakeName();
}

void CoreUser::Awake() {
    ins = platform::Ref<CoreUser>(this);
    mineUser = UserEntry{};
}

void CoreUser::Start() {
    mineUser.name = Name();
    mineUser.idIcon = IdIcon();
}

void CoreUser::OnDestroy() {
    // Clears ins only while it still points here; a component that woke later and took ins over
    // keeps it.
    if (ins.get() == this) ins.Reset();
}

void CoreUser::SaveData(std::string_view auId) {
    mineUser.auId = std::string(auId);
    Prefs::SetString(FB_DB_KEY::auId, auId);
    Prefs::Save();
}

void CoreUser::LoadData() { mineUser.auId = GetAuID(); }

// Unlike SaveIcon this has no test for a backend id: the name is kept locally in any case, and
// SubmitName itself refuses the upload while logged out.
void CoreUser::SaveName(std::string_view name) {
    mineUser.auId = GetAuID();
    SetName(name);
    userDataChange.Emit();
    mineUser.name = std::string(name);
    if (BackendGM* backend = BackendGM::instance()) backend->SubmitName(name);
}

void CoreUser::SaveIcon(int id) {
    // Without a backend id in the record the choice is dropped whole: not stored, not announced,
    // not uploaded.
    if (!mineUser.auId) return;
    SetIdIcon(id);
    userDataChange.Emit();
    mineUser.idIcon = IdIcon();
    if (BackendGM* backend = BackendGM::instance()) backend->SubmitAvatar(std::to_string(IdIcon()));
}

void CoreUser::PushData(int enemyDead, int gem, int dayEndless, int campNormal, int campHard, int campInsane) {
    if (!mineUser.auId) return;
    if (BackendGM* backend = BackendGM::instance())
        backend->SendLeaderboard(enemyDead, gem, dayEndless, campNormal, campHard, campInsane);
}

int CoreUser::AvatarIndex(std::string_view avatarUrl) { return ParseIndex(avatarUrl); }

// Writes the record and the store only. With no upload and no event, applying an avatar here does
// not send it back to the backend.
void CoreUser::SetIcon(std::string_view avatarUrl) {
    int index = ParseIndex(avatarUrl);
    mineUser.idIcon = index;
    SetIdIcon(index);
}

void CoreUser::ReLoadInfo(std::string_view result) {
    std::optional<JsonValue> parsed = platform::Json::Parse(result, "battle profile");
    // Text that is not a JSON object is handled as an empty one, so the steps below still run:
    // members read through intOr take their defaults, and those guarded by Find keep their present
    // values.
    JsonValue doc = parsed && parsed->IsObject() ? std::move(*parsed) : JsonValue::MakeObject();
    auto intOr = [&doc](std::string_view key, int def) {
        const JsonValue* v = doc.Find(key);
        return v ? v->AsInt(def) : def;
    };
    int elo = intOr("Elo", 0);
    int defeat = intOr("Defeat", 0);
    int victory = intOr("Victory", 0);
    int gold = intOr("Gold", 0);
    // The defaults 30 and 10 apply when the answer leaves the bonuses out; the counts above fall
    // back to 0 instead.
    int bonusGoldVictory = intOr("bonusGoldVictory", 30);
    int bonusGoldDefeat = intOr("bonusGoldDefeat", 10);
    std::string segmentId = doc.Get("segmentId").AsString();
    std::string rank = doc.Get("rank").AsString();

    struct Threshold {
        const char* key;
        int* value;
    };
    // Points straight at the static EloSupport limits, so the loop below changes them for every
    // reader. A limit the answer leaves out keeps its value, which lets a partial answer adjust
    // just one.
    const Threshold thresholds[] = {
        {"elo_NEWBIE", &EloSupport::elo_NEWBIE}, {"elo_KNIGHT", &EloSupport::elo_KNIGHT},
        {"elo_UNDEAD", &EloSupport::elo_UNDEAD}, {"elo_ELDER", &EloSupport::elo_ELDER},
        {"elo_MASTER", &EloSupport::elo_MASTER}, {"elo_KING", &EloSupport::elo_KING},
    };
    for (const Threshold& t : thresholds)
        if (const JsonValue* v = doc.Find(t.key)) *t.value = v->AsInt(*t.value);
    if (const JsonValue* v = doc.Find("bonusVictory")) bonusVictory = v->AsInt(bonusVictory);
    if (const JsonValue* v = doc.Find("subDefeat")) subDefeat = v->AsInt(subDefeat);
    if (const JsonValue* v = doc.Find("floor")) ShadowTowerConfig::floor = v->AsInt(ShadowTowerConfig::floor);
    if (const JsonValue* v = doc.Find("survival")) SurvivalConFig::survival = v->AsInt(SurvivalConFig::survival);
    // The gold is kept twice, here and in mineUser through SetData, and both must come from the
    // same answer to agree.
    UpgradeConfig::Gold = gold;
    // Runs before the missions are applied, because that step raises onChanged and its listeners
    // should find the record already updated.
    SetData(elo, bonusGoldVictory, bonusGoldDefeat, victory, defeat, gold, rank, segmentId);
    // The server's count of the PvP missions rides on every profile once the player checked in.
    if (const JsonValue* missions = doc.Find("missions")) BtMissionConfig::ApplyServerMissions(*missions);
    // Raised once the record is written, so listeners see the new Elo, results and league too.
    userDataChange.Emit();
}

void CoreUser::SetData(int elo, int bonusGoldVictory, int bonusGoldDefeat, int victory, int defeat, int gold,
                       std::string_view rank, std::string_view segmentId) {
    mineUser.segmentId = std::string(segmentId);
    mineUser.defeat = defeat;
    mineUser.elo = elo;
    mineUser.victory = victory;
    mineUser.gold = gold;
    mineUser.bonusGoldVictory = bonusGoldVictory;
    mineUser.bonusGoldDefeat = bonusGoldDefeat;
    RANK_TYPE league;
    // A rank text that Parse rejects leaves the previous league in place.
    if (RankTypeNames::Parse(rank, league)) mineUser.rannkType = league;
}

void CoreUser::ResetForTests() {
    ins.Reset();
    userDataChange.Clear();
    // Dropping the generator makes the next Rand() call seed a new one from the clock.
    g_rand.reset();
}

void RegisterCoreUserComponents(platform::ComponentRegistry& registry) { registry.Register<CoreUser>("CoreUser"); }
