#pragma once
// UpgradeConfig: the PvP economy as the client keeps it: the server-held gold (a copy replaced
// by every server answer that carries it), the start and save thresholds of an army, the mode
// of the army-editor scene, and the unit power constants.
#include <functional>

#include "core/UnitType.h"

struct UpgradeConfig {
    // The army-editor scene serves PvP (true) or the shadow tower (false).
    static inline bool IsPvPMode = false;
    // The player's server-held PvP gold; -1 until loaded.
    static inline int Gold = -1;
    // Gold an empty saved army is topped up to.
    static inline int GoldStart = 8000;
    // Minimum total price of an army that may be saved.
    static inline int GoldCheck = 7000;

    static constexpr float POWER_BONUS = 0.01f;  // power growth per level
    static constexpr float POWER_MINION = 100;
    static constexpr float POWER_ZEDUVUDURI = 120;
    static constexpr float POWER_ARCHER = 150;
    static constexpr float POWER_VEZUZIDA = 170;
    static constexpr float POWER_VORAKEL = 190;
    static constexpr float POWER_GIANT = 200;

    static bool IsEnoughtGold(int cost) { return Gold >= cost; }
    // The kind's power at level 0; 0 for kinds without one.
    static float GetPower(UnitTypes::Type type);
    // (P + P * level * POWER_BONUS) * count, rounded half to even.
    static float GetTotalPower(UnitTypes::Type type, int level, int count);

    // The pending completion callback of LoadConfig.
    static inline std::function<void(bool)> _onCompleted;

    // Loads the upgrade-config record ("LoadConfigUpgradeV2") and applies it; onCompleted gets
    // true when every required member was present, false on a partial record or an error. A
    // second call before the answer replaces the pending callback. Defined beside the record
    // (modes/online/UpgradeConfigRecord.cpp), because applying it fills the level tables there.
    static void LoadConfig(std::function<void(bool)> onCompleted);
    // Forgets the pending callback: a screen that started a load calls it when it goes away.
    static void DestroyAction() { _onCompleted = nullptr; }

    static void ResetForTests();
};

// Member names of the upgrade-config record.
struct UpConfig {
    static constexpr const char* Gold = "Gold";
    static constexpr const char* Minion_Lv = "Minion_Lv";
    static constexpr const char* Zeduvuduri_Lv = "Zeduvuduri_Lv";
    static constexpr const char* Archer_Lv = "Archer_Lv";
    static constexpr const char* Vezuzida_Lv = "Vezuzida_Lv";
    static constexpr const char* VoraKel_Lv = "VoraKel_Lv";
    static constexpr const char* Giant_Lv = "Giant_Lv";
    static constexpr const char* Zeus_Lv = "Zeus_Lv";
};
