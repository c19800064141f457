/*
 * Plugs the campaign into the battle's level loading through two function pointers in
 * Game::levelLinks, and registers the level components by name so that level data can create them.
 * Connect has to run before a level is loaded, otherwise neither hook takes part. The hooks keep
 * no state of their own and read the current slot from CampaignData at the moment of the call.
 */
#include "frontend/campaign/CampaignLevels.h"

#include "battle/Game.h"
#include "modes/classic/CampaignData.h"
#include "modes/classic/LevelConfig.h"
#include "battle/GenerateLevelData.h"
#include "frontend/campaign/GiantBossLevel.h"
#include "frontend/campaign/ScriptedLevels.h"
#include "frontend/campaign/Tutorial.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"

namespace {

void GenerateArmies(Level& level) {
    GenLevelConfig config = GenLevelConfig::Current();
    // The level the battle plays: the current one, or a replayed one past the authored levels.
    const int replayed = LevelConfig::LevelNumber(Game::levelToLoad);
    // With genLevel at 50, a replayed level 65 is generated as 65, while level 12 falls back to
    // CampaignData::level.
    config.targetLevel = replayed > CampaignData::genLevel ? replayed : CampaignData::level;
    level.friendlyTeam = GenerateLevelData(config, true).GetTeamVariables(level.friendlyTeam);
    level.enemyTeam = GenerateLevelData(config, false).GetTeamVariables(level.enemyTeam);
    platform::Log::Info("battle", "generated level %d (settings version %d)", config.targetLevel, config.version);
}

}  // namespace

std::string CampaignLevels::FirstBattleLevel(const std::string& level) {
    // Replaying Level1 later in a campaign keeps the normal level, because CampaignData::level is
    // then above 1.
    if (level != "Level1" || Game::autoplay || CampaignData::level != 1) return {};
    if (CampaignData::IsInTournamentMode() || CampaignData::IsInEndlessDeadsMode()) return {};
    if (platform::Prefs::GetInt(Tutorial::kSeenKey, 0) != 0) return {};
    return "Tutorial";
}

void RegisterCampaignLevelComponents(platform::ComponentRegistry& registry) {
    registry.Register<Tutorial>("Tutorial");
    registry.Register<AmbushLevel>("AmbushLevel");
    registry.Register<LastAmbushLevel>("LastAmbushLevel");
    registry.Register<ZeduvuduriCounterLevel>("ZeduvuduriCounterLevel");
    registry.Register<ArenaLevel>("ArenaLevel");
    registry.Register<GiantBossLevel>("GiantBossLevel");
}

void CampaignLevels::Connect(bool firstBattleRule) {
    Game::levelLinks.generateArmies = GenerateArmies;
    Game::levelLinks.replaceLevel = firstBattleRule ? CampaignLevels::FirstBattleLevel : nullptr;
}
