/*
 * Runs the meat shop popup, which sells meat packets for gems or for a watched advert.
 * ShopMeatsV2::Open builds the window and up to three MeatItem cards from MeatUtils' packet data.
 * A card checks its own wait time and payment, starts the next wait, then hands its amount to
 * ShopMeatsV2::AddMeat, which changes the balance, plays the effect and informs an open sandbox.
 * Cards reach the shop through its static instance, so that handle has to be set while they are in
 * use.
 */
#include "platform/json/Fields.h"
#include "frontend/shop/MeatShop.h"

#include "ads/AdsManager.h"
#include "core/Currency.h"
#include "core/TimeData.h"
#include "core/TimeUtils.h"
#include "economy/CurrencyConfig.h"
#include "economy/ShopData.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SharedPopups.h"
#include "frontend/UISupport.h"
#include "frontend/sandbox/SandBox.h"
#include "frontend/shop/CurrencyEffect.h"
#include "battle/Hud.h"
#include "frontend/menus/MenuKit.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"

using platform::GameObject;

namespace {

// Without an asset manager the icon name is empty; both the window icon and the flying effect take
// their sprite from here.
std::string MeatIcon() {
    ResourceAssetManager* assets = ResourceAssetManager::instance();
    return assets ? assets->GetSpCurrency(Currency::MEAT) : std::string();
}

// Any kind other than GEM counts as an advert packet. LoadUI reads the wait through this key, so
// it must stay the same key that IsAvailable tests.
std::string_view KeyOf(IAP_SANDBOX kind) {
    return kind == IAP_SANDBOX::GEM ? MeatUtils::KEY_GET_MEAT_BY_GEM : MeatUtils::KEY_GET_MEAT_BY_ADS;
}

}  // namespace

// ---------------------------------------------------------------- MeatItem

void MeatItem::SetData(const MeatData& data) {
    _data = data;
    _meatAmount = MeatUtils::GetMeatByPacket(data.iap);
    LoadUI();
}

// For gems this covers the wait alone; whether the player can pay is decided on the click. An
// advert packet needs the manager, a loaded video and an expired wait together.
bool MeatItem::IsAvailable() const {
    if (_data.iap == IAP_SANDBOX::GEM) return TimeUtils::IsFree(MeatUtils::KEY_GET_MEAT_BY_GEM);
    AdsManager* ads = AdsManager::instance();
    return ads && ads->IsLoadedVideo() && TimeUtils::IsFree(MeatUtils::KEY_GET_MEAT_BY_ADS);
}

void MeatItem::LoadUI() {
    if (platform::Text* t = txtAmount.get()) t->text = "+" + std::to_string(MeatUtils::GetMeatByPacket(_data.iap));
    if (platform::Text* t = txtPrice.get())
        t->text = _data.iap == IAP_SANDBOX::GEM ? std::to_string(_data.gem) + " gems" : std::string("Watch an ad");
    // One result drives both objects, which sit at the same spot on the card, so either the button
    // or the grey box shows, never both.
    const bool available = IsAvailable();
    if (GameObject* b = btnGet.get()) b->SetActive(available);
    if (GameObject* d = objDisable.get()) d->SetActive(!available);
    if (platform::Text* w = txtWait.get()) {
        // The text stays blank when the card is unavailable with no time left, which happens when
        // the wait is over but no advert is loaded.
        const long long left = TimeData::WholeSeconds(TimeUtils::GetNextTime(KeyOf(_data.iap)) - TimeData::Now());
        w->text = available || left <= 0 ? std::string() : TimeData::GetTimeStr(static_cast<int>(left), true);
    }
}

void MeatItem::Update() {
    // An unavailable card looks again every second (the wait, or an advert becoming ready).
    recheckTimer += platform::Time::deltaTime();
    if (recheckTimer < 1.0f) return;
    recheckTimer = 0;
    LoadUI();
}

void MeatItem::BtnGet_Click() {
    if (_data.iap == IAP_SANDBOX::GEM) {
        // Loads the shop data before the balance is compared. A balance equal to the price is
        // enough: 50 gems buy a 50 gem packet.
        ShopData::Load();
        if (ShopData::gems < _data.gem) {
            GlobalPopup::ShowNotice("You don't have enough gem");
            return;
        }
        ShopData::SpendGems(_data.gem);
        // The next wait is set before LoadUI below, so the card switches to its disabled look in
        // the same click.
        MeatUtils::SetNextTimeGem();
        if (ShopMeatsV2* shop = ShopMeatsV2::instance()) shop->AddMeat(_meatAmount, btnGet ? btnGet->transform() : nullptr);
        LoadUI();
        return;
    }
    AdsManager* ads = AdsManager::instance();
    if (!ads) return;
    // The advert finishes later, when the shop may have been closed and this card destroyed. The
    // callback therefore holds a Ref and checks it, where a plain this pointer could dangle.
    platform::Ref<MeatItem> self(this);
    ads->ShowRewardedAd(Callback<bool>([self](bool ok) {
                            if (MeatItem* item = self.get()) item->GetReward(ok);
                        }),
                        LogRewarded::FreeReward);
}

void MeatItem::GetReward(bool isComplete) {
    // An advert that was not completed gives no meat and starts no wait, so the card can be tried
    // again.
    if (!isComplete) return;
    MeatUtils::SetNextTimeAds();
    if (ShopMeatsV2* shop = ShopMeatsV2::instance()) shop->AddMeat(_meatAmount, btnGet ? btnGet->transform() : nullptr);
    LoadUI();
}

// ---------------------------------------------------------------- ShopMeatsV2

ShopMeatsV2* ShopMeatsV2::Open() {
    if (ShopMeatsV2* open = instance()) return open;
    FrontEnd::EnsurePersistentObjects();
    UISupport* support = UISupport::instance();
    platform::Transform* layer = support ? support->transPopup.get() : nullptr;
    if (!layer) return nullptr;
    // Both calls come before GetDatas and before the cards and the balance label read their
    // values.
    MeatUtils::UpdateMeats();
    MeatUtils::Init();
    platform::Image* root = hudui::Box("ShopMeatsV2", layer, {0.5f, 0.5f}, {0, 0}, {1280, 720}, menukit::kDim);
    auto* shop = root->gameObject()->AddComponent<ShopMeatsV2>();
    instance_ = platform::Ref<ShopMeatsV2>(shop);
    platform::Transform* t = root->transform();
    hudui::NoHit(hudui::Box("Window", t, {0.5f, 0.5f}, {0, 0}, {820, 460}, menukit::kPanel));
    menukit::Label("Title", t, {0, 190}, {600, 50}, "Meat", 36);
    platform::Image* icon = hudui::NoHit(hudui::Box("MeatIcon", t, {0.5f, 0.5f}, {-60, 130}, {44, 44}, menukit::kWhite));
    icon->sprite = MeatIcon();
    shop->transIcon = platform::Ref<platform::Transform>(icon->transform());
    shop->txtMeats = platform::Ref<platform::Text>(menukit::Label("TxtMeats", t, {40, 130}, {160, 50}, "", 32));
    const std::vector<MeatData>& datas = MeatUtils::GetDatas();
    // The layout has room for three cards, centred at x = -250, 0 and 250. At 230 wide they span
    // 730 of the window's 820; further packets are left out.
    for (std::size_t i = 0; i < datas.size() && i < 3; ++i) {
        const std::string name = "MeatItem" + std::to_string(i);
        platform::Image* card =
            hudui::Box(name.c_str(), t, {0.5f, 0.5f}, {-250.0f + 250.0f * static_cast<float>(i), -30}, {230, 240}, menukit::kCard);
        auto* item = card->gameObject()->AddComponent<MeatItem>();
        item->txtAmount = platform::Ref<platform::Text>(menukit::Label("TxtAmount", card->transform(), {0, 80}, {220, 50}, "", 32));
        item->txtPrice = platform::Ref<platform::Text>(menukit::Label("TxtPrice", card->transform(), {0, 30}, {220, 40}, "", 22, menukit::kGem));
        item->btnGet = platform::Ref<GameObject>(menukit::Button("BtnGet", card->transform(), {0, -60}, {180, 64}, "Get",
                                                                menukit::kConfirm, item, [](MeatItem& m) { m.BtnGet_Click(); })
                                                     ->gameObject());
        GameObject* disabled = hudui::NoHit(hudui::Box("ObjDisable", card->transform(), {0.5f, 0.5f}, {0, -60}, {180, 64},
                                                       platform::Color(0.3f, 0.3f, 0.3f, 1)))
                                   ->gameObject();
        item->objDisable = platform::Ref<GameObject>(disabled);
        item->txtWait = platform::Ref<platform::Text>(menukit::Label("TxtWait", disabled->transform(), {0, 0}, {180, 60}, "", 18));
        shop->item.emplace_back(item);
        // SetData ends in LoadUI, so it has to follow the assignment of the labels and buttons;
        // otherwise the first drawing would find empty Refs and skip them.
        item->SetData(datas[i]);
    }
    menukit::Button("CloseMeatShop", t, {380, 200}, {70, 70}, "X", platform::Color(0.8f, 0.25f, 0.2f, 1), shop,
                   [](ShopMeatsV2& s) { s.Close(); });
    shop->LoadUI();
    return shop;
}

void ShopMeatsV2::AddMeat(int meatAmount, platform::Transform* transStart) {
    // The balance is read on both sides of the change because the effect needs both ends: 40 meat
    // plus 100 passes 40 and 140. transStart may be null when the card has no button.
    const int before = ShopData::meats;
    CurrencyConfig::AddCurrency(Currency::MEAT, meatAmount, LocalType::BUY_GEM);
    const int after = ShopData::meats;
    CurrencyEffectV2::SpawnEffect(MeatIcon(), before, after, txtMeats.get(), transStart, transIcon.get());
    if (SandBoxV2* sandbox = SandBoxV2::instance()) sandbox->BuyMeatDone();
}

void ShopMeatsV2::LoadUI() {
    if (platform::Text* t = txtMeats.get()) t->text = std::to_string(ShopData::meats);
}

void ShopMeatsV2::Close() {
    // The sandbox, if there is one, gets its own UI back before this popup goes. Clearing the
    // handle lets the next Open build a new shop.
    if (SandBoxV2* sandbox = SandBoxV2::instance()) sandbox->ShowUI();
    GameObject::Destroy(gameObject());
    instance_.Reset();
}

void ShopMeatsV2::OnDestroy() {
    // Clears the handle only if it still names this shop, so a late teardown cannot erase a newer
    // one.
    if (instance_.get() == this) instance_.Reset();
}

void RegisterMeatShopComponents(platform::ComponentRegistry& registry) {
    registry.Register<MeatItem>("MeatItem");
    registry.Register<ShopMeatsV2>("ShopMeatsV2");
    // AddMeat spawns the currency effect, so its components are registered along with the shop's.
    RegisterCurrencyEffectComponents(registry);
}
