/*
 * Runs the survival battle's cycle of countdown, offer and choice, and keeps both sides' unit
 * levels. SurvivalGM::Play starts the SurvivalUI countdown, whose Update calls ShowItem when it
 * runs out; ShowItem draws the cards and raises onShowItem, and ChooseItem applies the pick and
 * has NextRound start the next countdown. indexRound selects both the countdown length and the
 * percent text used for a draw. The enemy is served apart from this cycle, by a coroutine that
 * runs while its item counter is below the player's.
 */
#include "modes/online/SurvivalGM.h"

#include <cmath>

#include "core/StringExtensions.h"
#include "core/TimeData.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/random/Random.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"

namespace {

constexpr const char* kLog = "survival";

// "c,r,e,l" split on ","; empty parts stay (the count is what the checks test).
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        parts.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

// std::stoi reads a leading number, so "15%" gives 15. Text without one, or a number too large for
// int, throws and becomes 0, which gives that rarity no share in the draw.
int ToInt(const std::string& s) {
    try {
        return std::stoi(s);
    } catch (...) {
        return 0;
    }
}

}  // namespace

const char* RarityName(RARITY rarity) {
    switch (rarity) {
        case RARITY::COMMON: return "COMMON";
        case RARITY::RARE: return "RARE";
        case RARITY::EPIC: return "EPIC";
        case RARITY::LEGENDARY: return "LEGENDARY";
    }
    // Reached for a number outside the enum, which a cast from a pool index can produce.
    return "COMMON";
}

std::string SurvivalItemData::Title() const {
    return StringExtensions::FillPlaceholder(title, std::to_string(amount));
}

void SurvivalItemData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("icon", icon);
    v.Visit("isNotEnemy", isNotEnemy);
    v.Visit("rarity", rarity);
    v.Visit("title", title);
    v.Visit("approve", approve);
    v.Visit("type", type);
    v.Visit("unitType", unitType);
    v.Visit("amount", amount);
}

void SurvivalItemSO::VisitFields(platform::FieldVisitor& v) {
    v.Visit("timeCountdown", timeCountdown);
    v.Visit("totalItem", totalItem);
    v.Visit("items", items);
}

// ---------------------------------------------------------------- SurvivalGM

void SurvivalGM::VisitFields(platform::FieldVisitor& v) {
    Singleton<SurvivalGM>::VisitFields(v);
    v.Visit("ui", ui);
    v.Visit("maxItem", maxItem);
    v.Visit("dicItems", dicItems);
    v.Visit("adsItem", adsItem);
    v.Visit("percents", percents);
    v.Visit("enemyPercents", enemyPercents);
}

void SurvivalGM::VisitState(platform::FieldVisitor& v) {
    v.Visit("indexRound", indexRound);
    v.Visit("indexItem", indexItem);
    v.Visit("_amountItemFriend", _amountItemFriend);
    v.Visit("_amountItemEnemy", _amountItemEnemy);
    v.Visit("_isComplete", _isComplete);
}

void SurvivalGM::Awake() {
    isSurvivalMode = true;
    Singleton<SurvivalGM>::Awake();
    if (instance() != this) return;  // a duplicate, removing itself
    indexRound = 0;
    indexItem = 0;
    // The player's side starts at level 1 for each kind. The enemy's table stays empty until
    // SetStartLevelEnemy or AddLevelUnit fills it, and GetLevelUnit reads 1 meanwhile.
    for (int t = 0; t < UnitTypes::Count; ++t) _dicFriendUnits[static_cast<UnitTypes::Type>(t)] = 1;
}

void SurvivalGM::Start() { Play(); }

void SurvivalGM::OnDestroy() {
    // Asked before the base call, so the answer does not depend on what that call does to the
    // registration.
    bool wasInstance = instance() == this;
    Singleton<SurvivalGM>::OnDestroy();
    // A removed duplicate leaves the running survival battle's flag alone.
    if (wasInstance) isSurvivalMode = false;
}

// Overwrites the whole enemy table, including levels gained through AddLevelUnit, and does not
// raise onLoadLevel. It therefore belongs before the first enemy item.
void SurvivalGM::SetStartLevelEnemy(int level) {
    for (int t = 0; t < UnitTypes::Count; ++t) _dicEnemyUnits[static_cast<UnitTypes::Type>(t)] = level;
}

void SurvivalGM::AddLevelUnit(bool isFriendTeam, UnitTypes::Type type, int level) {
    auto& table = isFriendTeam ? _dicFriendUnits : _dicEnemyUnits;
    // A missing kind counts as level 1 before the gain: adding 2 to it gives 3. The caller raises
    // onLoadLevel, as GetItem does.
    auto [it, added] = table.try_emplace(type, 1);
    it->second += level;
}

int SurvivalGM::GetLevelUnit(bool isFriendTeam, UnitTypes::Type type) {
    if (isFriendTeam) return _dicFriendUnits.try_emplace(type, 1).first->second;
    auto it = _dicEnemyUnits.find(type);
    return it == _dicEnemyUnits.end() ? 1 : it->second;
}

void SurvivalGM::Play() {
    // Without a valid round or a linked countdown nothing starts, and so no offer follows from
    // this call.
    if (indexRound < 0 || indexRound >= static_cast<int>(dicItems.size())) return;
    if (SurvivalUI* countdown = ui.get()) countdown->Play(dicItems[static_cast<std::size_t>(indexRound)].timeCountdown);
}

// The round only picks the percent text; the items come from the pools of each rarity the text
// covers. With maxItem 10, "50,30,15,5" asks for 5 COMMON, 3 RARE, 2 EPIC and 0 LEGENDARY items.
// Each added item carries its rarity's full percent as weight, so the five COMMON ones weigh 50
// apiece.
WeightedRandomList<SurvivalItemData> SurvivalGM::GetListRdITems(bool isFriend) const {
    WeightedRandomList<SurvivalItemData> list;
    const std::vector<std::string>& texts = isFriend ? percents : enemyPercents;
    if (indexRound < 0 || indexRound >= static_cast<int>(texts.size())) return list;
    const std::vector<std::string> parts = Split(texts[static_cast<std::size_t>(indexRound)]);
    for (std::size_t k = 0; k < parts.size() && k < dicItems.size(); ++k) {
        const int w = ToInt(parts[k]);
        // Single precision, rounded half to even: 15 % of 10 gives 2, 5 % gives 0.
        const int n = static_cast<int>(std::nearbyint(static_cast<float>(w) / 100.0f * static_cast<float>(maxItem)));
        std::vector<SurvivalItemData> candidates;
        for (const SurvivalItemData& item : dicItems[k].items)
            if (isFriend || !item.isNotEnemy) candidates.push_back(item);
        // Draws without replacement, so one pool entry is added at most once. A pool smaller than
        // its share ends the loop early. The item is added before the erase, which shifts the
        // positions behind it.
        for (int i = 0; i < n && !candidates.empty(); ++i) {
            const int at = platform::Random::Range(0, static_cast<int>(candidates.size()));
            list.Add(candidates[static_cast<std::size_t>(at)], w);
            candidates.erase(candidates.begin() + at);
        }
        // Compared with the whole pool, so items withheld from the enemy do not cause this
        // warning.
        if (n > 0 && static_cast<int>(dicItems[k].items.size()) < n)
            platform::Log::Warning(kLog, "the %s pool holds fewer items than its share %d", RarityName(static_cast<RARITY>(k)), n);
    }
    return list;
}

void SurvivalGM::ShowItem() {
    WeightedRandomList<SurvivalItemData> list = GetListRdITems(true);
    _items.clear();
    for (int i = 0; i < 3 && list.Count() > 0; ++i) {
        SurvivalItemData drawn = list.GetRandomItem();
        // Taken out before the next draw, so the offer can hold fewer than three cards when the
        // list runs short.
        list.Remove(drawn);
        _items.push_back(drawn);
    }
    if (_items.empty()) {
        // Nothing to offer (a pool too small for its round): the round moves on unpaused.
        platform::Log::Error(kLog, "round %d has nothing to offer", indexRound);
        NextRound();
        return;
    }
    // The countdown has ended by now, and the next one starts once ChooseItem reaches NextRound.
    onShowItem.Emit(_items);
}

void SurvivalGM::ChooseItem(const SurvivalItemData& item, bool isAds) {
    platform::Time::SetTimeScale(1);
    // This count is the target of the enemy's catch-up, and a run already under way sees the new
    // value on its next pass.
    _amountItemFriend += 1;
    GetItem(true, item);
    NextRound();
    if (isAds) SaveTimeGetItem();
}

void SurvivalGM::GetItem(bool isFriendTeam, const SurvivalItemData& item) {
    if (item.type == SurvivalItemType::LEVEL) {
        AddLevelUnit(isFriendTeam, item.unitType, item.amount);
        platform::Log::Info(kLog, "%s army got %s", isFriendTeam ? "the player's" : "the enemy's", item.Title().c_str());
        // Raised after the table has changed, because listeners read their new level from it.
        onLoadLevel.Emit();
        return;
    }
    onGetItem.Emit(isFriendTeam, item);
}

// Steps through the offers of a round, then through the rounds. With totalItem 2, the first call
// moves indexItem from 0 to 1, and the second sets it back to 0 and raises indexRound.
void SurvivalGM::NextRound() {
    const int rounds = static_cast<int>(dicItems.size());
    if (rounds == 0) return;
    if (indexRound >= rounds) indexRound = 0;
    if (indexItem + 1 < dicItems[static_cast<std::size_t>(indexRound)].totalItem) {
        indexItem += 1;
    } else {
        indexItem = 0;
        // At the end indexRound stays on the last round, so enemy draws can still use that round's
        // text, and no further countdown starts.
        if (indexRound + 1 >= rounds) {
            platform::Log::Error(kLog, "Complete");
            _isComplete = true;
            return;
        }
        indexRound += 1;
    }
    Play();
}

void SurvivalGM::RandomItemForEnemy() {
    if (_amountItemEnemy >= _amountItemFriend || catchingUp_) return;
    // Set before the coroutine starts, so a listener that calls back here during the run cannot
    // start a second one.
    catchingUp_ = true;
    StartCoroutine(EnemyCatchUp());
}

platform::Routine SurvivalGM::EnemyCatchUp() {
    // One item a second of game time until the enemy has as many as the player; choices made
    // meanwhile are caught up in the same run.
    while (_amountItemEnemy < _amountItemFriend) {
        // Built anew on each pass, because the round may have moved on during the wait. The enemy
        // can also receive the same item again.
        WeightedRandomList<SurvivalItemData> list = GetListRdITems(false);
        if (list.Count() == 0) {
            platform::Log::Error(kLog, "the enemy's list of round %d is empty", indexRound);
            // Leaves the loop rather than the coroutine, so the flag below is cleared and a later
            // call can try again.
            break;
        }
        SurvivalItemData item = list.GetRandomItem();
        GetItem(false, item);
        onEnemyItem.Emit(item);
        _amountItemEnemy += 1;
        // The wait follows the item, so the first one is not delayed, and the run ends a second
        // after the last.
        co_await platform::WaitForSeconds(1.0f);
    }
    catchingUp_ = false;
}

// Lowering the count opens a gap for one more item. With both counts at 0 the enemy's becomes -1,
// which is below 0, so it still gets one.
void SurvivalGM::EnemyGetItem() {
    _amountItemEnemy -= 1;
    RandomItemForEnemy();
}

// A refused text leaves the old one in place without a log. Only the number of parts is checked; a
// part that is not a number later counts as 0.
void SurvivalGM::SetPercentFriend(int index, std::string_view text) {
    if (index >= 0 && index < static_cast<int>(percents.size()) && Split(text).size() == 4)
        percents[static_cast<std::size_t>(index)] = std::string(text);
}

void SurvivalGM::SetPercentEnemy(int index, std::string_view text) {
    if (index >= 0 && index < static_cast<int>(enemyPercents.size()) && Split(text).size() == 4)
        enemyPercents[static_cast<std::size_t>(index)] = std::string(text);
}

bool SurvivalGM::IsAdsCooldownOver() const {
    const double last = TimeData::ReadTime(cfSurvivalTimeItemAds, 0);
    // The comparison is strict: 300 whole seconds still count as cooling down, 301 do not.
    return TimeData::WholeSeconds(TimeData::Now() - last) > kAdsCooldownSeconds;
}

// ChooseItem calls this for an advert item, so the cooldown runs from the taking of the item, not
// from its display.
void SurvivalGM::SaveTimeGetItem() { TimeData::WriteTime(cfSurvivalTimeItemAds, TimeData::Now()); }

// Draws evenly, without weights, and anew on each call, so a caller must keep the result to apply
// the item it showed. An empty pool gives a default item with amount 0.
SurvivalItemData SurvivalGM::GetAdsItem() const {
    if (adsItem.items.empty()) return {};
    return adsItem.items[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(adsItem.items.size())))];
}

void SurvivalGM::ResetForTests() {
    Singleton<SurvivalGM>::ResetForTests();
    isSurvivalMode = false;
    // The event is static and outlives the manager, so its subscribers would otherwise carry over
    // into the next test.
    onLoadLevel.Clear();
}

// ---------------------------------------------------------------- SurvivalUI

void SurvivalUI::VisitFields(platform::FieldVisitor& v) {
    v.Visit("objTime", objTime);
    v.Visit("txtTime", txtTime);
    v.Visit("timeCountDown", timeCountDown);
}

void SurvivalUI::VisitState(platform::FieldVisitor& v) {
    v.Visit("isCountDown", isCountDown);
    v.Visit("_countDown", _countDown);
    v.Visit("_timming", _timming);
}

// Also restarts a countdown that is still running, since the number and the partial second are
// both reset.
void SurvivalUI::Play(int countDown) {
    timeCountDown = countDown;
    _countDown = countDown;
    _timming = 0;
    if (platform::Text* t = txtTime.get()) t->text = std::to_string(_countDown);
    if (platform::GameObject* o = objTime.get()) o->SetActive(true);
    isCountDown = true;
}

// Ends the countdown without calling ShowItem, so no offer follows.
void SurvivalUI::Stop() {
    isCountDown = false;
    if (platform::GameObject* o = objTime.get()) o->SetActive(false);
}

void SurvivalUI::Update() {
    if (!isCountDown) return;
    _timming += platform::Time::deltaTime();
    if (_timming < 1.0f) return;
    _countDown -= 1;
    // Time beyond the full second is dropped: with frames of 0.3 seconds a step comes after 1.2
    // seconds, and the next starts from 0.
    _timming = 0;
    if (platform::Text* t = txtTime.get()) t->text = std::to_string(_countDown);
    if (_countDown > 0) return;
    // Cleared before ShowItem, which can reach Play through NextRound when there is nothing to
    // offer. Clearing it afterwards would stop the countdown just started.
    isCountDown = false;
    if (platform::GameObject* o = objTime.get()) o->SetActive(false);
    if (SurvivalGM* gm = SurvivalGM::instance()) gm->ShowItem();
}

void RegisterSurvivalComponents(platform::ComponentRegistry& registry) {
    registry.Register<SurvivalGM>("SurvivalGM");
    registry.Register<SurvivalUI>("SurvivalUI");
}
