// The folders include in one direction. The engine layer (platform/) includes nothing of the
// game; each game folder includes only the engine, itself and the folders below it in kLayers;
// the executable (app/) may include anything. A lower folder reaches a higher one through an
// event it owns or through the composition root, never by including it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The game folders from the bottom up. This list is the layering; change it here only.
const std::vector<std::string> kLayers = {
    "core",           // shared types and helpers: unit types, game type, shop items, sound
    "services",       // backend, remote settings, the user's profile
    "modes/online",   // the online modes' stores
    "modes/classic",  // the campaign's store
    "economy",        // currencies, shop, missions, skins
    "ads",            // adverts, consent, analytics
    "battle",         // the battle: controller, level, armies, the unit base, spells, HUD
    "units",          // the soldier kinds
    "frontend",       // the scenes that start battles
};

// Upward includes not yet turned into events, each with what it reaches for. Mend one and
// delete its line; the test fails on a line that no longer occurs, so the list only shrinks.
const std::set<std::string> kPending = {
    "services/BackendGM.cpp -> ads/AdsConfig.h",                  // the advert counts go on record
    "services/BackendGM.cpp -> ads/AnalyticsController.h",        // the login error is reported
    "services/BackendGM.cpp -> modes/online/BtMissionConfig.h",   // check-in resets the missions
    "services/BackendGM.cpp -> modes/online/CfBattleData.h",      // a result names the opponent
    "services/BackendGM.cpp -> modes/online/UpgradeConfig.h",     // login's "Gold" statistic
    "services/CoreUser.cpp -> modes/online/ShadowTowerConfig.h",  // the profile's tower floor
    "services/CoreUser.cpp -> modes/online/UpgradeConfig.h",      // the profile's gold
    "services/RemoteConfig.cpp -> ads/AnalyticHelper.h",          // the fetch is reported
    "services/RemoteConfig.h -> economy/MissionsGM.h",            // the remote mission list
};

fs::path Root() { return fs::path(TESTS_DIR).parent_path(); }

// The folder a path from the root lies in ("modes/online", "platform", "app"), or none.
std::optional<std::string> FolderOf(const std::string& path) {
    std::vector<std::string> folders = kLayers;
    folders.push_back("platform");
    folders.push_back("app");
    std::optional<std::string> best;
    for (const std::string& f : folders)
        if (path.rfind(f + "/", 0) == 0 && (!best || f.size() > best->size())) best = f;
    return best;
}

int Rank(const std::string& folder) {
    if (folder == "platform") return -1;
    const auto it = std::find(kLayers.begin(), kLayers.end(), folder);
    return it == kLayers.end() ? static_cast<int>(kLayers.size()) : static_cast<int>(it - kLayers.begin());
}

bool Allowed(const std::string& from, const std::string& to) {
    if (from == "app" || from == to) return true;
    if (to == "app") return false;
    if (from == "platform") return to == "platform";
    return Rank(to) <= Rank(from);
}

struct Include {
    std::string file, target;  // both from the root
    int line = 0;
};

std::vector<Include> AllIncludes() {
    std::vector<Include> out;
    const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> tops = kLayers;
    tops.push_back("platform");
    tops.push_back("app");
    for (const std::string& top : tops) {
        const fs::path dir = Root() / top;
        if (!fs::exists(dir)) continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
            const std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inc")) continue;
            const std::string file = fs::relative(e.path(), Root()).generic_string();
            std::ifstream in(e.path());
            std::string text;
            int line = 0;
            while (std::getline(in, text)) {
                ++line;
                std::smatch m;
                if (std::regex_search(text, m, include)) out.push_back({file, m[1].str(), line});
            }
        }
    }
    return out;
}

TEST(IncludeOrderTest, TheLayersAreWrittenOnceAndNameTheGameFolders) {
    for (const std::string& f : kLayers) EXPECT_TRUE(fs::is_directory(Root() / f)) << f;
    const std::set<std::string> unique(kLayers.begin(), kLayers.end());
    EXPECT_EQ(unique.size(), kLayers.size());
}

TEST(IncludeOrderTest, EveryIncludeFollowsTheLayers) {
    const std::vector<Include> includes = AllIncludes();
    ASSERT_GT(includes.size(), 100u);  // the walk found the tree
    std::set<std::string> seenPending;
    for (const Include& inc : includes) {
        const std::optional<std::string> from = FolderOf(inc.file);
        const std::optional<std::string> to = FolderOf(inc.target);
        if (!from || !to) continue;  // a header beside the file, or outside the folders
        if (Allowed(*from, *to)) continue;
        const std::string key = inc.file + " -> " + inc.target;
        if (kPending.count(key)) {
            seenPending.insert(key);
            continue;
        }
        ADD_FAILURE() << inc.file << ":" << inc.line << " includes " << inc.target << ": " << *from
                      << " may not include " << *to;
    }
    for (const std::string& p : kPending)
        EXPECT_TRUE(seenPending.count(p)) << "no longer occurs; delete it from the pending list: " << p;
}

TEST(IncludeOrderTest, TheRuleRefusesTheWrongDirections) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"platform", "platform", true}, {"platform", "core", false},  {"core", "platform", true},
        {"battle", "core", true},       {"core", "battle", false},    {"units", "battle", true},
        {"battle", "units", false},     {"frontend", "units", true},  {"economy", "battle", false},
        {"app", "frontend", true},      {"frontend", "app", false},   {"modes/online", "modes/online", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Allowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

}  // namespace
