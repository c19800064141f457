/*
 * Passes one registry to the registration function of each economy module; a module that gains its
 * first component type needs its call added here.
 */
#include "economy/EconomyComponents.h"

#include "economy/AchievementsData.h"
#include "economy/DailyMissionConfig.h"
#include "economy/MissionsGM.h"
#include "economy/PickerWheelGM.h"
#include "economy/ShopData.h"
#include "economy/SkinData.h"

void RegisterEconomyComponents(platform::ComponentRegistry& registry) {
    RegisterShopDataComponents(registry);
    RegisterSkinComponents(registry);
    RegisterMissionsComponents(registry);
    RegisterDailyMissionComponents(registry);
    RegisterPickerWheelComponents(registry);
    RegisterAchievementComponents(registry);
}
