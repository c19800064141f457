#pragma once
// Texts in the player's language. The table, `<Application::dataPath()>/Localization/texts.json`,
// lists the languages once and gives each term one text per language, in that order:
//
//     {"languages": [{"name": "English", "label": "English"}, {"name": "Spanish", "label": "Español"}],
//      "terms": {"Night": ["Night", "Noche"], "Page": ["Page", "Página"]}}
//
// Other .json files in the same folder add more terms in the same languages (each part of the
// game keeps its texts in a file of its own); a term given twice keeps its first texts.
//
// The current language is kept in the preferences under "Language" (a language's name); the
// first language of the table until one is chosen. `Translate` gives a term's text in it, or
// the term itself when the table has no text for it. Setting the language re-translates every
// live Localize component at once and raises `onLocalize` for texts built by code.
#include <string>
#include <string_view>
#include <vector>

#include "platform/event/Event.h"
#include "platform/object/Component.h"

namespace platform {

class ComponentRegistry;

struct LanguageInfo {
    std::string name;   // the identifier stored as the current language ("Spanish")
    std::string label;  // as the picker shows it, in the language itself ("Español")
};

class Localization {
public:
    Localization() = delete;

    static constexpr const char* kLanguageKey = "Language";

    static std::string DefaultFilePath();
    // The table's languages, in its order (empty when the table cannot be read).
    static const std::vector<LanguageInfo>& languages();
    static bool HasLanguage(std::string_view name);
    static std::string CurrentLanguage();
    // Stores the language and re-translates every live text; an unknown name is logged and
    // changes nothing. Returns whether it was taken.
    static bool SetCurrentLanguage(std::string_view name);

    static std::string Translate(std::string_view term);
    // The term's text in a given language; empty when the table has none.
    static std::string TextIn(std::string_view term, std::string_view language);
    static bool HasTerm(std::string_view term);
    // Every term of the table, in its order.
    static std::vector<std::string> Terms();

    // Re-translates every Localize component (active or not) and raises onLocalize.
    static void LocalizeAll();
    static inline Event<> onLocalize;

    // Reads the table again on next use (tests point the data path elsewhere).
    static void ResetForTests();
};

// Shows a term's text on the Text of its object, now and at every language change.
class Localize final : public Component {
public:
    std::string term;

    void SetTerm(std::string value);
    void OnLocalize();

    std::string TypeName() const override { return "Localize"; }
    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
};

// Registers Localize.
void RegisterLocalizationComponents(ComponentRegistry& registry);

}  // namespace platform
