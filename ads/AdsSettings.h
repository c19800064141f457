#pragma once
// The advert settings of Config/ads.json: the SDKs' application keys, the attribution record's
// custom properties and the simulated network (see Config/README.md). A missing or damaged file
// is logged and gives the defaults: no simulation, the shipped keys.
#include <string>

#include "platform/sdk/Ads.h"

struct AdsSettings {
    bool simulated = false;
    platform::SimulatedAdSettings simulation;
    std::string mediationAppKey = "1d7f3a9c2";
    std::string attributionAppKey = "4b8e0c6f2a9d1735";
    std::string customProperties = R"({"K1":"V1","K2":"V2","K3":2})";

    // Read once per run (tests reset it).
    static const AdsSettings& Get();
    static AdsSettings Load(const std::string& path);
    // The command line's --simulated-ads.
    static void ForceSimulated();
    static void ResetForTests();
};
