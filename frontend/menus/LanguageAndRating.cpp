/*
 * Drives three independent menu panels: a language list cloned from a template card, a pager over
 * a panel's child objects, and a rating dialog. A click on a language goes through Choose, which
 * changes the language and then redraws the marks from what is really set. The pager's moves all
 * end in SetPageActive, which keeps page, number and arrows in agreement. The rating dialog goes
 * from star to rate button, then either to the store page or to a comment, and both ways store the
 * same flag that keeps the home button hidden.
 */
#include "frontend/menus/LanguageAndRating.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/menus/MenuSettings.h"
#include "platform/app/App.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "services/RemoteConfig.h"
#include "services/RemoteData.h"

using platform::Log;

namespace {
constexpr const char* kLog = "menus";

void Show(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (platform::GameObject* go = object.get()) go->SetActive(shown);
}
}  // namespace

// ---------------------------------------------------------------- LanguageSelectMenu

void LanguageCard::VisitFields(platform::FieldVisitor& v) {
    v.Visit("selectedImage", selectedImage);
    v.Visit("languageIdentifier", languageIdentifier);
}

// Makes one card for each entry of flags and appends it to cards. Each call adds a full set, so it
// is meant to run once for a menu. Without a template it does nothing.
void LanguageSelectMenu::Load() {
    platform::GameObject* prefab = languageCardPrefab.get();
    if (!prefab) return;
    platform::Transform* parent = prefab->transform()->parent();
    const std::string current = platform::Localization::CurrentLanguage();
    platform::Ref<LanguageSelectMenu> self(this);
    auto* prefabRect = prefab->GetComponent<platform::RectTransform>();
    // Distance below the template, raised after each card. With a template 80 high the cards stand
    // 0, 90 and 180 below it: the first takes the template's own place, which is why the template
    // is hidden at the end. A failed clone does not raise it, so no gap appears.
    float step = 0;
    for (const LanguageData& entry : flags) {
        platform::GameObject* copy = platform::Resources::Clone(prefab, parent);
        if (!copy) continue;
        copy->name = entry.languageIdentifier;
        copy->SetActive(true);
        copy->transform()->SetLocalScale({1, 1, 1});
        // The cards stand in a column below the template's place.
        if (auto* rect = copy->GetComponent<platform::RectTransform>(); rect && prefabRect) {
            rect->anchoredPosition = {prefabRect->anchoredPosition.x, prefabRect->anchoredPosition.y - step};
            step += prefabRect->sizeDelta.y + 10;
        }
        if (auto* caption = copy->GetComponentInChildren<platform::Text>(true)) caption->text = entry.language;
        auto* card = copy->GetComponent<LanguageCard>();
        // A card added here has no selectedImage, so it can be chosen but shows no mark.
        if (!card) card = copy->AddComponent<LanguageCard>();
        if (platform::GameObject* mark = card->selectedImage.get()) mark->SetActive(entry.languageIdentifier == current);
        card->languageIdentifier = entry.languageIdentifier;
        cards.emplace_back(card);
        if (auto* button = copy->GetComponent<platform::Button>()) {
            // Copied into the handler, which outlives this loop and must not depend on the entry
            // staying in place.
            const std::string id = entry.languageIdentifier;
            button->onClick.Connect(this, [self, id] {
                if (LanguageSelectMenu* menu = self.get()) menu->Choose(id);
            });
        }
    }
    SetCorrectSelected();
    prefab->SetActive(false);
}

void LanguageSelectMenu::Choose(const std::string& identifier) {
    // If the identifier is refused, the texts are left alone. The marks are still redrawn from the
    // current language, so the mark stays on the old card.
    if (platform::Localization::SetCurrentLanguage(identifier)) platform::Localization::LocalizeAll();
    SetCorrectSelected();
}

// Cards are matched by identifier: two cards with the same one are both marked, and if none
// matches no mark is shown.
void LanguageSelectMenu::SetCorrectSelected() {
    const std::string current = platform::Localization::CurrentLanguage();
    for (auto& ref : cards)
        if (LanguageCard* card = ref.get())
            if (platform::GameObject* mark = card->selectedImage.get()) mark->SetActive(card->languageIdentifier == current);
}

void LanguageSelectMenu::OnEnable() {
    // The opening animation starts from nothing in the next frame.
    transform()->SetLocalScale({0, 0, 0});
    opening_ = true;
    Log::Info(kLog, "Enable");
}

void LanguageSelectMenu::Update() {
    // Only the first Update after enabling restores full size; until then the menu is scaled to
    // nothing.
    if (opening_) {
        transform()->SetLocalScale({1, 1, 1});
        opening_ = false;
    }
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- InfoPages

void InfoPages::Start() {
    // Collected afresh in the order of the children, so that order is the page order.
    pages.clear();
    for (platform::Transform* child : transform()->children()) {
        // The number and the arrows are the panel's own furniture, not pages.
        platform::GameObject* go = child->gameObject();
        if (go == leftArrow.get() || go == rightArrow.get() || (pageNumber && go == pageNumber->gameObject())) continue;
        pages.emplace_back(go);
    }
    SetPageActive(currentPage);
}

void InfoPages::OnEnable() {
    // Before Start has collected the pages there is nothing to show and Start picks the page
    // itself. Later openings go back to the first page.
    if (!pages.empty()) SetPageActive(0);
}

void InfoPages::SetPageActive(int i) {
    const int count = PageCount();
    // An index outside the range leaves the visible page, the number and currentPage as they were.
    if (i >= 0 && i < count) {
        for (auto& page : pages) Show(page, false);
        Show(pages[static_cast<std::size_t>(i)], true);
        currentPage = i;
        if (platform::Text* number = pageNumber.get())
            number->text = platform::Localization::Translate("Page") + " " + std::to_string(i + 1) + "/" + std::to_string(count);
    }
    // Both arrows are shown first and then taken away at the ends. With three pages, index 0 loses
    // the left arrow, index 1 keeps both and reads 2/3, and index 2 loses the right one. A single
    // page loses both.
    Show(leftArrow, true);
    Show(rightArrow, true);
    if (i == 0) Show(leftArrow, false);
    if (i + 1 == count) Show(rightArrow, false);
}

// Stops at the ends instead of wrapping: on the last of three pages clamp(3, 0, 2) gives 2 again.
// The inner max keeps the upper bound at 0 when there are no pages, since std::clamp must not get
// a bound below its lower one.
void InfoPages::NextPage() { SetPageActive(std::clamp(currentPage + 1, 0, std::max(PageCount() - 1, 0))); }
void InfoPages::PreviousPage() { SetPageActive(std::clamp(currentPage - 1, 0, std::max(PageCount() - 1, 0))); }

void InfoPages::VisitState(platform::FieldVisitor& v) {
    v.Visit("currentPage", currentPage);
    int count = PageCount();
    v.Visit("pageCount", count);
}

// ---------------------------------------------------------------- RateController

void RateController::CheckHomeButton() { Show(btnRateInHome, platform::Prefs::GetInt(kRateUs, 0) != 1); }

void RateController::Start() {
    CheckHomeButton();
    length = static_cast<int>(starDark.size());
    // Without a remote config the threshold keeps the value it already had.
    if (RemoteConfig::instance) rateValue = RemoteData::rateValue;
    if (platform::InputField* input = inputComment.get()) {
        platform::Ref<RateController> self(this);
        // The passed text is ignored because CheckComment reads the field itself.
        input->onValueChanged.Connect(this, [self](const std::string&) {
            if (RateController* r = self.get()) r->CheckComment();
        });
    }
}

void RateController::BtOpenPopupRate() {
    if (AdsManager* ads = AdsManager::instance()) ads->HideBanner();
    Show(popupRate, true);
    isRate = true;
    // Hidden while the popup is open; BtClose lets the stored flag decide whether it returns.
    Show(btnRateInHome, false);
}

void RateController::BtnStar(int i) {
    // The index counts from 0, so i = 2 lights stars 0, 1 and 2, three in all. Choosing a star is
    // also what makes the rate button usable.
    stt = i;
    for (std::size_t j = 0; j < starLight.size(); ++j) Show(starLight[j], static_cast<int>(j) <= i);
    if (platform::Button* b = btRate.get()) b->interactable = true;
}

void RateController::BtRate() {
    // Compares the star's index, not the number of stars. With rateValue at 3, the third star
    // (index 2) leads to the comment and the fourth (index 3) to the store page.
    if (stt < rateValue) {
        Show(dark, false);
        Show(light, false);
        Show(comment, true);
        Show(btSubmit, true);
        if (platform::Button* b = btRate.get()) b->gameObject()->SetActive(false);
        // Sets the submit button at once, since an empty field has not yet sent a change.
        CheckComment();
        return;
    }
    // Stored before BtClose, whose CheckHomeButton reads it; in the other order the home button
    // would come back.
    platform::Prefs::SetInt(kRateUs, 1);
    platform::Application::OpenURL(MenuLinks::StorePage());
    BtClose();
}

void RateController::CheckComment() {
    platform::InputField* input = inputComment.get();
    // A missing input field counts as an empty comment, so submit stays disabled.
    if (platform::Button* b = btnSubmit.get()) b->interactable = input && !input->text.empty();
}

// The popup stays open to show the thanks. A comment stores the same flag as a visit to the store
// page, so the home button stays hidden after closing.
void RateController::BtSubmit() {
    Show(comment, false);
    Show(btSubmit, false);
    Show(thanks, true);
    platform::Prefs::SetInt(kRateUs, 1);
}

// Closing without a rating or comment leaves the flag unset, so the home button returns and the
// player can rate later.
void RateController::BtClose() {
    Show(popupRate, false);
    isRate = false;
    CheckHomeButton();
}

void RateController::VisitState(platform::FieldVisitor& v) {
    v.Visit("rateValue", rateValue);
    v.Visit("stt", stt);
    v.Visit("isRate", isRate);
}

void RegisterLanguageAndRatingComponents(platform::ComponentRegistry& registry) {
    registry.Register<LanguageCard>("LanguageCard");
    registry.Register<LanguageSelectMenu>("LanguageSelectMenu");
    registry.Register<LanguageButton>("LanguageButton");
    registry.Register<InfoPages>("InfoPages");
    registry.Register<RateController>("RateController");
}
