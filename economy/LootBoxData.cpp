#include "economy/LootBoxData.h"

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"

using platform::Prefs;

LootBoxData::LootBoxSaveData LootBoxData::lootBoxSaveData;

void LootBoxData::LootBoxSaveData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("lootBoxUnlockWithStars", lootBoxUnlockWithStars);
    v.Visit("lootBoxesToCollect", lootBoxesToCollect);
}

void LootBoxData::Load() {
    if (isLoaded) return;
    isLoaded = true;
    if (!Prefs::HasKey(kRecordKey)) {
        lootBoxSaveData = LootBoxSaveData{};
        Save();
        return;
    }
    std::string text = Prefs::GetString(kRecordKey);
    platform::Log::Info("lootbox", "Load: %s", text.c_str());
    LootBoxSaveData record;
    if (platform::Json::FromJson(text, record)) lootBoxSaveData = record;
}

void LootBoxData::Save() {
    Prefs::SetString(kRecordKey, platform::Json::ToJson(lootBoxSaveData));
    Prefs::Save();
}

int LootBoxData::GetCurrentStars() {
    Load();
    return lootBoxSaveData.lootBoxUnlockWithStars;
}

int LootBoxData::GetNumberOfStarChestsToCollect() {
    Load();
    return lootBoxSaveData.lootBoxesToCollect;
}

void LootBoxData::AwardStars(int amount) {
    Load();
    if (links.showAwardStarsPopup) links.showAwardStarsPopup(lootBoxSaveData.lootBoxUnlockWithStars, amount);
    lootBoxSaveData.lootBoxUnlockWithStars += amount;
    // Callers award at most 5 stars at a time; the loop keeps a larger award right as well.
    while (lootBoxSaveData.lootBoxUnlockWithStars >= CHEST_UNLOCK_WITH_STARS_AMOUNT) {
        lootBoxSaveData.lootBoxUnlockWithStars -= CHEST_UNLOCK_WITH_STARS_AMOUNT;
        lootBoxSaveData.lootBoxesToCollect += 1;
    }
    Save();
}

void LootBoxData::ResetForTests() {
    lootBoxSaveData = LootBoxSaveData{};
    isLoaded = false;
    links = {};
}
