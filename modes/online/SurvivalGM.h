#pragma once
// SurvivalGM: the survival battle's manager (scene "Survival"). It keeps the survival unit
// levels of both sides, which the soldiers read when they are initialised and again whenever
// onLoadLevel is raised, the mode flag the soldiers and the battle HUD read, and the item
// offers between the countdowns: rounds in rarity order (COMMON, RARE, EPIC, LEGENDARY), each
// with its countdown, number of offers and pool, the rarity percent texts of the player and the
// enemy, and the enemy's catch-up of one item a second.
//
// What touches the battle or the screens (applying an item to an army, opening the offer, showing
// an enemy item) is raised as an event of this manager; the survival level connects to them.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "core/UnitType.h"
#include "core/WeightedRandomList.h"
#include "platform/event/Event.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
}

enum class SurvivalItemType : int { SUMMON = 0, CURRENCY = 1, LEVEL = 2 };
enum class RARITY : int { COMMON = 0, RARE = 1, EPIC = 2, LEGENDARY = 3 };
const char* RarityName(RARITY rarity);

struct SurvivalItemData {
    std::string icon;          // picture of a CURRENCY item
    bool isNotEnemy = false;   // never given to the enemy
    RARITY rarity = RARITY::COMMON;
    std::string title;         // "{0}" is replaced by amount
    std::string approve;       // the card's type line
    SurvivalItemType type = SurvivalItemType::SUMMON;
    UnitTypes::Type unitType = UnitTypes::ZEDUVUDURI;
    int amount = 0;            // units to summon, gold to add or levels to add

    std::string Title() const;
    bool operator==(const SurvivalItemData&) const = default;
    void VisitFields(platform::FieldVisitor& v);
};

// One offer round: its countdown, its number of offers and the pool of the rarity whose number
// is the round's.
struct SurvivalItemSO {
    int timeCountdown = 5;
    int totalItem = 1;
    std::vector<SurvivalItemData> items;
    void VisitFields(platform::FieldVisitor& v);
};

// The countdown on the battle screen before each offer.
class SurvivalUI : public platform::Component {
public:
    SurvivalUI() { UseSteps(platform::kStepUpdate); }

    platform::ObjectLink<platform::GameObject> objTime;
    platform::ObjectLink<platform::Text> txtTime;
    bool isCountDown = false;
    int timeCountDown = 5;
    int _countDown = 0;
    float _timming = 0;

    void Play(int countDown);
    // Stops counting and hides (the battle is over).
    void Stop();

    std::string TypeName() const override { return "SurvivalUI"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Update() override;
};

class SurvivalGM : public Singleton<SurvivalGM> {
public:
    static constexpr std::string_view cfSurvivalTimeItemAds = "cfSurvivalTimeItemAds";
    // The advert item is offered at most once in this many seconds.
    static constexpr int kAdsCooldownSeconds = 300;

    // True from the manager's creation until its destruction.
    static inline bool isSurvivalMode = false;
    // Raised when the survival unit levels change; survival units subscribe while active.
    static inline platform::Event<> onLoadLevel;

    SurvivalGM() { UseSteps(platform::kStepUpdate); }

    platform::ObjectLink<SurvivalUI> ui;  // the countdown
    int maxItem = 10;                     // entries per 100 % of a rarity in a weighted list
    // Offer rounds, index = round = rarity of its pool.
    std::vector<SurvivalItemSO> dicItems;
    SurvivalItemSO adsItem;               // the advert card's pool
    std::vector<std::string> percents;       // the player's "c,r,e,l" per round
    std::vector<std::string> enemyPercents;  // the enemy's
    std::vector<SurvivalItemData> _items;    // the current offer
    int indexRound = 0;
    int indexItem = 0;
    int _amountItemFriend = 0;  // items the player has chosen
    int _amountItemEnemy = 0;   // items the enemy received, minus one per wave
    bool _isComplete = false;   // the last offer of the last round was made

    // Up-calls to the battle and the screens.
    platform::Event<bool, const SurvivalItemData&> onGetItem;  // (friendly army?, item)
    platform::Event<const std::vector<SurvivalItemData>&> onShowItem;
    platform::Event<const SurvivalItemData&> onEnemyItem;

    // Every kind's enemy level = level (the entry's start level).
    void SetStartLevelEnemy(int level);
    // Adds `level` to the side's level of the kind.
    void AddLevelUnit(bool isFriendTeam, UnitTypes::Type type, int level);
    // The side's level of the kind; a kind missing from the player's table is added at 1 first,
    // one missing from the enemy's reads 1.
    int GetLevelUnit(bool isFriendTeam, UnitTypes::Type type);

    // The next countdown of the current round.
    void Play();
    // After the countdown: three draws from the player's weighted list, then the offer.
    void ShowItem();
    // The player's choice (time scale back to 1, item applied, next round).
    void ChooseItem(const SurvivalItemData& item, bool isAds);
    // Applies an item to an army: LEVEL raises the side's table and raises onLoadLevel; the
    // others go to the battle through onGetItem.
    void GetItem(bool isFriendTeam, const SurvivalItemData& item);
    void NextRound();
    // The enemy catches up one item a second while it has fewer than the player.
    void RandomItemForEnemy();
    void EnemyGetItem();
    // Replaces a round's percent text when the index is inside the list and the text has four
    // comma-separated parts.
    void SetPercentFriend(int index, std::string_view text);
    void SetPercentEnemy(int index, std::string_view text);
    // The weighted list of a side for the current round.
    WeightedRandomList<SurvivalItemData> GetListRdITems(bool isFriend) const;
    // More than 300 whole seconds since the advert item was last taken (a video must also be ready).
    bool IsAdsCooldownOver() const;
    void SaveTimeGetItem();
    SurvivalItemData GetAdsItem() const;

    static void ResetForTests();

    std::string TypeName() const override { return "SurvivalGM"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::Routine EnemyCatchUp();
    bool catchingUp_ = false;
    std::map<UnitTypes::Type, int> _dicFriendUnits;
    std::map<UnitTypes::Type, int> _dicEnemyUnits;
};

void RegisterSurvivalComponents(platform::ComponentRegistry& registry);
