#pragma once
// Settings of the menus that are not code: the web addresses they open (Config/links.json) and
// the developer setting that opens the debug tools.
//
// The developer setting is off in a player's run. It is turned on by the command-line option
// --developer or by a file "developer.json" holding {"developer": true} in the data folder;
// only then are the debug scenes registered and the tools that grant gems or edit saves
// reachable.
#include <string>

struct MenuLinks {
    static constexpr const char* kFile = "Config/links.json";
    // The privacy-policy web page.
    static std::string PrivacyPolicy();
    // The store page of this application ("{0}" in the setting is the application identifier).
    static std::string StorePage();
    // The maker's other game (cross-promotion); empty by default.
    static std::string CrossPromotionAndroid();
    static void ResetForTests();
};

struct DeveloperSettings {
    static constexpr const char* kFile = "developer.json";
    static inline bool enabled = false;
    // Reads the data folder's developer file; a missing or malformed file leaves the setting off.
    static bool ReadFile(const std::string& dataDir);
    static void ResetForTests() { enabled = false; }
};
