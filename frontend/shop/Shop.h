#pragma once
// The shop: the scene "Shop" and the same screen as an overlay over a running battle. Four
// pages: battle items bought with gems (ItemShop), skins (SkinShop), chests (ChestMenu, with the
// daily chest) and the gem shop (gems for a rewarded advert, at most five requests an hour);
// besides them the first-visit gift, the reward-redemption partner panel, the meat shop and the
// daily reward. Each button's object is named after the operation it calls.
#include <map>
#include <string>

#include "economy/ShopData.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

class ShopItemCard;

class Shop : public platform::Component {
public:
    Shop() { UseSteps(platform::kStepUpdate); }

    static inline bool shouldOpenGemShop = false;
    static inline bool shouldOpenSkinShop = false;
    static inline bool shouldOpenChestsShop = false;
    static inline bool isBackButtonRedirectingToMap = false;
    static inline std::string previousScene;

    platform::Ref<platform::Text> gemsText;
    float gems = 0;
    float gemVelocity = 0;
    platform::Ref<platform::GameObject> gemShop, skinMenu, itemMenu, chestsMenu;
    platform::Ref<platform::GameObject> readyButton;
    bool isOverlay = false;  // made over a battle by Game::OpenShop

    static Shop* instance() { return instance_.get(); }
    void OpenItems();
    void OpenSkins();
    void OpenChests();
    void OpenGemShop();
    void OpenMeatShop();
    void BackButton();
    void ReadyButton();

    std::string TypeName() const override { return "Shop"; }
    void VisitState(platform::FieldVisitor& v) override;
    static void ResetForTests();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowOnly(platform::GameObject* page);
    static inline platform::Ref<Shop> instance_;
};

class ShopItemCard : public platform::Component {
public:
    ShopItemCard() { UseSteps(platform::kStepUpdate); }

    ShopData::Item item = ShopData::Item::PELTHAR_RAIN;
    int numItems = -1;
    int boughtItemTriggers = 0;  // the "BoughtItem" animation
    platform::Ref<platform::Text> title, gemsLabel, numberInInventory;
    platform::Ref<platform::GameObject> selectedImage;

    void SetItem(ShopData::Item value);
    void SetItemDetails();
    void SetSelected(bool selected);

    std::string TypeName() const override { return "ShopItemCard"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Update() override;
};

class ItemShop : public platform::Component {
public:
    ShopData::Item selectedItem = ShopData::Item::MINER_GOLD_RUSH;
    platform::Ref<platform::Text> selectedTitleText, selectedDescriptionText, selectedGemCostText;
    platform::Ref<platform::GameObject> selectedBuyButton;
    std::map<ShopData::Item, platform::Ref<ShopItemCard>> itemToButtons;

    static ItemShop* instance() { return instance_.get(); }
    void SelectItem(const std::string& itemName);
    void BuyItem();
    void OpenLootBox();

    static platform::GameObject* Build(platform::Transform* parent);
    std::string TypeName() const override { return "ItemShop"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnDestroy() override;

private:
    static inline platform::Ref<ItemShop> instance_;
};

// Gems for a rewarded advert: at most five accepted requests in any rolling hour. The start
// times of the last five requests are kept in "AdWatch0" (oldest) .. "AdWatch4" as whole local
// epoch seconds. The countdown label is refreshed once a second of game time.
class GemShop : public platform::Component {
public:
    GemShop() { UseSteps(platform::kStepUpdate); }

    int gemsForWatchingAd = 10;
    platform::Ref<platform::GameObject> watchAdCard;
    platform::Ref<platform::Text> watchAdText, rewardText;
    float labelTimer = 0;

    static int GetSecondsSince5AdsAgo();
    static void StoreAdWatchTime();
    static std::string FormatTime(int seconds);
    static std::string WatchAdLabel(int elapsed);
    void WatchAdToEarnGems();
    void AdFinishedStatusCallback(bool isComplete);
    // Opens the merchandise link of the remote tuning, when it is an https address.
    void OpenMerchandiseShop();
    static bool IsOpenableLink(const std::string& link);

    std::string TypeName() const override { return "GemShop"; }

protected:
    void Start() override;
    void Update() override;
};

// The first-visit gift: 40 gems once per installation ("hasSeenShopWelcome" = 1 afterwards).
// Stepped every frame on real time, so it also runs over a paused battle.
class WelcomeToTheShopMessage : public platform::Component {
public:
    enum class State { Wait, ChangeText, Close };
    static constexpr int GIFT_GEMS = 40;

    WelcomeToTheShopMessage() { UseSteps(platform::kStepUpdate); }

    State state = State::Wait;
    float timeInState = 0;
    platform::Ref<platform::GameObject> message, hereAreSomeGemsMessage, okButton, fade;

    void GiveGems();

    std::string TypeName() const override { return "WelcomeToTheShopMessage"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

// The reward-redemption partner's panel: shown while a pending record waits for an e-mail.
class OstravelPanel : public platform::Component {
public:
    platform::Ref<platform::InputField> emailText;
    platform::Ref<platform::GameObject> collectEmail, thankyou, invalidEmail;

    // A plain address: one "@", a non-empty local part, a dotted domain, no blanks.
    static bool IsValidEmail(const std::string& email);
    void Redeem();

    std::string TypeName() const override { return "OstravelPanel"; }

protected:
    void Start() override;
};

// The debug button: 10,000 gems. It exists, and gives, only under the developer setting.
class HackGems : public platform::Component {
public:
    // The debug tools' developer setting. Until those tools set it the button is never made.
    static inline bool developerSettingOn = false;
    void Give();
    std::string TypeName() const override { return "HackGems"; }
};

void BuildShopScene(platform::Scene& scene);
// The shop over the running battle; returns its root (Game::OpenShop's maker).
platform::GameObject* CreateShopOverlay();
void RegisterShopComponents(platform::ComponentRegistry& registry);
