/*
 * Turns terms into texts of the current language and keeps on-screen texts in step with it. The
 * JSON tables are read on the first lookup and cached until ResetForTests. A language is found by
 * name, and its index picks the text from the term's list. Changing the language stores the choice
 * in Prefs, then has the Localize components rewrite their Text, and last emits onLocalize.
 */
#include "platform/i18n/Localization.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/app/App.h"
#include "platform/json/Fields.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

constexpr const char* kLog = "i18n";

// Position i in a term's list belongs to languages[i]. `order` holds each key of `texts` once, in
// reading order, which the sorted map would lose.
struct Table {
    std::vector<LanguageInfo> languages;
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>, std::less<>> texts;  // by term, per language
};

// An empty optional means "not read yet". A failed read stores an empty Table instead, so a
// missing file is not tried again at each lookup.
std::optional<Table>& Cached() {
    static std::optional<Table> table;
    return table;
}

// A file that cannot be opened gives nullopt without a log line here; Read reports it for the main
// table.
std::optional<JsonValue> ReadDocument(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::optional<JsonValue> doc = Json::Parse(buffer.str(), path);
    if (doc && !doc->IsObject()) {
        Log::Error(kLog, "%s: the text table is not a JSON object; its terms are left out", path.c_str());
        return std::nullopt;
    }
    return doc;
}

// Adds a document's terms, one text per language of the table; a term already read keeps its
// first texts.
void AddTerms(Table& t, const JsonValue& doc, const std::string& path) {
    for (const JsonMember& m : doc.Get("terms").Members()) {
        // The main table is read first, so another file cannot replace its terms.
        if (t.texts.count(m.name)) {
            Log::Warning(kLog, "%s: term '%s' is given twice; the first texts are kept", path.c_str(), m.name.c_str());
            continue;
        }
        std::vector<std::string> texts;
        for (const JsonValue& v : m.value.Elements()) texts.push_back(v.AsString());
        // The list is kept even so: with 2 texts for 3 languages, the third finds none and
        // Translate shows the term.
        if (texts.size() != t.languages.size())
            Log::Warning(kLog, "%s: term '%s' has %zu texts for %zu languages", path.c_str(), m.name.c_str(),
                         texts.size(), t.languages.size());
        t.order.push_back(m.name);
        t.texts[m.name] = std::move(texts);
    }
}

// The main table names the languages and holds the shared terms; every other .json file beside
// it adds the terms of one part of the game (read in name order), in the same languages.
Table Read(const std::string& path) {
    Table t;
    std::optional<JsonValue> doc = ReadDocument(path);
    if (!doc) {
        Log::Error(kLog, "no text table at '%s'; terms show as they are", path.c_str());
        return t;
    }
    // The languages must be complete before AddTerms runs, which checks each term's list against
    // their number.
    for (const JsonValue& l : doc->Get("languages").Elements()) {
        LanguageInfo info{l.Get("name").AsString(), l.Get("label").AsString()};
        if (info.name.empty()) {
            Log::Error(kLog, "%s: a language without a name is left out", path.c_str());
            continue;
        }
        if (info.label.empty()) info.label = info.name;
        t.languages.push_back(std::move(info));
    }
    AddTerms(t, *doc, path);

    namespace fs = std::filesystem;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    std::error_code error;
    const fs::path main(path);
    std::vector<fs::path> parts;
    for (const fs::directory_entry& entry : fs::directory_iterator(main.parent_path(), error))
        if (entry.path().extension() == ".json" && entry.path().filename() != main.filename())
            parts.push_back(entry.path());
    // Directory order is unspecified; sorting makes the winner among duplicate terms the same on
    // every machine.
    std::sort(parts.begin(), parts.end());
    for (const fs::path& part : parts) {
        std::optional<JsonValue> more = ReadDocument(part.string());
        if (more) AddTerms(t, *more, part.string());
    }
    return t;
}

const Table& table() {
    if (!Cached()) Cached() = Read(Localization::DefaultFilePath());
    return *Cached();
}

int LanguageIndex(std::string_view name) {
    const Table& t = table();
    for (std::size_t i = 0; i < t.languages.size(); ++i)
        if (t.languages[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string Localization::DefaultFilePath() { return Application::dataPath() + "/Localization/texts.json"; }

const std::vector<LanguageInfo>& Localization::languages() { return table().languages; }

bool Localization::HasLanguage(std::string_view name) { return LanguageIndex(name) >= 0; }

// The stored choice counts only while the table still has that language; otherwise the first one
// listed is used, and "English" only when the table has none.
std::string Localization::CurrentLanguage() {
    const std::string stored = Prefs::GetString(kLanguageKey);
    if (!stored.empty() && HasLanguage(stored)) return stored;
    const auto& all = languages();
    return all.empty() ? std::string("English") : all.front().name;
}

bool Localization::SetCurrentLanguage(std::string_view name) {
    if (!HasLanguage(name)) {
        Log::Warning(kLog, "no language '%.*s' in the text table", static_cast<int>(name.size()), name.data());
        return false;
    }
    // Stored before the refresh, because Translate reads the language back through
    // CurrentLanguage.
    Prefs::SetString(kLanguageKey, name);
    LocalizeAll();
    return true;
}

// Returns an empty string for an unknown term, an unknown language or a list too short, so a
// caller cannot tell these from a text that is itself empty.
std::string Localization::TextIn(std::string_view term, std::string_view language) {
    const Table& t = table();
    const int index = LanguageIndex(language);
    auto it = t.texts.find(term);
    if (index < 0 || it == t.texts.end() || static_cast<std::size_t>(index) >= it->second.size()) return {};
    return it->second[static_cast<std::size_t>(index)];
}

// Falls back to the term itself, so a missing translation shows up as its key instead of a blank.
std::string Localization::Translate(std::string_view term) {
    std::string text = TextIn(term, CurrentLanguage());
    return text.empty() ? std::string(term) : text;
}

bool Localization::HasTerm(std::string_view term) { return table().texts.count(term) > 0; }

std::vector<std::string> Localization::Terms() { return table().order; }

// Components come first, so handlers of onLocalize run after the Text components have been
// rewritten.
void Localization::LocalizeAll() {
    for (Localize* l : FindObjectsOfType<Localize>(true)) l->OnLocalize();
    onLocalize.Emit();
}

// Ends the references handed out by languages(); the next lookup reads the files again.
void Localization::ResetForTests() {
    Cached().reset();
    onLocalize.Clear();
}

void Localize::SetTerm(std::string value) {
    term = std::move(value);
    OnLocalize();
}

void Localize::OnLocalize() {
    // An empty term leaves the Text as it is, so clearing the term does not clear what is shown.
    if (term.empty()) return;
    if (Text* text = GetComponent<Text>()) text->text = Localization::Translate(term);
}

// Brings the text up to date with the language in force at the moment of enabling.
void Localize::OnEnable() { OnLocalize(); }

void Localize::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("term", term);
}

void RegisterLocalizationComponents(ComponentRegistry& registry) { registry.Register<Localize>("Localize"); }

}  // namespace platform
