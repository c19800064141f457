#pragma once
// The hidden-box keys ("HIDDEN_BOX_KEY", int, default 0), which open the boxes of the daily
// board; a KEY reward adds them.
#include <string_view>

#include "core/DelegateExtensions.h"

struct HiddenBoxConfig {
    static constexpr std::string_view HIDDEN_BOX_KEY = "HIDDEN_BOX_KEY";
    static constexpr std::string_view HIDDEN_BOX_REWARD = "HIDDEN_BOX_REWARD";

    static int Key();
    static void SetKey(int value);
    // Key += val, then onCompleted(true) when given.
    static void AddKey(int val, Callback<bool> onCompleted);
    static void SubKey(int val) { SetKey(Key() - val); }
    static bool IsHasKey() { return Key() > 0; }
};
