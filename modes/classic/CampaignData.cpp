#include "modes/classic/CampaignData.h"
#include "modes/classic/LevelConfig.h"

#include "core/GameType.h"
#include "core/SoundManager.h"
#include "platform/i18n/Localization.h"
#include "platform/render/Render.h"
#include "services/UserData.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"

using platform::JsonValue;
using platform::Log;
using platform::Prefs;

namespace {

constexpr const char* kLog = "campaign";

// The stored record of one slot, members in stored order. "upgrades" follows them: it is a
// table keyed by upgrade, written and read apart (see WriteRecord and Load).
struct CampaignSlotRecord {
    int level = 1;
    int difficulty = 0;
    int upgradePoints = 0;
    // Seconds. Doubles, so a float time is written as the text of its widened value.
    double time = 0;
    bool hasShownAttackTip = false;
    bool hasShownDefendTip = false;
    bool isCampaignFinished = false;
    int finishedCampaignLevelSelected = 13;
    bool isTrackingTotalPlayTime = false;
    double totalTime = 0;

    void VisitFields(platform::FieldVisitor& v) {
        v.Visit("level", level);
        v.Visit("difficulty", difficulty);
        v.Visit("upgradePoints", upgradePoints);
        v.Visit("time", time);
        v.Visit("hasShownAttackTip", hasShownAttackTip);
        v.Visit("hasShownDefendTip", hasShownDefendTip);
        v.Visit("isCampaignFinished", isCampaignFinished);
        v.Visit("finishedCampaignLevelSelected", finishedCampaignLevelSelected);
        v.Visit("isTrackingTotalPlayTime", isTrackingTotalPlayTime);
        v.Visit("totalTime", totalTime);
    }
};

constexpr std::string_view kUpgradesMember = "upgrades";

CampaignSlotRecord RecordFromState() {
    CampaignSlotRecord r;
    r.level = CampaignData::level;
    r.difficulty = CampaignData::difficulty;
    r.upgradePoints = CampaignData::upgradePoints;
    r.time = static_cast<double>(CampaignData::time);
    r.hasShownAttackTip = CampaignData::hasShownAttackTip;
    r.hasShownDefendTip = CampaignData::hasShownDefendTip;
    r.isCampaignFinished = CampaignData::isCampaignFinished;
    r.finishedCampaignLevelSelected = CampaignData::finishedCampaignLevelSelected;
    r.isTrackingTotalPlayTime = CampaignData::isTrackingTotalPlayTime;
    r.totalTime = static_cast<double>(CampaignData::totalTime);
    return r;
}

// Stored seconds are read back whole: the fraction is dropped.
float WholeSeconds(double seconds) { return static_cast<float>(std::trunc(seconds)); }

// What one stored text of a slot gave; the same text is parsed, checked and logged once.
struct CachedRecord {
    std::string text;
    std::optional<JsonValue> doc;        // nullopt: not a JSON object
    std::vector<std::string> problems;   // members that could not be read as their field
};

std::vector<std::pair<std::string, CachedRecord>>& RecordCache() {
    static std::vector<std::pair<std::string, CachedRecord>> cache;
    return cache;
}

// The members a slot's record is read from; any other is a member this build cannot read.
constexpr std::string_view kRecordMembers[] = {
    "level", "difficulty", "upgradePoints", "time", "hasShownAttackTip", "hasShownDefendTip", "isCampaignFinished",
    "finishedCampaignLevelSelected", "isTrackingTotalPlayTime", "totalTime", kUpgradesMember};

// The members of a parsed record that cannot be read as their field: wrong type, out of range,
// an upgrade level that is no 32-bit integer, or a member this build does not know.
std::vector<std::string> RecordProblems(const JsonValue& doc) {
    std::vector<std::string> problems;
    CampaignSlotRecord probe;
    platform::Json::FromValue(doc, probe, &problems);
    for (const platform::JsonMember& m : doc.Members())
        if (std::find(std::begin(kRecordMembers), std::end(kRecordMembers), m.name) == std::end(kRecordMembers))
            problems.push_back(m.name + ": not a member of the record");
    if (const JsonValue* stored = doc.Find(kUpgradesMember)) {
        if (!stored->IsObject()) {
            problems.push_back("upgrades: expected object");
        } else {
            for (const platform::JsonMember& m : stored->Members()) {
                const double d = m.value.AsDouble();
                const bool whole = m.value.IsNumber() && std::trunc(d) == d &&
                                   d >= static_cast<double>(std::numeric_limits<int>::min()) &&
                                   d <= static_cast<double>(std::numeric_limits<int>::max());
                if (!whole) problems.push_back("upgrades." + m.name + ": expected a whole number");
            }
        }
    }
    return problems;
}

// The record of a slot: null when the slot has none (quietly) or its text is not a JSON
// object. A text that is not a record, or has members that cannot be read, is kept aside whole
// (under "campaign<n>_damaged") before anything can be saved over it, and logged once. `fresh`
// tells whether this text was read for the first time (its problems are logged then only).
const CachedRecord* ReadRecord(const std::string& key, bool* fresh = nullptr) {
    if (fresh) *fresh = false;
    if (!Prefs::HasKey(key)) return nullptr;
    std::string text = Prefs::GetString(key);
    auto& cache = RecordCache();
    auto it = std::find_if(cache.begin(), cache.end(), [&](const auto& e) { return e.first == key; });
    if (it != cache.end() && it->second.text == text) return &it->second;
    if (it == cache.end()) it = cache.insert(cache.end(), {key, CachedRecord{}});
    CachedRecord& entry = it->second;
    if (fresh) *fresh = true;
    entry.doc = platform::Json::Parse(text, key);
    entry.problems.clear();
    if (entry.doc && !entry.doc->IsObject()) entry.doc.reset();
    if (entry.doc) entry.problems = RecordProblems(*entry.doc);
    if (!entry.doc || !entry.problems.empty()) {
        const std::string aside = Prefs::KeepAside(key + "_damaged", text);
        if (!entry.doc)
            Log::Error(kLog, "record '%s' is not a JSON object (%zu bytes); kept as '%s', read as a slot without a record",
                       key.c_str(), text.size(), aside.c_str());
        else
            Log::Warning(kLog, "record '%s' has members that cannot be read; the whole record is kept as '%s'",
                         key.c_str(), aside.c_str());
    }
    entry.text = std::move(text);
    return &entry;
}

const JsonValue* ReadRecordDoc(const std::string& key) {
    const CachedRecord* record = ReadRecord(key);
    return record && record->doc ? &*record->doc : nullptr;
}

struct CatalogueEntry {
    std::string_view key;
    const char* title;
    const char* description;
};

constexpr CatalogueEntry kCatalogue[] = {
    {CampaignData::U_MINER_BAG, "Miner Bag", "Miner Bag Description"},
    {CampaignData::U_MINER_PICKAXE, "Miner Pick Axe", "Miner Pickaxe Description"},
    {CampaignData::U_STATUE_INCOME, "Statue Crown", "Statue Income Description"},
    {CampaignData::U_STATUE_HEALTH, "Statue Size", "Statue Health Description"},
    {CampaignData::U_CASTLE_ARCHER, "Castle Archer", "Castle Archer Description"},
    {CampaignData::U_ZEDUVUDURI_SWORD, "Zeduvuduri Sword", "Zeduvuduri Sword Description"},
    {CampaignData::U_ZEDUVUDURI_SPEED, "Zeduvuduri Helmet", "Zeduvuduri Speed Description"},
    {CampaignData::U_PELTHAR_ARROW, "Pelthar Quiver", "Pelthar Arrow Description"},
    {CampaignData::U_VEZUZIDA_HELMET, "Vezuzida Helmet", "Vezuzida Helmet Description"},
    {CampaignData::U_VEZUZIDA_SPEAR, "Vezuzida Spear", "Vezuzida Spear Description"},
    {CampaignData::U_VEZUZIDA_SHIELD, "Vezuzida Shield", "Vezuzida Shield Description"},
    {CampaignData::U_VORAKEL_SUMMON, "Vorakel Hat", "Vorakel Summon Description"},
    {CampaignData::U_VORAKEL_STUN, "Vorakel Staff", "Vorakel Stun Description"},
    {CampaignData::U_GIANT_HEALTH, "Giant Growth", "Giant Health Description"},
    {CampaignData::U_ENDLESS_BARRICADE, "Endless Barricade Title", "Endless Barricade Description"},
};

constexpr int kDefaultUpgradeMax = 3;

// Owns the template component for the whole run. The owner is made together with its first
// component, so at exit it is destroyed before the engine's object table, which the
// component's destructor still reaches.
std::unique_ptr<CampaignData>& TemplateComponent() {
    static std::unique_ptr<CampaignData> owner(new CampaignData());
    return owner;
}

}  // namespace

void CampaignData::DifficultyModifiers::VisitFields(platform::FieldVisitor& v) {
    v.Visit("health", health);
    v.Visit("damage", damage);
    v.Visit("unitCost", unitCost);
    v.Visit("extraMiners", extraMiners);
}

void CampaignData::VisitFields(platform::FieldVisitor& v) {
    platform::Component::VisitFields(v);
    v.Visit("normalModifiers", normalModifiers);
    v.Visit("hardModifiers", hardModifiers);
    v.Visit("insaneModifiers", insaneModifiers);
    v.Visit("normalTournamentModifiers", normalTournamentModifiers);
    v.Visit("hardTournamentModifiers", hardTournamentModifiers);
    v.Visit("insaneTournamentModifiers", insaneTournamentModifiers);
}

// ---- slot and record ----

void CampaignData::SetSaveSlot(int saveSlot) {
    if (saveSlot != saveSlotIndex && links.resetMapTrail) links.resetMapTrail();
    saveSlotIndex = saveSlot;
}

std::string CampaignData::SlotKey(int saveSlot) { return std::string(kSlotKeyPrefix) + std::to_string(saveSlot); }

std::string CampaignData::GetSaveSlotFromIndex() { return SlotKey(saveSlotIndex); }

void CampaignData::InitUpgrades() {
    upgradeMaxLevels.Set(U_ZEDUVUDURI_SWORD, 4);
    upgradeDescriptions.Clear();
    for (const CatalogueEntry& e : kCatalogue) {
        upgradeTitles.Set(e.key, e.title);
        upgradeDescriptions.Set(e.key, e.description);
    }
}

// The template is read like an editor asset: its root's CampaignData entry gives the fields;
// nothing is placed in a scene. The component object lives for the whole run, so references
// to its modifier sets stay valid across reloads.
void CampaignData::LoadTemplate() {
    std::unique_ptr<CampaignData>& owner = TemplateComponent();
    if (!owner) owner.reset(new CampaignData());
    data = owner.get();
    CampaignData fresh;
    const platform::Template* source = nullptr;
    if (platform::Engine::Current() && platform::Resources::Exists(kTemplatePath))
        source = platform::Resources::Load(kTemplatePath);
    if (!source) {
        Log::Warning(kLog, "template '%.*s' not available; using the built-in difficulty modifiers",
                     static_cast<int>(kTemplatePath.size()), kTemplatePath.data());
    } else {
        const JsonValue* found = source->FindComponent("CampaignData");
        if (!found) {
            Log::Error(kLog, "template '%s' has no CampaignData component; using the built-in difficulty modifiers",
                       source->path().c_str());
        } else if (const JsonValue* fields = found->Find("fields")) {
            std::vector<std::string> problems;
            platform::Json::FromValue(*fields, fresh, &problems);
            for (const std::string& p : problems)
                Log::Warning(kLog, "template '%s': %s", source->path().c_str(), p.c_str());
        }
    }
    data->normalModifiers = fresh.normalModifiers;
    data->hardModifiers = fresh.hardModifiers;
    data->insaneModifiers = fresh.insaneModifiers;
    data->normalTournamentModifiers = fresh.normalTournamentModifiers;
    data->hardTournamentModifiers = fresh.hardTournamentModifiers;
    data->insaneTournamentModifiers = fresh.insaneTournamentModifiers;
}

void CampaignData::Load() {
    if (!isLoaded || !data) LoadTemplate();
    InitUpgrades();

    // Fields the record always replaces start from nothing; level, difficulty, the selected
    // finished level, the tracking flag and totalTime keep their in-memory values when the
    // record lacks them.
    upgradePoints = 0;
    time = 0;
    isCampaignFinished = false;
    hasShownAttackTip = false;
    hasShownDefendTip = false;
    upgrades.Clear();

    const std::string key = GetSaveSlotFromIndex();
    if (!Prefs::HasKey(key)) {
        Save();
        isLoaded = true;
        return;
    }
    bool fresh = false;
    const CachedRecord* cached = ReadRecord(key, &fresh);
    if (!cached || !cached->doc) {
        isLoaded = true;
        return;
    }
    const JsonValue* doc = &*cached->doc;
    if (fresh)
        for (const std::string& p : cached->problems)
            Log::Warning(kLog, "record '%s': %s (kept the current value)", key.c_str(), p.c_str());

    CampaignSlotRecord record = RecordFromState();
    platform::Json::FromValue(*doc, record);

    // During a battle the level being played stays (the soldiers reload the slot as they are
    // created, and the battle's win advances from the level it was started on).
    if (!CurrentLevel::IsBattleRunning()) level = record.level;
    difficulty = record.difficulty;
    time = WholeSeconds(record.time);
    upgradePoints = record.upgradePoints;
    hasShownDefendTip = record.hasShownDefendTip;
    hasShownAttackTip = record.hasShownAttackTip;
    isCampaignFinished = record.isCampaignFinished;
    finishedCampaignLevelSelected = record.finishedCampaignLevelSelected;
    isTrackingTotalPlayTime = record.isTrackingTotalPlayTime;
    if (const JsonValue* total = doc->Find("totalTime"); total && total->IsNumber())
        totalTime = WholeSeconds(record.totalTime);

    if (const JsonValue* stored = doc->Find(kUpgradesMember)) {
        if (stored->IsObject()) {
            for (const platform::JsonMember& m : stored->Members())
                if (m.value.IsNumber()) upgrades.Set(m.name, m.value.AsInt());
        }
    }

    // A record cannot be finished below the last level.
    if (level < maxLevel) isCampaignFinished = false;
    isLoaded = true;
}

void CampaignData::Save() {
    JsonValue doc = platform::Json::ToValue(RecordFromState());
    JsonValue stored = JsonValue::MakeObject();
    for (const auto& [key, value] : upgrades) stored.AddMember(key, JsonValue(value));
    doc.AddMember(std::string(kUpgradesMember), std::move(stored));
    Prefs::SetString(GetSaveSlotFromIndex(), platform::Json::Dump(doc));
    Prefs::Save();
}

CampaignData* CampaignData::GetData() {
    if (!isLoaded || !data) Load();
    return data;
}

void CampaignData::Reset() {
    Prefs::DeleteKey(GetSaveSlotFromIndex());
    Prefs::Save();
    isLoaded = false;
    level = 1;
    upgradePoints = 0;
    time = 0;
    upgrades.Clear();
    Load();
}

void CampaignData::ResetSlot(int slot) {
    Prefs::DeleteKey(SlotKey(slot));
    Prefs::Save();
    isLoaded = false;
    level = 1;
    upgradePoints = 0;
    upgrades.Clear();
    LevelConfig::ResetSlot(slot);
}

void CampaignData::DeleteSaveSlot(int saveSlot) {
    if (!Prefs::HasKey(SlotKey(saveSlot))) return;
    Prefs::DeleteKey(SlotKey(saveSlot));
    ResetSlot(saveSlot);
}

bool CampaignData::DoesACampaignSaveExist() {
    for (int slot = 0; slot < 3; ++slot)
        if (Prefs::HasKey(SlotKey(slot))) return true;
    return false;
}

// ---- summaries ----

int CampaignData::GetSaveSlotProgress(int saveSlot) {
    const JsonValue* doc = ReadRecordDoc(SlotKey(saveSlot));
    if (!doc) return -1;
    const JsonValue* v = doc->Find("level");
    return v && v->IsNumber() ? v->AsInt() : -1;
}

int CampaignData::GetSaveSlotDifficulty(int saveSlot) {
    const JsonValue* doc = ReadRecordDoc(SlotKey(saveSlot));
    if (!doc) return -1;
    const JsonValue* v = doc->Find("difficulty");
    return v && v->IsNumber() ? v->AsInt() : -1;
}

float CampaignData::GetSaveSlotTime(int saveSlot) {
    const JsonValue* doc = ReadRecordDoc(SlotKey(saveSlot));
    if (!doc) return 0;
    const JsonValue* v = doc->Find("time");
    return v && v->IsNumber() ? WholeSeconds(v->AsDouble()) : 0.0f;
}

bool CampaignData::GetSaveSlotIsFinished(int saveSlot) {
    const JsonValue* doc = ReadRecordDoc(SlotKey(saveSlot));
    if (!doc) return false;
    if (const JsonValue* v = doc->Find("level"); v && v->IsNumber() && v->AsInt() < maxLevel) return false;
    return doc->Get("isCampaignFinished").AsBool(false);
}

std::string CampaignData::DifficultyToString(int value) {
    static constexpr std::string_view kTerms[] = {"Normal", "Hard", "Insane"};
    if (value < 0 || value > 2) return {};
    const std::string_view term = kTerms[value];
    return platform::Localization::Translate(term);
}

// ---- progress ----

bool CampaignData::NextLevel() {
    level += 1;
    upgradePoints = std::clamp(upgradePoints + 2, 0, MAX_UPGRADE_POINTS);
    if (level > maxLevel) {
        isCampaignFinished = true;
        level = maxLevel;
        Save();
        return false;
    }
    Save();
    if (level == 4) {
        // The first sword level comes free: the upgrade spends a point and this gives it back
        // (with the sword already at its maximum the slot simply gains the point).
        Upgrade(U_ZEDUVUDURI_SWORD);
        upgradePoints = std::min(upgradePoints + 1, MAX_UPGRADE_POINTS);
        Save();
    }
    switch (difficulty) {
        case 0: UserData::SetCampLevelNormal(level); break;
        case 1: UserData::SetCampLevelHard(level); break;
        case 2: UserData::SetCampLevelInsane(level); break;
        default: break;
    }
    return true;
}

bool CampaignData::PreviousLevel() {
    level -= 1;
    return true;
}

const CampaignData::DifficultyModifiers& CampaignData::GetDifficultyModifier() {
    const CampaignData* d = GetData();
    const bool tournament = IsInTournamentMode();
    switch (difficulty) {
        case 0: return tournament ? d->normalTournamentModifiers : d->normalModifiers;
        case 1: return tournament ? d->hardTournamentModifiers : d->hardModifiers;
        default: return tournament ? d->insaneTournamentModifiers : d->insaneModifiers;
    }
}

// ---- upgrades ----

int CampaignData::GetUpgradeLevel(std::string_view upgrade) {
    Load();
    return upgrades.Get(upgrade, 0);
}

int CampaignData::GetUpgradeMaxLevel(std::string_view upgrade) {
    Load();
    return upgradeMaxLevels.Get(upgrade, kDefaultUpgradeMax);
}

std::string CampaignData::GetUpgradeTitle(std::string_view upgrade) {
    Load();
    return upgradeTitles.Get(upgrade, {});
}

std::string CampaignData::GetUpgradeDescription(std::string_view upgrade) {
    Load();
    return upgradeDescriptions.Get(upgrade, {});
}

void CampaignData::PlayUiSound(std::string_view sound) {
    platform::Camera* camera = platform::Camera::main();
    SoundManager::PlayRandomSound(sound, camera ? camera->transform()->position() : platform::Vector3(0, 0, 0), 1.0f,
                                  false, 1, SoundManager::MIXER_GROUP::UI);
}

int CampaignData::Upgrade(std::string_view upgrade) {
    if (upgradePoints <= 0) {
        PlayUiSound("Error");
        return 0;
    }
    Load();
    // The reload may have dropped points that were never saved: never spend below zero.
    if (upgradePoints <= 0) {
        PlayUiSound("Error");
        return 0;
    }
    const int current = upgrades.Get(upgrade, 0);
    const int listedMax = upgradeMaxLevels.Get(upgrade, kDefaultUpgradeMax);
    const int target = std::min(GetUpgradeMaxLevel(upgrade), current + 1);
    std::string_view sound = "Error";
    if (target > current) {
        upgrades.Set(upgrade, target);
        upgradePoints -= 1;
        sound = target == listedMax ? "ArmoryUpgradeMax" : "ArmoryUpgrade";
    }
    PlayUiSound(sound);
    Save();
    return target;
}

bool CampaignData::SpendUpgradePoint() {
    if (upgradePoints <= 0) return false;
    Load();
    if (upgradePoints <= 0) return false;  // as in Upgrade: the reload found no points
    upgradePoints -= 1;
    Save();
    return true;
}

void CampaignData::ResetForTests() {
    level = 1;
    finishedCampaignLevelSelected = 13;
    isTrackingTotalPlayTime = false;
    totalTime = 0;
    difficulty = 0;
    upgradePoints = 0;
    time = 0;
    isCampaignFinished = false;
    hasShownAttackTip = false;
    hasShownDefendTip = false;
    upgrades.Clear();
    upgradeDescriptions.Clear();
    upgradeTitles.Clear();
    upgradeMaxLevels.Clear();
    isLoaded = false;
    saveSlotIndex = 0;
    TemplateComponent().reset();
    data = nullptr;
    links = Links{};
    RecordCache().clear();
}

void RegisterCampaignDataComponents(platform::ComponentRegistry& registry) {
    registry.Register<CampaignData>("CampaignData");
}
