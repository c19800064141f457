/*
 * Reads the advert settings from a JSON file on the first Get and hands out the cached copy
 * afterwards. A missing file or one that is not a JSON object yields the defaults, and an absent
 * key keeps its own default. Simulated adverts can also be forced from code, whatever the file
 * says.
 */
#include "ads/AdsSettings.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "platform/app/App.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

namespace {

std::optional<AdsSettings>& Cached() {
    static std::optional<AdsSettings> settings;
    return settings;
}

bool g_forceSimulated = false;

}  // namespace

AdsSettings AdsSettings::Load(const std::string& path) {
    AdsSettings s;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        platform::Log::Warning("ads", "no advert settings at '%s'; the defaults are used", path.c_str());
        return s;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::optional<platform::JsonValue> doc = platform::Json::Parse(text.str(), "ads.json");
    if (!doc || !doc->IsObject()) {
        platform::Log::Error("ads", "the advert settings '%s' are not a JSON object; the defaults are used", path.c_str());
        return s;
    }
    if (const platform::JsonValue* v = doc->Find("simulated")) s.simulated = v->AsBool();
    if (const platform::JsonValue* sim = doc->Find("simulation")) {
        if (const platform::JsonValue* v = sim->Find("readySeconds")) s.simulation.readySeconds = v->AsFloat();
        if (const platform::JsonValue* v = sim->Find("showSeconds")) s.simulation.showSeconds = v->AsFloat();
        if (const platform::JsonValue* v = sim->Find("revenue")) s.simulation.revenue = v->AsDouble();
    }
    if (const platform::JsonValue* v = doc->Find("mediationAppKey")) s.mediationAppKey = v->AsString();
    if (const platform::JsonValue* v = doc->Find("attributionAppKey")) s.attributionAppKey = v->AsString();
    // Kept as JSON text rather than as parsed values; anything but an object is ignored.
    if (const platform::JsonValue* v = doc->Find("customProperties"); v && v->IsObject())
        s.customProperties = platform::Json::Dump(*v);
    return s;
}

const AdsSettings& AdsSettings::Get() {
    if (!Cached()) {
        Cached() = Load(platform::Application::dataPath() + "/Config/ads.json");
        // Applied after loading so that it overrides the file's "simulated" value.
        if (g_forceSimulated) Cached()->simulated = true;
    }
    return *Cached();
}

void AdsSettings::ForceSimulated() {
    g_forceSimulated = true;
    // Covers settings that are already loaded, while the flag covers a later load, so this may be
    // called before or after the first Get.
    if (Cached()) Cached()->simulated = true;
}

void AdsSettings::ResetForTests() {
    // Destroys the cached settings, so references obtained from Get must not be used after this;
    // the next Get reads the file again.
    Cached().reset();
    g_forceSimulated = false;
}
