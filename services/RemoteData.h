#pragma once
// RemoteData: the tuning sheet. One static value per remote-configuration key, named exactly
// like the key, each holding its built-in default until the loader (RemoteConfig) replaces it
// from its cache or from a fetch. Readers take the current value when they run.
//
// The keys, their types and defaults are one table (RemoteDataKeys.inc) from which the members,
// the visitor list (declaration order, which is also the loader's order) and the reset come.
#include <optional>
#include <string>

struct RemoteDataVisitor {
    virtual ~RemoteDataVisitor() = default;
    virtual void Member(const char* name, int& value) = 0;
    virtual void Member(const char* name, float& value) = 0;
    virtual void Member(const char* name, bool& value) = 0;
    virtual void Member(const char* name, std::string& value) = 0;
    // A text that has no value until the remote configuration gives one.
    virtual void Member(const char* name, std::optional<std::string>& value) = 0;
};

struct RemoteData {
    // The built-in JSON texts.
    static std::string DefaultHiddenBoxRw();
    static std::string DefaultMissions();
    static std::string DefaultDailyReward();
    static std::string DefaultLevelConfig();
    static std::string DefaultAdsPass();
    static std::string DefaultMeatData();

#define REMOTE_KEY(type, name, def) static inline type name = def;
#include "services/RemoteDataKeys.inc"
#undef REMOTE_KEY

    // Every member, in declaration order.
    static void VisitMembers(RemoteDataVisitor& visitor);
    // Every member back to its built-in default.
    static void ResetToDefaults();
};
