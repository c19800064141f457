#pragma once
// The core tests' fixture: a fresh engine, a preference store in the test's data folder and a
// wall clock that only moves when told to.
#include <memory>

#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/WallClock.h"
#include "tests/support/EngineFixture.h"

namespace core_test {

class CoreTest : public testing_support::EngineTest {
protected:
    CoreTest() : store(std::make_unique<platform::PreferenceStore>(dataDir.path())), clockGuard(clock) {
        platform::Prefs::Install(store.get());
    }
    ~CoreTest() override { platform::Prefs::Install(nullptr); }

    // A second store over the same folder sees only what has been flushed.
    std::unique_ptr<platform::PreferenceStore> ReopenedStore() const {
        return std::make_unique<platform::PreferenceStore>(dataDir.path());
    }

    // An object whose components get their fields before their creation step runs (as a
    // template's do): built inactive, activated by the caller.
    static platform::GameObject* Inactive(const char* name, platform::GameObject* parent = nullptr) {
        platform::GameObject* go = platform::GameObject::Create(name);
        go->SetActive(false);
        if (parent) go->transform()->SetParent(parent->transform());
        return go;
    }

    std::unique_ptr<platform::PreferenceStore> store;
    platform::ManualWallClock clock{1767225600.0 /* 2026-01-01 00:00 UTC */, 3600};
    platform::ScopedWallClock clockGuard;
};

}  // namespace core_test
