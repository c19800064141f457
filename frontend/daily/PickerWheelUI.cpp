/*
 * Runs the prize wheel scene and the free rewards popup. On the wheel, a paid spin and an advert
 * spin meet in Spinning, which lets the wheel pick a piece and remembers it as owed; OnSpinEnd
 * then pays it through PickerWheelGM and shows the popup. CheckData redraws the buttons and, when
 * no energy is left, starts the countdown to the free spin. In the popup, each card leads from an
 * advert to a claim and then to a redraw of the card and the totals. Callbacks that can arrive
 * late hold a Ref and test it, since the screen may be gone by then.
 */
#include "frontend/daily/PickerWheelUI.h"

#include <cmath>

#include "ads/AdsManager.h"
#include "battle/Hud.h"
#include "battle/SceneNames.h"
#include "battle/AudioPlayer.h"
#include "core/TimeData.h"
#include "economy/HiddenBoxConfig.h"
#include "economy/ShopData.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SharedPopups.h"
#include "frontend/UISupport.h"
#include "frontend/menus/MenuKit.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"
#include "services/UpgradeConfig.h"

using platform::GameObject;

namespace {

constexpr const char* kLog = "wheel";

// A plain overload for Transform links, which the compiler prefers to the template below for an
// exact match; the template serves component links. Both ignore null, so an unset link is simply
// skipped.
void SetShown(platform::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}
template <typename C>
void SetShown(C* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

// The wheel's pieces, in wheel order (the editor's data of the wheel). Chances are weights out of
// 100. Item pieces give one item, so they are authored with the amount 1 that the wheel shows.
const std::vector<WheelPiece>& WheelPieces() {
    // Built once, on the first call, and shared afterwards; the scene builder copies it into the
    // screen.
    static const std::vector<WheelPiece> pieces = [] {
        struct Row {
            RewardType type;
            ShopItem item;
            const char* icon;
            const char* label;
            int amount;
            float chance;
        };
        // The weights add up to 100: 25 + 20 + 15 + 15 + 10 + 5 + 5 + 5. Gem and gold rows also
        // carry MINER_GOLD_RUSH in the item column, so the type, not the item, tells what a piece
        // is.
        const Row rows[] = {
            {RewardType::GEM, ShopItem::MINER_GOLD_RUSH, "Gem", "50 Gems", 50, 25},
            {RewardType::ITEM, ShopItem::MINER_GOLD_RUSH, "MINER_GOLD_RUSH", "Gold Rush", 1, 20},
            {RewardType::GOLD, ShopItem::MINER_GOLD_RUSH, "Gold", "500 Gold", 500, 15},
            {RewardType::ITEM, ShopItem::ZEDUVUDURI_RAGE, "ZEDUVUDURI_RAGE", "Rage", 1, 15},
            {RewardType::GEM, ShopItem::MINER_GOLD_RUSH, "Gem", "150 Gems", 150, 10},
            {RewardType::CHEST, ShopItem::BASIC_LOOT_BOX, "Chest", "Chest", 1, 5},
            {RewardType::ITEM, ShopItem::THANOS_GIANT, "THANOS_GIANT", "Thanos Giant", 1, 5},
            {RewardType::GEM, ShopItem::MINER_GOLD_RUSH, "Gem", "500 Gems", 500, 5},
        };
        std::vector<WheelPiece> list;
        int index = 0;
        // Index equals the position in the list. The scene places pieces by Index while OnSpinEnd
        // looks them up by position, so the two must stay equal.
        for (const Row& r : rows) list.push_back({r.type, r.item, r.icon, r.label, r.amount, r.chance, index++});
        return list;
    }();
    return pieces;
}

bool VideoReady() {
    // Without an AdsManager no video counts as ready, so the advert buttons stay hidden.
    AdsManager* ads = AdsManager::instance();
    return ads && ads->IsLoadedVideo();
}

void RefreshHomeBar() {
    // The hook may be unset, for instance when no home bar has registered itself, so it is tested
    // before the call.
    if (ShopData::links.refreshHomeBar) ShopData::links.refreshHomeBar();
}

}  // namespace

// ---------------------------------------------------------------- PieceItem

void PieceItem::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("icon", icon);
    v.Visit("txtAmount", txtAmount);
}

void PieceItem::SetData(const std::string& spIcon, int amount) {
    if (platform::Image* i = icon.get()) i->sprite = spIcon;
    if (platform::Text* t = txtAmount.get()) t->text = "+" + std::to_string(amount);
}

// ---------------------------------------------------------------- PickerWheelUI

void PickerWheelUI::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("txtEnergy", txtEnergy);
    v.Visit("lbCountDown", lbCountDown);
    v.Visit("btnBack", btnBack);
    v.Visit("uiSpinButton", uiSpinButton);
    v.Visit("uiSpinAdsButton", uiSpinAdsButton);
    v.Visit("uiSpinDisButton", uiSpinDisButton);
    v.Visit("effSpin", effSpin);
    v.Visit("uiSpinButtonText", uiSpinButtonText);
    v.Visit("pickerWheel", pickerWheel);
    v.Visit("timeSpinAds", timeSpinAds);
    v.Visit("objDisSpinAds", objDisSpinAds);
    v.Visit("pieces", pieces);
}

void PickerWheelUI::VisitState(platform::FieldVisitor& v) {
    // The energy lives in PickerWheelData, so the visitor gets a local copy; writing to it would
    // not change the real value.
    int energy = PickerWheelData::Energy();
    v.Visit("energy", energy);
    v.Visit("isShowClock", isShowClock);
    v.Visit("countDown", countDown);
}

void PickerWheelUI::Start() {
    platform::Ref<PickerWheelUI> self(this);
    // Connects one button to one method. The method pointer is copied into the handler, and the
    // Ref turns a click after the screen's end into nothing.
    auto bind = [this, self](platform::Button* b, void (PickerWheelUI::*op)()) {
        if (b) b->onClick.Connect(this, [self, op] {
            if (PickerWheelUI* ui = self.get()) (ui->*op)();
        });
    };
    bind(uiSpinButton.get(), &PickerWheelUI::Spin);
    bind(uiSpinAdsButton.get(), &PickerWheelUI::SpinAds);
    bind(btnBack.get(), &PickerWheelUI::BtnBack_Click);
    if (platform::PrizeWheel* wheel = pickerWheel.get()) {
        // Filled in the order of pieces, so the index that the wheel reports is also an index into
        // pieces. Clearing first keeps old weights from shifting that match.
        wheel->weights.clear();
        for (const WheelPiece& p : pieces) wheel->weights.push_back(p.Chance);
    }
    CheckData();
}

void PickerWheelUI::CheckData() {
    // Redraws first, then settles the clock: with energy in hand the countdown is hidden, without
    // it ResetData sets it going. It runs at start, after each countdown and after a spin, so it
    // has to work from any state.
    ReloadUI();
    if (PickerWheelData::Energy() > 0) {
        isShowClock = false;
        SetShown(lbCountDown.get(), false);
        return;
    }
    ResetData();
}

void PickerWheelUI::ResetData() {
    targetClock = PickerWheelGM::StartFreeWheelTimer();
    // Whole seconds from now to the target time. The value is negative if the target has passed;
    // ShowCountDown then shows 0 and the next tick goes on to the bonus.
    countDown = static_cast<int>(TimeData::WholeSeconds(targetClock - TimeData::Now()));
    timer = 0;
    isShowClock = true;
    SetShown(lbCountDown.get(), true);
    ShowCountDown();
}

void PickerWheelUI::ShowCountDown() {
    if (platform::Text* t = lbCountDown.get()) t->text = "Free spin in " + TimeData::GetTimeStr(std::max(0, countDown), true);
}

void PickerWheelUI::Update() {
    if (!isShowClock) return;
    // Adds up frame time and acts about once a second. With countDown at 2, the first tick shows
    // 1, the second shows 0 and the third calls BonusEnergy.
    timer += platform::Time::deltaTime();
    if (timer < 1.0f) return;
    timer = 0;
    if (countDown > 0) {
        --countDown;
        ShowCountDown();
        return;
    }
    // Cleared before the bonus, because CheckData may start a new countdown; in the other order
    // that new clock would be switched off at once.
    isShowClock = false;
    BonusEnergy();
}

void PickerWheelUI::BonusEnergy() {
    // The one grant of the free spin: nothing when it is not due (the home bar may have taken it).
    PickerWheelGM::CollectFreeSpin();
    // Whether or not a spin was granted, this reads the energy again and either hides the clock or
    // starts the next wait.
    CheckData();
}

// Both must hold: a video is loaded and the wait between advert spins is over.
bool PickerWheelUI::IsHasSpinAds() const { return VideoReady() && TimeData::IsHasSpinAds(); }

void PickerWheelUI::ReloadUI() {
    // With energy only the spin button shows. While the wheel turns, the spin button stays visible
    // even if the last energy is spent, and the advert button is hidden. With neither, the "No
    // spins" text shows, next to either the advert button or its shaded clock.
    const bool energy = PickerWheelGM::IsEnergy();
    const bool spinning = pickerWheel.get() && pickerWheel->IsSpinning();
    SetShown(uiSpinButton.get(), energy || spinning);
    SetShown(uiSpinDisButton.get(), !energy && !spinning);
    const bool ads = !energy && !spinning && IsHasSpinAds();
    SetShown(uiSpinAdsButton.get(), ads);
    SetShown(objDisSpinAds.get(), !energy && !ads);
    // The clock is given this same method as its callback, so the buttons are worked out again
    // without a click from the player.
    if (!energy && !ads)
        if (CheckTimeUI* wait = timeSpinAds.get()) {
            platform::Ref<PickerWheelUI> self(this);
            wait->LoadTime(TimeData::TimeSpinAds(), Callback<>(this, [self] {
                               if (PickerWheelUI* ui = self.get()) ui->ReloadUI();
                           }));
        }
    ShowEnergy();
}

void PickerWheelUI::ShowEnergy() {
    if (platform::Text* t = txtEnergy.get()) t->text = std::to_string(PickerWheelData::Energy());
}

void PickerWheelUI::Spin() {
    if (pickerWheel.get() && pickerWheel->IsSpinning()) return;
    // No energy is taken here; Spinning does that once the wheel has really started.
    if (PickerWheelGM::IsEnergy()) Spinning(true);
}

void PickerWheelUI::SpinAds() {
    if (pickerWheel.get() && pickerWheel->IsSpinning()) return;
    // The wait is spent even when no advert shows.
    TimeData::AddTimeSpinAds();
    // Saved before the advert opens, so the wait is kept even if the game is closed while the
    // advert runs.
    platform::Prefs::Save();
    // Redraws straight away, so the buttons already reflect the new wait while the advert is open.
    ReloadUI();
    platform::Ref<PickerWheelUI> self(this);
    // The spin depends on the advert's result: Spinning gets false when it was not completed and
    // then does nothing. Without an AdsManager no spin follows.
    if (AdsManager* ads = AdsManager::instance())
        ads->ShowRewardedAd(Callback<bool>(this, [self](bool ok) {
                                if (PickerWheelUI* ui = self.get()) ui->Spinning(ok);
                            }),
                            LogRewarded::SpinAds);
}

void PickerWheelUI::Spinning(bool isComplete) {
    if (!isComplete) return;
    platform::PrizeWheel* wheel = pickerWheel.get();
    // Tested again although both buttons test it too, because the advert's answer comes later and
    // the wheel may have been started since.
    if (!wheel || wheel->IsSpinning()) return;
    platform::Ref<PickerWheelUI> self(this);
    // Set before the wheel starts, so its end cannot be missed. The assignment replaces the
    // handler of the previous spin, so one spin is answered once.
    wheel->onSpinEnd = [self](int index) {
        if (PickerWheelUI* ui = self.get()) ui->OnSpinEnd(index);
    };
    // The prize is chosen here, at the start; the turning only shows it. A negative index means
    // that no spin began, and the return leaves energy and buttons untouched.
    const int index = wheel->Spin();
    if (index < 0) return;
    // From here until OnSpinEnd the player is owed this piece, and OnDestroy uses the field to pay
    // it if the screen closes first.
    pendingPiece_ = index;
    if (platform::Button* b = uiSpinButton.get()) b->interactable = false;
    if (platform::Text* t = uiSpinButtonText.get()) t->text = "Spinning";
    SetShown(effSpin.get(), true);
    // One spin of energy when there is one (an advert spin normally finds none and uses none).
    PickerWheelGM::UseSpin();
    ShowEnergy();
}

void PickerWheelUI::OnSpinEnd(int index) {
    // Cleared before anything is paid, so OnDestroy cannot pay the same piece a second time.
    pendingPiece_ = -1;
    if (index < 0 || index >= static_cast<int>(pieces.size())) return;
    const WheelPiece& p = pieces[static_cast<std::size_t>(index)];
    // The chance is a float, cast to double for the variadic call; a weight of 25 is printed as
    // 25%.
    platform::Log::Info(kLog, " <b>Index:</b> %d           <b>Label:</b> %s\n <b>Amount:</b> %d      <b>Chance:</b> %g%%",
                        p.Index, p.Label.c_str(), p.Amount, static_cast<double>(p.Chance));
    SetShown(effSpin.get(), false);
    // Undoes what Spinning did to the button, its text and the effect, so the next spin starts
    // from the same state.
    if (platform::Button* b = uiSpinButton.get()) b->interactable = true;
    if (platform::Text* t = uiSpinButtonText.get()) t->text = "Spin";
    // The energy went down when the spin began, so this may start the free spin countdown before
    // the reward is handed out.
    CheckData();
    const std::string icon = p.Icon;
    // Gold is confirmed through a callback, so its popup has to wait for the answer; the other
    // rewards return their amount at once, further down.
    if (p.rewardType == RewardType::GOLD) {
        // The popup shows only gold that was credited; gold that was not gives the spin back.
        platform::Ref<PickerWheelUI> self(this);
        const int amount = p.Amount;
        // Icon and amount are captured by value, because the screen that owns the piece may be
        // gone when the answer comes. Only the redraw needs the screen; either popup appears
        // without it.
        PickerWheelGM::GetReward(p, Callback<bool>([self, icon, amount](bool credited) {
                                     if (credited)
                                         GlobalPopup::EffReceiveItem(icon, amount);
                                     else
                                         GlobalPopup::ShowGoldNeedsConnection();
                                     // Checks again, since a spin given back changes the energy
                                     // and with it the buttons and the clock.
                                     if (PickerWheelUI* ui = self.get()) ui->CheckData();
                                 }));
        return;
    }
    const int given = PickerWheelGM::GetReward(p);
    // The popup says what was given: one item for an item piece.
    GlobalPopup::EffReceiveItem(icon, given);
    // The reward may itself have changed the energy, so the number is drawn once more after the
    // payment.
    ShowEnergy();
}

void PickerWheelUI::OnDestroy() {
    // A spin still turning when the screen goes is paid all the same, without its popup.
    if (pendingPiece_ >= 0 && pendingPiece_ < static_cast<int>(pieces.size())) {
        // The energy for this spin is already spent, so leaving must not lose the prize. If
        // pendingPiece_ is 2, for example, the 500 Gold piece is paid here.
        PickerWheelGM::GetReward(pieces[static_cast<std::size_t>(pendingPiece_)]);
        pendingPiece_ = -1;
    }
}

void PickerWheelUI::BtnBack_Click() {
    // Leaving is not blocked while the wheel turns; the payment in OnDestroy is what makes that
    // possible.
    SoundManager2::PlayKey(SoundKey::CLICK);
    FrontEnd::LoadLevel(SCENE_NAME::MainMenu, false, 0.25f);
}

// ---------------------------------------------------------------- free rewards

void FreeRewardData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("icon", icon);
    v.Visit("title", title);
    v.Visit("key", key);
    v.Visit("reward", reward);
}

void FreeRewardItem::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("txtTitle", txtTitle);
    v.Visit("txtAmount", txtAmount);
    v.Visit("icon", icon);
    v.Visit("objDisable", objDisable);
    v.Visit("objCheck", objCheck);
    v.Visit("btnGet", btnGet);
    v.Visit("timeUI", timeUI);
}

void FreeRewardItem::SetData(const FreeRewardData& data) {
    // Keeps its own copy, so that LoadUI can later redraw the card from a timer or after a claim
    // without being given the data again.
    _data = data;
    if (platform::Button* b = btnGet.get()) {
        platform::Ref<FreeRewardItem> self(this);
        b->onClick.Connect(this, [self] {
            if (FreeRewardItem* card = self.get()) card->BtnGet_Click();
        });
    }
    LoadUI();
}

void FreeRewardItem::LoadUI() {
    if (platform::Image* i = icon.get()) i->sprite = _data.icon;
    if (platform::Text* t = txtTitle.get()) t->text = _data.title;
    if (platform::Text* t = txtAmount.get()) t->text = "+" + std::to_string(_data.reward.reward);
    // The free gold waits for the server gold to be known.
    if (_data.key == FreeRewardConfig::keyFreeGold && UpgradeConfig::Gold == -1) {
        gameObject()->SetActive(false);
        return;
    }
    // Needed because an earlier call may have hidden the card while the gold was unknown.
    gameObject()->SetActive(true);
    // The card can be claimed only with a video loaded and the wait for its key over. The button
    // and check mark show in that case, the shade in the other.
    const bool available = VideoReady() && FreeRewardConfig::IsFree(_data.key);
    SetShown(btnGet.get(), available);
    SetShown(objCheck.get(), available);
    SetShown(objDisable.get(), !available);
    // The clock calls LoadUI again through the Ref, so a waiting card can become available while
    // the popup stays open.
    if (!available)
        if (CheckTimeUI* wait = timeUI.get()) {
            platform::Ref<FreeRewardItem> self(this);
            wait->LoadTime(FreeRewardConfig::GetNextTime(_data.key), Callback<>(this, [self] {
                               if (FreeRewardItem* card = self.get()) card->LoadUI();
                           }));
        }
}

void FreeRewardItem::BtnGet_Click() {
    AdsManager* ads = AdsManager::instance();
    if (!ads) return;
    platform::Ref<FreeRewardItem> self(this);
    // Nothing is granted on the click itself; the reward depends on the result that the advert
    // passes to GetReward.
    ads->ShowRewardedAd(Callback<bool>(this, [self](bool ok) {
                            if (FreeRewardItem* card = self.get()) card->GetReward(ok);
                        }),
                        LogRewarded::FreeReward);
}

void FreeRewardItem::GetReward(bool isComplete) {
    if (!isComplete) return;
    std::string sprite;
    // Without a ResourceAssetManager the sprite name stays empty and the claim goes ahead all the
    // same.
    if (ResourceAssetManager* assets = ResourceAssetManager::instance()) sprite = assets->GetSpCurrency(_data.reward.currency);
    platform::Ref<FreeRewardItem> self(this);
    // Worked out before the claim, because the callback may run when the card, and its data with
    // it, no longer exists. The gold message then still appears, while the redraw is skipped.
    const bool gold = _data.reward.currency == Currency::GOLD;
    FreeRewardConfig::Claim(_data.key, _data.reward, sprite, Callback<bool>([self, gold](bool ok) {
                                if (!ok && gold) GlobalPopup::ShowGoldNeedsConnection();
                                if (FreeRewardItem* card = self.get()) card->AddCurrencyDone(ok);
                            }));
}

void FreeRewardItem::AddCurrencyDone(bool isCompleted) {
    // Redraws the card after a failure too, so that it shows its actual state. The popup's totals
    // are read again only when something was added.
    LoadUI();
    if (isCompleted)
        if (FreeRewardV2* popup = FreeRewardV2::instance()) popup->LoadUI();
}

void FreeRewardV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<FreeRewardV2>::VisitFields(v);
    v.Visit("txtGold", txtGold);
    v.Visit("txtGem", txtGem);
    v.Visit("txtSpin", txtSpin);
    v.Visit("txtBoxes", txtBoxes);
    v.Visit("freeRewardDatas", freeRewardDatas);
}

void FreeRewardV2::Init() {
    platform::Transform* panel = menukit::PopupPanel(this);
    // The layout is built only while there are no cards, so a later Init keeps the existing ones
    // and just gives them their data again.
    if (panel && item.empty()) {
        menukit::Caption("Title", panel, {0, 270}, {800, 60}, "Free Rewards", 40);
        txtGold.Set(menukit::Caption("Gold", panel, {-390, 200}, {240, 40}, "", 24));
        txtGem.Set(menukit::Caption("Gems", panel, {-130, 200}, {240, 40}, "", 24));
        txtSpin.Set(menukit::Caption("Spins", panel, {130, 200}, {240, 40}, "", 24));
        txtBoxes.Set(menukit::Caption("Boxes", panel, {390, 200}, {240, 40}, "", 24));
        for (std::size_t i = 0; i < freeRewardDatas.size(); ++i) {
            const std::string name = "Card" + std::to_string(i);
            // Cards stand 360 apart, starting at -360: the first three are centred at -360, 0 and
            // 360. A fourth would land at 720, so more entries need a new layout.
            platform::Image* card = menukit::Backdrop(name.c_str(), panel, {-360.0f + 360.0f * static_cast<float>(i), -40},
                                                 {320, 380}, menukit::kRow);
            platform::Transform* t = card->transform();
            auto* c = card->gameObject()->AddComponent<FreeRewardItem>();
            c->txtTitle.Set(menukit::Caption("Title", t, {0, 140}, {300, 50}, "", 28));
            c->icon.Set(menukit::Backdrop("Icon", t, {0, 50}, {110, 110}, platform::Color(1, 0.85f, 0.3f, 1)));
            c->txtAmount.Set(menukit::Caption("Amount", t, {0, -40}, {300, 50}, "", 32));
            c->objCheck.Set(menukit::Caption("Check", t, {0, -90}, {300, 40}, "Ready", 22)->transform());
            // No click handler is passed here, because SetData connects it.
            c->btnGet.Set(menukit::Button("BtnGet", t, {0, -150}, {220, 64}, "Watch", menukit::kConfirm, c, nullptr));
            // Has the same place and size as the button, and LoadUI shows one or the other. The
            // clock text and its timer are children of the shade, so they come and go with it.
            platform::Transform* off = menukit::Backdrop("Disable", t, {0, -150}, {220, 64}, menukit::kShade)->transform();
            c->objDisable.Set(off);
            platform::Text* clock = menukit::Caption("CountDown", off, {0, 0}, {220, 64}, "", 20);
            auto* wait = hudui::Rect("Timer", off, {0.5f, 0.5f}, {0, 0}, {1, 1})->AddComponent<CheckTimeUI>();
            wait->lbCountDown.Set(clock);
            c->timeUI.Set(wait);
            item.emplace_back(c);
        }
    }
    // Runs after the cards are built, since SetData draws into the links set above. Stopping at
    // the shorter of the two lists keeps both indexes valid.
    for (std::size_t i = 0; i < item.size() && i < freeRewardDatas.size(); ++i)
        if (FreeRewardItem* card = item[i].get()) card->SetData(freeRewardDatas[i]);
    LoadUI();
    PopupUIV2<FreeRewardV2>::Init();
}

void FreeRewardV2::LoadUI() {
    // Loaded first, so that the gem total includes a reward just claimed.
    ShopData::Load();
    if (platform::Text* t = txtGem.get()) t->text = std::to_string(ShopData::gems) + " gems";
    // Gold that is not known yet is -1 and is shown as 0.
    if (platform::Text* t = txtGold.get()) t->text = std::to_string(std::max(0, UpgradeConfig::Gold)) + " gold";
    if (platform::Text* t = txtSpin.get()) t->text = std::to_string(PickerWheelData::Energy()) + " spins";
    if (platform::Text* t = txtBoxes.get()) t->text = std::to_string(HiddenBoxConfig::Key()) + " boxes";
}

void FreeRewardV2::Close() {
    // The home bar shows totals that claims in this popup may have changed, so it is refreshed as
    // the popup closes.
    RefreshHomeBar();
    PopupUIV2<FreeRewardV2>::Close();
}

// ---------------------------------------------------------------- the scene

void BuildPickerWheelScene(platform::Scene&) {
    platform::Transform* canvas = menukit::ScreenCanvas("PickerWheelCanvas", "Spin Wheel");
    auto* ui = GameObject::Create("PickerWheelGM")->AddComponent<PickerWheelGM>()->gameObject()->AddComponent<PickerWheelUI>();
    // Must be filled before the screen's Start, which takes the wheel's weights from it.
    ui->pieces = WheelPieces();

    // The wheel: one labelled piece per entry around its centre.
    platform::Image* disc = menukit::Backdrop("Wheel", canvas, {-200, -20}, {460, 460}, platform::Color(0.3f, 0.25f, 0.4f, 1));
    auto* wheel = disc->gameObject()->AddComponent<platform::PrizeWheel>();
    const float count = static_cast<float>(ui->pieces.size());
    for (const WheelPiece& p : ui->pieces) {
        // Spreads the pieces evenly over a full turn. With sine for x and cosine for y, index 0
        // sits at the top, (0, 170), and the rest follow clockwise: of 8 pieces, index 2 has a
        // quarter turn and lands at (170, 0).
        const float a = 6.2831853f * static_cast<float>(p.Index) / count;
        const std::string name = "Piece" + std::to_string(p.Index);
        platform::Image* view = menukit::Backdrop(name.c_str(), disc->transform(), {170.0f * std::sin(a), 170.0f * std::cos(a)},
                                             {90, 90}, platform::Color(0.9f, 0.8f, 0.5f, 1));
        auto* label = view->gameObject()->AddComponent<PieceItem>();
        label->icon.Set(view);
        label->txtAmount.Set(menukit::Caption("Amount", view->transform(), {0, -30}, {90, 30}, "", 20));
        label->SetData(p.Icon, p.Amount);
    }
    // Straight above the wheel's centre, on the side where index 0 is placed.
    menukit::Backdrop("Pointer", canvas, {-200, 230}, {30, 50}, platform::Color(0.9f, 0.2f, 0.2f, 1));
    ui->pickerWheel.Set(wheel);

    menukit::Caption("EnergyLabel", canvas, {330, 190}, {300, 40}, "Spins", 26);
    ui->txtEnergy.Set(menukit::Caption("Energy", canvas, {330, 140}, {300, 60}, "0", 44));
    platform::Button* spin = hudui::TextButton("SpinButton", canvas, {0.5f, 0.5f}, {330, 20}, {300, 90}, "Spin", menukit::kConfirm);
    ui->uiSpinButton.Set(spin);
    // The text is a child of the button named Caption. If it is not found, the link stays unset
    // and the button's wording does not change during a spin.
    if (platform::Transform* c = spin->transform()->Find("Caption")) ui->uiSpinButtonText.Set(c->gameObject()->GetComponent<platform::Text>());
    // Lies exactly where the spin button is; ReloadUI shows one of the two at a time.
    ui->uiSpinDisButton.Set(menukit::Caption("SpinDisabled", canvas, {330, 20}, {300, 90}, "No spins", 30)->transform());
    ui->uiSpinAdsButton.Set(hudui::TextButton("SpinAdsButton", canvas, {0.5f, 0.5f}, {330, -100}, {300, 80}, "Spin for an advert",
                                              menukit::kGo));
    // Covers the advert button's place and carries the wait clock as its child, so hiding the
    // shade hides the clock too.
    platform::Transform* offAds = menukit::Backdrop("SpinAdsDisabled", canvas, {330, -100}, {300, 80}, menukit::kShade)->transform();
    ui->objDisSpinAds.Set(offAds);
    auto* adsWait = hudui::Rect("SpinAdsTimer", offAds, {0.5f, 0.5f}, {0, 0}, {1, 1})->AddComponent<CheckTimeUI>();
    adsWait->lbCountDown.Set(menukit::Caption("CountDown", offAds, {0, 0}, {300, 80}, "", 20));
    ui->timeSpinAds.Set(adsWait);
    ui->lbCountDown.Set(menukit::Caption("FreeSpinCountDown", canvas, {330, -200}, {500, 50}, "", 24));
    ui->effSpin.Set(menukit::Caption("SpinEffect", disc->transform(), {0, 0}, {200, 60}, "...", 40)->transform());
    // Hidden until Spinning shows it; OnSpinEnd hides it again.
    ui->effSpin->gameObject()->SetActive(false);
    // Only the link is set here. Like the two spin buttons, it gets its click handler in
    // PickerWheelUI::Start.
    ui->btnBack.Set(hudui::TextButton("BtnBack", canvas, {0.5f, 0.5f}, {-520, 310}, {180, 64}, "Back", menukit::kButton));
}

void RegisterPickerWheelScreenComponents(platform::ComponentRegistry& registry) {
    // FreeRewardData is not in this list because it is plain data, visited as part of the popup,
    // and not a component.
    registry.Register<PieceItem>("PieceItem");
    registry.Register<PickerWheelUI>("PickerWheelUI");
    registry.Register<FreeRewardItem>("FreeRewardItem");
    registry.Register<FreeRewardV2>("FreeRewardV2");
}
