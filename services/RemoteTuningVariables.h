#pragma once
// The older tuning path: six values read from the remote settings (the remote-configuration
// service's active values, each with its default) into a component kept across scenes, and
// listeners told when they arrive. The loader calls RemoteSettingsUpdated after every
// successful fetch.
#include <functional>
#include <string>
#include <vector>

#include "platform/object/Component.h"

namespace platform {
class ComponentRegistry;
}

class RemoteTuningVariables : public platform::Component {
public:
    using Listener = std::function<void()>;

    int endessDeadsAdFrequency = 2;
    bool isChristmas = false;
    bool deadsThemeOnMainMenu = false;
    bool isShowingQuillhavenFullScreenAd = false;
    bool isShowingQuillhavenPopupAd = false;
    bool isForcingsUsersThroughShopInCampaign = true;
    std::string amazonLink = "None";  // set on the component

    // The first started instance; later ones are not registered.
    static inline platform::Ref<RemoteTuningVariables> instance;

    void VisitFields(platform::FieldVisitor& v) override;

    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    static std::size_t ListenerCount() { return listeners.size(); }

    // Reads the six settings, logs them and calls every listener in registration order.
    void RemoteSettingsUpdated();

    static void ResetForTests();

protected:
    void Start() override;

private:
    struct Entry {
        int id;
        Listener listener;
    };
    static inline std::vector<Entry> listeners;
    static inline int nextId = 1;
};

// Base of objects that follow the legacy tuning: registered at start, removed when destroyed.
class RemotelyTuned : public platform::Component {
protected:
    virtual void RemoteVariablesUpdated() {}
    void Start() override;
    void OnDestroy() override;

private:
    int listenerId_ = 0;
};

void RegisterRemoteTuningComponents(platform::ComponentRegistry& registry);
