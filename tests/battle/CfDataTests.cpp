/*
 * Checks the shared static battle settings and two small components, one of which moves its object
 * into the persistent scene. The fixture registers empty builders for two scenes and loads the
 * menu, so a test begins in a live scene and can switch to the other by name. The settings are
 * static and outlive a test, which is why the fixture resets them both before and after it.
 */
#include <gtest/gtest.h>

#include "core/CfData.h"
#include "battle/SceneNames.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::GameObject;

class CfDataTest : public testing_support::EngineTest {
protected:
    CfDataTest() {
        CfData::ResetForTests();
        engine().scenes().Register(SCENE_NAME::MainMenu, [](platform::Scene&) {});
        engine().scenes().Register(SCENE_NAME::Game, [](platform::Scene&) {});
        engine().scenes().LoadScene(SCENE_NAME::MainMenu);
        Frames(1);
    }
    ~CfDataTest() override { CfData::ResetForTests(); }
};

TEST_F(CfDataTest, StartUpValues) {
    // Moved off its start value first, so the check fails if the reset leaves it alone.
    CfData::slotEndllessSparta = 3;
    CfData::CurrentScene = SCENE_NAME::Game;
    CfData::ResetForTests();
    EXPECT_EQ(CfData::slotEndllessSparta, 15);
    EXPECT_EQ(CfData::maxRank, 49);
    EXPECT_EQ(CfData::maxRankWorldBoss, 10);
    EXPECT_TRUE(CfData::CurrentScene.empty());
    EXPECT_TRUE(CfData::BackScene.empty());
}

TEST_F(CfDataTest, DontDestroyKeepsItsObjectAcrossLoads) {
    platform::Ref<GameObject> kept = GameObject::Create("Kept");
    kept->AddComponent<DontDestroy>();
    platform::Ref<GameObject> plain = GameObject::Create("Plain");
    engine().scenes().LoadScene(SCENE_NAME::Game);
    // Both objects are held by Ref, which reads as false once its object is destroyed along with
    // the old scene.
    Frames(2);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->scene(), engine().scenes().persistentScene());
    EXPECT_FALSE(plain);
}

TEST_F(CfDataTest, DontDestroyActsWhenAnInactiveObjectFirstActivates) {
    GameObject* kept = GameObject::Create("Kept");
    // Inactive before the component is added, so the move has to wait for SetActive(true).
    kept->SetActive(false);
    kept->AddComponent<DontDestroy>();
    EXPECT_NE(kept->scene(), engine().scenes().persistentScene());
    kept->SetActive(true);
    EXPECT_EQ(kept->scene(), engine().scenes().persistentScene());
}

TEST_F(CfDataTest, ComponentsAreRegisteredByName) {
    platform::ComponentRegistry registry;
    RegisterCfDataComponents(registry);
    auto dontDestroy = registry.Create("DontDestroy");
    auto policy = registry.Create("ATIOsPolicy");
    EXPECT_NE(dynamic_cast<DontDestroy*>(dontDestroy.get()), nullptr);
    EXPECT_NE(dynamic_cast<ATIOsPolicy*>(policy.get()), nullptr);
    EXPECT_EQ(policy->TypeName(), "ATIOsPolicy");
}

}  // namespace
