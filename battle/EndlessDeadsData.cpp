/*
 * Stores and reports the progress of the two endless modes. An EndlessMode descriptor supplies the
 * key prefixes, save slot, level and menu names, and EndlessDeadsData builds its preference keys
 * from them, so the same code serves both modes without mixing their results. The stored setters
 * save at once, while a few figures about the last run and the current night live in arrays
 * indexed by the mode and are lost when the program ends. Closing a run reads its nights before
 * deleting its keys. The armory functions take their mode from the current save slot and refuse
 * when that slot is not an endless one.
 */
#include "battle/EndlessDeadsData.h"

#include <optional>

#include "battle/Game.h"
#include "battle/Level.h"
#include "battle/SceneNames.h"
#include "core/CfData.h"
#include "economy/AchievementsData.h"
#include "modes/classic/CampaignData.h"
#include "platform/engine/Engine.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Scene.h"
#include "platform/sdk/GamesService.h"
#include "services/UserData.h"

using platform::Log;
using platform::Prefs;
using A = AchievementsData::AchievementType;

namespace {

constexpr const char* kLog = "endless";
// The endless-night leaderboard of the platform games service.
constexpr std::string_view kLeaderboardId = "endless_deads_days_survived";

// The index is also the subscript into the two-element arrays below, so it must stay 0 or 1 and
// differ between the modes. The prefixes are part of the stored keys: changing one leaves existing
// progress behind under the old name.
const EndlessMode kDeads{0,
                         "EndlessDeads",
                         "endlessDeads_",
                         "EndlessDeadDiscovered_",
                         "Zizodud Uduvo/EndlessDeads",
                         "EndlessDeadsPlay",
                         true,
                         true,
                         true};
const EndlessMode kSpartas{1,
                           "EndlessSpartas",
                           "endlessSpartas_",
                           "EndlessSpartaDiscovered_",
                           "Zizodud Uduvo/EndlessSpartas",
                           "EndlessSpartasPlay",
                           false,
                           false,
                           false};

// In memory only: the nights of the run closed last, per mode; the mode closed last; the kills
// when the night being played started, per mode.
int g_daysSurvivedInLastRun[2] = {0, 0};
// Starts at a real descriptor so that LastClosedMode can return a reference before any run has
// been closed.
const EndlessMode* g_lastClosed = &kDeads;
int g_zombiesKilledBefore[2] = {0, 0};

// Reads unit kinds from a JSON list and, on request, the loss that belongs to each. For units [a,
// undefined, b] and losses [10, 20, 30] the result is a, b with 10, 30. If the losses run out
// early, healthLoss ends up shorter than the kinds, so check its size before using an index on
// both.
std::vector<UnitTypes::Type> KindsOf(const platform::JsonValue* list, const std::string& key,
                                     std::vector<float>* healthLoss, const platform::JsonValue* losses) {
    std::vector<UnitTypes::Type> kinds;
    if (!list || !list->IsArray()) return kinds;
    for (std::size_t i = 0; i < list->Size(); ++i) {
        const platform::JsonValue& e = *list->At(i);
        // Accepts whole numbers stored as floating point, such as 3.0, and rejects 3.5 instead of
        // cutting it down to another kind.
        const bool whole = e.IsInteger() || (e.IsNumber() && e.AsDouble() == static_cast<double>(e.AsInt()));
        const int value = e.IsNumber() ? e.AsInt(-1) : -1;
        if (!whole || !UnitTypes::IsDefined(value)) {
            Log::Warning(kLog, "'%s': entry %zu is no unit kind (%s); it is dropped", key.c_str(), i,
                         platform::Json::Dump(e).c_str());
            continue;
        }
        kinds.push_back(static_cast<UnitTypes::Type>(value));
        // The index is the one in the source list, not the count of kinds kept so far; otherwise a
        // dropped entry would shift later losses onto the wrong units.
        if (healthLoss && losses && losses->IsArray() && i < losses->Size())
            healthLoss->push_back(losses->At(i)->AsFloat(0.0f));
    }
    return kinds;
}

// The record under `key` as a JSON object; none when absent or empty. An unreadable text is
// logged and kept aside, so the next write cannot destroy it.
std::optional<platform::JsonValue> ReadRecord(const std::string& key) {
    if (!Prefs::HasKey(key)) return std::nullopt;
    const std::string text = Prefs::GetString(key);
    if (text.empty()) return std::nullopt;
    std::optional<platform::JsonValue> doc = platform::Json::ParseQuiet(text);
    if (!doc || !doc->IsObject()) {
        const std::string aside = Prefs::KeepAside(key + "_damaged", text);
        Log::Error(kLog, "'%s' is not a readable record; kept aside under '%s', read as empty", key.c_str(),
                   aside.c_str());
        return std::nullopt;
    }
    return doc;
}

platform::JsonValue KindList(const std::vector<UnitTypes::Type>& kinds) {
    platform::JsonValue list = platform::JsonValue::MakeArray();
    for (UnitTypes::Type k : kinds) list.Append(static_cast<int>(k));
    return list;
}

// Uses the overlay loader when one has been set in Game::endLinks and otherwise asks the engine
// directly. With neither, nothing is loaded.
void LoadThroughOverlay(const std::string& scene) {
    if (Game::endLinks.loadLevelWithOverlay) {
        Game::endLinks.loadLevelWithOverlay(scene, true);
        return;
    }
    if (platform::Engine* engine = platform::Engine::Current()) engine->scenes().LoadScene(scene);
}

}  // namespace

// ---------------------------------------------------------------- EndlessMode

int EndlessMode::slot() const { return index == 0 ? CampaignData::ENDLESS_DEADS_SAVE_SLOT : CfData::slotEndllessSparta; }

const EndlessMode& EndlessMode::Deads() { return kDeads; }
const EndlessMode& EndlessMode::Spartas() { return kSpartas; }

const EndlessMode* EndlessMode::ForSlot(int slot) {
    if (slot == kDeads.slot()) return &kDeads;
    if (slot == kSpartas.slot()) return &kSpartas;
    return nullptr;
}

const EndlessMode* EndlessMode::Current() { return ForSlot(CampaignData::saveSlotIndex); }

const EndlessMode& EndlessMode::ForBattle() {
    if (Level* level = Level::instance())
        if (const EndlessMode* m = level->GetEndlessMode()) return *m;
    if (const EndlessMode* m = Current()) return *m;
    // The last fallback lets the function return a reference in every case, so callers need no
    // null check.
    return kDeads;
}

// ---------------------------------------------------------------- the stored run

std::string EndlessDeadsData::Key(std::string_view name) const { return std::string(mode_->keyPrefix) + std::string(name); }

int EndlessDeadsData::_currentDay() const { return Prefs::GetInt(Key("currentDay"), 0); }

void EndlessDeadsData::_currentDay(int value) const {
    Prefs::SetInt(Key("currentDay"), value);
    Prefs::Save();
    // The tests are independent, not a chain of else branches: a value of 12 unlocks 1, 5 and 10,
    // so a skipped value still grants the lower ones.
    if (value >= 1) AchievementsData::Unlock(A::ENDLESS_DEAD_1_DAY);
    if (value >= 5) AchievementsData::Unlock(A::ENDLESS_DEAD_5_DAY);
    if (value >= 10) AchievementsData::Unlock(A::ENDLESS_DEAD_10_DAY);
    if (value >= 20) AchievementsData::Unlock(A::ENDLESS_DEAD_20_DAY);
}

int EndlessDeadsData::_bestDaysSurvived() const { return Prefs::GetInt(Key("bestDaysSurvived"), 0); }
void EndlessDeadsData::_bestDaysSurvived(int value) const {
    Prefs::SetInt(Key("bestDaysSurvived"), value);
    Prefs::Save();
}

int EndlessDeadsData::_zombiesKilled() const { return Prefs::GetInt(Key("zombiesKilled"), 0); }
void EndlessDeadsData::_zombiesKilled(int value) const {
    Prefs::SetInt(Key("zombiesKilled"), value);
    Prefs::Save();
}

// Unlike _zombiesKilled, this count is not deleted when a new run starts, so it adds up over runs.
int EndlessDeadsData::_totalZombiesKilled() const { return Prefs::GetInt(Key("totalZombiesKilled"), 0); }
void EndlessDeadsData::_totalZombiesKilled(int value) const {
    Prefs::SetInt(Key("totalZombiesKilled"), value);
    Prefs::Save();
    if (value >= 100) AchievementsData::Unlock(A::ENDLESS_DEAD_KILL_100);
    if (value >= 1000) AchievementsData::Unlock(A::ENDLESS_DEAD_KILL_1000);
}

// Starting a new run deletes this key, so the default is also the gold a new run begins with.
int EndlessDeadsData::_gold() const { return Prefs::GetInt(Key("gold"), kDefaultGold); }
void EndlessDeadsData::_gold(int value) const {
    Prefs::SetInt(Key("gold"), value);
    Prefs::Save();
}

float EndlessDeadsData::_statueHealthLost() const { return Prefs::GetFloat(Key("statueHealthLost"), kDefaultStatueHealthLost); }
void EndlessDeadsData::_statueHealthLost(float value) const {
    Prefs::SetFloat(Key("statueHealthLost"), value);
    Prefs::Save();
}

bool EndlessDeadsData::_hasBarricade() const {
    return Prefs::HasKey(Key("hasBarricade")) && Prefs::GetInt(Key("hasBarricade"), 0) == 1;
}
void EndlessDeadsData::_hasBarricade(bool value) const {
    Prefs::SetInt(Key("hasBarricade"), value ? 1 : 0);
    Prefs::Save();
}

// An absent or unreadable record gives two empty lists. Otherwise healthLoss[i] belongs to
// units[i] as far as healthLoss reaches.
EndlessDeadsData::Units EndlessDeadsData::_units() const {
    Units record;
    const std::string key = Key("units");
    std::optional<platform::JsonValue> doc = ReadRecord(key);
    if (!doc) return record;
    record.units = KindsOf(doc->Find("units"), key, &record.healthLoss, doc->Find("healthLoss"));
    return record;
}

// Replaces the whole record. The two lists are matched by position when read back, and their
// lengths are not compared here, so the caller must pass them in the same order.
void EndlessDeadsData::_units(const std::vector<UnitTypes::Type>& kinds, const std::vector<float>& healthLoss) const {
    platform::JsonValue doc = platform::JsonValue::MakeObject();
    doc.Set("units", KindList(kinds));
    platform::JsonValue losses = platform::JsonValue::MakeArray();
    for (float f : healthLoss) losses.Append(f);
    doc.Set("healthLoss", std::move(losses));
    const std::string text = platform::Json::Dump(doc);
    Log::Info(kLog, "%s", text.c_str());
    Prefs::SetString(Key("units"), text);
    Prefs::Save();
}

EndlessDeadsData::UnitsSeen EndlessDeadsData::_unitsSeen() const {
    const std::string key = Key("unitsSeen");
    // Although const, the first read writes an empty record to the store.
    if (!Prefs::HasKey(key)) {
        Prefs::SetString(key, R"({"units":[]})");
        Prefs::Save();
    }
    UnitsSeen seen;
    if (std::optional<platform::JsonValue> doc = ReadRecord(key)) seen.units = KindsOf(doc->Find("units"), key, nullptr, nullptr);
    return seen;
}

void EndlessDeadsData::_unitsSeen(const UnitsSeen& seen) const {
    platform::JsonValue doc = platform::JsonValue::MakeObject();
    doc.Set("units", KindList(seen.units));
    Prefs::SetString(Key("unitsSeen"), platform::Json::Dump(doc));
    Prefs::Save();
}

// Keeps the record free of duplicates and in the order of first sighting. A kind already listed
// returns before any write, so repeated sightings cost a read but no save.
void EndlessDeadsData::SeenUnit(UnitTypes::Type kind) const {
    UnitsSeen seen = _unitsSeen();
    for (UnitTypes::Type k : seen.units)
        if (k == kind) return;
    seen.units.push_back(kind);
    if (mode_->logsSeenUnits) Log::Info(kLog, "Seen unit: %s", UnitTypes::Name(kind));
    _unitsSeen(seen);
}

// The text from UnitTypes::Name is part of the stored key, so renaming a kind would make its flag
// read as undiscovered.
bool EndlessDeadsData::IsDiscovered(UnitTypes::Type kind) const {
    return Prefs::GetInt(std::string(mode_->discoveredPrefix) + UnitTypes::Name(kind), 0) == 1;
}

void EndlessDeadsData::SetDiscovered(UnitTypes::Type kind) const {
    Prefs::SetInt(std::string(mode_->discoveredPrefix) + UnitTypes::Name(kind), 1);
    Prefs::Save();
}

// Goes through both setters, so the total's kill achievements are checked on each kill; both
// counts are saved separately.
void EndlessDeadsData::CountKill() const {
    _zombiesKilled(_zombiesKilled() + 1);
    _totalZombiesKilled(_totalZombiesKilled() + 1);
}

void EndlessDeadsData::ProgressToNextDay() const {
    // Writes the key directly instead of through the _currentDay setter, so moving on a day
    // unlocks no night achievements here.
    const int next = _currentDay() + 1;
    Prefs::SetInt(Key("currentDay"), next);
    Prefs::Save();
    Log::Info(kLog, "New day: %d", next);
}

void EndlessDeadsData::SwitchToEndlessDeadsMode() const {
    Log::Info(kLog, "Switch to Zizodud Uduvo Mode");
    // The slot is selected before Load so that the mode's own record is read, and the difficulty
    // is set after Load so that the record cannot replace it. The run's own keys stay untouched.
    CampaignData::SetSaveSlot(mode_->slot());
    CampaignData::Load();
    // The slot's record may carry the difficulty of a campaign slot loaded before an older run.
    CampaignData::SetDifficulty(kEndlessDifficulty);
}

void EndlessDeadsData::Finish() const {
    // Days are stored from 0, so the night in progress is added: a stored 4 reports 5. Both modes
    // report to the same leaderboard.
    const int days = _currentDay() + 1;
    platform::GamesService::Current().ReportScore(kLeaderboardId, days, [](bool) {
        Log::Info(kLog, "Reported endless dead days survived");
    });
}

void EndlessDeadsData::StartNewEndlessDeadsCampaign() const {
    if (mode_->logsNewCampaign) Log::Info(kLog, "Starting new Zizodud Uduvo Campaign");
    const int slot = mode_->slot();
    CampaignData::SetSaveSlot(slot);
    CampaignData::Load();
    // Must be read before the keys are deleted below; afterwards the default 0 would give 1 for
    // any run. A stored 6 counts as 7 nights and replaces a best of 5.
    const int days = _currentDay() + 1;
    g_daysSurvivedInLastRun[mode_->index] = days;
    g_lastClosed = mode_;
    if (_bestDaysSurvived() < days) _bestDaysSurvived(days);
    // Deleted keys fall back to their defaults, such as 500 gold. The best nights, total kills,
    // statue health lost and a waiting barricade are not listed and carry over into the new run.
    for (const char* name : {"units", "currentDay", "gold", "zombiesKilled", "unitsSeen"}) Prefs::DeleteKey(Key(name));
    // Discovery flags use their own prefix, so the deletion above does not reach them. Only the
    // kinds in unitsToCheckFor are cleared.
    for (UnitTypes::Type kind : unitsToCheckFor())
        Prefs::SetInt(std::string(mode_->discoveredPrefix) + UnitTypes::Name(kind), 0);
    Prefs::Save();
    CampaignData::ResetSlot(slot);
    // A reset slot keeps whatever difficulty was in memory (the campaign slot loaded before):
    // the run sets its own.
    CampaignData::SetDifficulty(kEndlessDifficulty);
    CampaignData::SetLevel(12);
    // Saving comes last, after the reset, the difficulty and the level have been applied.
    CampaignData::Save();
}

int EndlessDeadsData::daysSurvivedInLastRun() const { return g_daysSurvivedInLastRun[mode_->index]; }
const EndlessMode& EndlessDeadsData::LastClosedMode() { return *g_lastClosed; }
int EndlessDeadsData::zombiesKilledBefore() const { return g_zombiesKilledBefore[mode_->index]; }
void EndlessDeadsData::SetZombiesKilledBefore(int value) const { g_zombiesKilledBefore[mode_->index] = value; }

// ---------------------------------------------------------------- the armory's rules

bool EndlessDeadsData::StartNextNightFromArmory() {
    const EndlessMode* mode = EndlessMode::Current();
    if (!mode) return false;
    // The level is chosen before the load is requested, so it is in place whenever the battle
    // scene starts.
    Game::levelToLoad = std::string(mode->levelTemplate);
    Log::Info(kLog, "the next night of %s", std::string(mode->name).c_str());
    LoadThroughOverlay(SCENE_NAME::Game);
    return true;
}

bool EndlessDeadsData::BuyBarricade() {
    const EndlessMode* mode = EndlessMode::Current();
    if (!mode) return false;
    EndlessDeadsData data(*mode);
    // The free checks come before SpendUpgradePoint, which is the last thing that can refuse, so a
    // refused purchase costs nothing.
    if (data._hasBarricade()) return false;
    if (!CampaignData::SpendUpgradePoint()) return false;
    data._hasBarricade(true);
    // The gold is added to the stored amount or its default: with no gold key yet, 500 becomes
    // 1000.
    data._gold(data._gold() + 500);
    AchievementsData::Unlock(A::ENDLESS_DEAD_BARRICADE);
    return true;
}

bool EndlessDeadsData::TakeWaitingBarricade() {
    const EndlessMode* mode = EndlessMode::Current();
    if (!mode) return false;
    EndlessDeadsData data(*mode);
    if (!data._hasBarricade()) return false;
    // Clearing the flag before reporting success makes a second call return false until another
    // barricade is bought.
    data._hasBarricade(false);
    return true;
}

// This list also decides which discovery flags a new run clears, so a kind added here gets both.
// It is built on first use and lives until the program ends, so the returned reference stays
// valid.
const std::vector<UnitTypes::Type>& EndlessDeadsData::unitsToCheckFor() {
    using T = UnitTypes::Type;
    static const std::vector<T> kinds = {T::ZOMBIE,      T::ZOMBIE_RISER,       T::ZOMBIE_THROWER,     T::ZOMBIE_RUNNER,
                                         T::ZOMBIE_TANK, T::ZOMBIE_KAI,         T::ZOMBIE_LEADER,      T::ZOMBIE_TANK_LEADER,
                                         T::ZOMBIE_TANK_SUMMON, T::ZOMBIE_RIDER};
    return kinds;
}

// Resets only the values held in memory; stored preferences keep their contents.
void EndlessDeadsData::ResetForTests() {
    g_daysSurvivedInLastRun[0] = g_daysSurvivedInLastRun[1] = 0;
    g_zombiesKilledBefore[0] = g_zombiesKilledBefore[1] = 0;
    g_lastClosed = &kDeads;
}
