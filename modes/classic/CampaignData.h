#pragma once
// CampaignData: the one saved game of the offline modes, and the component of the "CampaignData"
// template that carries the difficulty modifiers.
//
// The store is static: the current save slot, the campaign level reached, the difficulty, the
// unspent upgrade points, two play-time counters, three one-time flags and the level of every
// armory upgrade. One slot's state is one compact JSON text under "campaign" + slot in the
// preference store, members in this order:
//
//     {"level":1,"difficulty":0,"upgradePoints":0,"time":0,"hasShownAttackTip":false,
//      "hasShownDefendTip":false,"isCampaignFinished":false,"finishedCampaignLevelSelected":13,
//      "isTrackingTotalPlayTime":false,"totalTime":0,"upgrades":{}}
//
// Times are float seconds written as the decimal text of the value widened to double ("12.5";
// whole values without a point, "12"), whatever the process locale, and read back as whole
// seconds. "upgrades" holds one integer member per upgrade key, in the order the keys were
// first given a level.
//
// Reload rule: Load replaces every field present in the record, and the upgrade getters and the
// spending operations run Load, so a change made in memory and not saved is dropped at the next
// such call. Every Save flushes the store.
//
// The slot number also tells a battle its mode: 0 to 2 are the campaign saves, 10 the
// tournament, 11 the endless nights, 15 the second endless mode (CfData::slotEndllessSparta).
//
// A stored record that is not a JSON object is read as a slot without a record; one with
// members that cannot be read (wrong type, out of range, unknown) is read as far as it can be.
// Either way the whole text is first kept aside under "campaign" + slot + "_damaged" (numbered
// "-2", "-3"... when that holds another text), so the next Save cannot destroy it, and logged
// once. Each stored text is parsed once: the reloads of a battle reuse what it gave.
//
// Main thread only.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/object/Component.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
}  // namespace platform

// A small table keyed by text that enumerates in insertion order (the stored "upgrades" keep
// the order in which each key was first given a level). Tables here hold a handful of entries.
template <typename V>
class OrderedTextMap {
public:
    using Entry = std::pair<std::string, V>;

    const V* Find(std::string_view key) const {
        for (const Entry& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // The value under `key`, or `def` when absent.
    V Get(std::string_view key, V def) const {
        const V* v = Find(key);
        return v ? *v : def;
    }
    // Replaces the value of a present key (keeping its place) or appends the key.
    void Set(std::string_view key, V value) {
        for (Entry& e : entries_) {
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        }
        entries_.emplace_back(std::string(key), std::move(value));
    }
    void Clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

class CampaignData : public platform::Component {
public:
    // How one difficulty changes a battle. A new set changes nothing.
    struct DifficultyModifiers {
        float health = 1;    // damage taken by enemy soldiers is divided by it
        float damage = 1;    // damage taken by friendly soldiers is multiplied by it
        float unitCost = 1;  // the cost of each enemy purchase is multiplied by it
        int extraMiners = 0;  // miners the enemy gets besides its starting units (STANDARD levels)
        void VisitFields(platform::FieldVisitor& v);
    };

    // What the store asks of the screens above it (installed by the composition root).
    // Unset: nothing happens.
    struct Links {
        std::function<void()> resetMapTrail;  // MapTrail.Reset
    };

    // ---- the template component ----
    // The modifier sets of the "CampaignData" template. These in-class values are the tuned
    // sets; the template may override any of them. Harder difficulties make enemy soldiers
    // tougher (health) and harder-hitting (damage), make their purchases cheaper (unitCost)
    // and give them extra miners. The tournament sets are milder, as tournament opponents
    // bring armies of their own make-up.
    DifficultyModifiers normalModifiers{1.0f, 1.0f, 1.0f, 0};
    DifficultyModifiers hardModifiers{1.5f, 1.5f, 0.8f, 1};
    DifficultyModifiers insaneModifiers{2.0f, 2.0f, 0.65f, 2};
    DifficultyModifiers normalTournamentModifiers{1.0f, 1.0f, 1.0f, 0};
    DifficultyModifiers hardTournamentModifiers{1.25f, 1.25f, 0.9f, 1};
    DifficultyModifiers insaneTournamentModifiers{1.5f, 1.5f, 0.8f, 1};

    void VisitFields(platform::FieldVisitor& v) override;

    // ---- constants ----
    static constexpr int TOURNAMENT_SAVE_SLOT = 10;
    static constexpr int ENDLESS_DEADS_SAVE_SLOT = 11;
    static constexpr int MAX_UPGRADE_POINTS = 99;
    static constexpr int maxLevel = 2600;  // the last campaign level
    static constexpr int genLevel = 489;   // the last level with a template of its own; later ones are generated
    static constexpr std::string_view kSlotKeyPrefix = "campaign";
    static constexpr std::string_view kTemplatePath = "CampaignData";

    // Upgrade keys (the armory catalogue).
    static constexpr std::string_view U_MINER_BAG = "miner_bag";
    static constexpr std::string_view U_MINER_PICKAXE = "miner_pickaxe";
    static constexpr std::string_view U_STATUE_INCOME = "statue_income";
    static constexpr std::string_view U_STATUE_HEALTH = "statue_health";
    static constexpr std::string_view U_CASTLE_ARCHER = "castle_archer";
    static constexpr std::string_view U_ZEDUVUDURI_SWORD = "zeduvuduri_sword";
    static constexpr std::string_view U_ZEDUVUDURI_SPEED = "zeduvuduri_speed";
    static constexpr std::string_view U_PELTHAR_ARROW = "pelthar_arrow";
    static constexpr std::string_view U_VEZUZIDA_HELMET = "vezuzida_helmet";
    static constexpr std::string_view U_VEZUZIDA_SPEAR = "vezuzida_spear";
    static constexpr std::string_view U_VEZUZIDA_SHIELD = "vezuzida_shield";
    static constexpr std::string_view U_VORAKEL_SUMMON = "vorakel_summon";
    static constexpr std::string_view U_VORAKEL_STUN = "vorakel_stun";
    static constexpr std::string_view U_GIANT_HEALTH = "giant_health";
    // Bought in the armory as the endless-night barricade; never stored as a level.
    static constexpr std::string_view U_ENDLESS_BARRICADE = "endless_barricade";

    // ---- the store's state (start-up values) ----
    static inline int level = 1;                           // the next campaign level to play
    static inline int finishedCampaignLevelSelected = 13;  // picked on the finished-campaign map
    static inline bool isTrackingTotalPlayTime = false;    // totalTime is shown at the end
    static inline float totalTime = 0;                     // seconds of all the slot's battles
    static inline int difficulty = 0;                      // 0 Normal, 1 Hard, 2 Insane
    static inline int upgradePoints = 0;                   // unspent, 0 .. MAX_UPGRADE_POINTS
    static inline float time = 0;                          // seconds of the slot's won battles
    static inline bool isCampaignFinished = false;
    static inline bool hasShownAttackTip = false;
    static inline bool hasShownDefendTip = false;
    static inline OrderedTextMap<int> upgrades;                     // key -> level; absent is 0
    static inline OrderedTextMap<std::string> upgradeDescriptions;  // key -> localisation term
    static inline OrderedTextMap<std::string> upgradeTitles;        // key -> localisation term
    static inline OrderedTextMap<int> upgradeMaxLevels;             // key -> maximum; absent is 3
    static inline bool isLoaded = false;  // Load ran since start-up or the last reset
    static inline int saveSlotIndex = 0;
    // The loaded template's component (owned by the store, never in a scene); null until the
    // first Load. The same object serves the whole run: reloads refresh its fields.
    static inline CampaignData* data = nullptr;
    static inline Links links;

    // ---- slot and record ----
    // Makes `saveSlot` current (resetting the campaign-map trail when it changes). Loads nothing.
    static void SetSaveSlot(int saveSlot);
    // "campaign" + the current slot.
    static std::string GetSaveSlotFromIndex();
    static std::string SlotKey(int saveSlot);
    // (Re)reads the current slot's record; writes a first record when the slot has none.
    static void Load();
    // Writes the current state as the current slot's record and flushes the store.
    static void Save();
    // Loads when nothing is loaded yet; never null.
    static CampaignData* GetData();
    // Starts the current slot over and writes its fresh record.
    static void Reset();
    // Deletes a slot's record and clears the in-memory level, points and upgrades (whichever
    // slot is current). Writes nothing else.
    static void ResetSlot(int slot);
    // ResetSlot for a slot that has a record; nothing otherwise.
    static void DeleteSaveSlot(int saveSlot);
    static bool DoesACampaignSaveExist();
    static bool IsInTournamentMode() { return saveSlotIndex == TOURNAMENT_SAVE_SLOT; }
    static bool IsInEndlessDeadsMode() { return saveSlotIndex == ENDLESS_DEADS_SAVE_SLOT; }

    // ---- summaries of any slot, read from storage without loading it ----
    // The record's "level"; -1 without a record or a level.
    static int GetSaveSlotProgress(int saveSlot);
    // The record's "difficulty"; -1 when absent.
    static int GetSaveSlotDifficulty(int saveSlot);
    // The record's "time" in whole seconds; 0 when absent.
    static float GetSaveSlotTime(int saveSlot);
    // False without a record or below the last level; otherwise the record's "isCampaignFinished".
    static bool GetSaveSlotIsFinished(int saveSlot);
    // The translated "Normal", "Hard" or "Insane"; empty for other values.
    static std::string DifficultyToString(int difficulty);

    // ---- progress ----
    // Advances after a won level: one level, two upgrade points (capped), the free first sword
    // level on reaching level 4. False when the campaign has just been finished.
    static bool NextLevel();
    static bool PreviousLevel();
    static void SetLevel(int value) { level = value; }
    static int GetLevel() { return level; }
    static void SetDifficulty(int value) { difficulty = value; }
    // The set of the current difficulty (the tournament sets in the tournament slot). The
    // reference stays valid for the whole run.
    static const DifficultyModifiers& GetDifficultyModifier();

    // ---- upgrades ----
    static int GetUpgradeLevel(std::string_view upgrade);
    static int GetUpgradeMaxLevel(std::string_view upgrade);
    // Localisation terms; empty for a key without one.
    static std::string GetUpgradeTitle(std::string_view upgrade);
    static std::string GetUpgradeDescription(std::string_view upgrade);
    // Spends one point on one level; returns the resulting level (0 without points).
    static int Upgrade(std::string_view upgrade);
    // Takes one point and saves; false without points.
    static bool SpendUpgradePoint();

    // Back to the start-up state: every field, the template component and the links.
    static void ResetForTests();

private:
    static void InitUpgrades();
    static void LoadTemplate();
    // An interface sound at the camera through the battle sound player (or the link when set).
    static void PlayUiSound(std::string_view sound);
};

// Registers CampaignData under its name.
void RegisterCampaignDataComponents(platform::ComponentRegistry& registry);
