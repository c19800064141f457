/*
 * Restores the shared static settings to the same values their declarations start with, and gives
 * the scene components their behaviour and registered names.
 */
#include "core/CfData.h"

#include "platform/resources/Registry.h"

void CfData::ResetForTests() {
    slotEndllessSparta = 15;
    maxRank = 49;
    maxRankWorldBoss = 10;
    CurrentScene.clear();
    BackScene.clear();
}

void DontDestroy::Awake() { platform::Object::DontDestroyOnLoad(gameObject()); }

void RegisterCfDataComponents(platform::ComponentRegistry& registry) {
    registry.Register<DontDestroy>("DontDestroy");
    registry.Register<ATIOsPolicy>("ATIOsPolicy");
}
