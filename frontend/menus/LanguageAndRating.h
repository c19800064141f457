#pragma once
// Three small pieces of the menus:
// - LanguageSelectMenu: the language picker, one card per language of its table, the current
//   one marked; tapping a card switches the text table's language and re-translates every text.
// - InfoPages: a paged panel (guide and help screens) with a page number and two arrows.
// - RateController: the in-game rating flow: a home button, five stars, the store page for a
//   high rating and a feedback form for a low one; "rate_us" = 1 once done.
//
// Departure, a fault: InfoPages' NextPage and PreviousPage clamp to the last page (count - 1);
// they clamped to the page count, so at the last page NextPage showed the right arrow again.
#include <string>
#include <vector>

#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/resources/Registry.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

class LanguageCard : public platform::Component {
public:
    platform::ObjectLink<platform::GameObject> selectedImage;
    std::string languageIdentifier;
    std::string TypeName() const override { return "LanguageCard"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

class LanguageSelectMenu : public platform::Component {
public:
    LanguageSelectMenu() { UseSteps(platform::kStepUpdate); }

    struct LanguageData {
        std::string languageIdentifier;
        std::string language;
    };

    std::vector<LanguageData> flags;
    platform::Ref<platform::GameObject> languageCardPrefab;
    std::vector<platform::Ref<LanguageCard>> cards;

    // The main menu calls it at its start: one card per entry of `flags`.
    void Load();
    void SetCorrectSelected();
    void Choose(const std::string& identifier);

    std::string TypeName() const override { return "LanguageSelectMenu"; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    bool opening_ = false;
};

// The main menu's language button; no behaviour of its own.
class LanguageButton : public platform::Component {
public:
    platform::Ref<LanguageSelectMenu> languageSelectMenu;
    std::string TypeName() const override { return "LanguageButton"; }
};

class InfoPages : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> pages;
    int currentPage = 0;
    platform::Ref<platform::Text> pageNumber;
    platform::Ref<platform::GameObject> leftArrow;
    platform::Ref<platform::GameObject> rightArrow;

    void SetPageActive(int i);
    void NextPage();
    void PreviousPage();
    int PageCount() const { return static_cast<int>(pages.size()); }

    std::string TypeName() const override { return "InfoPages"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnEnable() override;
};

class RateController : public platform::Component {
public:
    static constexpr const char* kRateUs = "rate_us";

    platform::Ref<platform::GameObject> btnRateInHome;
    platform::Ref<platform::GameObject> popupRate;
    platform::Ref<platform::Button> btRate;
    platform::Ref<platform::GameObject> dark;
    platform::Ref<platform::GameObject> light;
    std::vector<platform::Ref<platform::GameObject>> starDark;
    std::vector<platform::Ref<platform::GameObject>> starLight;
    platform::Ref<platform::GameObject> comment;
    platform::Ref<platform::GameObject> btSubmit;
    platform::Ref<platform::GameObject> thanks;
    platform::Ref<platform::InputField> inputComment;
    platform::Ref<platform::Button> btnSubmit;
    int rateValue = 4;
    int stt = 0;
    int length = 0;
    bool isRate = false;

    void BtOpenPopupRate();
    void BtnStar(int i);
    void BtRate();
    void CheckComment();
    void BtSubmit();
    void BtClose();
    void CheckHomeButton();

    std::string TypeName() const override { return "RateController"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override { CheckHomeButton(); }
    void Start() override;
};

void RegisterLanguageAndRatingComponents(platform::ComponentRegistry& registry);
