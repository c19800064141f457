#pragma once
// Device and platform queries and two small container helpers.
#include <string>
#include <string_view>
#include <type_traits>

struct Utils {
    // A tablet-like screen: width / height of at least 0.75. Until cameras exist this reads the
    // screen's own aspect (the main camera renders the whole screen, so the two agree).
    static bool IsTableScreen();
    // Not an iPhone, and less than 1536 MB of memory or a screen under 1080 pixels high.
    static bool IsHideVideoSplash();
    static bool IsIPhone();
    static bool IsAndroid();

    // The first min(length, maxLength) characters (code points); an empty text unchanged.
    static std::string TruncateLongString(std::string_view str, int maxLength);

    // The list is absent (null) or has no elements.
    template <typename Container>
    static bool IsNullOrEmpty(const Container* list) {
        return list == nullptr || list->empty();
    }
    template <typename Container>
        requires(!std::is_pointer_v<Container>)
    static bool IsNullOrEmpty(const Container& list) {
        return list.empty();
    }
};
