// The event bus, its listeners and the pooled particle effects that answer "ShowVfx".
#include <gtest/gtest.h>

#include "modes/online/EventKit.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/render/Particles.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::GameObject;

// Notes what it hears as "object name:code", so a test can tell who was called, for which code and
// how often. The payload is ignored.
class Listener : public EventListenerBase {
public:
    std::vector<std::string> heard;
    void Execute(const std::string& code, const std::any&) override { heard.push_back(gameObject()->name + ":" + code); }
};

class EventKitTest : public testing_support::EngineTest {
protected:
    Listener* Make(const std::string& name) { return GameObject::Create(name)->AddComponent<Listener>(); }
    int Errors() { return log.Count("", platform::LogLevel::Error); }
};

TEST_F(EventKitTest, ListenersHearTheirCodesInRegistrationOrderAndATwiceRegisteredOneOnce) {
    Listener* a = Make("A");
    Listener* b = Make("B");
    EventManager::RegisterEvent("Hit", a);
    EventManager::RegisterEvent("Hit", b);
    // The second registration of the same listener is logged as an error and not added, so the
    // count stays at 2 and A hears one "Hit", not two.
    EventManager::RegisterEvent("Hit", a);
    EXPECT_EQ(Errors(), 1);
    EXPECT_EQ(EventManager::ListenerCount("Hit"), 2u);
    EventManager::OnSendEvent("Hit");
    // Nobody registered for "Miss", so it must appear in neither list.
    EventManager::OnSendEvent("Miss");
    EXPECT_EQ(a->heard, (std::vector<std::string>{"A:Hit"}));
    EXPECT_EQ(b->heard, (std::vector<std::string>{"B:Hit"}));
}

// Removing takes out only the listener named: a stranger's removal leaves a lone listener in
// place, and the code goes once its last listener has left.
TEST_F(EventKitTest, RemovingTakesOutOnlyTheNamedListener) {
    struct Case {
        const char* name;
        bool strangerRemoves;
        // Also the number of events heard: a single "Hit" is sent after the removal, so a listener
        // still registered hears 1 and a removed one 0.
        std::size_t listenersLeft;
    };
    for (const Case c : {Case{"a stranger removes", true, 1}, Case{"the listener removes", false, 0}}) {
        SCOPED_TRACE(c.name);
        // The bus is static and outlives a pass of the loop. Without clearing, the listener left
        // by the first case would still be counted under "Hit" in the second.
        EventManager::ClearEvents();
        Listener* only = Make("Only");
        Listener* stranger = Make("Stranger");
        EventManager::RegisterEvent("Hit", only);
        EventManager::RemoveEvent("Hit", c.strangerRemoves ? stranger : only);
        EXPECT_EQ(EventManager::ListenerCount("Hit"), c.listenersLeft);
        EventManager::OnSendEvent("Hit");
        EXPECT_EQ(only->heard.size(), c.listenersLeft);
    }
    // The loop may have logged errors of its own, so the check compares with the count taken here
    // and not with zero.
    const int before = Errors();
    EventManager::RemoveEvent("Unknown", nullptr);
    EXPECT_EQ(Errors(), before + 1) << "an unknown code is logged";
}

TEST_F(EventKitTest, ADestroyedListenerUnregistersEveryCodeItRegistered) {
    Listener* a = Make("A");
    Listener* b = Make("B");
    a->Init();
    // Registering through the listener itself lets it remember its codes, which is what its
    // destruction later undoes. B goes straight to the manager and has to stay.
    a->RegisterEvent({"Hit", "Heal"});
    EventManager::RegisterEvent("Hit", b);
    platform::Object::DestroyImmediate(a->gameObject());
    EXPECT_EQ(EventManager::ListenerCount("Hit"), 1u);
    EXPECT_EQ(EventManager::ListenerCount("Heal"), 0u);
    // Sending after the destruction shows that the bus no longer holds the dead listener; a
    // pointer left under "Hit" would be called here.
    EventManager::OnSendEvent("Hit");
    EXPECT_EQ(b->heard.size(), 1u);
}

// "ShowVfx" shows a pooled effect: a one-shot returns to the pool after its duration and its
// particles' life and is reused by the next request; a looping one stays out.
TEST_F(EventKitTest, ShowVfxReusesACollectedEffectAndNeverCollectsALoopingOne) {
    auto* manager = GameObject::Create("VFXManager")->AddComponent<VFXManager>();
    Frames(1);
    // Builds an effect without a prefab. Its life is duration plus particle life, 0.5 + 0.5 = 1 s,
    // and vFXName is the key of the pool it goes back to.
    auto effect = [](const char* name, bool loop) {
        GameObject* go = GameObject::Create(name);
        auto* system = go->AddComponent<platform::ParticleSystem>();
        system->loop = loop;
        system->duration = 0.5f;
        system->startLifetime = 0.5f;
        auto* c = go->AddComponent<VFXController>();
        c->particle = platform::Ref<platform::ParticleSystem>(system);
        c->vFXName = name;
        return c;
    };
    VFXController* burst = effect("Burst", false);
    // Collecting puts the effect into the "Burst" pool, so the request below has one to take out
    // and needs to create none.
    manager->CollectVFX(burst);
    VfxArgs args{"Burst", {1, 2, 0}, 1.0f, {}};
    // The payload travels as std::any, which gives its value back only for the exact type, so the
    // sender has to pass a VfxArgs.
    EventManager::OnSendEvent(VFXManager::kShowVfx, args);
    EXPECT_TRUE(burst->gameObject()->activeSelf()) << "the collected one is reused";
    EXPECT_EQ(burst->transform()->position(), platform::Vector3(1, 2, 0));
    // At 60 frames a second, 61 frames lie just past the one second the effect lives.
    Frames(61);
    EXPECT_FALSE(burst->gameObject()->activeSelf()) << "back in the pool after 0.5 + 0.5 s";
    // One entry shows that the same effect came back and that it was not put in twice.
    EXPECT_EQ(manager->vfxPools["Burst"].size(), 1u);

    VFXController* smoke = effect("Smoke", true);
    manager->CollectVFX(smoke);
    EventManager::OnSendEvent(VFXManager::kShowVfx, VfxArgs{"Smoke", {0, 0, 0}, 1.0f, {}});
    // Three seconds, three times the life after which the one-shot was collected, and the looping
    // effect is still out and playing.
    Frames(180);
    EXPECT_TRUE(smoke->gameObject()->activeSelf());
    EXPECT_TRUE(smoke->particle->isPlaying());
}

}  // namespace
