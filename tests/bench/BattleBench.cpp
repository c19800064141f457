// Frame cost of a full battle: 250 swordsmen a side built into a melee, stepped at 60 frames a
// second. Run: build/game_bench (see the README for the figure on this machine).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "frontend/GameScenes.h"
#include "modes/classic/CampaignData.h"
#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace {

void BM_MeleeFrame(benchmark::State& state) {
    platform::Log::SetLevel(platform::LogLevel::Error);
    auto dir = std::filesystem::temp_directory_path() / "game-bench";
    std::filesystem::create_directories(dir);
    platform::Application::SetPersistentDataPath(dir.string());
    platform::Application::SetDataPath(ASSETS_DIR);
    platform::PreferenceStore prefs(dir.string());
    prefs.Open();
    platform::Prefs::Install(&prefs);
    {
        platform::Engine engine;
        platform::RegisterPlatformComponents(platform::ComponentRegistry::Global());
        RegisterGameComponents(platform::ComponentRegistry::Global());
        RegisterGameScenes(engine.scenes());
        AssetCache::ResetForTests();
        CampaignData::ResetForTests();
        Game::levelToLoad = "Level1";
        engine.scenes().LoadScene("Game");
        engine.RunFrames(2);
        Game* game = Game::instance();
        if (game->hud) game->hud->HideStartOfGameScroll();
        platform::Time::SetTimeScale(1);
        game->StartGame();
        const int perSide = static_cast<int>(state.range(0));
        // Both armies start face to face in the middle, so every frame is melee.
        const float mid = (Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2;
        const float depth = (Game::BATTLEFIELD_BOTTOM - Game::BATTLEFIELD_TOP) / 2;
        for (int i = 0; i < perSide; ++i) {
            float y = mid + depth * 0.9f * (static_cast<float>(i % 25) / 12.0f - 1.0f);
            float back = 0.5f * static_cast<float>(i / 25);
            if (Unit* u = game->friendlyTeam->BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1))
                u->SetPosition({-1.0f - back, y, 0});
            if (Unit* u = game->enemyTeam->BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1))
                u->SetPosition({1.0f + back, y, 0});
        }
        game->friendlyTeam->Attack();
        game->enemyTeam->Attack();
        engine.RunFrames(30);
        // Each iteration is one more frame of the same fight (seeded), so the armies thin out
        // slowly over the run.
        for (auto _ : state) engine.Step();
        state.counters["alive"] = static_cast<double>(game->friendlyTeam->units.size() + game->enemyTeam->units.size());
    }
    platform::Prefs::Install(nullptr);
    AssetCache::ResetForTests();
}

BENCHMARK(BM_MeleeFrame)->Arg(250)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
