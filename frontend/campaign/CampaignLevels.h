#pragma once
// The classic modes' level components (the tutorial, the scripted and boss levels, the arena)
// and the two rules they add to loading a campaign level:
// - a new player's first battle (campaign Level1 as the slot's current level, before the
//   tutorial was ever finished, not under --autoplay) is the guided "Tutorial" level;
// - a level past the last authored one gets both armies from the level generator.
#include <string>

namespace platform {
class ComponentRegistry;
}

void RegisterCampaignLevelComponents(platform::ComponentRegistry& registry);

namespace CampaignLevels {
// Connects the two rules to the battle's level loading (the executable does at start-up; a
// level named on its command line is loaded as named, so it connects the first-battle rule only
// without one).
void Connect(bool firstBattleRule);
// The template to load for `level` ("Level1" -> "Tutorial" for a new player); empty keeps it.
std::string FirstBattleLevel(const std::string& level);
}  // namespace CampaignLevels
