/*
 * Runs an army by rule: an update may buy units, may play a battle item, and then changes the
 * stance at most once. The judgements rest on both teams' military populations, recent fire, the
 * statue's health and how near the enemy stands to the wall. The Should... tests only read this
 * state, and Update acts on them through the Team. Under fire, the ratio that ends a stance lies
 * apart from the one that starts it, so a small swing does not flip the army back and forth.
 */
#include "battle/TeamAi.h"

#include <algorithm>
#include <cmath>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/HudInventory.h"
#include "battle/spells/Spell.h"
#include "economy/ShopData.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/object/Transform.h"
#include "platform/time/Time.h"

namespace {
// A kind missing from the list gets -1, below the 0 of the first entry, which is what sorts it
// ahead of the others.
int BuyIndex(UnitTypes::Type t) {
    for (std::size_t i = 0; i < Unit::buyOrder.size(); ++i)
        if (Unit::buyOrder[i] == t) return static_cast<int>(i);
    return -1;
}
}  // namespace

bool TeamAi::CompareUnitTypes(UnitTypes::Type a, UnitTypes::Type b) { return BuyIndex(a) < BuyIndex(b); }

TeamAi::TeamAi(Team* team_, bool isUseAi) : _isUseAi(isUseAi), team(team_) {
    // Stable, so kinds that compare equal (two unlisted ones, both -1) keep the order they came
    // in.
    if (team)
        std::stable_sort(team->teamVariables.unitTypes.begin(), team->teamVariables.unitTypes.end(), CompareUnitTypes);
}

float TeamAi::BalanceOfPowersRatio() const {
    // Parity also covers a missing enemy and avoids dividing by zero. Otherwise 6 against 10 gives
    // 0.6.
    if (!team || !team->enemyTeam || team->enemyTeam->militaryPopulation == 0) return 1.0f;
    return static_cast<float>(team->militaryPopulation) / static_cast<float>(team->enemyTeam->militaryPopulation);
}

float TeamAi::BalanceOfPowers() const {
    if (!team || !team->enemyTeam) return 0;
    return static_cast<float>(team->militaryPopulation - team->enemyTeam->militaryPopulation);
}

bool TeamAi::HasGiants() const {
    return team && (team->NumberOfUnitsOfType(UnitTypes::GIANT) > 0 || team->NumberOfUnitsOfType(UnitTypes::GIANT_BOSS) > 0);
}

bool TeamAi::UnderFire() const {
    float now = platform::Time::time();
    // Both time stamps start at 0 and would look recent while the clock is still low, so the first
    // ten seconds of a level never count as under fire.
    return platform::Time::timeSinceLevelLoad() > 10.0f && team->enemyTeam &&
           now - team->enemyTeam->lastProjectileLaunchTime < 10.0f && now - team->lastTeamDamagedTime < 10.0f;
}

float TeamAi::OwnStatueHealth() const {
    const Unit* s = team ? team->unitStatue.get() : nullptr;
    // Without a statue there is nothing to protect.
    return s ? s->health : 1e9f;
}

void TeamAi::Update() {
    Level* level = Level::instance();
    if (!_isUseAi || !team || !level || level->levelType != Level::LEVEL_TYPE::STANDARD) return;
    float now = platform::Time::time();
    // One order at a time: nothing is bought while the queue holds a unit. The stamp moves even if
    // Purchase found nothing, so the next try comes more than two seconds later.
    if (now - lastBuildUpdate > 2.0f && team->buildQueue.empty()) {
        Purchase();
        lastBuildUpdate = now;
    }
    // The stamp moves only after a successful cast, so a refused one is tried again on the next
    // update.
    if (CastsPlayerItems() && now - lastCastTime >= CAST_INTERVAL && CastPlayerItem()) lastCastTime = now;
    // Leaving the garrison leads to DEFEND first; an attack can follow on a later update at the
    // earliest.
    if (team->stance == Team::Stance::GARRISON) {
        if (ShouldUnGarrison()) team->Defend();
    } else if (ShouldGarrison()) {
        team->Garrison();
        lastGarrisonTime = now;
    } else if (team->stance == Team::Stance::DEFEND) {
        if (ShouldAttack()) team->Attack();
    } else if (team->stance == Team::Stance::ATTACK) {
        if (ShouldDefend()) team->Defend();
    }
}

void TeamAi::Purchase() {
    bool wanted = false;
    // The list is in buying order, but a kind that is too dear is passed over, so a cheaper one
    // further down can still be queued. One purchase ends the call.
    for (UnitTypes::Type type : team->teamVariables.unitTypes) {
        if (team->NumberOfUnitsOfType(type) >= Level::GetTeamAiBuildTargetForUnit(team, type)) continue;
        wanted = true;
        Unit* d = Unit::GetUnitData(type);
        if (d && team->gold >= d->cost) {
            team->QueueUnit(type);
            return;
        }
    }
    // A kind that is short but unaffordable has set `wanted`, so the army saves for it and reaches
    // this extra round only when all targets are met.
    if (!wanted)
        for (UnitTypes::Type type : team->teamVariables.unitTypes)
            if (type != UnitTypes::MINER) team->QueueUnit(type);
}

bool TeamAi::ShouldGarrison() {
    // ShouldUnGarrison answers true for the same case, so an army with giants is never sent in and
    // straight out again.
    if (HasGiants()) return false;
    Team* enemy = team->enemyTeam;
    Unit* front = enemy ? enemy->mostForwardUnit.get() : nullptr;
    if (OwnStatueHealth() < 300 || !front) return false;
    float wallX = team->wall ? team->wall->transform()->position().x : 0;
    // Tested before the six-second pause below: with no soldiers left and the enemy's front within
    // 16 of the wall, waiting is no option.
    if (enemy->militaryPopulation > 0 && team->militaryPopulation == 0 && std::fabs(front->transform()->position().x - wallX) < 16)
        return true;
    if (team->stance != Team::Stance::GARRISON && platform::Time::time() - lastGarrisonTime < 6.0f) return false;
    float averageDistance = std::fabs(enemy->averageMilitaryPositionX - wallX);
    // Under fire, 5 against 10 (0.5) retreats. Without fire and within 16 of the wall, 4 against 8
    // (-4) retreats but 5 against 8 (-3) does not.
    if (UnderFire() && averageDistance < 30 && BalanceOfPowersRatio() < 0.6f) return true;
    if (averageDistance < 16) return BalanceOfPowers() < -3;
    return false;
}

bool TeamAi::ShouldUnGarrison() {
    if (HasGiants()) return true;
    Team* enemy = team->enemyTeam;
    Unit* front = enemy ? enemy->mostForwardUnit.get() : nullptr;
    if (OwnStatueHealth() < 300 || !front) return true;
    if (UnderFire()) return BalanceOfPowersRatio() > 0.65f;
    float wallX = team->wall ? team->wall->transform()->position().x : 0;
    // Leaving needs the enemy's front more than 20 away, or own soldiers at least equal in number,
    // since whole numbers above -1 start at 0.
    return std::fabs(front->transform()->position().x - wallX) > 20 || (team->militaryPopulation > 0 && BalanceOfPowers() > -1);
}

bool TeamAi::ShouldAttack() {
    Level* level = Level::instance();
    Game* game = Game::instance();
    // In a PvP battle the opponent's army attacks once the player does; the computer playing the
    // player's side (autoplay) judges the attack by the rules below.
    if (level && level->GetGameType() == Level::GAME_TYPE::BATTLE && !team->IsFriendly())
        return game && game->friendlyTeam && game->friendlyTeam->stance == Team::Stance::ATTACK;
    if (level && (level->goldDistrubtionType == Level::GOLD_DISTRIBUTION_TYPE::GOLD_RUSH ||
                  level->goldDistrubtionType == Level::GOLD_DISTRIBUTION_TYPE::NONE))
        return true;
    if (HasGiants()) return true;
    if (UnderFire()) return BalanceOfPowersRatio() > 0.7f;
    // With a target of 10, 10 against 12 (0.83) attacks and 10 against 13 (0.77) waits.
    return team->militaryPopulation >= team->teamVariables.aiAttackMilitaryPopulationTarget && BalanceOfPowersRatio() > 0.8f;
}

bool TeamAi::ShouldDefend() {
    Level* level = Level::instance();
    if (level && (level->goldDistrubtionType == Level::GOLD_DISTRIBUTION_TYPE::GOLD_RUSH ||
                  level->goldDistrubtionType == Level::GOLD_DISTRIBUTION_TYPE::NONE))
        return false;
    if (HasGiants()) return false;
    if (UnderFire()) return BalanceOfPowersRatio() < 0.3f;
    // With a target of 10, a strength of 5 falls back whatever the enemy has, and so does 8
    // against 11 (0.73).
    return team->militaryPopulation < 0.6f * team->teamVariables.aiAttackMilitaryPopulationTarget || BalanceOfPowersRatio() < 0.8f;
}

bool TeamAi::CastsPlayerItems() const { return Game::autoplay && team && team->IsFriendly(); }

bool TeamAi::ShouldCastItem(ShopItem item, Team* forTeam) {
    if (!forTeam || ShopData::GetNumberOfItemInInventory(item) <= 0) return false;
    const ShopData::ItemData* data = ShopData::GetItemData(item);
    if (!data || !data->isInGameSpell || !Spell::MayCast(item) || forTeam->IsSpellActive(item)) return false;
    Spell* prefab = AssetCache::GetSpellPrefab(item);
    return prefab && prefab->AiShouldCast(forTeam);
}

bool TeamAi::CastPlayerItem() {
    Game* game = Game::instance();
    if (!game || game->winningTeam) return false;
    for (int i = 0; i < ShopItemNames::Count; ++i) {
        const auto item = static_cast<ShopItem>(i);
        if (!ShouldCastItem(item, team)) continue;
        const int before = ShopData::GetNumberOfItemInInventory(item);
        if (HudInventory* bar = HudInventory::instance()) {
            bar->UseItem(item);
            // UseItem's outcome is read from the stock: only a smaller count proves the item was
            // played. Otherwise the loop tries the next item.
            if (ShopData::GetNumberOfItemInInventory(item) < before) return true;
        } else if (ShopData::ConsumeItem(item)) {
            if (!Spell::Cast(item, team)) ShopData::GiveItem(item, 1, false);  // nothing was cast: keep it
            else return true;
        }
    }
    return false;
}
