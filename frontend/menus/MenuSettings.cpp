/*
 * Reads the menus' links and the developer switch from JSON files, with built-in values to fall
 * back on. The link getters share TheLinks, which reads its file once and keeps the result in
 * g_links until ResetForTests. DeveloperSettings::ReadFile uses the same reader but opens its file
 * at each call.
 */
#include "frontend/menus/MenuSettings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/app/App.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace {
constexpr const char* kLog = "menus";

struct Links {
    std::string privacyPolicy = "https://battle-armies.example/privacy";
    std::string storePage = "market://details?id={0}";
    std::string crossPromotionAndroid;
};

std::optional<Links> g_links;

// The quiet flag covers a missing file only; one that exists but isn't a JSON object is logged as
// an error either way.
std::optional<platform::JsonValue> ReadJsonFile(const std::string& path, bool quietWhenMissing) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (!quietWhenMissing) platform::Log::Warning(kLog, "no settings file at %s; the defaults are used", path.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::optional<platform::JsonValue> doc = platform::Json::ParseQuiet(text.str());
    if (!doc || !doc->IsObject()) {
        platform::Log::Error(kLog, "%s is not a JSON object; the defaults are used", path.c_str());
        return std::nullopt;
    }
    return doc;
}

// Each key falls back on its own, so a file may set just one link. A failed read is kept too, so
// its message isn't repeated at each call.
const Links& TheLinks() {
    if (g_links) return *g_links;
    Links links;
    if (auto doc = ReadJsonFile(platform::Application::dataPath() + "/" + MenuLinks::kFile, false)) {
        links.privacyPolicy = doc->Get("privacyPolicy").AsString(links.privacyPolicy);
        links.storePage = doc->Get("storePage").AsString(links.storePage);
        links.crossPromotionAndroid = doc->Get("crossPromotionAndroid").AsString(links.crossPromotionAndroid);
    }
    g_links = links;
    return *g_links;
}
}  // namespace

std::string MenuLinks::PrivacyPolicy() { return TheLinks().privacyPolicy; }

std::string MenuLinks::StorePage() {
    std::string page = TheLinks().storePage;
    // Replaces the first "{0}" only; a page without it is returned unchanged.
    if (std::size_t at = page.find("{0}"); at != std::string::npos) page.replace(at, 3, platform::Application::identifier());
    return page;
}

std::string MenuLinks::CrossPromotionAndroid() { return TheLinks().crossPromotionAndroid; }

void MenuLinks::ResetForTests() { g_links.reset(); }

bool DeveloperSettings::ReadFile(const std::string& dataDir) {
    if (auto doc = ReadJsonFile(dataDir + "/" + kFile, true)) {
        // Can switch the setting on but not off: a false or absent key leaves enabled as it was.
        if (doc->Get("developer").AsBool(false)) enabled = true;
    }
    return enabled;
}
