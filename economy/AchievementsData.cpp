/*
 * Records unlocked achievements as one JSON text in the preference store and announces new ones in
 * a toast. Unlock is the centre: it loads the record on demand, reports to the games service when
 * signed in, then stores the name and, if the service was not available, queues a toast. The toast
 * side shows one name at a time, and the end of each showing starts the next. The record list, the
 * toast queue and the single toast instance are static state shared by these steps.
 */
#include "economy/AchievementsData.h"

#include <algorithm>
#include <array>
#include <map>

#include "core/EnumText.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/GamesService.h"
#include "platform/ui/Text.h"

using platform::Log;
using platform::Prefs;

namespace {

constexpr const char* kLog = "achievements";

// A row's position is its AchievementType number, because Load casts the index to the enumeration;
// inserting or moving a row must match the enumeration. The member text also serves as the key in
// the stored record, the games service id and the sprite name, so changing it detaches unlocks
// already saved.
struct Row {
    const char* member;
    const char* name;
    const char* description;
};

// In AchievementType order.
constexpr std::array<Row, AchievementsData::kCount> kTable = {{
    {"FINISH_NORMAL", "Finish on Normal", "Finish the game on normal difficulty"},
    {"FINISH_HARD", "Finish on Hard", "Finish the game on hard difficulty"},
    {"FINISH_INSANE", "Finish on Insane", "Finish the game on insane difficulty"},
    {"FIRST_KILL_AS_ZEDUVUDURI", "First Kill As Zeduvuduri", "Kill an enemy unit while controlling a Zeduvuduri"},
    {"FIRST_KILL_AS_ARCHER", "First Kill As Pelthar", "Kill an enemy unit while controlling a Pelthar"},
    {"FIRST_KILL_AS_VEZUZIDA", "First Kill As Vezuzida", "Kill an enemy unit while controlling a Vezuzida"},
    {"FIRST_KILL_AS_VORAKEL", "First Kill As Vorakel", "Kill an enemy unit while controlling a Vorakel"},
    {"FIRST_KILL_AS_GIANT", "First Kill As Giant", "Kill an enemy unit while controlling a Giant"},
    {"DAMAGE_FROM_BEHIND", "Damage From Behind", "Damage a unit from behind"},
    {"THROW_A_SPEAR", "Throw A Spear", "Throw a spear while controlling the Vezuzida"},
    {"SWORD_JUMP", "Sword Jump", "Perform a Zeduvuduri jump attack"},
    {"DROP_OFF_GOLD", "Drop Off Gold", "Drop off full bag of gold as the Miner"},
    {"MAX_POPULATION", "Max Population", "Build units to reach the max population limit within the game"},
    {"EIGHT_MINERS", "Full Economy", "Build 8 miners to have a full working economy"},
    {"PHALANX", "Phalanx", "Have 8 Vezuzidas stand together in a formation"},
    {"ARCHER_CLAN", "Archer Clan", "Build 12 archers"},
    {"FULL_MINER", "Max Miner", "Unlock all Miner upgrades"},
    {"FULL_PELTHAR", "Max Pelthar", "Unlock all Pelthar upgrades"},
    {"FULL_ZEDUVUDURI", "Max Zeduvuduri", "Unlock all Zeduvuduri upgrades"},
    {"FULL_VEZUZIDA", "Max Vezuzida", "Unlock all Vezuzida upgrades"},
    {"FULL_VORAKEL", "Max Vorakel", "Unlock all Vorakel upgrades"},
    {"FULL_STATUE", "Max Statue", "Unlock all Statue upgrades"},
    {"FULL_GIANT", "Max Giant", "Unlock all Giant upgrades"},
    {"DONT_NEED_NO_UPGRADES", "Don't Need No Upgrades", "Finish campaign without spending a single upgrade point"},
    {"WIN_NORMAL_CROWN", "Win Normal Crown", "Win Crown Of Vizorure on Normal Difficulty"},
    {"WIN_HARD_CROWN", "Win Hard Crown", "Win Crown Of Vizorure on Hard Difficulty"},
    {"WIN_INSANE_CROWN", "Win Insane Crown", "Win Crown Of Vizorure on Insane Difficulty"},
    {"UNLOCK_ALL_AVATARS", "Unlock All Avatars", "Unlock All Avatars"},
    {"UNLOCK_PELTHAR_AVATAR", "Unlock Pelthar Avatar", "Unlock Pelthar avatar within the Crown Of Vizorure."},
    {"UNLOCK_VEZUZIDA_AVATAR", "Unlock Vezuzida Avatar", "Unlock Vezuzida avatar within the Crown Of Vizorure."},
    {"UNLOCK_VORAKEL_AVATAR", "Unlock Vorakel Avatar", "Unlock Vorakel avatar within the Crown Of Vizorure."},
    {"UNLOCK_GIANT_AVATAR", "Unlock Giant Avatar", "Unlock Giant avatar within the Crown Of Vizorure."},
    {"ENDLESS_DEAD_1_DAY", "Survived 1 Night", "Survived 1 Night"},
    {"ENDLESS_DEAD_5_DAY", "Survived 5 Nights", "Survived 5 Nights"},
    {"ENDLESS_DEAD_10_DAY", "Survived 10 Nights", "Survived 10 Nights"},
    {"ENDLESS_DEAD_20_DAY", "Survived 20 Nights", "Survived 20 Nights"},
    {"ENDLESS_DEAD_KILL_100", "100 Zombies Killed", "100 Zombies Killed"},
    {"ENDLESS_DEAD_KILL_1000", "1000 Zombies Killed", "1000 Zombies Killed"},
    {"ENDLESS_DEAD_KILL_KAI_WITH_USER", "Killing the Kai", "While controlling a unit kill the Dead-Kai."},
    {"ENDLESS_DEAD_BARRICADE", "Barricade", "Construct a barricade in Zizodud Uduvo mode."},
    {"ENDLESS_DEAD_KELDRIN_LIVES", "Keldrin Lives!", "Keldrin the Vezuzida survives 10 nights."},
}};

// Derives the name list from the table at compile time, so Name and Parse cannot drift from the
// rows that Load registers.
constexpr std::array<const char*, AchievementsData::kCount> MemberNames() {
    std::array<const char*, AchievementsData::kCount> names{};
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = kTable[i].member;
    return names;
}
constexpr std::array<const char*, AchievementsData::kCount> kNames = MemberNames();

// Filled by Load and keyed by member name. The transparent comparator lets Get search with a
// string_view without building a string.
std::map<std::string, AchievementsData::Achievement, std::less<>> g_achievements;

// Linear search of the record list. Null means the name has no entry, which is distinct from an
// entry holding false; IsUnlocked checks both.
bool* FindUnlocked(std::string_view name) {
    for (auto& [key, value] : AchievementsData::achievementsUnlocked)
        if (key == name) return &value;
    return nullptr;
}

}  // namespace

const char* AchievementsData::Name(AchievementType type) { return enum_text::Name(kNames, type); }

bool AchievementsData::Parse(std::string_view name, AchievementType& out) { return enum_text::Parse(kNames, name, out); }

// Gives null for an unknown name, and for any name before Load has filled the map. The pointer
// refers to the map's own entry, so it must not be kept past ResetForTests.
const AchievementsData::Achievement* AchievementsData::Get(std::string_view name) {
    auto it = g_achievements.find(name);
    return it == g_achievements.end() ? nullptr : &it->second;
}

// Fills the entry map first, so names and descriptions are available even with nothing stored.
// Until a record exists this runs again on each call, and insert_or_assign makes the repeats
// harmless.
void AchievementsData::Load() {
    if (isLoaded) return;
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        Achievement a{static_cast<AchievementType>(i), kTable[i].name, kTable[i].description, kTable[i].member};
        g_achievements.insert_or_assign(kTable[i].member, std::move(a));
    }
    if (!Prefs::HasKey(kRecordKey)) return;  // nothing stored yet: try again next time
    std::optional<platform::JsonValue> record = platform::Json::Parse(Prefs::GetString(kRecordKey), kRecordKey);
    if (record) {
        if (const platform::JsonValue* unlocked = record->Find("achievementsUnlocked"); unlocked && unlocked->IsObject()) {
            // The list may already hold an unlock. On an empty store, the first Unlock appends its
            // name and saves while isLoaded is still false; the next call then reads that record
            // back. Without the clear the name would be listed twice.
            achievementsUnlocked.clear();
            for (const platform::JsonMember& m : unlocked->Members()) achievementsUnlocked.emplace_back(m.name, m.value.AsBool());
        }
    }
    // Reached even when the text did not parse or lacked the object; the list then stays as it
    // was.
    isLoaded = true;
}

bool AchievementsData::IsUnlocked(std::string_view name) {
    if (!isLoaded) Load();
    const bool* unlocked = FindUnlocked(name);
    return unlocked && *unlocked;
}

// Reporting comes before the check for an existing entry, so an achievement earned while signed
// out is still reported when it is unlocked again after signing in. The list, the store and the
// toast are touched only for a name with no entry.
void AchievementsData::Unlock(AchievementType achievement) {
    if (!isLoaded) Load();
    std::string name = Name(achievement);
    bool reported = false;
    platform::GamesService& games = platform::GamesService::Current();
    if (games.IsActive() && games.IsSignedIn()) {
        // Set even if the name was reported earlier: it means the service is available, and that
        // is what suppresses the game's own toast below.
        reported = true;
        // insert gives true just the first time a name enters the set, so repeated unlock calls do
        // not send it again. Save does not write this set, so a new run of the game starts with
        // whatever the service is told afresh.
        if (reportedToGamesService.insert(name).second) {
            const Achievement* entry = Get(name);
            games.ReportProgress(entry ? entry->gamesServiceId : name, 100.0, [](bool ok) {
                Log::Info(kLog, "Social Platform Unlock: %s", ok ? "True" : "False");
            });
        }
    }
    if (FindUnlocked(name)) return;
    achievementsUnlocked.emplace_back(name, true);
    Log::Info(kLog, "Unlock: %s", name.c_str());
    // The record is stored before the toast is queued, so the unlock does not depend on the toast
    // being shown.
    Save();
    if (!reported) AchievementPopup::AddShowAchievement(name);
}

// Rewrites the whole record from the list, for example
// {"achievementsUnlocked":{"SWORD_JUMP":true}}, then flushes the preference store at once.
void AchievementsData::Save() {
    platform::JsonValue unlocked = platform::JsonValue::MakeObject();
    for (const auto& [name, value] : achievementsUnlocked) unlocked.AddMember(name, value);
    platform::JsonValue record = platform::JsonValue::MakeObject();
    record.AddMember("achievementsUnlocked", std::move(unlocked));
    Prefs::SetString(kRecordKey, platform::Json::Dump(record));
    Prefs::Save();
}

void AchievementsData::SyncWithGamesService() {
    if (!isLoaded) Load();
}

// Independent checks, not a chain: day 12 unlocks the 10, 5 and 1 day achievements, in that order,
// so a player who skipped a call still gets the lower ones. Calling it again is harmless, since
// Unlock skips names already listed.
void AchievementsData::CheckEndlessDay(int currentDay) {
    using A = AchievementType;
    if (currentDay >= 20) Unlock(A::ENDLESS_DEAD_20_DAY);
    if (currentDay >= 10) Unlock(A::ENDLESS_DEAD_10_DAY);
    if (currentDay >= 5) Unlock(A::ENDLESS_DEAD_5_DAY);
    if (currentDay >= 1) Unlock(A::ENDLESS_DEAD_1_DAY);
}

void AchievementsData::CheckZombiesKilled(int totalZombiesKilled) {
    using A = AchievementType;
    // A total of 1000 satisfies both checks, so both achievements are unlocked.
    if (totalZombiesKilled >= 1000) Unlock(A::ENDLESS_DEAD_KILL_1000);
    if (totalZombiesKilled >= 100) Unlock(A::ENDLESS_DEAD_KILL_100);
}

void AchievementsData::ResetForTests() {
    reportedToGamesService.clear();
    isLoaded = false;
    achievementsUnlocked.clear();
    g_achievements.clear();
}

// ---- the toast ----

void AchievementPopup::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("title", title);
    v.Visit("description", description);
    v.Visit("achievementImage", achievementImage);
}

void AchievementPopup::AddShowAchievement(std::string_view name) {
    // Compares with waiting names only; the one on screen has already left the queue.
    if (std::find(achievementsToShow.begin(), achievementsToShow.end(), name) != achievementsToShow.end()) return;
    achievementsToShow.emplace_back(name);
    ShowAchievement();
}

// Shows the next waiting name if the toast is free. It is called after a name is queued, after a
// showing ends and when the toast is created, so the queue drains without polling.
void AchievementPopup::ShowAchievement() {
    AchievementPopup* toast = instance.get();
    if (!toast) {
        // The new toast takes the queue over at its creation.
        if (const platform::Template* source = platform::Resources::Load(kTemplatePath))
            platform::Resources::Instantiate(source);
        // The name stays queued; Awake of the new toast calls this method again to show it.
        return;
    }
    // The object's active flag doubles as the busy marker: while a toast is visible, new names
    // just wait.
    if (toast->gameObject()->activeSelf() || achievementsToShow.empty()) return;
    std::string name = std::move(achievementsToShow.front());
    achievementsToShow.pop_front();
    if (const AchievementsData::Achievement* entry = AchievementsData::Get(name)) {
        if (platform::Text* t = toast->title.get()) t->text = entry->name;
        if (platform::Text* d = toast->description.get()) d->text = entry->description;
    }
    if (platform::Image* image = toast->achievementImage.get()) image->sprite = "Achievements/" + name;
    toast->gameObject()->SetActive(true);
    // The timer holds a reference and checks it when it fires, because the toast may have been
    // destroyed during the wait.
    toast->Invoke([toast = platform::Ref<AchievementPopup>(toast)] {
        if (AchievementPopup* p = toast.get()) p->FinishShowingAchievement();
    }, kShowSeconds);
}

void AchievementPopup::FinishShowingAchievement() {
    // Must come first: ShowAchievement returns at once while the object is active, which would
    // leave the remaining names waiting.
    gameObject()->SetActive(false);
    ShowAchievement();
}

void AchievementPopup::Awake() {
    // A second toast removes its own object and leaves the first one, with its current showing, in
    // charge.
    if (instance && instance.get() != this) {
        platform::Object::Destroy(gameObject());
        return;
    }
    // Set before ShowAchievement runs below; otherwise that call would find no toast and create
    // another.
    instance = platform::Ref<AchievementPopup>(this);
    if (!transform()->parent()) platform::Object::DontDestroyOnLoad(gameObject());
    // Hides the toast so that ShowAchievement sees it as free.
    gameObject()->SetActive(false);
    // Fills the entry map that supplies the title and description texts.
    AchievementsData::Load();
    ShowAchievement();
}

void AchievementPopup::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here and must not clear the reference to the
    // live toast.
    if (instance.get() == this) instance.Reset();
}

void AchievementPopup::ResetForTests() {
    instance.Reset();
    achievementsToShow.clear();
}

void RegisterAchievementComponents(platform::ComponentRegistry& registry) {
    registry.Register<AchievementPopup>("AchievementPopup");
}
