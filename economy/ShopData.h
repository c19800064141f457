#pragma once
// ShopData: the device-local wallet and inventory, the only holder of the gem and meat
// balances and of the battle-item and chest counts. Every grant and spend goes through it and
// it writes itself back after every change. The store is static (one per process) and loads
// itself on first use; the item catalogue and the offer lists come from the "ShopData"
// template, whose root carries this component.
//
// Stored record "items" (one JSON object, members in this order), written through the protected
// preferences as an encrypted and a plain copy; the encrypted one is read first:
//     {"gems":120,"meats":500,"hasDisabledAds":false,"inventory":{"ZEDUVUDURI_RAGE":2}}
// with the inventory in the order its entries were first created. A record that cannot be read
// whole (not JSON, a count that is no 32-bit whole number, an unknown member) is read as far as
// it can be and kept whole under "items_damaged" (numbered "-2"... for another text) before
// anything is saved over it; a plain copy holding more gems than the copy read is kept under
// "items_plain", with a warning. "1stOpen" (int) is 1 once
// the start items were granted. A pending reward-redemption record lives under
// "ostravelItemToRedeem" as engine JSON; the log shows it with the e-mail masked.
//
// Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ShopItem.h"
#include "platform/object/Component.h"
#include "platform/routines/Routine.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
class GameObject;
struct HttpResponse;
}  // namespace platform

class ShopData : public platform::Component {
public:
    using Item = ShopItem;

    // One catalogue entry.
    struct ItemData {
        Item item = Item::MINER_GOLD_RUSH;
        int cost = 0;  // gems; also the basis of the item's loot weight
        std::string title;
        std::string description;
        std::string image;  // sprite name of the icon
        bool showEvenIfHaveNone = false;  // the battle item bar shows it even when none is owned
        bool isInGameSpell = true;        // a battle power (item shop and battle item bar)
        int amountFreeAds = 0;            // items one rewarded advert on the item bar gives
        void VisitFields(platform::FieldVisitor& v);
    };

    enum class OfferType { GEMS = 0, ITEMS = 1 };

    struct Offer {
        OfferType type = OfferType::GEMS;
        int num = 0;               // gems, or items, granted
        int chanceMultiplier = 0;  // weight
        void VisitFields(platform::FieldVisitor& v);
    };

    struct ItemOffer : Offer {
        Item item = Item::MINER_GOLD_RUSH;
        void VisitFields(platform::FieldVisitor& v);
    };

    // The pending reward-redemption record of the partner service.
    struct OstravelItemToRedeem {
        std::string email;
        std::string transactionId;
        std::string itemId;
        bool hasBeenRedeemed = false;
        void VisitFields(platform::FieldVisitor& v);
    };

    // What the store asks of the screens around it. Each default is what a build without that
    // part does.
    struct Links {
        // The flying-gems counter from `startGems` to `endGems`, starting at `origin` (or its
        // default start). It raises gemsToDisplay as its gems land; without it the store
        // raises gemsToDisplay at once.
        std::function<void(int startGems, int endGems, platform::GameObject* origin)> spawnGemRewardEffect;
        // One flying item icon; a shop purchase flies to the item's shop card.
        std::function<void(Item item, bool isShopPurchase, float delay)> spawnItemRewardEffect;
        // The home bar redraws its counters (when it exists).
        std::function<void()> refreshHomeBar;
    };

    // ---- the catalogue (fields of the "ShopData" template) ----
    std::vector<ItemData> items;
    std::vector<Offer> gemOffers;
    std::vector<ItemOffer> itemOffers;
    int lootBoxCostBasic = 150;  // gem price of a chest

    void VisitFields(platform::FieldVisitor& v) override;

    static constexpr std::string_view kItemsKey = "items";
    static constexpr std::string_view kFirstOpenKey = "1stOpen";
    static constexpr std::string_view kRedeemKey = "ostravelItemToRedeem";
    static constexpr std::string_view kTemplatePath = "ShopData";
    // The reward-redemption partner's host, token and timeouts, under the game's data folder.
    static constexpr std::string_view kPartnerConfigFile = "Config/partner.json";

    // The item shop's display order (STATUE_TURRET before SPAWN_OLMIRA).
    static const std::array<Item, 13> shopOrder;

    // ---- the store (start-up values) ----
    static inline int gems = 0;
    // The figure the animated gem counters move toward: gems after loading, after every scene
    // load and after every gem spend; raised gem by gem by the gem reward effect.
    static inline float gemsToDisplay = 0;
    static inline int meats = 0;
    static inline bool hasDisabledAds = false;  // read from the record and written back unchanged
    static inline bool isLoaded = false;
    // Item member name -> count, in creation order; a missing name is 0.
    static inline std::vector<std::pair<std::string, int>> inventory;
    // The catalogue; null until the first load, and while no "ShopData" template exists.
    static inline std::unique_ptr<ShopData> data;
    static inline std::optional<OstravelItemToRedeem> ostravelItemToRedeem;
    static inline Links links;

    // Loads once per run; later calls do nothing.
    static void Load();
    // Writes "items" (and the pending record) and flushes; nothing before the store loaded.
    static void Save();

    static int GetNumberOfItemInInventory(Item item);
    // One item used: false (and nothing written) when none is held.
    static bool ConsumeItem(Item item);
    // Adds `count` items; with `hasAnimation` one flying icon per item, each after a random
    // delay of 0.4 to 0.8 s.
    static void GiveItem(Item item, int count, bool hasAnimation);
    // Adds `amount` items without payment or effect.
    static void ForceBuyItem(Item item, int amount);
    // Buys one item: unless free it needs the item's cost in gems, else nothing changes.
    static void BuyItem(Item item, bool isFree);
    // Shop buttons: the item of that member name, bought for gems; an unknown name does nothing.
    static void BuyItemButton(std::string_view itemName);

    // The two texts are accepted and not used.
    static void GiveGems(int amount, std::string_view googlePlayEvent = {}, bool hasAnimation = false,
                         std::string_view analyticsEventName = {}, platform::GameObject* origin = nullptr);
    // Takes gems back (a revoked mission reward); never below 0.
    static void SubGems(int amount);
    // Pays gems; never below 0 (callers check the balance first).
    static void SpendGems(int amount);
    // False (nothing changes) when the balance cannot pay it.
    static bool SpendMeats(int amount);

    // The first catalogue entry of the item, or null.
    static const ItemData* GetItemData(Item item);
    // A weighted random offer of the type, or null (empty list, or every weight 0).
    static const Offer* GetOffer(OfferType type);
    static int GetLootBoxCost();

    // Grants and returns the gems of a won classic battle; neither argument enters the amount.
    static int GenerateGems(int levelFinishTime, int difficulty);

    // "1stOpen" == 1; the setter stores 1 or 0.
    static bool isFirstLoad();
    static void SetIsFirstLoad(bool value);
    // The items the first open grants, in grant order.
    static const std::array<Item, 5> startItems;
    // The main menu's first open: when isFirstLoad is false, sets it and then buys every start
    // item for free, RemoteData::startItem times each. True when it granted them.
    static bool GrantStartItemsOnFirstOpen();

    // The pending reward-redemption record.
    static void OstravelRedeemItem(std::string_view itemId, std::string_view transactionId);
    static void OstravelSetEmail(std::string_view email);
    static void OstravelFinalizeRequest();
    // Sends the pending record to the partner's "/reward/add" and waits frame by frame for the
    // answer; the caller runs the routine (StartCoroutine). An answer object holding
    // "confirmation_id" marks the record redeemed and saves it; a transport failure, an HTTP
    // error status, an answer that is no JSON object or one without that member leaves the
    // record pending. Nothing is retried.
    static platform::Routine OstravelRequest();
    static std::string getPlatform() { return "android"; }
    // The confirmation id of a partner answer, or nullopt (logged) when the answer confirms
    // nothing: an HTTP error status, a body that is no JSON object, or one without
    // "confirmation_id". The log never shows the token or the e-mail: Info gives the status and
    // the length only, the masked body goes to Debug.
    static std::optional<std::string> ReadPartnerAnswer(const platform::HttpResponse& response,
                                                        const std::string& email, const std::string& authtoken);

    // Back to the start-up state, links included.
    static void ResetForTests();

private:
    static int* FindCount(Item item);
    static int& CountOf(Item item);
    static void LoadCatalogue();
    static void WatchSceneLoads();
};

void RegisterShopDataComponents(platform::ComponentRegistry& registry);
