#pragma once
namespace platform {
class ComponentRegistry;
}

// Registers the economy's component types (ShopData, SkinData, Skin, MissionsGM,
// DailyMissionGM, PickerWheelGM, AchievementPopup) under their names.
void RegisterEconomyComponents(platform::ComponentRegistry& registry);
