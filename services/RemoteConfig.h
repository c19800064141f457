#pragma once
// RemoteConfig: the remote-configuration loader. At its creation it fills RemoteData from the
// local cache ("rc_" + member name); once the services are ready (ServicesBootstrap) it fetches
// the remote values, activates them, merges them into RemoteData (keys whose name contains
// "Settings" hold a JSON object whose members set the members named key-without-"Settings" +
// member name), writes the cache again and finishes with EndLoad. Only a successful fetch
// replaces the cached values.
//
// The level-generator settings are parsed from RemoteData::levelConfig at the end of every
// configuration load, the cache load at creation included, so a run without a successful
// fetch still has them; an empty or unparsable text keeps the previous value.
//
// One object, created with its scene and kept across scene changes (FastSingleton); readers
// test the instance for presence.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "services/Mission.h"
#include "platform/event/Event.h"
#include "platform/json/Json.h"

namespace platform {
class ComponentRegistry;
}

class RemoteConfig : public FastSingleton<RemoteConfig> {
public:
    static constexpr std::string_view prefix = "rc_";
    static inline const std::string strTrueValue = "true";
    static inline const std::string strTrueValueInt = "1";

    // False: the cache only; the loader finishes at once.
    bool enableRemoteSync = true;
    // Editor-only test overrides; nothing on a device.
    bool enableTest = false;

    // The remote mission list; none until EndLoad.
    std::optional<std::vector<Mission>> listMissions;
    // The level-generator settings object (the members of GenLevelConfig: "version",
    // "targetLevel", ...). The generator reads its record from it; the battle controller
    // writes "targetLevel" into it.
    std::optional<platform::JsonValue> genLevelConfig;
    // Raised once, at the first EndLoad.
    platform::Event<> onLoaded;

    // EndLoad has run.
    static inline bool loaded = false;
    // The army-battle advert threshold: 2 until EndLoad copies RemoteData::passLevelShowAdsInBattle.
    static inline int cfPassLevelShowAdsInBattle = 2;

    void VisitFields(platform::FieldVisitor& v) override;

    // true starts the fetch; false finishes with EndLoad(false).
    void LoadRemoteConfig(bool ready);
    // Builds the derived objects; every caller passes false and the flag changes nothing.
    virtual void EndLoad(bool isNew);

    // Missions of the remote list that can be collected now; 0 before the list is built.
    int GetMissionsComplete() const;

    // `text` split at `separator`, each part a decimal integer; `def` (or an empty list) for
    // an empty text or a part that is not one (logged "ex: " + text + "--" + error).
    static std::vector<int> GetIntArray(std::string_view text, char separator,
                                        const std::optional<std::vector<int>>& def = std::nullopt);

    // Cache and merge, exposed for the bootstrap and tests.
    void LoadFromPrefs();
    void SaveToPrefs();
    void MergeAllKeys();
    void MergeNestedKeys(const platform::JsonValue& object, std::string_view prefixName);

    static void ResetForTests();

protected:
    void Awake() override;

private:
    void FetchDataAsync();
    void FetchComplete(bool ok);
    void ActivateComplete();
    void ParseLevelConfig();
};

void RegisterRemoteConfigComponents(platform::ComponentRegistry& registry);
