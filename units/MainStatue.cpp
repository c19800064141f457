/*
 * Applies the player's upgrades to a statue and runs the bonus for a matching set of skins. Init
 * sets the crown and size, then decides once per battle whether the bonus holds, leaving the
 * answer in isAllSameSkin. DoFixedUpdate reads that flag on each step and keeps two separate
 * timers, one for gold and one for healing, before handing on to the base statue.
 */
#include "units/MainStatue.h"

#include <array>
#include <cmath>

#include "battle/Game.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "economy/SkinData.h"
#include "modes/classic/CampaignData.h"
#include "platform/json/Fields.h"
#include "platform/time/Time.h"

void MainStatue::SashSkin::VisitFields(platform::FieldVisitor& v) {
    v.Visit("name", name);
    v.Visit("sprite", sprite);
}

void MainStatue::VisitFields(platform::FieldVisitor& v) {
    Statue::VisitFields(v);
    v.Visit("crowns", crowns);
    v.Visit("scaleIncreasePerLevel", scaleIncreasePerLevel);
    v.Visit("sashSkins", sashSkins);
    v.Visit("passiveSashIncomeAwardPeriod", passiveSashIncomeAwardPeriod);
    v.Visit("sashHealPeriod", sashHealPeriod);
}

void MainStatue::VisitState(platform::FieldVisitor& v) {
    Statue::VisitState(v);
    v.Visit("isAllSameSkin", isAllSameSkin);
    v.Visit("lastSashIncomeUpdate", lastSashIncomeUpdate);
    v.Visit("lastSashHealTime", lastSashHealTime);
    v.Visit("isBonusGold", isBonusGold);
}

void MainStatue::Init(Team* newTeam) {
    Statue::Init(newTeam);
    SetUpgrades(this);
    isAllSameSkin = false;
    // Only the side facing 1 can earn the sash; for the other the flag stays false and
    // DoFixedUpdate skips the bonus.
    if (team && team->direction == 1) SetupSkinSash();
    // Game times, so the first sash payment and heal come early in a battle.
    lastSashIncomeUpdate = 3.0f;
    // With the default periods the first payment falls due once game time passes 3 + 10 = 13 s,
    // and the first heal once it passes 1.5 + 5 = 6.5 s.
    lastSashHealTime = 1.5f;
    Level* level = Level::instance();
    // Without a Level the bonus gold stays on.
    isBonusGold = !(level && level->GetGameType() == Level::GAME_TYPE::BATTLE);
}

float MainStatue::UpgradeScale() const {
    const int level = CampaignData::GetUpgradeLevel(CampaignData::U_STATUE_HEALTH);
    return 1.0f + scaleIncreasePerLevel * static_cast<float>(level);
}

void MainStatue::SetUpgrades(MainStatue*) {
    const int level = CampaignData::GetUpgradeLevel(CampaignData::U_STATUE_INCOME);
    const float y = transform()->position().y;
    for (std::size_t i = 0; i < crowns.size(); ++i) {
        platform::GameObject* crown = crowns[i].get();
        if (!crown) continue;
        // Level 2 shows crown 1 alone. Level 0 looks for index -1 and so hides them all, as does a
        // level above the number of crowns.
        crown->SetActive(static_cast<int>(i) == level - 1);
        Game::SetRenderLayer(crown, y - 0.1f);
    }
    // The mirroring of a statue that faces left is kept.
    const float s = UpgradeScale();
    const float side = transform()->localScale().x < 0.0f ? -1.0f : 1.0f;
    // The scale is assigned, not multiplied, so calling this again does not make the statue grow
    // further.
    transform()->SetLocalScale({side * s, s, 1.0f});
}

void MainStatue::SetScaleForUpgradeMenu() {
    const float s = UpgradeScale();
    // A positive x also drops any mirroring, unlike SetUpgrades.
    transform()->SetLocalScale({s, s, s});
}

void MainStatue::SetupSkinSash() {
    static constexpr std::array<UnitTypes::Type, 5> kCore = {UnitTypes::MINER, UnitTypes::ARCHER, UnitTypes::ZEDUVUDURI,
                                                            UnitTypes::VEZUZIDA, UnitTypes::VORAKEL};
    std::array<std::string, kCore.size()> keys;
    for (std::size_t i = 0; i < kCore.size(); ++i) {
        const Tarnfold::Skin* skin = SkinData::GetCurrentSkin(kCore[i]);
        // A soldier without a skin gets an empty key, which cannot equal a valid miner key and so
        // rules out the sash.
        keys[i] = skin ? skin->GetType() : std::string();
    }
    const std::string& minerKey = keys[0];
    // The miner's key is the one the others are compared with, so it must first be a real skin:
    // five soldiers all on "default" do not count.
    bool same = !minerKey.empty() && minerKey != SkinData::none()->name() && minerKey != "default";
    for (const std::string& key : keys) same = same && key == minerKey;
    isAllSameSkin = same;
    // Sashes that do not match are switched off here too. The bonus itself does not need a
    // matching picture, since isAllSameSkin is already settled.
    for (SashSkin& sash : sashSkins)
        if (platform::SpriteRenderer* sprite = sash.sprite.get()) sprite->SetEnabled(isAllSameSkin && sash.name == minerKey);
}

void MainStatue::DoFixedUpdate() {
    if (team && !IsDead() && isAllSameSkin) {
        const float now = platform::Time::time();
        if (isBonusGold && now - lastSashIncomeUpdate > static_cast<float>(passiveSashIncomeAwardPeriod)) {
            team->gold += SASH_INCOME;
            // Counts from now rather than from the due time, so a long gap brings one payment, not
            // several.
            lastSashIncomeUpdate = now;
            if (team->IsFriendly())
                ShowGoldIncomeLabel("GoldIncomeSash", IncomeLabelPosition(0.2f), "+" + std::to_string(SASH_INCOME));
        }
        // This timer moves only when a heal happens. After a long spell at full health, the first
        // wound is therefore healed on the next step without waiting out the period.
        if (health < maxHealth && now - lastSashHealTime > static_cast<float>(sashHealPeriod)) {
            Heal(SASH_HEAL, false, false);
            lastSashHealTime = now;
        }
    }
    // Runs also for a dead statue or one without a sash; only the bonus above is conditional.
    Statue::DoFixedUpdate();
}
