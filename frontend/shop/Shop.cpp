/*
 * Builds the shop screen and runs it: item cards, gems earned by watching adverts, a gift on the
 * first visit, and a panel that collects an e-mail address for a partner's reward. BuildShop
 * creates the object tree, either for a scene of its own or as an overlay on a battle, and stores
 * references that the component methods test for null before use. Purchases and gifts go through
 * ShopData; the gem counter and the item cards poll it every frame instead of being told about
 * changes. Static flags set before the shop starts choose its first page and where Back leads.
 */
#include "platform/json/Fields.h"
#include "frontend/shop/Shop.h"

#include "frontend/menus/MenuSettings.h"

#include <cmath>

#include "ads/AdsManager.h"
#include "battle/Game.h"
#include "battle/HudInventory.h"
#include "battle/SceneNames.h"
#include "core/TimeData.h"
#include "frontend/LoadingScreen.h"
#include "frontend/shop/DailyReward.h"
#include "frontend/shop/LootBoxScreens.h"
#include "frontend/shop/MeatShop.h"
#include "battle/Hud.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/shop/SkinShop.h"
#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/UI.h"
#include "services/RemoteData.h"
#include "services/RemoteTuningVariables.h"

using platform::GameObject;
using platform::Log;
using platform::Prefs;

namespace {

constexpr const char* kLog = "shop";
// Reads 1 once the welcome gift has been granted; WelcomeToTheShopMessage checks it both before
// showing and before paying.
constexpr const char* kWelcomeKey = "hasSeenShopWelcome";

// Returns an empty string when there is no engine or no active scene, so BackButton can then
// recognise a battle only by isOverlay.
std::string ActiveSceneName() {
    platform::Engine* engine = platform::Engine::Current();
    platform::Scene* scene = engine ? engine->scenes().GetActiveScene() : nullptr;
    return scene ? scene->name() : std::string();
}

// An empty translation falls back to the term itself, so a missing entry shows its key instead of
// a blank label.
std::string Tr(const std::string& term) {
    std::string text = platform::Localization::Translate(term);
    return text.empty() ? term : text;
}

}  // namespace

// ---------------------------------------------------------------- Shop

void Shop::Start() {
    // The open-page flags are requests left by whoever opened the shop. If several are set, gems
    // win over skins and skins over chests; with none set the items page opens.
    instance_ = platform::Ref<Shop>(this);
    if (shouldOpenGemShop) {
        // The items page opens first because OpenGemShop only lays its panel on top and hides
        // nothing. Without this call the other pages would stay as they were built.
        OpenItems();
        OpenGemShop();
    } else if (shouldOpenSkinShop) {
        OpenSkins();
    } else if (shouldOpenChestsShop) {
        OpenChests();
    } else {
        OpenItems();
    }
    // The requests are used up here, so the next shop opens on items unless a caller sets a flag
    // again.
    shouldOpenGemShop = shouldOpenSkinShop = shouldOpenChestsShop = false;
    ShopData::Load();
    // The counter starts at the displayed balance, so opening the shop shows no count-up; only
    // later changes are animated by Update.
    gems = ShopData::gemsToDisplay;
    if (platform::Text* t = gemsText.get()) t->text = std::to_string(static_cast<int>(std::nearbyint(gems)));
    LoadingScreen::HideLoadingScreen();
    if (GameObject* ready = readyButton.get()) ready->SetActive(isBackButtonRedirectingToMap);
}

void Shop::OnDestroy() {
    // Only the registered shop clears the pointer. If a newer shop has already taken instance_,
    // destroying the older one leaves that registration in place.
    if (instance_.get() == this) instance_.Reset();
    isBackButtonRedirectingToMap = false;
}

// Activates the given page and hides the other three, the gem shop included, so switching tabs
// also closes the gem panel. Missing pages are skipped, and a null page hides everything.
void Shop::ShowOnly(GameObject* page) {
    for (GameObject* p : {itemMenu.get(), skinMenu.get(), chestsMenu.get(), gemShop.get()})
        if (p) p->SetActive(p == page);
}

void Shop::OpenItems() { ShowOnly(itemMenu.get()); }
void Shop::OpenSkins() { ShowOnly(skinMenu.get()); }
void Shop::OpenChests() { ShowOnly(chestsMenu.get()); }
// Unlike the tabs above, this leaves the current page active underneath, which is why the panel's
// own close button needs only to deactivate the panel.
void Shop::OpenGemShop() {
    if (GameObject* g = gemShop.get()) g->SetActive(true);
}
void Shop::OpenMeatShop() { ShopMeatsV2::Open(); }

// Handles both the Back button and Escape. The order of the checks matters: an open loot box
// screen swallows the request, then a pending return to the map wins, then a battle underneath is
// resumed, and only after that is another level loaded.
void Shop::BackButton() {
    if (OpenLootBoxScreen::IsShowing()) return;
    previousScene.clear();
    if (isBackButtonRedirectingToMap) {
        isBackButtonRedirectingToMap = false;
        FrontEnd::LoadLevel(SCENE_NAME::PlayMenu, false);
        return;
    }
    if (isOverlay || SCENE_NAME::IsBattleScene(ActiveSceneName())) {
        // Over a battle, whichever battle scene it is: the item bar shows what was bought and
        // the battle runs again.
        if (HudInventory* bar = HudInventory::instance()) bar->UpdateInventory();
        // With a Game present, closing is left to it. Without one, the time scale is put back to 1
        // here, since the overlay itself is about to go and nothing else in this branch would
        // restart time.
        if (Game* game = Game::instance()) game->CloseShop();
        else platform::Time::SetTimeScale(1.0f);
        // An overlay's Shop object sits under the canvas made by CreateShopOverlay, so the parent
        // is destroyed to take the canvas and background along. Outside overlay mode, or with no
        // parent, only the Shop object goes.
        GameObject::Destroy(isOverlay && gameObject()->transform()->parent() ? gameObject()->transform()->parent()->gameObject()
                                                                             : gameObject());
        return;
    }
    FrontEnd::LoadLevel(LoadingScreen::hasPreviousLevel && !LoadingScreen::previousLevel.empty()
                            ? LoadingScreen::previousLevel
                            : SCENE_NAME::MainMenu,
                        false);
}

void Shop::ReadyButton() { FrontEnd::LoadLevel(SCENE_NAME::PlayMenu, false); }

void Shop::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) BackButton();
    // Unscaled time keeps the counter moving even while the time scale is 0 over a battle.
    const float dt = platform::Time::unscaledDeltaTime();
    // gems is the number on screen and eases towards ShopData::gemsToDisplay at no more than 400 a
    // second, so going from 100 to 900 takes about two seconds or longer. A frame of zero length
    // leaves the counter where it is.
    if (gems != ShopData::gemsToDisplay && dt > 0)
        gems = platform::Mathf::SmoothDamp(gems, ShopData::gemsToDisplay, gemVelocity, 0.5f, 400.0f, dt);
    // Easing approaches the target without quite landing on it, so the last half gem is snapped.
    // From then on the two values are equal and the easing above is skipped.
    if (std::fabs(gems - ShopData::gemsToDisplay) < 0.5f) gems = ShopData::gemsToDisplay;
    if (platform::Text* t = gemsText.get()) {
        const std::string shown = std::to_string(static_cast<int>(std::nearbyint(gems)));
        if (t->text != shown) t->text = shown;
    }
}

void Shop::VisitState(platform::FieldVisitor& v) {
    v.Field("gems", gems);
    v.Field("isOverlay", isOverlay);
    // The visitor is handed a local copy of the balance, so nothing it writes there can reach the
    // wallet.
    int balance = ShopData::gems;
    v.Field("walletGems", balance);
}

// These values are static and outlive any one shop, so a test that leaves them set would change
// which page the next one opens and where Back goes.
void Shop::ResetForTests() {
    instance_.Reset();
    shouldOpenGemShop = shouldOpenSkinShop = shouldOpenChestsShop = isBackButtonRedirectingToMap = false;
    previousScene.clear();
}

// ---------------------------------------------------------------- ShopItemCard

void ShopItemCard::SetItem(ShopData::Item value) {
    item = value;
    SetItemDetails();
}

void ShopItemCard::SetItemDetails() {
    numItems = ShopData::GetNumberOfItemInInventory(item);
    if (platform::Text* t = numberInInventory.get()) t->text = std::to_string(numItems);
}

void ShopItemCard::SetSelected(bool selected) {
    if (GameObject* s = selectedImage.get()) s->SetActive(selected);
}

void ShopItemCard::Update() {
    // Cost and title are copied from the item data every frame, so changed data appears without
    // rebuilding the card. If there is no data, the caption given by ItemShop::Build stays.
    if (const ShopData::ItemData* data = ShopData::GetItemData(item)) {
        if (platform::Text* t = gemsLabel.get()) t->text = std::to_string(data->cost);
        if (platform::Text* t = title.get()) t->text = data->title;
    }
    // A purchase is noticed by comparing the inventory with the count last shown. SetItemDetails
    // stores the new count, so one change raises boughtItemTriggers once; a drop in the count is
    // treated the same way as a rise.
    if (ShopData::GetNumberOfItemInInventory(item) != numItems) {
        SetItemDetails();
        ++boughtItemTriggers;
    }
}

void ShopItemCard::VisitState(platform::FieldVisitor& v) {
    std::string name = ShopItemNames::Name(item);
    v.Field("item", name);
    v.Field("numItems", numItems);
}

// ---------------------------------------------------------------- ItemShop

void ItemShop::SelectItem(const std::string& itemName) {
    // The chest card opens its own screen and returns early, so the previously selected item, its
    // details and its highlight all stay as they were.
    if (itemName == "BASIC_LOOT_BOX") {
        OpenLootBox();
        return;
    }
    if (GameObject* b = selectedBuyButton.get()) b->SetActive(true);
    ShopData::Item item;
    if (ShopItemNames::Parse(itemName, item)) {
        if (const ShopData::ItemData* data = ShopData::GetItemData(item)) {
            // selectedItem changes only when the name parses and the item has data, so BuyItem
            // keeps a target that had data when it was chosen.
            selectedItem = item;
            if (platform::Text* t = selectedTitleText.get()) t->text = Tr(data->title);
            if (platform::Text* t = selectedDescriptionText.get()) t->text = Tr(data->description);
            if (platform::Text* t = selectedGemCostText.get()) t->text = std::to_string(data->cost);
        }
    }
    // Every card is visited, so the old highlight is cleared in the same pass that sets the new
    // one. A name that matches no card clears them all.
    for (auto& [key, card] : itemToButtons)
        if (ShopItemCard* c = card.get()) c->SetSelected(ShopItemNames::Name(key) == itemName);
}

// Buys whatever SelectItem last stored. No card is refreshed here, because each one sees the new
// count in its own Update.
void ItemShop::BuyItem() { ShopData::BuyItem(selectedItem, false); }

void ItemShop::OpenLootBox() { OpenLootBoxScreen::Show(false); }

void ItemShop::OnDestroy() {
    if (instance_.get() == this) instance_.Reset();
}

void ItemShop::VisitState(platform::FieldVisitor& v) {
    std::string name = ShopItemNames::Name(selectedItem);
    v.Field("selectedItem", name);
}

GameObject* ItemShop::Build(platform::Transform* parent) {
    GameObject* root = hudui::Rect("ItemMenu", parent, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    auto* shop = root->AddComponent<ItemShop>();
    ShopData::Load();
    int slot = 0;
    auto card = [&](ShopData::Item item, const std::string& caption) {
        // Cards fill rows of seven, 180 units apart, the first row at y 170 and the rest at y 10.
        // Slot 8 gives 8 % 7 = 1, so x is -540 + 180 = -360 on the second row. There is room for
        // fourteen cards: slot 14 would land on top of slot 7.
        const float x = -540.0f + static_cast<float>(slot % 7) * 180.0f;
        const float y = slot < 7 ? 170.0f : 10.0f;
        ++slot;
        const std::string name = std::string("Card_") + ShopItemNames::Name(item);
        // The click handler runs long after this lambda has returned, so it captures its own copy
        // of the name.
        const std::string itemName = ShopItemNames::Name(item);
        platform::Button* b = menukit::Button(name.c_str(), root->transform(), {x, y}, {170, 150}, "", menukit::kCard, shop,
                                             [itemName](ItemShop& s) { s.SelectItem(itemName); });
        auto* c = b->gameObject()->AddComponent<ShopItemCard>();
        c->item = item;
        c->title = platform::Ref<platform::Text>(menukit::Label("Title", b->transform(), {0, 50}, {160, 40}, caption, 16));
        c->gemsLabel = platform::Ref<platform::Text>(menukit::Label("Gems", b->transform(), {0, -50}, {160, 30}, "", 20, menukit::kGem));
        c->numberInInventory =
            platform::Ref<platform::Text>(menukit::Label("NumberInInventory", b->transform(), {0, 0}, {160, 40}, "", 28));
        platform::Image* sel = hudui::NoHit(
            hudui::Box("Selected", b->transform(), {0.5f, 0.5f}, {0, -72}, {170, 6}, hudui::palette::kGold));
        c->selectedImage = platform::Ref<GameObject>(sel->gameObject());
        sel->gameObject()->SetActive(false);
        shop->itemToButtons[item] = platform::Ref<ShopItemCard>(c);
        c->SetItem(item);
    };
    for (ShopData::Item item : ShopData::shopOrder) {
        const ShopData::ItemData* data = ShopData::GetItemData(item);
        // Only in-game spells get a card from this loop. The chest is left out here because it is
        // added last, with its own caption.
        if (!data || !data->isInGameSpell || item == ShopData::Item::BASIC_LOOT_BOX) continue;
        card(item, data->title);
    }
    card(ShopData::Item::BASIC_LOOT_BOX, "Chest");
    // The selected item's details and its buy button.
    shop->selectedTitleText =
        platform::Ref<platform::Text>(menukit::Label("SelectedTitle", root->transform(), {-300, -120}, {500, 44}, "", 30));
    shop->selectedDescriptionText = platform::Ref<platform::Text>(
        menukit::Label("SelectedDescription", root->transform(), {-300, -170}, {600, 40}, "", 20));
    shop->selectedGemCostText = platform::Ref<platform::Text>(
        menukit::Label("SelectedGemCost", root->transform(), {200, -140}, {160, 44}, "", 30, menukit::kGem));
    platform::Button* buy = menukit::Button("BuyItem", root->transform(), {400, -140}, {220, 80}, "Buy", menukit::kConfirm, shop,
                                           [](ItemShop& s) { s.BuyItem(); });
    shop->selectedBuyButton = platform::Ref<GameObject>(buy->gameObject());
    instance_ = platform::Ref<ItemShop>(shop);
    // Must follow the wiring above: it fills the detail labels and sets the highlight, and both
    // would be skipped silently while the references are still empty.
    shop->SelectItem(ShopItemNames::Name(shop->selectedItem));
    return root;
}

// ---------------------------------------------------------------- GemShop

int GemShop::GetSecondsSince5AdsAgo() {
    // AdWatch0 is the oldest of five stored request times. With no such key the oldest counts as
    // 0, so the result is the whole clock value. The difference is clamped before the cast,
    // because converting a double that does not fit in an int is undefined behaviour.
    const double now = std::floor(TimeData::Now());
    const double oldest = Prefs::HasKey("AdWatch0") ? static_cast<double>(Prefs::GetInt("AdWatch0")) : 0.0;
    return static_cast<int>(std::clamp(now - oldest, -2147483648.0, 2147483647.0));
}

void GemShop::StoreAdWatchTime() {
    const int now = static_cast<int>(std::floor(TimeData::Now()));
    // Slots never used are filled with a time 3600 seconds back, which puts them at the very end
    // of the waiting period. After a first request at 10000, slots 0 to 3 hold 6400 and slot 4
    // holds 10000, so elapsed is 3600 and the next request is accepted one second later.
    const int d = now - 3600;
    // Moves each time down one slot and drops the oldest. The loop must run upwards, so that a
    // slot is read before it is overwritten. After five requests AdWatch0 holds the first of them,
    // and a sixth has to wait until more than 3600 seconds after it.
    for (int i = 0; i < 4; ++i) {
        const std::string next = "AdWatch" + std::to_string(i + 1);
        Prefs::SetInt("AdWatch" + std::to_string(i), Prefs::HasKey(next) ? Prefs::GetInt(next) : d);
    }
    Prefs::SetInt("AdWatch4", now);
    Prefs::Save();
}

// Minutes are rounded down: 119 seconds reads as 1 minute and 59 stays in seconds.
std::string GemShop::FormatTime(int seconds) {
    if (seconds >= 60) return std::to_string(seconds / 60) + " " + Tr("minutes");
    return std::to_string(seconds) + " " + Tr("seconds");
}

// Uses the same limits as WatchAdToEarnGems, and the two must stay in step or the label would
// promise an advert that the button refuses. An elapsed time of 3000 leaves 600 seconds, shown as
// 10 minutes; at exactly 3600 it still counts down, with 0 seconds left.
std::string GemShop::WatchAdLabel(int elapsed) {
    if (elapsed > 3600 || elapsed < 0) return Tr("Watch An Ad To Earn Gems");
    return Tr("Next ad available in") + " " + FormatTime(3600 - elapsed);
}

void GemShop::Start() {
    gemsForWatchingAd = RemoteData::gemsForWatchingAd;
    if (platform::Text* t = rewardText.get()) t->text = "+" + std::to_string(gemsForWatchingAd);
    AdsManager* ads = AdsManager::instance();
    // Whether the advert card shows is decided once, from the video being loaded at this moment.
    // Update refreshes only the label.
    if (GameObject* card = watchAdCard.get()) card->SetActive(ads && ads->IsLoadedVideo());
    if (platform::Text* t = watchAdText.get()) t->text = WatchAdLabel(GetSecondsSince5AdsAgo());
}

void GemShop::Update() {
    // The label follows game time, a second at a time, like the game's other countdowns.
    labelTimer += platform::Time::deltaTime();
    if (labelTimer < 1.0f) return;
    // The part of a frame beyond the full second is dropped, but the label is worked out from the
    // clock each time, so the shown countdown does not drift.
    labelTimer = 0;
    if (platform::Text* t = watchAdText.get()) t->text = WatchAdLabel(GetSecondsSince5AdsAgo());
}

void GemShop::WatchAdToEarnGems() {
    const int elapsed = GetSecondsSince5AdsAgo();
    if (elapsed >= 0 && elapsed <= 3600) return;
    // The request counts toward the limit whether or not a video plays.
    StoreAdWatchTime();
    if (platform::Text* t = watchAdText.get()) t->text = WatchAdLabel(GetSecondsSince5AdsAgo());
    AdsManager* ads = AdsManager::instance();
    if (!ads || !ads->IsLoadedVideo()) return;
    // The advert may finish after the shop has been closed and destroyed, so the callback holds a
    // reference and checks it instead of capturing this.
    platform::Ref<GemShop> self(this);
    ads->ShowRewardedAd(Callback<bool>([self](bool ok) {
                            if (GemShop* shop = self.get()) shop->AdFinishedStatusCallback(ok);
                        }),
                        LogRewarded::ShopGemBonus);
}

// Pays only for an advert watched to completion and only when the shop data is there after
// loading. A completed advert then closes the gem page, since this component sits on the page
// object.
void GemShop::AdFinishedStatusCallback(bool isComplete) {
    if (!isComplete) return;
    ShopData::Load();
    if (ShopData::data) ShopData::GiveGems(gemsForWatchingAd, {}, true);
    gameObject()->SetActive(false);
}

bool GemShop::IsOpenableLink(const std::string& link) {
    // Only a secure web address: the link is remote configuration, never a local file, an
    // intent or a script.
    constexpr std::string_view kScheme = "https://";
    // The length test refuses a bare scheme and also guarantees that the character read in the
    // last line exists. The comparison is case-sensitive, so a scheme in capitals is refused.
    if (link.size() <= kScheme.size() || link.compare(0, kScheme.size(), kScheme) != 0) return false;
    // Read as unsigned char so that bytes from 0x80 up do not turn negative and fall under the
    // 0x20 test. Spaces, control characters, quotes, angle brackets and backslashes are refused
    // anywhere in the link.
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\') return false;
    return link[kScheme.size()] != '/';
}

void GemShop::OpenMerchandiseShop() {
    std::string link;
    // With no tuning object the link stays empty, and the check below turns that into a warning
    // instead of an opened page.
    if (RemoteTuningVariables* tuning = RemoteTuningVariables::instance.get()) link = tuning->amazonLink;
    if (!IsOpenableLink(link)) {
        Log::Warning(kLog, "the merchandise link is no https address; it is not opened");
        return;
    }
    platform::Application::OpenURL(link);
}

// ---------------------------------------------------------------- WelcomeToTheShopMessage

void WelcomeToTheShopMessage::Start() {
    // A player who already has the gift never sees the message. Otherwise the greeting is shown
    // and the state waits for the OK button, which calls GiveGems.
    if (Prefs::GetInt(kWelcomeKey, 0) == 1) {
        gameObject()->SetActive(false);
        return;
    }
    if (GameObject* g = hereAreSomeGemsMessage.get()) g->SetActive(false);
    if (GameObject* m = message.get()) m->SetActive(true);
    state = State::Wait;
}

void WelcomeToTheShopMessage::GiveGems() {
    // Checked again at the moment of payment, so a second press or a second copy of the message
    // grants nothing.
    if (Prefs::GetInt(kWelcomeKey, 0) == 1) return;
    // The flag and the gems reach the disk together.
    Prefs::SetInt(kWelcomeKey, 1);
    ShopData::GiveGems(GIFT_GEMS, {}, true);
    if (GameObject* m = message.get()) m->SetActive(false);
    if (GameObject* b = okButton.get()) b->SetActive(false);
    if (GameObject* f = fade.get()) f->SetActive(false);
    state = State::ChangeText;
    timeInState = 0;
}

// After GiveGems there is a pause of half a second, then the gift text shows for four seconds and
// the whole message is deactivated. Each transition resets timeInState, so the limits count from
// the start of their own state. Unscaled time lets this run while the game is paused.
void WelcomeToTheShopMessage::Update() {
    switch (state) {
        case State::Wait: break;
        case State::ChangeText:
            if (timeInState > 0.5f) {
                if (GameObject* g = hereAreSomeGemsMessage.get()) g->SetActive(true);
                if (GameObject* m = message.get()) m->SetActive(false);
                state = State::Close;
                timeInState = 0;
            }
            break;
        case State::Close:
            if (timeInState > 4.0f) {
                gameObject()->SetActive(false);
                state = State::Wait;
            }
            break;
    }
    timeInState += platform::Time::unscaledDeltaTime();
}

void WelcomeToTheShopMessage::VisitState(platform::FieldVisitor& v) {
    int s = static_cast<int>(state);
    v.Field("state", s);
}

// ---------------------------------------------------------------- OstravelPanel

bool OstravelPanel::IsValidEmail(const std::string& email) {
    if (email.size() > 254) return false;
    const std::size_t at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) return false;
    const std::string domain = email.substr(at + 1);
    const std::size_t dot = domain.rfind('.');
    if (domain.empty() || dot == std::string::npos || dot == 0 || dot + 1 >= domain.size()) return false;
    // The test above looks only at the last dot, so a leading dot in .b.co and a double dot have
    // to be caught here.
    if (domain.find("..") != std::string::npos || domain.front() == '-' || domain.front() == '.' || domain.back() == '-')
        return false;
    for (unsigned char c : email)
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '(' || c == ')' || c == ',' || c == ':' || c == ';' || c == '<' ||
            c == '>' || c == '[' || c == ']' || c == '\\')
            return false;
    return true;
}

void OstravelPanel::Start() {
    ShopData::Load();
    // The panel has a purpose only while a reward exists and has not been redeemed; in any other
    // case it hides itself.
    const bool pending = ShopData::ostravelItemToRedeem && !ShopData::ostravelItemToRedeem->hasBeenRedeemed;
    if (!pending) {
        gameObject()->SetActive(false);
        return;
    }
    if (GameObject* c = collectEmail.get()) c->SetActive(true);
    if (GameObject* t = thankyou.get()) t->SetActive(false);
    if (GameObject* i = invalidEmail.get()) i->SetActive(false);
}

void OstravelPanel::Redeem() {
    platform::InputField* field = emailText.get();
    const std::string email = field ? field->text : std::string();
    // An empty field is ignored without an error, while a malformed address shows the
    // invalid-address label.
    if (email.empty()) return;
    if (!IsValidEmail(email)) {
        if (GameObject* i = invalidEmail.get()) i->SetActive(true);
        return;
    }
    if (GameObject* i = invalidEmail.get()) i->SetActive(false);
    // The address is stored before the request coroutine starts, so the request can use it.
    ShopData::OstravelSetEmail(email);
    StartCoroutine(ShopData::OstravelRequest());
    // The Redeem button is a child of this group, so hiding the group also prevents a second
    // press. The thanks appear at once, without waiting for the request to finish.
    if (GameObject* c = collectEmail.get()) c->SetActive(false);
    if (GameObject* t = thankyou.get()) t->SetActive(true);
}

// ---------------------------------------------------------------- HackGems

void HackGems::Give() {
    // The button is built only with developer settings on, and the setting is tested again at each
    // press. Load runs before the addition so that the sum starts from a loaded wallet.
    if (!DeveloperSettings::enabled) return;
    ShopData::Load();
    ShopData::gems += 10000;
    ShopData::Save();
}

// ---------------------------------------------------------------- building the shop

namespace {

GameObject* BuildGemShopPage(platform::Transform* parent) {
    platform::Image* page = hudui::Box("GemShop", parent, {0.5f, 0.5f}, {0, -40}, {900, 420}, menukit::kPanel);
    auto* shop = page->gameObject()->AddComponent<GemShop>();
    menukit::Label("Title", page->transform(), {0, 170}, {800, 50}, "Gems", 36, menukit::kGem);
    platform::Image* card = hudui::Box("WatchAdCard", page->transform(), {0.5f, 0.5f}, {-200, 20}, {360, 220}, menukit::kCard);
    shop->watchAdCard = platform::Ref<GameObject>(card->gameObject());
    shop->rewardText = platform::Ref<platform::Text>(menukit::Label("RewardText", card->transform(), {0, 60}, {300, 50}, "", 34, menukit::kGem));
    shop->watchAdText = platform::Ref<platform::Text>(menukit::Label("WatchAdText", card->transform(), {0, 10}, {340, 40}, "", 18));
    menukit::Button("WatchAdToEarnGems", card->transform(), {0, -60}, {260, 70}, "Watch", menukit::kConfirm, shop,
                   [](GemShop& g) { g.WatchAdToEarnGems(); });
    menukit::Button("OpenMerchandiseShop", page->transform(), {200, 20}, {320, 80}, "Merchandise", menukit::kButton, shop,
                   [](GemShop& g) { g.OpenMerchandiseShop(); });
    menukit::Button("CloseGemShop", page->transform(), {400, 170}, {70, 70}, "X", platform::Color(0.8f, 0.25f, 0.2f, 1),
                   shop, [](GemShop& g) { g.gameObject()->SetActive(false); });
    // The partner's reward panel sits on the gem shop.
    platform::Image* ostravel =
        hudui::Box("OstravelPanel", page->transform(), {0.5f, 0.5f}, {0, -150}, {860, 110}, menukit::kCard);
    auto* panel = ostravel->gameObject()->AddComponent<OstravelPanel>();
    GameObject* collect = hudui::Rect("CollectEmail", ostravel->transform(), {0.5f, 0.5f}, {0, 0}, {860, 110});
    panel->collectEmail = platform::Ref<GameObject>(collect);
    platform::Image* fieldBox = hudui::Box("EmailText", collect->transform(), {0.5f, 0.5f}, {-140, 0}, {480, 60},
                                           platform::Color(0.95f, 0.95f, 0.95f, 1));
    auto* field = fieldBox->gameObject()->AddComponent<platform::InputField>();
    platform::Text* fieldText = menukit::Label("Text", fieldBox->transform(), {0, 0}, {460, 60}, "", 24,
                                              platform::Color(0.1f, 0.1f, 0.1f, 1));
    field->textComponent.Set(fieldText);
    panel->emailText = platform::Ref<platform::InputField>(field);
    menukit::Button("Redeem", collect->transform(), {270, 0}, {200, 64}, "Redeem", menukit::kConfirm, panel,
                   [](OstravelPanel& p) { p.Redeem(); });
    panel->invalidEmail = platform::Ref<GameObject>(
        menukit::Label("InvalidEmail", collect->transform(), {-140, -44}, {480, 30}, "Please enter a valid e-mail address", 18,
                      platform::Color(1, 0.5f, 0.4f, 1))
            ->gameObject());
    // Attached to the panel and not to the collect group, because Redeem hides that group in the
    // same step that shows the thanks. OstravelPanel::Start hides this label until then.
    panel->thankyou = platform::Ref<GameObject>(
        menukit::Label("Thankyou", ostravel->transform(), {0, 0}, {800, 60}, "Thank you! Your reward is on its way.", 26)
            ->gameObject());
    return page->gameObject();
}

GameObject* BuildWelcome(platform::Transform* parent) {
    GameObject* root = hudui::Rect("WelcomeToTheShopMessage", parent, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    auto* welcome = root->AddComponent<WelcomeToTheShopMessage>();
    platform::Image* fade = hudui::Box("Fade", root->transform(), {0.5f, 0.5f}, {0, 0}, {1280, 720}, menukit::kDim);
    welcome->fade = platform::Ref<GameObject>(fade->gameObject());
    // A child of the fade, so GiveGems removes both by hiding the fade. The texts and the button
    // hang from the root instead, because the gift text has to appear after the fade has gone.
    hudui::NoHit(hudui::Box("Panel", fade->transform(), {0.5f, 0.5f}, {0, 0}, {640, 300}, menukit::kPanel));
    welcome->message = platform::Ref<GameObject>(
        menukit::Label("Message", root->transform(), {0, 60}, {600, 80}, "Welcome to the shop!", 34)->gameObject());
    // The 40 in this text is fixed, while the amount paid is GIFT_GEMS, so a change to one has to
    // be made to the other.
    welcome->hereAreSomeGemsMessage = platform::Ref<GameObject>(
        menukit::Label("HereAreSomeGems", root->transform(), {0, 60}, {600, 80}, "Here are 40 gems to start!", 30, menukit::kGem)
            ->gameObject());
    welcome->okButton = platform::Ref<GameObject>(
        menukit::Button("GiveGems", root->transform(), {0, -60}, {220, 80}, "OK", menukit::kConfirm, welcome,
                       [](WelcomeToTheShopMessage& w) { w.GiveGems(); })
            ->gameObject());
    return root;
}

// The whole screen under `canvas`.
Shop* BuildShop(platform::Transform* canvas, bool overlay) {
    hudui::Box("Background", canvas, {0.5f, 0.5f}, {0, 0}, {1280, 720}, platform::Color(0.1f, 0.12f, 0.2f, 1));
    GameObject* root = hudui::Rect("Shop", canvas, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    Shop* shop = root->AddComponent<Shop>();
    shop->isOverlay = overlay;
    platform::Transform* t = root->transform();
    // Centred at -40 and 640 high, the pages span -360 to 280, which leaves 280 to 360 for the top
    // bar.
    GameObject* pages = hudui::Rect("Pages", t, {0.5f, 0.5f}, {0, -40}, {1280, 640});
    shop->itemMenu = platform::Ref<GameObject>(ItemShop::Build(pages->transform()));
    shop->skinMenu = platform::Ref<GameObject>(SkinShop::Build(pages->transform()));
    GameObject* chests = ChestMenu::Build(pages->transform())->gameObject();
    DailyChest::Build(chests->transform(), {0, -200});
    shop->chestsMenu = platform::Ref<GameObject>(chests);
    // Placed beside the pages group and not in it, since it opens over whichever page is active.
    shop->gemShop = platform::Ref<GameObject>(BuildGemShopPage(t));

    // The top bar: the gem counter, the tabs and the way back.
    hudui::NoHit(hudui::Box("TopBar", t, {0.5f, 0.5f}, {0, 320}, {1280, 80}, menukit::kPanel));
    hudui::NoHit(hudui::Box("GemIcon", t, {0.5f, 0.5f}, {-590, 320}, {40, 40}, menukit::kGem))->sprite = "Gem";
    shop->gemsText = platform::Ref<platform::Text>(menukit::Label("GemsText", t, {-500, 320}, {140, 50}, "0", 32, menukit::kGem));
    menukit::Button("OpenItems", t, {-330, 320}, {150, 60}, "Items", menukit::kButton, shop, [](Shop& s) { s.OpenItems(); });
    menukit::Button("OpenSkins", t, {-170, 320}, {150, 60}, "Skins", menukit::kButton, shop, [](Shop& s) { s.OpenSkins(); });
    menukit::Button("OpenChests", t, {-10, 320}, {150, 60}, "Chests", menukit::kButton, shop, [](Shop& s) { s.OpenChests(); });
    menukit::Button("OpenGemShop", t, {150, 320}, {150, 60}, "Gems", menukit::kButton, shop, [](Shop& s) { s.OpenGemShop(); });
    menukit::Button("OpenMeatShop", t, {310, 320}, {150, 60}, "Meat", menukit::kButton, shop, [](Shop& s) { s.OpenMeatShop(); });
    menukit::Button("BackButton", t, {580, 320}, {120, 60}, "Back", platform::Color(0.8f, 0.25f, 0.2f, 1), shop,
                   [](Shop& s) { s.BackButton(); });
    shop->readyButton = platform::Ref<GameObject>(
        menukit::Button("ReadyButton", t, {560, -310}, {160, 70}, "Ready", menukit::kConfirm, shop, [](Shop& s) { s.ReadyButton(); })
            ->gameObject());
    if (!overlay) {
        // The daily reward lives with the shop's other daily gifts.
        GameObject* gm = GameObject::Create("DailyRewardGM");
        gm->transform()->SetParent(t, false);
        auto* daily = gm->AddComponent<DailyRewardGM>();
        daily->ui = platform::Ref<DailyRewardUI>(DailyRewardUI::Build(t, {-540, -310}));
    }
    if (DeveloperSettings::enabled) {
        platform::Button* hack = hudui::TextButton("HackGems", t, {0.5f, 0.5f}, {380, -310}, {200, 60}, "+10000 gems",
                                                   platform::Color(0.5f, 0.1f, 0.5f, 1));
        auto* h = hack->gameObject()->AddComponent<HackGems>();
        // The handler keeps a checked reference, so a click that outlives the component does
        // nothing.
        platform::Ref<HackGems> ref(h);
        hack->onClick.Connect(h, [ref] {
            if (HackGems* g = ref.get()) g->Give();
        });
    }
    BuildWelcome(t);
    return shop;
}

}  // namespace

void BuildShopScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<platform::Camera>();
    GameObject::Create("EventSystem")->AddComponent<platform::PointerInput>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    BuildShop(canvas->transform(), false);
}

// Brings no camera or pointer input of its own, unlike BuildShopScene, so it relies on those of
// the scene underneath. The returned canvas is the object that BackButton destroys to close the
// shop.
GameObject* CreateShopOverlay() {
    GameObject* canvas = GameObject::Create("ShopOverlay");
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>()->sortingOrder = 40;  // over the HUD, under the popups
    BuildShop(canvas->transform(), true);
    return canvas;
}

// One call covers the whole shop, including the loot box, daily reward, skin and meat components.
// A new component type in this code has to be added here to be known to the registry.
void RegisterShopComponents(platform::ComponentRegistry& registry) {
    registry.Register<Shop>("Shop");
    registry.Register<ShopItemCard>("ShopItemCard");
    registry.Register<ItemShop>("ItemShop");
    registry.Register<GemShop>("GemShop");
    registry.Register<WelcomeToTheShopMessage>("WelcomeToTheShopMessage");
    registry.Register<OstravelPanel>("OstravelPanel");
    registry.Register<HackGems>("HackGems");
    RegisterLootBoxScreenComponents(registry);
    RegisterDailyRewardComponents(registry);
    RegisterSkinShopComponents(registry);
    RegisterMeatShopComponents(registry);
}
