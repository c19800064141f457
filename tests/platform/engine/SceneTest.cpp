/*
 * Checks how scenes are loaded, replaced, added and searched, and which objects outlive a load.
 * The fixture registers two scenes by name with functions that build their contents, so a load is
 * what creates the objects the tests look for. A load request only takes effect as frames run; the
 * tests therefore ask, call Frames, and then look at the active scene. Objects marked to be kept
 * live in a separate persistent scene that a replacing load leaves alone.
 */
#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

class Marker : public Component {
public:
    int value = 0;
};

class SceneTest : public testing_support::EngineTest {
protected:
    SceneTest() {
        engine().scenes().Register("Menu", [](Scene&) {
            GameObject* go = GameObject::Create("MenuRoot");
            go->tag = "Level";
            go->AddComponent<Marker>()->value = 1;
        });
        // One active and one inactive marker, with different values, so a search shows by count
        // and by value which of them it found.
        engine().scenes().Register("Battle", [](Scene&) {
            GameObject::Create("BattleRoot")->AddComponent<Marker>()->value = 2;
            GameObject* hidden = GameObject::Create("Hidden");
            hidden->AddComponent<Marker>()->value = 3;
            hidden->SetActive(false);
        });
    }
    std::string Active() { return engine().scenes().GetActiveScene()->name(); }
};

TEST_F(SceneTest, LoadTakesEffectAtTheEndOfTheFrameAndReplacesTheScene) {
    ASSERT_TRUE(engine().scenes().LoadScene("Menu"));
    EXPECT_EQ(Active(), "");
    Frames(1);
    EXPECT_EQ(Active(), "Menu");
    ASSERT_NE(GameObject::Find("MenuRoot"), nullptr);
    // The Ref turns false when its object is destroyed, so it can be tested after the load, where
    // a raw pointer would dangle.
    Ref<GameObject> menuRoot(GameObject::Find("MenuRoot"));
    engine().scenes().LoadScene("Battle");
    Frames(1);
    EXPECT_EQ(Active(), "Battle");
    EXPECT_FALSE(menuRoot);
    EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndTheCurrentOneStays) {
    engine().scenes().LoadScene("Menu");
    Frames(1);
    EXPECT_FALSE(engine().scenes().LoadScene("Nowhere"));
    // The plain call reports an unknown name as false, the background one as a null operation, so
    // callers must test the result before using it.
    EXPECT_EQ(engine().scenes().LoadSceneAsync("Nowhere"), nullptr);
    Frames(1);
    EXPECT_EQ(Active(), "Menu");
    EXPECT_TRUE(log.Contains("Nowhere", LogLevel::Error));
}

TEST_F(SceneTest, KeptObjectsSurviveLoads) {
    engine().scenes().LoadScene("Menu");
    Frames(1);
    GameObject* keeper = GameObject::Create("Keeper");
    Object::DontDestroyOnLoad(keeper);
    GameObject* child = GameObject::Create("Child");
    // Parenting to a kept object already moves the child into the persistent scene; the refused
    // call below changes nothing about that.
    child->transform()->SetParent(keeper->transform());
    Object::DontDestroyOnLoad(child);  // not a root: warned, stays with its parent
    EXPECT_TRUE(log.Contains("root", LogLevel::Warning));
    engine().scenes().LoadScene("Battle");
    Frames(1);
    ASSERT_TRUE(Object::IsAlive(keeper));
    EXPECT_EQ(keeper->scene(), engine().scenes().persistentScene());
    EXPECT_EQ(child->scene(), engine().scenes().persistentScene());
}

TEST_F(SceneTest, BackgroundLoadCompletesOnALaterFrame) {
    auto op = engine().scenes().LoadSceneAsync("Battle");
    ASSERT_NE(op, nullptr);
    // Holds the finished load back: progress stops at 0.9 and the old scene stays active, however
    // many frames pass, until this is set to true.
    op->allowSceneActivation = false;
    Frames(1);
    EXPECT_FALSE(op->isDone());
    Frames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(Active(), "");
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(Active(), "Battle");

    // Asked for during a frame: still loading when the next frame's steps run.
    std::shared_ptr<AsyncOperation> quick;
    GameObject* asker = GameObject::Create("asker");
    // A zero delay makes the request come from inside the next frame, not from between frames as
    // above.
    asker->AddComponent<Marker>()->Invoke([&] { quick = engine().scenes().LoadSceneAsync("Menu"); }, 0.0f);
    Frames(1);
    ASSERT_NE(quick, nullptr);
    EXPECT_FALSE(quick->isDone());
    Frames(1);
    EXPECT_TRUE(quick->isDone());
    EXPECT_EQ(Active(), "Menu");
}

TEST_F(SceneTest, FindByTypeAndTagSkipInactiveUnlessAsked) {
    engine().scenes().LoadScene("Battle");
    Frames(1);
    // Passing true includes inactive objects, which finds both of the scene's markers; the default
    // finds only the active one.
    auto all = FindObjectsOfType<Marker>(true);
    auto live = FindObjectsOfType<Marker>();
    EXPECT_EQ(all.size(), 2u);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->value, 2);
    EXPECT_EQ(FindObjectOfType<Marker>()->value, 2);
    // Additive keeps the first scene's objects, so the live markers are now those with values 2
    // and 1.
    engine().scenes().LoadScene("Menu", LoadSceneMode::Additive);
    Frames(1);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);
    ASSERT_NE(GameObject::FindWithTag("Level"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Level")->name, "MenuRoot");
    // Only BattleRoot counts: MenuRoot has its own tag and Hidden is inactive.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 1u);
}

TEST_F(SceneTest, SceneLoadedEventAndSceneClock) {
    std::vector<std::string> loaded;
    // The handler writes to a local vector while the event belongs to the fixture's engine, which
    // outlives the test body; hence the disconnect at the end.
    auto c = engine().scenes().sceneLoaded.Connect([&](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });
    Frames(30);
    engine().scenes().LoadScene("Menu");
    Frames(1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Menu"}));
    // The load took effect at the end of frame 31, so the scene clock shows 6 frames, 0.1 s, while
    // game time shows all 37.
    Frames(6);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.1f, 1e-4);
    EXPECT_NEAR(Time::time(), 37 / 60.0f, 1e-4) << "game time is not reset by a load";
    c.Disconnect();
}

TEST_F(SceneTest, ReparentingIntoAnotherSceneMovesTheChild) {
    engine().scenes().LoadScene("Menu");
    Frames(1);
    GameObject* keeper = GameObject::Create("Keeper");
    Object::DontDestroyOnLoad(keeper);
    GameObject* child = GameObject::Create("Child");
    // The move happens within the call; no frame runs before the check.
    child->transform()->SetParent(keeper->transform());
    EXPECT_EQ(child->scene(), engine().scenes().persistentScene());
}

}  // namespace
