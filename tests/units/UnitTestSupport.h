#pragma once
// A battlefield for unit tests: a fresh engine with the game's component types, a battle
// controller whose start-up steps never run (so nothing but what a test builds is on the field),
// the two armies with their castles and walls, and copies of the shipped unit templates.
#include <memory>
#include <string>
#include <vector>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/HealthBar.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "core/CoreComponents.h"
#include "economy/SkinData.h"
#include "frontend/GameScenes.h"
#include "frontend/GameSetup.h"
#include "modes/classic/CampaignData.h"
#include "modes/online/SurvivalGM.h"
#include "modes/online/UnitDataCache.h"
#include "modes/online/UpgradeData.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/BattleSpies.h"
#include "battle/Ai.h"
#include "units/UnitComponents.h"

namespace testing_support {

inline void RegisterEveryUnitComponent(platform::ComponentRegistry& registry) {
    platform::RegisterPlatformComponents(registry);
    platform::RegisterPhysicsComponents(registry);
    platform::RegisterRenderComponents(registry);
    platform::RegisterSkeletonComponents(registry);
    RegisterGameComponents(registry);
}

// Sets one campaign upgrade level in the stored record.
inline void SetUpgrade(std::string_view key, int level) {
    CampaignData::Load();
    CampaignData::upgrades.Set(key, level);
    CampaignData::Save();
}

// The body animation on track 0 ("" for none).
inline std::string Playing(Unit* u) {
    platform::TrackEntry* e = u->skeletonAnimation->state()->GetCurrent(0);
    return e ? e->animation().name() : std::string();
}

class UnitTest : public EngineTest {
protected:
    UnitTest() : store(std::make_unique<platform::PreferenceStore>(dataDir.path())) {
        platform::Prefs::Install(store.get());
        ResetStatics();
        RegisterEveryUnitComponent(platform::ComponentRegistry::Global());
    }
    ~UnitTest() override {
        ResetStatics();
        platform::Prefs::Install(nullptr);
    }

    static void ResetStatics() { ResetGameState(); }

    // A battle controller (its start-up steps switched off) with both armies: the friendly one
    // on the left (castle -20, wall -18.3), the enemy on the right (castle 20, wall 18.3).
    Game* MakeBattle() {
        platform::GameObject* go = platform::GameObject::Create("Game");
        game = go->AddComponent<Game>();
        game->SetEnabled(false);
        BattleInput();  // units act only where the battle input exists
        auto side = [](const char* name, float castleX, float wallX) {
            platform::GameObject* castle = platform::GameObject::Create(std::string(name) + "Castle");
            castle->transform()->SetPosition({castleX, -3.5f, 0});
            platform::GameObject* wall = platform::GameObject::Create(std::string(name) + "Wall");
            wall->transform()->SetPosition({wallX, -3.5f, 0});
            return std::pair{castle, wall};
        };
        auto [lc, lw] = side("Friendly", -20.0f, -18.3f);
        auto [rc, rw] = side("Enemy", 20.0f, 18.3f);
        game->friendlyTeam = std::make_unique<Team>(lc, lw, 1, nullptr, Level::TeamVariables{});
        game->enemyTeam = std::make_unique<Team>(rc, rw, -1, nullptr, Level::TeamVariables{});
        game->friendlyTeam->SetEnemy(game->enemyTeam.get());
        game->enemyTeam->SetEnemy(game->friendlyTeam.get());
        return game;
    }
    Team* friendly() const { return game->friendlyTeam.get(); }
    Team* enemy() const { return game->enemyTeam.get(); }

    // A copy of a shipped template (its Awake has run), placed on the battlefield.
    template <typename T = Unit>
    T* Spawn(const std::string& path, platform::Vector3 at = {0.0f, -3.5f, 0.0f}) {
        const platform::Template* t = platform::Resources::Load(path);
        EXPECT_NE(t, nullptr) << path;
        if (!t) return nullptr;
        platform::GameObject* go = platform::Resources::Instantiate(t);
        go->transform()->SetPosition(at);
        T* unit = go->GetComponent<T>();
        EXPECT_NE(unit, nullptr) << path;
        return unit;
    }

    // Every sound the units ask for, by name.
    void RecordSounds() {
        recording = SoundManager::requested.Connect(
            [this](const SoundManager::SoundRequest& r) { sounds.emplace_back(r.sound); });
    }

    std::unique_ptr<platform::PreferenceStore> store;  // the classic save's upgrade levels
    Game* game = nullptr;
    std::vector<std::string> sounds;
    platform::ScopedConnection recording;
};

}  // namespace testing_support
