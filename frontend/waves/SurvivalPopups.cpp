/*
 * Builds the survival battle's countdown, offer popup and enemy-item popup, and carries items from
 * SurvivalGM to the armies. AddSurvivalHud connects the manager's three events: a granted item
 * goes to ApplySurvivalItem, an offer opens SurvivalV2, and an enemy item opens SurvivalReceiveV2.
 * A tapped card hands its item back through SurvivalGM::ChooseItem and then closes the offer. Both
 * popups build their cards in Init, which has to run before SetData can fill them.
 */
#include "frontend/waves/SurvivalPopups.h"

#include "ads/AdsManager.h"
#include "battle/AudioPlayer.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Team.h"
#include "frontend/UISupport.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

using platform::GameObject;
using platform::Ref;

namespace {

constexpr const char* kLog = "survival";

// Card colours by rarity: text, outline, title.
const platform::Color kRarityColour[] = {
    {0.85f, 0.85f, 0.85f, 1}, {0.35f, 0.65f, 1.0f, 1}, {0.75f, 0.4f, 1.0f, 1}, {1.0f, 0.75f, 0.2f, 1}};
// Indexed by the same rarity index as kRarityColour, so both tables need the same length and
// order.
const platform::Color kCardBackground[] = {
    {0.25f, 0.27f, 0.3f, 0.97f}, {0.14f, 0.24f, 0.42f, 0.97f}, {0.28f, 0.16f, 0.4f, 0.97f}, {0.42f, 0.3f, 0.1f, 0.97f}};
// Indexed by the numeric value of SurvivalItemType, so the order here has to follow that enum.
const char* kTypeNames[] = {"Summon", "Gold", "Level up"};

// Keeps the index inside the four-entry colour tables: 3 stays 3, while 4 or a negative value
// falls back to 0.
int RarityIndex(RARITY r) {
    const int i = static_cast<int>(r);
    return i >= 0 && i < 4 ? i : 0;
}

// One card under `parent`: background, rarity, type line, title, unit name, choose button.
SurvivalItem* BuildCard(platform::Transform* parent, const char* name, platform::Vector2 at, const char* buttonName,
                        bool isEnemy) {
    using namespace hudui::palette;
    platform::Image* back = hudui::Box(name, parent, {0.5f, 0.5f}, at, {250, 340}, kPanel);
    platform::Transform* c = back->transform();
    auto* card = back->gameObject()->AddComponent<SurvivalItem>();
    card->isEnemy = isEnemy;
    card->bg = Ref<platform::Image>(back);
    card->txtRarity = Ref<platform::Text>(hudui::NoHit(hudui::Label("txtRarity", c, {0.5f, 1}, {0, -10}, {240, 36}, "", 24, kWhite)));
    card->iconType = Ref<platform::Image>(hudui::NoHit(hudui::Box("iconType", c, {0, 1}, {10, -10}, {30, 30}, kGold)));
    card->txtType = Ref<platform::Text>(hudui::NoHit(hudui::Label("txtType", c, {0.5f, 1}, {0, -50}, {240, 30}, "", 20, kWhite)));
    // The icon and the unit name share the centre of the card; SetData shows one and hides the
    // other.
    card->icon = Ref<platform::Image>(hudui::NoHit(hudui::Box("icon", c, {0.5f, 0.5f}, {0, 20}, {90, 90}, kGold)));
    card->txtUnit = Ref<platform::Text>(hudui::NoHit(hudui::Label("txtUnit", c, {0.5f, 0.5f}, {0, 20}, {240, 60}, "", 26, kWhite)));
    card->txtTitle = Ref<platform::Text>(hudui::NoHit(hudui::Label("txtTitle", c, {0.5f, 0}, {0, 80}, {240, 60}, "", 24, kWhite)));
    // Without a button name btnChoose stays unset, as on the enemy's card, which is only for
    // display.
    if (buttonName)
        card->btnChoose = Ref<platform::Button>(hudui::TextButton(buttonName, c, {0.5f, 0}, {0, 12}, {200, 56},
                                                                  isEnemy ? "" : "Choose", kGo));
    return card;
}

}  // namespace

// ---------------------------------------------------------------- SurvivalItem

void SurvivalItem::VisitState(platform::FieldVisitor& v) {
    v.Visit("isAds", isAds);
    v.Visit("title", _data.title);
    v.Visit("rarity", _data.rarity);
    v.Visit("type", _data.type);
    v.Visit("amount", _data.amount);
}

// Reads isEnemy and btnChoose, which BuildCard sets after adding the component, so it relies on
// running after BuildCard has finished.
void SurvivalItem::Start() {
    if (!isEnemy)
        if (platform::Button* b = btnChoose.get()) {
            Ref<SurvivalItem> self(this);
            b->onClick.Connect(this, [self] {
                if (SurvivalItem* card = self.get()) card->BtnChoose_Click();
            });
        }
}

// Fills the card from one item and can be called again for each new offer. Colours come from the
// clamped rarity index, so an unknown rarity gets the look of the first one.
void SurvivalItem::SetData(const SurvivalItemData& data) {
    _data = data;
    const int r = RarityIndex(data.rarity);
    if (platform::Text* t = txtRarity.get()) {
        t->text = RarityName(data.rarity);
        t->color = kRarityColour[r];
    }
    if (platform::Image* b = bg.get()) b->color = kCardBackground[r];
    if (platform::Text* t = txtTitle.get()) t->text = data.Title();
    // A non-empty approve text replaces the type name. The remainder keeps a type value of 3 or
    // more inside the three names.
    if (platform::Text* t = txtType.get()) t->text = data.approve.empty() ? kTypeNames[static_cast<int>(data.type) % 3] : data.approve;
    const bool currency = data.type == SurvivalItemType::CURRENCY;
    if (platform::Image* i = icon.get()) {
        // An item without an icon of its own leaves the present sprite in place.
        if (!data.icon.empty()) i->sprite = data.icon;
        // Only a currency item shows the picture; the other types show the unit name instead.
        i->gameObject()->SetActive(currency);
    }
    if (platform::Text* t = txtUnit.get()) {
        t->text = UnitTypes::Name(data.unitType);
        t->gameObject()->SetActive(!currency);
    }
}

// A normal card grants its item at once. The advert card grants it only when the advert reports
// that it was completed; with no AdsManager the tap does nothing and the offer stays open.
void SurvivalItem::BtnChoose_Click() {
    if (!isAds) {
        GetItem(true);
        return;
    }
    AdsManager* ads = AdsManager::instance();
    if (!ads) return;
    // The advert can outlast the card, so the callback holds a Ref and checks it rather than using
    // the raw pointer.
    Ref<SurvivalItem> self(this);
    ads->ShowRewardedAd(
        [self](bool done) {
            if (SurvivalItem* card = self.get()) card->GetItem(done);
        },
        LogRewarded::SurvivalItem);
}

// An advert that was not completed ends here: nothing is granted and the offer stays open for
// another choice. Otherwise the manager gets the item first, and the popup that owns this card is
// closed last.
void SurvivalItem::GetItem(bool isDone) {
    if (!isDone) return;
    if (SurvivalGM* survival = SurvivalGM::instance()) survival->ChooseItem(_data, isAds);
    SoundManager2::PlayKey(SoundKey::STAR_COLLECT);
    if (SurvivalV2* offer = SurvivalV2::instance(); offer && offer->IsShowing()) offer->Close();
}

// ---------------------------------------------------------------- SurvivalV2

void SurvivalV2::BuildCards() {
    // The cards are made once and reused by later offers; a second pass would lay another set over
    // them.
    if (!survivalItems.empty()) return;
    platform::Transform* panel = transform()->Find("Window/Panel");
    if (!panel) panel = transform();
    hudui::NoHit(hudui::Label("Title", panel, {0.5f, 1}, {0, -20}, {800, 50}, "Choose an item", 36, hudui::palette::kGold));
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Card" + std::to_string(i);
        const std::string button = "ChooseItem" + std::to_string(i);
        // Cards are 250 wide and 280 apart, at x = -420, -140 and 140. The advert card takes the
        // next place, 420, which leaves gaps of 30.
        survivalItems.emplace_back(BuildCard(panel, name.c_str(), {-420.0f + 280.0f * i, -20}, button.c_str(), false));
    }
    SurvivalItem* ads = BuildCard(panel, "AdsCard", {420, -20}, "ChooseAdsItem", false);
    ads->isAds = true;
    hudui::NoHit(hudui::Label("AdsLabel", ads->transform(), {0.5f, 0}, {0, 70}, {240, 24}, "Watch an advert", 18,
                              hudui::palette::kGold));
    adsItem = Ref<SurvivalItem>(ads);
}

// The cards come first, since SetData only fills cards that exist already.
void SurvivalV2::Init() {
    BuildCards();
    PopupBase::Init();
    Show();
}

void SurvivalV2::Show() {
    // Init and SetData both call Show, so the sound is played only when the popup was not showing
    // yet.
    if (!IsShowing()) SoundManager2::PlayKey(SoundKey::POPUP_OPEN);
    PopupBase::Show();
    // The battle stands still while the offer is open.
    platform::Time::SetTimeScale(0);
}

// The cooldown is asked first, so the adverts are not queried while it runs. A missing SurvivalGM
// or AdsManager counts as no advert.
bool SurvivalV2::IsHasAdsItem() {
    SurvivalGM* survival = SurvivalGM::instance();
    if (!survival || !survival->IsAdsCooldownOver()) return false;
    AdsManager* ads = AdsManager::instance();
    return ads && ads->IsLoadedVideo();
}

void SurvivalV2::SetData(const std::vector<SurvivalItemData>& items) {
    _items = items;
    for (std::size_t i = 0; i < survivalItems.size(); ++i)
        if (SurvivalItem* card = survivalItems[i].get()) {
            // Cards without an item are hidden: two items fill cards 0 and 1 and hide card 2.
            // Items beyond the third get no card.
            card->gameObject()->SetActive(i < items.size());
            if (i < items.size()) card->SetData(items[i]);
        }
    if (SurvivalItem* ads = adsItem.get()) {
        SurvivalGM* survival = SurvivalGM::instance();
        // Besides the cooldown and a ready video, the manager needs at least one advert item to
        // draw from.
        const bool shown = survival && IsHasAdsItem() && !survival->adsItem.items.empty();
        ads->gameObject()->SetActive(shown);
        if (shown) {
            ads->SetData(survival->GetAdsItem());
            const SurvivalItemData other = survival->GetAdsItem();
            platform::Log::Error(kLog, "%s, %d", RarityName(other.rarity), other.amount);
        }
    }
    Show();
}

// ---------------------------------------------------------------- SurvivalReceiveV2

void SurvivalReceiveV2::VisitState(platform::FieldVisitor& v) {
    v.Visit("animState", animState);
    v.Visit("title", _data.title);
}

// The card is built only on the first call. It has no choose button, because this popup only
// informs the player and closes by itself.
void SurvivalReceiveV2::Init() {
    if (!item.get()) {
        platform::Transform* panel = transform()->Find("Window/Panel");
        if (!panel) panel = transform();
        hudui::NoHit(hudui::Label("Title", panel, {0.5f, 1}, {0, -10}, {280, 36}, "The enemy got", 24, hudui::palette::kAttack));
        item = Ref<SurvivalItem>(BuildCard(panel, "Card", {0, -20}, nullptr, true));
    }
    PopupBase::Init();
}

// Fills the card before showing it, then starts the routine that ends the popup.
void SurvivalReceiveV2::SetData(const SurvivalItemData& data) {
    _data = data;
    animState = "ShowItem";
    if (SurvivalItem* card = item.get()) card->SetData(data);
    Show();
    StartCoroutine(ShowRoutine());
}

void SurvivalReceiveV2::Showed() { SoundManager2::PlayKey(SoundKey::POPUP_OPEN); }

// Moves animState on and closes the popup without input: "HideItem" is set after 2 s and Close
// follows 2 s later, 4 s in all.
platform::Routine SurvivalReceiveV2::ShowRoutine() {
    co_await platform::WaitForSeconds(2.0f);
    animState = "HideItem";
    co_await platform::WaitForSeconds(2.0f);
    Close();
}

// ---------------------------------------------------------------- the HUD and the up-calls

void ApplySurvivalItem(bool isFriendTeam, const SurvivalItemData& item) {
    Game* game = Game::instance();
    Team* team = game ? (isFriendTeam ? game->friendlyTeam.get() : game->enemyTeam.get()) : nullptr;
    // Without a running battle, or without that army, the item is dropped and nothing is logged.
    if (!team) return;
    switch (item.type) {
        case SurvivalItemType::CURRENCY: team->gold += item.amount; break;
        case SurvivalItemType::SUMMON:
            // One BuildUnit call per unit: an amount of 3 asks for three units, and 0 or less asks
            // for none.
            for (int i = 0; i < item.amount; ++i) team->BuildUnit(item.unitType, true, false, -1);
            break;
        case SurvivalItemType::LEVEL: break;  // the manager raises the level table itself
    }
    platform::Log::Info(kLog, "%s army got %s", isFriendTeam ? "the player's" : "the enemy's", item.Title().c_str());
}

// Builds the countdown panel and connects the manager's events. The handlers capture nothing: they
// look up the battle or create the popup at the moment of the event, so they hold no pointer to
// this HUD.
void AddSurvivalHud(platform::Transform* hud, SurvivalGM& survival) {
    using namespace hudui::palette;
    GameObject* time = hudui::Box("SurvivalTime", hud, {0, 1}, {10, -220}, {260, 56}, kPanel)->gameObject();
    hudui::NoHit(hudui::Label("TimeTitle", time->transform(), {0, 0.5f}, {10, 0}, {170, 50}, "Next item in", 20, kWhite));
    platform::Text* seconds = hudui::NoHit(hudui::Label("txtTime", time->transform(), {1, 0.5f}, {-10, 0}, {70, 50}, "", 30, kGold));
    // The panel starts hidden; SurvivalUI gets it as objTime together with the text for the
    // seconds.
    time->SetActive(false);
    GameObject* holder = GameObject::Create("SurvivalUI");
    holder->transform()->SetParent(hud, false);
    auto* ui = holder->AddComponent<SurvivalUI>();
    ui->objTime.Set(time);
    ui->txtTime.Set(seconds);
    // Handed over only after both of its references are set, so the manager does not get a
    // half-wired countdown.
    survival.ui.Set(ui);

    survival.onGetItem.Connect(&survival, [](bool isFriendTeam, const SurvivalItemData& item) {
        ApplySurvivalItem(isFriendTeam, item);
    });
    survival.onShowItem.Connect(&survival, [](const std::vector<SurvivalItemData>& items) {
        // If no popup can be created, this offer is skipped and the time scale is left alone,
        // since only SurvivalV2::Show stops the battle.
        if (SurvivalV2* offer = UISupport::CreatePopup<SurvivalV2>("popup")) offer->SetData(items);
    });
    survival.onEnemyItem.Connect(&survival, [](const SurvivalItemData& item) {
        if (SurvivalReceiveV2* popup = UISupport::CreatePopup<SurvivalReceiveV2>("popup")) popup->SetData(item);
    });
}

void RegisterSurvivalPopupComponents(platform::ComponentRegistry& registry) {
    registry.Register<SurvivalItem>("SurvivalItem");
    registry.Register<SurvivalV2>("SurvivalV2");
    registry.Register<SurvivalReceiveV2>("SurvivalReceiveV2");
}
