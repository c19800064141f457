/*
 * Builds the star, chest-awarded and chest-opening popups and the shop's chest page, then keeps
 * them current from Update. Landing stars count up in the stars popup; reaching the chest amount
 * calls AwardedChest, whose button leads to OpenLootBoxScreen, where LootBoxData opens a chest and
 * the cards display the result. These three popups each keep a static handle, instance_, set when
 * one is built and cleared when it closes or is destroyed. ChestMenu has no such handle and is a
 * second way into the opening screen. Chest counts are read again on each Update, so the screens
 * need not notify one another.
 */
#include "platform/json/Fields.h"
#include "frontend/shop/LootBoxScreens.h"

#include <cmath>

#include "core/SoundManager.h"
#include "economy/ShopData.h"
#include "economy/Skin.h"
#include "frontend/LoadingScreen.h"
#include "frontend/UISupport.h"
#include "battle/Hud.h"
#include "frontend/menus/MenuKit.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

using platform::GameObject;
using platform::Log;

namespace {

constexpr const char* kLog = "lootbox";

// Star landings, the bar animation and the popup timeout are stored as readings of this clock and
// later compared with it, so they must not be mixed with scaled game time.
float Now() { return platform::Time::realtimeSinceStartup(); }

// The popup layer; the persistent objects are made when a battle started without them.
platform::Transform* PopupLayer() {
    // This has to run before the instance is read, since it creates the object when it is missing.
    // The result can still be null, and Init, AwardedChest and Show each stop on that before
    // building anything.
    FrontEnd::EnsurePersistentObjects();
    UISupport* support = UISupport::instance();
    return support ? support->transPopup.get() : nullptr;
}

// Gives an empty string when there is no engine or no active scene. AwardStarsPopup::Update takes
// that as unknown and keeps the popup open.
std::string ActiveSceneName() {
    platform::Engine* engine = platform::Engine::Current();
    platform::Scene* scene = engine ? engine->scenes().GetActiveScene() : nullptr;
    return scene ? scene->name() : std::string();
}

// The returned object is the root that the popup component is added to, so destroying it takes the
// panels, labels and buttons beneath it along.
GameObject* FullScreen(const char* name, platform::Transform* parent, const platform::Color& color) {
    platform::Image* box = hudui::Box(name, parent, {0.5f, 0.5f}, {0, 0}, {1280, 720}, color);
    return box->gameObject();
}

}  // namespace

// ---------------------------------------------------------------- AwardStarsPopup

void AwardStarsPopup::Init(int starsBefore, int amount) {
    // The handle is cleared here rather than left to OnDestroy, so instance() is already null on
    // return and the next Init builds a new popup.
    if (AwardStarsPopup* open = instance()) {
        GameObject::Destroy(open->gameObject());
        instance_.Reset();
        return;
    }
    platform::Transform* layer = PopupLayer();
    if (!layer) {
        Log::Warning(kLog, "no popup layer; the stars popup is not shown");
        return;
    }
    GameObject* root = hudui::Rect("AwardStars", layer, {0.5f, 0.5f}, {0, 250}, {700, 160});
    auto* popup = root->AddComponent<AwardStarsPopup>();
    instance_ = platform::Ref<AwardStarsPopup>(popup);
    hudui::NoHit(hudui::Box("Panel", root->transform(), {0.5f, 0.5f}, {0, 0}, {700, 160}, menukit::kPanel));
    menukit::Label("Title", root->transform(), {0, 50}, {600, 40}, "Stars", 28);
    hudui::NoHit(hudui::Box("BarBack", root->transform(), {0.5f, 0.5f}, {0, -10}, {600, 36}, menukit::kCard));
    platform::Image* bar =
        hudui::NoHit(hudui::Box("ProgressBar", root->transform(), {0.5f, 0.5f}, {0, -10}, {600, 36}, hudui::palette::kGold));
    bar->type = platform::Image::Type::Filled;
    bar->fillMethod = platform::Image::FillMethod::Horizontal;
    popup->progressBar = platform::Ref<platform::Image>(bar);
    popup->progressText =
        platform::Ref<platform::Text>(menukit::Label("ProgressText", root->transform(), {0, -55}, {300, 40}, "", 26));
    popup->starsBefore = starsBefore;
    popup->currentStars = starsBefore;
    // Adding 0 makes the start and end of the animation equal, so the bar rests until the first
    // star lands: 7 stars hold it at 7/20 = 0.35.
    popup->StartBar(starsBefore, 0);
    const float start = Now();
    for (int i = 0; i < amount; ++i) {
        // Launched after 1.5 + 0.54 i + 0.2 u s of real time; each flies 0.5 s.
        const float launch = 1.5f + 0.54f * static_cast<float>(i) + 0.2f * platform::Random::Cosmetic().value();
        // For i = 0 and u = 0.5 the star lands 1.5 + 0.1 + 0.5 = 2.1 s after the start. With u
        // between 0 and 1, neighbours stay at least 0.54 - 0.2 = 0.34 s apart, so the list is
        // already in ascending order, which Update relies on when it tests just the front. That
        // gap also exceeds ANIMATION_LENGTH (0.3 s), so one star's bar movement can end before the
        // next begins.
        popup->starArrivals.push_back(start + launch + 0.5f);
    }
    // Fills in the bar and the still empty progress text at once instead of waiting for the first
    // regular step.
    popup->Update();
}

void AwardStarsPopup::Remove() {
    if (AwardStarsPopup* open = instance()) GameObject::Destroy(open->gameObject());
    instance_.Reset();
}

// Sets the two ends of the bar's movement and restarts its clock. The displayed count,
// currentStars, is separate and stays with the caller.
void AwardStarsPopup::StartBar(int from, int add) {
    starsBefore = from;
    amount = add;
    animationStartTime = Now();
}

// Eases with a smoothstep curve and measures stars in chests of 20, keeping just the fraction.
// Going from 19 to 20, the halfway point is 0.5 * 19/20 + 0.5 * 20/20 = 0.975, and the end is 1 -
// 1 = 0. A resting count of 45 gives 2.25 - 2 = 0.25. The clamp holds the final value once the
// animation time has passed.
float AwardStarsPopup::BarFill(float now) const {
    float t = std::clamp((now - animationStartTime) / ANIMATION_LENGTH, 0.0f, 1.0f);
    t = t * t * (3.0f - 2.0f * t);
    const float chests = (1.0f - t) * static_cast<float>(starsBefore) / 20.0f +
                         t * static_cast<float>(starsBefore + amount) / 20.0f;
    return chests - std::floor(chests);  // a full bar is the empty start of the next chest
}

void AwardStarsPopup::StarArrived() {
    // This must precede the increment, because the bar moves from the old count to one more. If
    // two stars land in the same frame, the second starts from the count the first has reached.
    StartBar(currentStars, 1);
    ++currentStars;
    SoundManager::PlayRandomSound("Star_Lands", platform::Vector3{}, 1.0f, false);
    // Tested after the increment, so the star that completes the chest raises the popup itself. At
    // that count the remainder in the text is 0, matching the bar, which ends empty.
    if (currentStars == LootBoxData::CHEST_UNLOCK_WITH_STARS_AMOUNT) {
        AwardedChestPopup::AwardedChest(false);
        SoundManager::PlayRandomSound("Star_Chest_Full", platform::Vector3{}, 1.0f, false);
    }
}

void AwardStarsPopup::Update() {
    const std::string scene = ActiveSceneName();
    // The popup layer outlives a scene change, so the popup has to notice for itself that the
    // battle is gone.
    if (!scene.empty() && scene != "Game") {
        GameObject::Destroy(gameObject());
        return;
    }
    const float now = Now();
    // A loop rather than a single test, because one long frame can pass several landing times;
    // each star still gets its own count, sound and chest check.
    while (!starArrivals.empty() && starArrivals.front() <= now) {
        starArrivals.erase(starArrivals.begin());
        StarArrived();
    }
    if (platform::Image* bar = progressBar.get()) bar->SetFillAmount(BarFill(now));
    if (platform::Text* text = progressText.get())
        text->text = std::to_string(currentStars % LootBoxData::CHEST_UNLOCK_WITH_STARS_AMOUNT) + "/20";
}

// Covers destruction that did not go through Remove, such as the scene check in Update, which
// leaves the handle set.
void AwardStarsPopup::OnDestroy() {
    if (instance_.get() == this) instance_.Reset();
}

// The landing count and the text are passed as local copies, so a visitor that writes to them
// changes nothing in the popup; currentStars is passed as the member itself.
void AwardStarsPopup::VisitState(platform::FieldVisitor& v) {
    v.Field("currentStars", currentStars);
    int waiting = static_cast<int>(starArrivals.size());
    v.Field("starsToLand", waiting);
    std::string text = progressText ? progressText->text : std::string();
    v.Field("progressText", text);
}

// ---------------------------------------------------------------- AwardedChestPopup

void AwardedChestPopup::AwardedChest(bool wasQueued) {
    Log::Info(kLog, "Award chest");
    // Two awards arriving while a popup shows raise the queue to 2, and Update then shows them one
    // after the other. A call from the queue skips this test so that it cannot be counted a second
    // time. The popup only announces; nothing here adds a chest to the inventory.
    if (instance() && !wasQueued) {
        ++chestsInQueue;
        return;
    }
    platform::Transform* layer = PopupLayer();
    if (!layer) return;
    GameObject* root = FullScreen("Awardedchest", layer, menukit::kDim);
    auto* popup = root->AddComponent<AwardedChestPopup>();
    instance_ = platform::Ref<AwardedChestPopup>(popup);
    popup->shownAt = Now();
    hudui::NoHit(hudui::Box("Panel", root->transform(), {0.5f, 0.5f}, {0, 0}, {600, 320}, menukit::kPanel));
    menukit::Label("Title", root->transform(), {0, 90}, {560, 60}, "You got a chest!", 36, hudui::palette::kGold);
    hudui::NoHit(hudui::Box("Chest", root->transform(), {0.5f, 0.5f}, {0, 10}, {90, 70}, platform::Color(0.6f, 0.4f, 0.15f, 1)))
        ->sprite = "Chest";
    menukit::Button("OpenChests", root->transform(), {0, -100}, {260, 70}, "Open", menukit::kConfirm, popup,
                   [](AwardedChestPopup& p) { p.OpenChests(); });
}

void AwardedChestPopup::OpenChests() {
    // The screen is placed on the popup layer, not under this popup, so destroying the popup next
    // leaves it standing.
    OpenLootBoxScreen::Show(false);
    GameObject::Destroy(gameObject());
}

void AwardedChestPopup::Update() {
    if (Now() - shownAt < SHOW_SECONDS) return;
    GameObject::Destroy(gameObject());
    // Clearing comes before AwardedChest, which stores the next popup in the same handle; clearing
    // afterwards would lose that new popup.
    instance_.Reset();
    if (chestsInQueue > 0) {
        --chestsInQueue;
        AwardedChest(true);
    }
}

// When a timed-out popup is torn down, the handle may already name its queued successor. Without
// the comparison the old popup would wipe the new one's handle.
void AwardedChestPopup::OnDestroy() {
    if (instance_.get() == this) instance_.Reset();
}

// ---------------------------------------------------------------- ChestItemCard

void ChestItemCard::Init(const LootBoxData::LootBoxItem* entry, bool asItself, int cardIndex) {
    // The pointer is borrowed: the card neither copies nor frees the entry, and VisitState calls
    // Describe through it later, so the entry must live as long as the card refers to it.
    item = entry;
    grantedAsItself = asItself;
    index = cardIndex;
    // Cards are reused from chest to chest, so the label is switched off first and comes back only
    // for an owned skin below.
    if (GameObject* owned = alreadyOwnedText.get()) owned->SetActive(false);
    if (!entry) {
        gameObject()->SetActive(false);
        return;
    }
    std::string titleText, amountText, sprite;
    switch (entry->lootType) {
        case LootBoxData::LootType::GEM:
            titleText = "Gems";
            amountText = "+" + std::to_string(entry->amount);
            sprite = "Gem";
            break;
        case LootBoxData::LootType::ITEM:
            if (const ShopData::ItemData* data = ShopData::GetItemData(entry->itemType)) {
                titleText = data->title;
                sprite = data->image;
            } else {
                // An item without shop data still gets a title, with the sprite name left empty.
                titleText = ShopItemNames::Name(entry->itemType);
            }
            amountText = "1";
            break;
        case LootBoxData::LootType::SKIN:
            // An entry without a skin is accepted and reads "Skin" with a blank amount. A newly
            // granted skin shows its unit's name; an owned one costing 300 shows "+300" instead.
            titleText = entry->skin ? entry->skin->title : "Skin";
            amountText = entry->skin ? Tarnfold::Skin::SkinableUnitName(entry->skin->unit) : "";
            if (!asItself && entry->skin) {
                // Already owned: its price came as gems.
                amountText = "+" + std::to_string(entry->skin->cost);
                if (GameObject* owned = alreadyOwnedText.get()) owned->SetActive(true);
            }
            break;
    }
    if (platform::Text* t = title.get()) t->text = titleText;
    if (platform::Text* t = amount.get()) t->text = amountText;
    if (platform::Image* img = mainImage.get()) img->sprite = sprite;
    gameObject()->SetActive(true);
}

void ChestItemCard::VisitState(platform::FieldVisitor& v) {
    std::string what = item ? item->Describe() : std::string();
    v.Field("item", what);
    bool asItself = grantedAsItself;
    v.Field("grantedAsItself", asItself);
    v.Field("index", index);
}

// ---------------------------------------------------------------- OpenLootBoxScreen

OpenLootBoxScreen* OpenLootBoxScreen::Show(bool) {
    Log::Info(kLog, "Show");
    // An open screen is returned untouched, so cards already on display stay. Building the screen
    // opens no chest; that waits for the button.
    if (OpenLootBoxScreen* open = instance()) return open;
    platform::Transform* layer = PopupLayer();
    if (!layer) return nullptr;
    GameObject* root = FullScreen("OpenLootBox", layer, platform::Color(0.05f, 0.06f, 0.1f, 0.96f));
    auto* screen = root->AddComponent<OpenLootBoxScreen>();
    instance_ = platform::Ref<OpenLootBoxScreen>(screen);
    menukit::Label("Title", root->transform(), {0, 300}, {800, 60}, "Chests", 40, hudui::palette::kGold);
    screen->inventoryCount =
        platform::Ref<platform::Text>(menukit::Label("InventoryCount", root->transform(), {0, 240}, {400, 40}, "", 28));
    screen->openNext = platform::Ref<GameObject>(menukit::Button("OpenLootBox", root->transform(), {0, -270}, {300, 80},
                                                                "Open a chest", menukit::kConfirm, screen,
                                                                [](OpenLootBoxScreen& s) { s.OpenLootBox(); })
                                                     ->gameObject());
    menukit::Button("Close", root->transform(), {560, 300}, {80, 80}, "X", platform::Color(0.8f, 0.25f, 0.2f, 1), screen,
                   [](OpenLootBoxScreen& s) { s.Close(); });
    GameObject* menu = hudui::Rect("OpenMenu", root->transform(), {0.5f, 0.5f}, {0, 0}, {1280, 400});
    screen->openMenu = platform::Ref<GameObject>(menu);
    for (int i = 0; i < LootBoxData::LootBox::NUM_ITEMS; ++i) {
        const std::string name = "Card" + std::to_string(i);
        // The centres fall at x = -450, -150, 150 and 450 for four cards. At 260 wide they leave
        // gaps of 40; another card count needs a new offset to stay centred.
        platform::Image* box = hudui::Box(name.c_str(), menu->transform(), {0.5f, 0.5f},
                                          {-450.0f + 300.0f * static_cast<float>(i), 0}, {260, 320}, menukit::kCard);
        auto* card = box->gameObject()->AddComponent<ChestItemCard>();
        card->title = platform::Ref<platform::Text>(menukit::Label("Title", box->transform(), {0, 120}, {240, 50}, "", 24));
        card->mainImage = platform::Ref<platform::Image>(
            hudui::NoHit(hudui::Box("MainImage", box->transform(), {0.5f, 0.5f}, {0, 20}, {120, 120}, menukit::kWhite)));
        card->amount = platform::Ref<platform::Text>(menukit::Label("Amount", box->transform(), {0, -80}, {240, 50}, "", 30));
        card->alreadyOwnedText = platform::Ref<GameObject>(
            menukit::Label("AlreadyOwned", box->transform(), {0, -130}, {240, 40}, "Already owned", 20)->gameObject());
        box->gameObject()->SetActive(false);
        screen->cards.emplace_back(card);
    }
    menu->SetActive(false);
    return screen;
}

void OpenLootBoxScreen::OpenLootBox() {
    LootBoxData::LootBox box;
    // On false nothing was opened, so there is no sound and the cards of the previous chest stay
    // as they are.
    if (!LootBoxData::OpenLootBox(&box)) return;
    SoundManager::PlayRandomSound("Open_Chest_key_turn", platform::Vector3{}, 1.0f, false);
    DisplayLootBox(box);
}

void OpenLootBoxScreen::DisplayLootBox(const LootBoxData::LootBox& box) {
    lootBox = box;
    if (GameObject* menu = openMenu.get()) menu->SetActive(true);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        ChestItemCard* card = cards[i].get();
        if (!card) continue;
        const bool has = i < box.items.size();
        // items and grantedAsItself are parallel lists and need equal lengths, as one index reads
        // both. Cards past the end get null and hide: with three items, the card at index 3
        // disappears.
        card->Init(has ? box.items[i] : nullptr, has ? bool(box.grantedAsItself[i]) : true, static_cast<int>(i));
    }
}

void OpenLootBoxScreen::Close() {
    SoundManager::PlayRandomSound("BUTTON_Spring_Press_mono", platform::Vector3{}, 1.0f, false);
    GameObject::Destroy(gameObject());
    // Clearing the handle now makes IsShowing() false immediately, and the next Show builds a new
    // screen.
    instance_.Reset();
}

void OpenLootBoxScreen::Update() {
    const int chests = ShopData::GetNumberOfItemInInventory(ShopItem::BASIC_LOOT_BOX);
    // Polling the inventory hides the button on the update after the last chest is consumed,
    // without a call from OpenLootBox.
    if (GameObject* b = openNext.get()) b->SetActive(chests > 0);
    if (platform::Text* t = inventoryCount.get()) {
        const std::string shown = std::to_string(chests) + " x";
        if (t->text != shown) t->text = shown;
    }
}

void OpenLootBoxScreen::OnDestroy() {
    if (instance_.get() == this) instance_.Reset();
}

// ---------------------------------------------------------------- ChestMenu

void ChestMenu::OpenLootBox() { OpenLootBoxScreen::Show(false); }

// No refresh is needed here: Update rereads both counts, and the panel hides once none are
// waiting.
void ChestMenu::CollectStarChests() { LootBoxData::CollectStarChests(); }

void ChestMenu::Update() {
    const int chests = ShopData::GetNumberOfItemInInventory(ShopItem::BASIC_LOOT_BOX);
    const int waiting = LootBoxData::GetNumberOfStarChestsToCollect();
    if (platform::Text* t = lootBoxCount.get()) t->text = std::to_string(chests);
    if (GameObject* p = collectStarChestsPanel.get()) p->SetActive(waiting > 0);
    if (platform::Text* t = numberOfStars.get()) t->text = std::to_string(waiting) + " x";
    // With no chests the button stays visible but cannot be pressed, unlike the one on the opening
    // screen, which is hidden.
    if (platform::Button* b = openNextLootBox.get()) b->interactable = chests > 0;
}

ChestMenu* ChestMenu::Build(platform::Transform* parent) {
    GameObject* root = hudui::Rect("ChestsMenu", parent, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    auto* menu = root->AddComponent<ChestMenu>();
    menukit::Label("ChestsLabel", root->transform(), {-200, 160}, {300, 50}, "Chests owned:", 30);
    menu->lootBoxCount =
        platform::Ref<platform::Text>(menukit::Label("LootBoxCount", root->transform(), {20, 160}, {120, 50}, "0", 34));
    menu->openNextLootBox = platform::Ref<platform::Button>(menukit::Button(
        "OpenLootBox", root->transform(), {0, 60}, {300, 80}, "Open chests", menukit::kConfirm, menu,
        [](ChestMenu& m) { m.OpenLootBox(); }));
    platform::Image* panel =
        hudui::Box("CollectStarChestsPanel", root->transform(), {0.5f, 0.5f}, {0, -60}, {560, 100}, menukit::kCard);
    menu->collectStarChestsPanel = platform::Ref<GameObject>(panel->gameObject());
    menu->numberOfStars =
        platform::Ref<platform::Text>(menukit::Label("NumberOfStars", panel->transform(), {-180, 0}, {120, 50}, "", 30));
    menukit::Button("CollectStarChests", panel->transform(), {90, 0}, {320, 70}, "Collect star chests", menukit::kButton, menu,
                   [](ChestMenu& m) { m.CollectStarChests(); });
    return menu;
}

// Each name equals what the class returns from TypeName(); keep the two the same when renaming.
void RegisterLootBoxScreenComponents(platform::ComponentRegistry& registry) {
    registry.Register<AwardStarsPopup>("AwardStarsPopup");
    registry.Register<AwardedChestPopup>("AwardedChestPopup");
    registry.Register<ChestItemCard>("ChestItemCard");
    registry.Register<OpenLootBoxScreen>("OpenLootBoxScreen");
    registry.Register<ChestMenu>("ChestMenu");
}
