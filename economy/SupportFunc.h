#pragma once
// Small shared functions of the economy: the reward route with its effect, the unlock gates of
// the online modes, leader tests on unit kinds, epoch-time conversion and short number texts.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/UnitType.h"
#include "core/DelegateExtensions.h"
#include "core/Currency.h"
#include "platform/time/DateTime.h"

struct SupportFunc {
    // What the reward route asks of the screens around it.
    struct Links {
        // The small currency-received popup with an icon and an amount (GlobalPopup.EffReceiveCurrency).
        std::function<void(const std::string& icon, int amount)> effReceiveCurrency;
        // The chest-awarded popup (AwardedChestPopup.AwardedChest).
        std::function<void(bool wasQueued)> awardedChest;
    };
    static inline Links links;

    // Credits a reward and, when an icon is given, shows it. Gems, gold and meat go through
    // CurrencyConfig::AddCurrency; spins and keys complete with true; battle items and chests
    // never call `onCompleted`.
    static void ReceiveAdward(std::string_view spIcon, const RewardData& rewardData, LocalType local,
                              Callback<bool> onCompleted = {});

    // The highest campaign level reached over the save slots 0 to 3; 0 when none is higher.
    static int GetMaxLevelCampain();
    static bool IsShowPvpMode();
    static bool IsShowShadowTowerMode();
    static bool IsShowSurvivalMode();

    static bool IsLeader(UnitTypes::Type type) { return type == UnitTypes::GIANT_LEADER || type == UnitTypes::THANOS_LEADER; }
    static bool IsNotLeader(UnitTypes::Type type) { return !IsLeader(type); }
    static bool IsZombieLeader(UnitTypes::Type type) {
        return type == UnitTypes::ZOMBIE_LEADER || type == UnitTypes::ZOMBIE_TANK_LEADER ||
               type == UnitTypes::ZOMBIE_TANK_SUMMON || type == UnitTypes::ZOMBIE_RIDER;
    }

    // Seconds since 1970-01-01 00:00 UTC as a UTC date-time (ticks truncated toward zero).
    static platform::DateTime UTimeToDTime(double unixTime);
    // Seconds from 1970-01-01 00:00 to the date-time by plain subtraction (its kind is ignored).
    static double DTimeToUTime(const platform::DateTime& dateTime);
    // Rounded to a whole number, thousands grouped by "." ("1.234.567").
    static std::string FormatMoney(double price);
    // "--" for 0 or less; the plain number below 9999; then whole thousands "K", millions "M",
    // billions "B" (division truncates).
    static std::string GetRankText(std::int64_t rank);

    static void ResetForTests() { links = {}; }
};
