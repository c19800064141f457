#pragma once
// MainStatue: the player's statue in the campaign. Besides the statue's income it wears the
// upgrades: one crown for the "statue_income" level and a size that grows with the
// "statue_health" level. When the five core soldiers all wear one real skin it shows that skin's
// sash, which pays a small bonus and slowly heals the statue.
#include <string>
#include <vector>

#include "platform/render/Render.h"
#include "platform/resources/ObjectLink.h"
#include "battle/Statue.h"

class MainStatue : public Statue {
public:
    // The sash picture of one skin type key (the skins' GetType).
    struct SashSkin {
        std::string name;
        platform::ObjectLink<platform::SpriteRenderer> sprite;
        void VisitFields(platform::FieldVisitor& v);
    };

    std::vector<platform::ObjectLink<platform::GameObject>> crowns;  // crown i for income level i + 1
    float scaleIncreasePerLevel = 0.1f;  // size per "statue_health" level
    std::vector<SashSkin> sashSkins;
    bool isAllSameSkin = false;
    float lastSashIncomeUpdate = 2.0f;  // game time of the last sash payment
    int passiveSashIncomeAwardPeriod = 10;  // s
    float lastSashHealTime = 1.0f;          // game time of the last sash heal
    int sashHealPeriod = 5;                 // s
    bool isBonusGold = true;                // false in BATTLE games: the sash still heals

    static constexpr int SASH_INCOME = 4;
    static constexpr int SASH_HEAL = 5;

    std::string TypeName() const override { return "MainStatue"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    void Init(Team* team) override;
    // The sash's payment and heal, then the statue's income.
    void DoFixedUpdate() override;

    // The crown of the income level and the size of the health level. The argument is not read
    // (the armory's preview passes its own statue).
    void SetUpgrades(MainStatue* statue);
    // isAllSameSkin from the five core soldiers' skins, and the matching sash shown.
    void SetupSkinSash();
    // The armory's preview: the upgrade size in all three axes.
    void SetScaleForUpgradeMenu();

private:
    float UpgradeScale() const;
};
