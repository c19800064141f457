// Frame cost of battles. BM_MeleeFrame: swordsmen a side (50, 100, 250, 500) built into a melee,
// stepped at 60 frames a second, one frame an iteration. BM_AutoplayBattle: one whole headless
// `--autoplay` battle on Level1 (every kind the level brings, arrows, effects) from the scene load
// to its result, as the executable plays it without a window, a screenshot or a dump: neither
// the presenter nor the dump runs, so neither costs anything. Run: build/game_bench (see the
// README, "Frame cost", for the figures on this machine).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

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

BENCHMARK(BM_MeleeFrame)->Arg(50)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

// The same melee over the same span of every size: its first ten seconds after the warm-up
// (600 frames), so the sizes compare like with like (BM_MeleeFrame plays each size for as many
// frames as fit its time, and a small army's fight is nearly over by then).
void BM_MeleeSpan(benchmark::State& state) { BM_MeleeFrame(state); }

BENCHMARK(BM_MeleeSpan)->Arg(50)->Arg(100)->Arg(250)->Arg(500)->Iterations(600)->Unit(benchmark::kMillisecond);

// One whole battle, as `game --headless --scene Game --autoplay --level Level1 --seed 1` plays it.
// Each battle runs in a child process of its own, so no state one battle leaves in the game's
// statics changes the next: every iteration is the recorded battle (won after 182.7 s).
struct BattleOutcome {
    std::int64_t frames = 0;
    int won = 0;
};

BattleOutcome PlayAutoplayBattle() {
    platform::Log::SetLevel(platform::LogLevel::Error);
    auto dir = std::filesystem::temp_directory_path() / ("game-bench-autoplay-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    platform::Application::SetPersistentDataPath(dir.string());
    platform::Application::SetDataPath(ASSETS_DIR);
    BattleOutcome outcome;
    {
        platform::PreferenceStore prefs(dir.string());
        prefs.Open();
        platform::Prefs::Install(&prefs);
        {
            platform::EngineConfig config;
            config.seed = 1;
            platform::Engine engine(config);
            platform::RegisterPlatformComponents(platform::ComponentRegistry::Global());
            RegisterGameComponents(platform::ComponentRegistry::Global());
            RegisterGameScenes(engine.scenes());
            Game::levelToLoad = "Level1";
            Game::autoplay = true;
            engine.scenes().LoadScene("Game");
            // To the battle's end, ten minutes of game time at most.
            engine.RunUntil(
                [] {
                    const Game* game = Game::instance();
                    return game && game->hasEnded;
                },
                60 * 600);
            outcome.frames = engine.time().frameCount;
            const Game* game = Game::instance();
            outcome.won = game && game->winningTeam == game->friendlyTeam.get() ? 1 : 0;
        }
        platform::Prefs::Install(nullptr);
    }
    std::filesystem::remove_all(dir);
    return outcome;
}

void BM_AutoplayBattle(benchmark::State& state) {
    BattleOutcome last;
    for (auto _ : state) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            const BattleOutcome outcome = PlayAutoplayBattle();
            const bool written = write(pipeFds[1], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
            _exit(written ? 0 : 1);
        }
        close(pipeFds[1]);
        BattleOutcome outcome;
        const bool read = child > 0 && ::read(pipeFds[0], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
        close(pipeFds[0]);
        int status = 0;
        if (child > 0) waitpid(child, &status, 0);
        if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the battle's process failed");
            break;
        }
        last = outcome;
    }
    state.counters["frames"] = static_cast<double>(last.frames);
    state.counters["won"] = last.won;
}

// Wall time: the battle runs in the child process.
BENCHMARK(BM_AutoplayBattle)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
