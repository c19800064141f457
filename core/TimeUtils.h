#pragma once
// Cooldowns under keys the callers choose ("key_getmeatbyads", ...): the stored value is the
// local epoch time (see TimeData.h) at which the cooldown ends.
#include <string_view>

struct TimeUtils {
    // Stores now + `second` under the key: the time at which the cooldown ends.
    static void SetNextTime(std::string_view key, double second);
    // The stored end, 0 when absent or unparsable.
    static double GetNextTime(std::string_view key);
    // At least one whole second has passed since the stored end; a key never set is free.
    static bool IsFree(std::string_view key);
};
