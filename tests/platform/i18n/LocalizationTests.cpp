/*
 * Checks how terms become texts, from a JSON table on disk to the labels on screen. Tests that
 * need known contents write their own table into the test's data folder, point the application at
 * it and reset the localization state, so the next lookup works from that table. The chosen
 * language lives in the preferences, so the fixture installs a real store there and shares it with
 * the code under test. The last test skips the private table and checks the shipped one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/app/App.h"
#include "platform/i18n/Localization.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

class LocalizationTest : public testing_support::EngineTest {
protected:
    // The store is opened before it is installed, and the reset comes last, so no language state
    // from an earlier test meets the new store.
    LocalizationTest() {
        prefs = std::make_unique<PreferenceStore>(dataDir.str());
        prefs->Open();
        Prefs::Install(prefs.get());
        Localization::ResetForTests();
    }
    // Prefs holds a raw pointer to a store that this fixture owns. The destructor body runs before
    // the members are destroyed, so the pointer is withdrawn while the store still exists.
    ~LocalizationTest() override {
        Localization::ResetForTests();
        Prefs::Install(nullptr);
    }
    // A table of our own in the test's folder.
    void UseTable(const std::string& json) {
        // The folder has to exist first, because an ofstream creates a file but not its parent
        // directories.
        std::filesystem::create_directories(dataDir.path() / "assets" / "Localization");
        std::ofstream(dataDir.path() / "assets" / "Localization" / "texts.json") << json;
        Application::SetDataPath((dataDir.path() / "assets").string());
        Localization::ResetForTests();
    }
    // The term is set while the object is still active and SetActive comes last, so an inactive
    // label has already been set up like a visible one.
    Text* Label(const std::string& term, bool active = true) {
        GameObject* go = GameObject::Create("Label " + term);
        auto* text = go->AddComponent<Text>();
        go->AddComponent<Localize>()->SetTerm(term);
        go->SetActive(active);
        return text;
    }
    std::unique_ptr<PreferenceStore> prefs;
};

// The texts of a term stand in the order of the languages list: index 0 is English, index 1
// Spanish. Page has an empty Spanish text to exercise the fallback to the term.
const char* kTable = R"({"languages": [{"name": "English", "label": "English"}, {"name": "Spanish", "label": "Español"}],
  "terms": {"Night": ["Night", "Noche"], "Page": ["Page", ""]}})";

TEST_F(LocalizationTest, ATermShowsInTheCurrentLanguageOrAsItselfWithoutAText) {
    UseTable(kTable);
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Localization::Translate("Night"), "Night");
    ASSERT_TRUE(Localization::SetCurrentLanguage("Spanish"));
    EXPECT_EQ(Prefs::GetString(Localization::kLanguageKey), "Spanish");
    EXPECT_EQ(Localization::Translate("Night"), "Noche");
    EXPECT_EQ(Localization::Translate("Page"), "Page");        // empty text: the term
    EXPECT_EQ(Localization::Translate("Unknown"), "Unknown");  // no entry: the term
}

// A part of the game keeps its texts in a file of its own beside the main table; a damaged one
// loses only its own terms, and a term given twice keeps the main table's texts.
TEST_F(LocalizationTest, TheFilesBesideTheTableAddTheirTerms) {
    UseTable(kTable);
    const auto folder = dataDir.path() / "assets" / "Localization";
    std::ofstream(folder / "shop.json") << R"({"terms": {"Buy": ["Buy", "Comprar"], "Night": ["Dusk", "Ocaso"]}})";
    std::ofstream(folder / "broken.json") << R"({"terms": {"Lost": ["Lost", )";
    // UseTable did its reset before the two extra files were written, so a second one is needed
    // for them to be read.
    Localization::ResetForTests();
    ASSERT_TRUE(Localization::SetCurrentLanguage("Spanish"));
    EXPECT_EQ(Localization::Translate("Buy"), "Comprar");
    EXPECT_EQ(Localization::Translate("Night"), "Noche");
    EXPECT_FALSE(Localization::HasTerm("Lost"));
    EXPECT_EQ(Localization::languages().size(), 2u);
}

TEST_F(LocalizationTest, SwitchingTheLanguageRetranslatesEveryLiveTextAndRaisesTheEvent) {
    UseTable(kTable);
    Text* shown = Label("Night");
    Text* hidden = Label("Night", false);
    int events = 0;
    Localization::onLocalize.Connect([&] { ++events; });
    EXPECT_EQ(shown->text, "Night");
    ASSERT_TRUE(Localization::SetCurrentLanguage("Spanish"));
    EXPECT_EQ(shown->text, "Noche");
    EXPECT_EQ(hidden->text, "Noche");
    EXPECT_EQ(events, 1);
}

TEST_F(LocalizationTest, AnUnknownLanguageChangesNothingAndAStoredOneIsKeptAcrossRuns) {
    UseTable(kTable);
    ASSERT_TRUE(Localization::SetCurrentLanguage("Spanish"));
    EXPECT_FALSE(Localization::SetCurrentLanguage("Klingon"));
    EXPECT_EQ(Localization::CurrentLanguage(), "Spanish");
    // Writing the preference directly goes around the check in SetCurrentLanguage. The stored name
    // is therefore checked again on reading, and one that the table lacks gives English.
    Prefs::SetString(Localization::kLanguageKey, "Klingon");  // a stored name the table lost
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
}

TEST_F(LocalizationTest, AMissingOrBrokenTableShowsTheTermsAsTheyAre) {
    UseTable("{not json");
    EXPECT_EQ(Localization::Translate("Night"), "Night");
    EXPECT_TRUE(Localization::languages().empty());
    // English is the answer even with no languages loaded, so callers get a usable name from an
    // empty table.
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
}

// The shipped table: every language has a text for every term.
TEST_F(LocalizationTest, TheShippedTableHasEveryTermInEveryLanguage) {
    const auto& languages = Localization::languages();
    ASSERT_GE(languages.size(), 5u);
    for (const std::string& term : Localization::Terms())
        for (const LanguageInfo& l : languages) EXPECT_FALSE(Localization::TextIn(term, l.name).empty()) << term << " " << l.name;
    // The loop above sees just the terms that are present, so a term dropped from the table
    // altogether would go unnoticed without this fixed list.
    for (const char* term : {"Loading", "Play", "Back", "Night", "Normal", "Hard", "Insane", "First Round", "level1_win"})
        EXPECT_TRUE(Localization::HasTerm(term)) << term;
}

}  // namespace
