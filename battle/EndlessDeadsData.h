#pragma once
// The endless-night modes: one mode, run under two descriptors. The endless nights
// ("Zizodud Uduvo") keep their run under the keys "endlessDeads_*" on classic save slot 11; the
// endless Spartas under "endlessSpartas_*" on slot 15 (CfData::slotEndllessSparta). The battle's
// end, its barricade set-up, the undead's kill count and the armory's ready action all ask the
// descriptor of the battle being played, so each mode's results land in its own keys.
//
// EndlessDeadsData is the stored run of one mode. Every value lives in the preference store
// under its own key and is read and written through at every access; nothing is cached except
// the nights counted for the run closed last and the kills before the night being played.
//
// It sits with the battle because the battle's end, the undead (units/) and the achievements all
// meet here; the menus and the night level above call it directly.
//
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "core/UnitType.h"

struct EndlessMode {
    int index = 0;                      // 0 endless nights, 1 endless Spartas
    std::string_view name;              // "EndlessDeads", "EndlessSpartas"
    std::string_view keyPrefix;         // "endlessDeads_"
    std::string_view discoveredPrefix;  // "EndlessDeadDiscovered_" + kind name
    std::string_view levelTemplate;     // under "Levels/"
    std::string_view menuScene;         // the mode's own menu
    bool logsSeenUnits = true;          // "Seen unit: " lines
    bool logsNewCampaign = true;        // "Starting new Zizodud Uduvo Campaign"
    bool logsWaveRating = true;         // "Spawn wave with rating: "

    // The classic save slot of the mode (11; the Spartas' read from CfData::slotEndllessSparta).
    int slot() const;

    static const EndlessMode& Deads();
    static const EndlessMode& Spartas();
    // The mode of a classic save slot; null for the campaign and tournament slots.
    static const EndlessMode* ForSlot(int slot);
    // The mode of the current classic slot; null outside the endless modes.
    static const EndlessMode* Current();
    // The mode of the battle being played: the level's own, else the current slot's, else the
    // endless nights (a battle of game type ENDLESS_DEADS always has one).
    static const EndlessMode& ForBattle();
};

class EndlessDeadsData {
public:
    static constexpr int kDefaultGold = 500;
    static constexpr float kDefaultStatueHealthLost = 500.0f;
    // Every endless run plays at Normal, whatever campaign slot was loaded before.
    static constexpr int kEndlessDifficulty = 0;

    struct Units {
        std::vector<UnitTypes::Type> units;
        std::vector<float> healthLoss;
    };
    struct UnitsSeen {
        std::vector<UnitTypes::Type> units;
    };

    explicit EndlessDeadsData(const EndlessMode& mode) : mode_(&mode) {}
    static EndlessDeadsData Deads() { return EndlessDeadsData(EndlessMode::Deads()); }
    static EndlessDeadsData Spartas() { return EndlessDeadsData(EndlessMode::Spartas()); }
    static EndlessDeadsData ForBattle() { return EndlessDeadsData(EndlessMode::ForBattle()); }

    const EndlessMode& mode() const { return *mode_; }
    std::string Key(std::string_view name) const;

    int _currentDay() const;
    // Also unlocks the night achievements (1, 5, 10, 20 nights; every lower one again).
    void _currentDay(int value) const;
    int _bestDaysSurvived() const;
    void _bestDaysSurvived(int value) const;
    int _zombiesKilled() const;
    void _zombiesKilled(int value) const;
    int _totalZombiesKilled() const;
    // Also unlocks the kill achievements (100, 1000).
    void _totalZombiesKilled(int value) const;
    int _gold() const;  // 500 when absent
    void _gold(int value) const;
    float _statueHealthLost() const;  // 500 when absent
    void _statueHealthLost(float value) const;
    bool _hasBarricade() const;
    void _hasBarricade(bool value) const;
    // The army that survived the last night. Kinds outside the enumeration are dropped with a
    // log line, together with their health-loss entry; an absent or unreadable text gives no
    // lists (an unreadable one is kept aside first).
    Units _units() const;
    void _units(const std::vector<UnitTypes::Type>& kinds, const std::vector<float>& healthLoss) const;
    // Created as an empty record on first read.
    UnitsSeen _unitsSeen() const;
    void _unitsSeen(const UnitsSeen& seen) const;
    void SeenUnit(UnitTypes::Type kind) const;
    bool IsDiscovered(UnitTypes::Type kind) const;
    void SetDiscovered(UnitTypes::Type kind) const;

    // One more undead killed in this run and in all runs.
    void CountKill() const;
    void ProgressToNextDay() const;
    // Selects and loads the mode's classic slot, at the endless difficulty.
    void SwitchToEndlessDeadsMode() const;
    // Reports the nights of the run to the endless-night leaderboard (logged only).
    void Finish() const;
    // Closes the current run (its nights count toward the best) and opens a new one.
    void StartNewEndlessDeadsCampaign() const;

    // The nights counted for the run closed last in this mode, and the mode closed last.
    int daysSurvivedInLastRun() const;
    static const EndlessMode& LastClosedMode();
    // The run's kills when the night being played started (set by the night level).
    int zombiesKilledBefore() const;
    void SetZombiesKilledBefore(int value) const;

    // ---- the armory's endless rules (called by the armory screen) ----
    // The armory's ready action: in an endless slot, the mode's level becomes the battle to
    // load and the battle scene loads (through the overlay); false in any other slot, where the
    // armory goes the campaign's way.
    static bool StartNextNightFromArmory();
    // The barricade purchase (upgrade key "endless_barricade"): refused (false, nothing spent)
    // outside an endless slot, while a barricade already waits or without an upgrade point;
    // otherwise one point is spent, the barricade waits for the next night, 500 gold are added
    // to the carried gold and ENDLESS_DEAD_BARRICADE is unlocked.
    static bool BuyBarricade();
    // The battle's barricade set-up: a bought barricade of the current endless slot's mode is
    // consumed (true), so it serves one night.
    static bool TakeWaitingBarricade();

    // The kinds that get a new-kind alert, in order of checking.
    static const std::vector<UnitTypes::Type>& unitsToCheckFor();
    static void ResetForTests();

private:
    const EndlessMode* mode_;
};
