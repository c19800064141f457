/*
 * Offers the player a choice of rewards, each paid for by watching one video. Open creates the
 * popup, Init builds the cards once and deals each a random offer, and a card's button asks
 * AdsManager for the video. A finished video sends the card's offer back to the popup, which
 * grants it by kind, reports it to AdsConfig and closes. Gold and gems are confirmed through a
 * callback that may arrive when the popup no longer exists, so that path works with or without it.
 */
#include "frontend/ads/ForceShowAdsV2.h"

#include <algorithm>

#include "ads/AdsConfig.h"
#include "ads/AdsManager.h"
#include "core/Currency.h"
#include "battle/AudioPlayer.h"
#include "economy/CurrencyConfig.h"
#include "economy/PickerWheelGM.h"
#include "economy/ShopData.h"
#include "frontend/SharedPopups.h"
#include "frontend/UISupport.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/shop/LootBoxScreens.h"
#include "platform/i18n/Localization.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"
#include "services/UpgradeConfig.h"

namespace {

constexpr const char* kLog = "ads";

// Gives an empty name when there is no asset manager, so callers can pass the result on without a
// check.
std::string CurrencyIcon(Currency currency) {
    ResourceAssetManager* assets = ResourceAssetManager::instance();
    return assets ? assets->GetSpCurrency(currency) : std::string();
}

}  // namespace

// ---------------------------------------------------------------- records

void ForceRewardData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("icon", icon);
    v.Visit("title", title);
    v.Visit("rewardType", rewardType);
    v.Visit("item", item);
    v.Visit("Amount", Amount);
    v.Visit("iconCurrency", iconCurrency);
}

void ForceAdsSO::VisitFields(platform::FieldVisitor& v) { v.Visit("items", items); }

// ---------------------------------------------------------------- a card

void ForceShowAdsItem::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("txtTitle", txtTitle);
    v.Visit("txtAmount", txtAmount);
    v.Visit("icon", icon);
    v.Visit("iconCurrency", iconCurrency);
    v.Visit("btnGet", btnGet);
}

// BuildCards fills btnGet after adding the component, so the binding relies on Start running later
// than that. wired_ turns true only when a button was found, which keeps a repeated Start from
// binding the tap twice.
void ForceShowAdsItem::Start() {
    if (wired_) return;
    if (platform::Button* b = btnGet.get()) {
        wired_ = true;
        menukit::Bind(b, this, &ForceShowAdsItem::BtnGet_Click);
    }
}

// Keeps a copy, because Init deals from a temporary list that is gone by the time the button is
// tapped.
void ForceShowAdsItem::SetData(const ForceRewardData& data) {
    _data = data;
    LoadUI();
}

// Each link is checked on its own, so a card lacking one widget still fills the others. The title
// is a term and is translated here; an Amount of 50 reads "+50".
void ForceShowAdsItem::LoadUI() {
    if (platform::Image* i = icon.get()) i->sprite = _data.icon;
    if (platform::Image* i = iconCurrency.get()) i->sprite = _data.iconCurrency;
    if (platform::Text* t = txtTitle.get()) t->text = platform::Localization::Translate(_data.title);
    if (platform::Text* t = txtAmount.get()) t->text = "+" + std::to_string(_data.Amount);
    if (platform::Button* b = btnGet.get()) b->gameObject()->SetActive(true);
}

// The video outlasts this call, and the card may be destroyed meanwhile. The callback therefore
// holds a Ref and looks the card up again instead of keeping a bare pointer.
void ForceShowAdsItem::BtnGet_Click() {
    AdsManager* ads = AdsManager::instance();
    if (!ads) return;
    platform::Ref<ForceShowAdsItem> self(this);
    ads->ShowRewardedAd(Callback<bool>(this, [self](bool ok) {
                            if (ForceShowAdsItem* card = self.get()) card->GetReward(ok);
                        }),
                        LogRewarded::FreeReward);
}

// The card grants nothing itself: it hands its offer to the popup, which owns the granting, the
// counting and the closing. A video that was not completed leaves the popup open for another try.
void ForceShowAdsItem::GetReward(bool isComplete) {
    if (!isComplete) return;
    if (ForceShowAdsV2* popup = ForceShowAdsV2::instance()) popup->GetReward(_data);
}

// ---------------------------------------------------------------- the popup

void ForceShowAdsV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<ForceShowAdsV2>::VisitFields(v);
    v.Visit("txtGold", txtGold);
    v.Visit("txtGem", txtGem);
    v.Visit("txtSpin", txtSpin);
    v.Visit("datas", datas);
    v.Visit("cardCount", cardCount);
}

// The last granted offer belongs to the running popup, so it is visited as state, apart from the
// offer table and card count in VisitFields.
void ForceShowAdsV2::VisitState(platform::FieldVisitor& v) {
    PopupUIV2<ForceShowAdsV2>::VisitState(v);
    v.Visit("_rewardData", _rewardData);
}

// A popup that is already closing is not reused, since it is on its way out; a new one is made
// instead. Returns null, without the opening sound, when the popup cannot be created.
ForceShowAdsV2* ForceShowAdsV2::Open() {
    if (ForceShowAdsV2* open = instance(); open && !open->IsClosing()) return open;
    ForceShowAdsV2* popup = UISupport::CreatePopup<ForceShowAdsV2>("popup");
    if (!popup) return nullptr;
    SoundManager2::PlayKey(SoundKey::POPUP_OPEN);
    popup->Show();
    return popup;
}

// Builds the widgets with empty texts and links them to the popup and its cards; the LoadUI of
// each fills them in. Init calls this only while the card list is empty.
void ForceShowAdsV2::BuildCards() {
    platform::Transform* panel = menukit::PopupPanel(this);
    // The top of the panel stays clear: the win screen's star award shows there.
    menukit::TermLabel("Title", panel, {0, 120}, {900, 56}, "Rewards for an advert", 38);
    txtGold.Set(menukit::Label("Gold", panel, {-300, 72}, {260, 36}, "", 24));
    txtGem.Set(menukit::Label("Gems", panel, {0, 72}, {260, 36}, "", 24));
    txtSpin.Set(menukit::Label("Spins", panel, {300, 72}, {260, 36}, "", 24));
    // A negative cardCount builds no cards.
    const int cards = std::max(0, cardCount);
    for (int i = 0; i < cards; ++i) {
        const std::string name = "Card" + std::to_string(i);
        // Centres the row on the panel at a pitch of 340, which leaves 40 between cards 300 wide.
        // Three cards stand at -340, 0 and 340, two at -170 and 170.
        const float x = 340.0f * (static_cast<float>(i) - 0.5f * static_cast<float>(cards - 1));
        platform::Image* card = menukit::Box(name.c_str(), panel, {x, -140}, {300, 320}, menukit::kCard);
        platform::Transform* t = card->transform();
        auto* c = card->gameObject()->AddComponent<ForceShowAdsItem>();
        c->txtTitle.Set(menukit::Label("Title", t, {0, 125}, {280, 46}, "", 28));
        c->icon.Set(menukit::Backdrop("Icon", t, {0, 45}, {100, 100}, platform::Color(1, 0.85f, 0.3f, 1)));
        c->txtAmount.Set(menukit::Label("Amount", t, {-20, -35}, {200, 50}, "", 32));
        c->iconCurrency.Set(menukit::Backdrop("IconCurrency", t, {85, -35}, {40, 40}, platform::Color(0.9f, 0.9f, 1, 1)));
        c->btnGet.Set(menukit::TermButton("BtnGet_Click", t, {0, -115}, {220, 64}, "Watch"));
        item.emplace_back(c);
    }
}

// Can run again on the same popup: the cards are kept and dealt new offers.
void ForceShowAdsV2::Init() {
    if (item.empty()) BuildCards();
    // Each card a different offer: draw one of those left and take it out of the draw. The
    // draw uses the cosmetic source, so an offer shown between battles never moves a battle.
    std::vector<ForceRewardData> left = datas.items;
    if (left.size() < item.size())
        platform::Log::Warning(kLog, "the forced-advert offer has %zu offers for %zu cards: the cards left over stay hidden",
                               left.size(), item.size());
    for (const platform::Ref<ForceShowAdsItem>& ref : item) {
        ForceShowAdsItem* card = ref.get();
        if (!card) continue;
        if (left.empty()) {
            // A card without an offer is hidden but stays in the list, so a later Init with enough
            // offers can show it again.
            card->gameObject()->SetActive(false);
            continue;
        }
        // The index must stay below left.size(), so this relies on Range excluding its upper
        // bound: with five offers left it may give 0 to 4.
        const int index = platform::Random::Cosmetic().Range(0, static_cast<int>(left.size()));
        card->gameObject()->SetActive(true);
        card->SetData(left[static_cast<std::size_t>(index)]);
        // Only the local copy shrinks; datas.items keeps the whole table for the next deal.
        left.erase(left.begin() + index);
    }
    LoadUI();
    PopupUIV2<ForceShowAdsV2>::Init();
}

// Refreshes the three totals at the top, first from Init and again once a currency reward is
// confirmed. A gold value of -1 is shown as 0.
void ForceShowAdsV2::LoadUI() {
    ShopData::Load();
    using platform::Localization;
    if (platform::Text* t = txtGem.get()) t->text = std::to_string(ShopData::gems) + " " + Localization::Translate("Gems");
    // The server gold is -1 until the backend has told it.
    if (platform::Text* t = txtGold.get())
        t->text = std::to_string(std::max(0, UpgradeConfig::Gold)) + " " + Localization::Translate("Gold");
    if (platform::Text* t = txtSpin.get())
        t->text = std::to_string(PickerWheelData::Energy()) + " " + Localization::Translate("Spins");
}

// Checked each frame, so a time scale changed while the popup is open goes back to 1. The earlier
// scale is not remembered or restored.
void ForceShowAdsV2::Update() {
    // Over a paused screen the popup still animates and plays its advert.
    if (platform::Time::timeScale() != 1.0f) platform::Time::SetTimeScale(1.0f);
}

// The offer is stored because AddCurrencyDone receives only a success flag and reads the rest from
// _rewardData. Each kind, even an unknown one, goes on to the count and the close at the end.
void ForceShowAdsV2::GetReward(const ForceRewardData& rewardData) {
    _rewardData = rewardData;
    platform::Log::Info(kLog, "forced-advert reward: %s x%d", rewardData.title.c_str(), rewardData.Amount);
    switch (rewardData.rewardType) {
        case RewardType::ITEM:
            // Bought one at a time: an Amount of 3 makes three calls, and 0 makes none.
            for (int i = 0; i < rewardData.Amount; ++i) ShopData::BuyItem(rewardData.item, true);
            GlobalPopup::EffReceiveCurrency(rewardData.iconCurrency, rewardData.Amount);
            break;
        case RewardType::GOLD:
        case RewardType::GEM: {
            const Currency currency = rewardData.rewardType == RewardType::GOLD ? Currency::GOLD : Currency::GEM;
            // Gold completes with the server's answer, after the popup has closed: the effect
            // then shows without it.
            platform::Ref<ForceShowAdsV2> self(this);
            // The callback captures its own copy of rewardData. The parameter refers to the card's
            // data, which may be destroyed with the popup before the answer comes.
            CurrencyConfig::AddCurrency(currency, rewardData.Amount, LocalType::FORCE_REWARD,
                                        Callback<bool>([self, rewardData](bool ok) {
                                            if (ForceShowAdsV2* popup = self.get())
                                                popup->AddCurrencyDone(ok);
                                            else if (ok)
                                                ShowCurrencyReceived(rewardData);
                                        }));
            break;
        }
        case RewardType::CHEST:
            ShopData::GiveItem(ShopItem::BASIC_LOOT_BOX, 1, false);
            AwardedChestPopup::AwardedChest(false);
            break;
        default:
            platform::Log::Warning(kLog, "a forced-advert offer of an unknown kind %d grants nothing",
                                   static_cast<int>(rewardData.rewardType));
            break;
    }
    // Runs without waiting for the gold or gem callback above.
    AdsConfig::ForceShowAdsDone();
    Close();
}

// Reached only while the popup object still exists, so it can also refresh the totals; the other
// branch of the callback shows just the effect.
void ForceShowAdsV2::AddCurrencyDone(bool isCompleted) {
    if (!isCompleted) return;
    ShowCurrencyReceived(_rewardData);
    LoadUI();
}

// Static, so that the callback can use it without a popup. The icon comes from the currency table,
// whereas an ITEM reward uses the offer's own iconCurrency.
void ForceShowAdsV2::ShowCurrencyReceived(const ForceRewardData& rewardData) {
    const Currency currency = rewardData.rewardType == RewardType::GEM ? Currency::GEM : Currency::GOLD;
    GlobalPopup::EffReceiveCurrency(CurrencyIcon(currency), rewardData.Amount);
}

void RegisterForceShowAdsComponents(platform::ComponentRegistry& registry) {
    registry.Register<ForceShowAdsItem>("ForceShowAdsItem");
    registry.Register<ForceShowAdsV2>("ForceShowAdsV2");
}
