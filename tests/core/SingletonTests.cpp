/*
 * Checks two kinds of scene-wide single instance. One registers itself when its component is
 * created, can survive scene changes and removes later duplicates; the other can also be created
 * on first request. Registrations are static and outlive an engine, so the fixtures clear them
 * around each test. Destruction is mostly deferred to the end of a frame, so tests run frames
 * before checking that something is gone, and hold it by Ref, which turns false once its object is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Singleton.h"
#include "platform/scene/Scene.h"
#include "tests/core/CoreTestSupport.h"

using namespace platform;

// Managers under test live in the game's namespace, as real ones do, so their names are the
// plain class names.
class ProbeManager : public Singleton<ProbeManager> {
public:
    static inline int awakeWork = 0;  // the subclass's own creation work, after the base step

protected:
    void Awake() override {
        // The base step returns normally even on a duplicate, so the count below rises for
        // rejected instances as well.
        Singleton<ProbeManager>::Awake();
        ++awakeWork;
    }
};

class FastSingletonProbe : public FastSingleton<FastSingletonProbe> {};

namespace {


class Marker : public Component {};

class CoreSingleton : public core_test::CoreTest {
protected:
    // Clears what an earlier test may have left. The counter is static too, and the tests compare
    // it with absolute numbers.
    CoreSingleton() {
        ProbeManager::ResetForTests();
        ProbeManager::awakeWork = 0;
    }
    ~CoreSingleton() override { ProbeManager::ResetForTests(); }

    // The object is built inactive because the creation step reads isDontDestroy; activating it
    // runs that step with the flag already set.
    static ProbeManager* MakeManager(const char* name, bool dontDestroy, GameObject* parent = nullptr) {
        GameObject* go = Inactive(name, parent);
        auto* manager = go->AddComponent<ProbeManager>();
        manager->isDontDestroy = dontDestroy;
        go->SetActive(true);
        return manager;
    }
};

TEST_F(CoreSingleton, DuplicateInALaterSceneRemovesItsWholeObjectAndTheFirstStaysRegistered) {
    engine().scenes().Register("Menu", [](Scene&) { MakeManager("Audio", true); });
    Ref<GameObject> duplicateObject;
    Ref<Marker> otherComponent;
    // Runs during the load of "Battle". The locals are captured by reference so the test can
    // inspect the objects afterwards. The expected count of 2 is one creation in "Menu" plus this
    // one.
    engine().scenes().Register("Battle", [&](Scene&) {
        GameObject* go = Inactive("Audio (battle)");
        otherComponent = go->AddComponent<Marker>();
        go->AddComponent<ProbeManager>();
        go->SetActive(true);
        duplicateObject = go;
        EXPECT_EQ(ProbeManager::awakeWork, 2) << "the subclass's own creation work still runs on the duplicate";
        EXPECT_TRUE(Object::IsAlive(go)) << "the duplicate goes at the end of the frame, not at once";
    });
    int raised = 0;
    // Connected before the first scene loads, so the first registration is counted; the final
    // value of 1 shows that the duplicate raised nothing.
    ProbeManager::InstanceSet.Connect([&] { ++raised; });

    engine().scenes().LoadScene("Menu");
    Frames(1);
    Ref<ProbeManager> first(ProbeManager::instance());
    ASSERT_TRUE(first);
    // Being moved to the persistent scene is what lets the manager outlive the load of "Battle".
    EXPECT_EQ(first->gameObject()->scene(), engine().scenes().persistentScene());

    engine().scenes().LoadScene("Battle");
    Frames(2);
    // Fatal because the refs below start out empty: had the scene's builder not run, the checks
    // that they are empty would pass without proving anything.
    ASSERT_EQ(ProbeManager::awakeWork, 2);
    EXPECT_FALSE(duplicateObject);
    EXPECT_FALSE(otherComponent);
    EXPECT_EQ(ProbeManager::instance(), first.get());
    EXPECT_TRUE(ProbeManager::s_InstanceExists());
    EXPECT_EQ(raised, 1);
}

// An object with a parent cannot be kept on its own, so the flag yields a warning naming the
// object and the class, and the manager stays in the "Menu" scene and is destroyed with it.
TEST_F(CoreSingleton, DontDestroyOnAChildObjectWarnsAndTheManagerGoesWithItsScene) {
    engine().scenes().Register("Menu", [](Scene&) {
        GameObject* parent = GameObject::Create("Managers");
        MakeManager("Audio", true, parent);
    });
    engine().scenes().Register("Battle", [](Scene&) {});
    engine().scenes().LoadScene("Menu");
    Frames(1);

    std::vector<LogLine> warnings;
    // Filtered by level and category so that unrelated log lines do not upset the count of one.
    for (const LogLine& line : log.Lines())
        if (line.level == LogLevel::Warning && line.category == "core") warnings.push_back(line);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].message.find("'Audio'"), std::string::npos) << warnings[0].message;
    EXPECT_NE(warnings[0].message.find("ProbeManager"), std::string::npos) << warnings[0].message;

    Ref<ProbeManager> manager(ProbeManager::instance());
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->gameObject()->scene()->name(), "Menu");
    engine().scenes().LoadScene("Battle");
    Frames(1);
    EXPECT_FALSE(manager);
    EXPECT_EQ(ProbeManager::instance(), nullptr);
}

TEST_F(CoreSingleton, OnlyTheRegisteredInstanceClearsTheRegistrationWhenDestroyed) {
    ProbeManager* first = MakeManager("First", false);
    ProbeManager* duplicate = MakeManager("Second", false);
    EXPECT_EQ(ProbeManager::instance(), first);

    // Destroyed at once, before a frame runs, so the registration is checked right after the
    // duplicate's own teardown; that teardown must not clear the first one's entry.
    Object::DestroyImmediate(duplicate->gameObject());
    EXPECT_EQ(ProbeManager::instance(), first);
    EXPECT_TRUE(ProbeManager::s_InstanceExists());

    Object::Destroy(first->gameObject());
    Frames(1);
    EXPECT_EQ(ProbeManager::instance(), nullptr);
    EXPECT_FALSE(ProbeManager::s_InstanceExists());

    // The next one to be created registers and is announced.
    int raised = 0;
    // Connected after the first two were made, so the count covers the new registration alone.
    ProbeManager::InstanceSet.Connect([&] { ++raised; });
    ProbeManager* next = MakeManager("Next", false);
    EXPECT_EQ(ProbeManager::instance(), next);
    EXPECT_EQ(raised, 1);
}

class CoreFastSingleton : public core_test::CoreTest {
protected:
    CoreFastSingleton() { FastSingletonProbe::ResetForTests(); }
    ~CoreFastSingleton() override { FastSingletonProbe::ResetForTests(); }

    // Looks through all the scenes the engine lists, since a created object need not be in the
    // active one, and skips objects already marked for destruction.
    static int ObjectsNamed(const std::string& name) {
        int n = 0;
        for (Scene* s : Engine::Current()->scenes().AllScenes())
            for (auto& go : s->objects())
                if (go->name == name && !go->IsDestroying()) ++n;
        return n;
    }
};

TEST_F(CoreFastSingleton, InstanceSafeCreatesExactlyOneObjectNamedAfterTheType) {
    // Reading the instance directly creates nothing; the object appears with the instanceSafe
    // call.
    EXPECT_FALSE(FastSingletonProbe::instance);
    FastSingletonProbe* a = FastSingletonProbe::instanceSafe();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject()->name, "FastSingletonProbe");
    EXPECT_EQ(FastSingletonProbe::instanceSafe(), a);
    EXPECT_EQ(FastSingletonProbe::instance.get(), a);
    EXPECT_EQ(ObjectsNamed("FastSingletonProbe"), 1);
}

TEST_F(CoreFastSingleton, InstanceSafeFindsALiveObjectAndReplacesADestroyedOne) {
    auto* placed = GameObject::Create("Remote Config")->AddComponent<FastSingletonProbe>();
    EXPECT_EQ(FastSingletonProbe::instanceSafe(), placed);
    // The placed object keeps its own name, so a count of zero shows that no second object was
    // created beside it.
    EXPECT_EQ(ObjectsNamed("FastSingletonProbe"), 0);

    Object::Destroy(placed->gameObject());
    Frames(1);
    EXPECT_FALSE(FastSingletonProbe::instance);
    // The old reference is empty by now, so this call has to create a new object, named after the
    // type.
    FastSingletonProbe* fresh = FastSingletonProbe::instanceSafe();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->gameObject()->name, "Remote Config");
    EXPECT_EQ(ObjectsNamed("FastSingletonProbe"), 1);
}

TEST_F(CoreFastSingleton, ASecondInstanceWarnsAndRemovesItsObject) {
    FastSingletonProbe* first = FastSingletonProbe::instanceSafe();
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<FastSingletonProbe>();
    // The second object is still alive here, as its removal waits for the end of the frame, while
    // the warning is logged at once.
    Ref<GameObject> otherRef(other);
    EXPECT_TRUE(log.Contains("Singleton FastSingletonProbe is already exists.", LogLevel::Warning));
    Frames(1);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(FastSingletonProbe::instanceSafe(), first);
}

}  // namespace
