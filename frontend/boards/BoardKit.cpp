/*
 * Supplies the pieces the leaderboards share: the text and statistic for a board kind, the medal
 * list, thin wrappers over the menu kit, and the columns common to the board rows. The medal list
 * is read from the template once, on first use, and kept in g_looks for later callers. Widgets are
 * reached through links that may be empty, so a row lacking a column draws the others. Rows are
 * reused for other entries, so the place and profile setters write their state afresh on each
 * call.
 */
#include "frontend/boards/BoardKit.h"

#include <optional>

#include "frontend/menus/MenuKit.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "services/ProfileName.h"

using platform::GameObject;

namespace {

constexpr const char* kLog = "boards";
constexpr const char* kLooksTemplate = "Data/LeaderBoard";

std::optional<BoardLooks> g_looks;

}  // namespace

// The switch has no default, so a compiler can warn when a new board kind is left out; the last
// return serves integers cast to the enum that match no case.
const char* BoardTypeNames::Name(BOARD_TYPE board) {
    switch (board) {
        case BOARD_TYPE::NONE: return "NONE";
        case BOARD_TYPE::GEM: return "GEM";
        case BOARD_TYPE::SCORE: return "SCORE";
        case BOARD_TYPE::KILL_ENEMY: return "KILL_ENEMY";
        case BOARD_TYPE::CAMP_NORMAL: return "CAMP_NORMAL";
        case BOARD_TYPE::CAMP_HARD: return "CAMP_HARD";
        case BOARD_TYPE::CAMP_INSANE: return "CAMP_INSANE";
        case BOARD_TYPE::ENDLESS: return "ENDLESS";
        case BOARD_TYPE::BATTLE: return "BATTLE";
        case BOARD_TYPE::SHADOW_TOWER: return "SHADOW_TOWER";
        case BOARD_TYPE::SURVIVAL: return "SURVIVAL";
    }
    return "NONE";
}

// NONE reads the same statistic as SCORE, and so does a value outside the enum, so the backend is
// asked for a real name in either case.
const char* BoardTypeNames::Statistic(BOARD_TYPE board) {
    switch (board) {
        case BOARD_TYPE::NONE:
        case BOARD_TYPE::SCORE: return USER_ATT::SCORE;
        case BOARD_TYPE::GEM: return USER_ATT::GEM;
        case BOARD_TYPE::KILL_ENEMY: return USER_ATT::KILL_ENEMY;
        case BOARD_TYPE::CAMP_NORMAL: return USER_ATT::CAMP_NORMAL;
        case BOARD_TYPE::CAMP_HARD: return USER_ATT::CAMP_HARD;
        case BOARD_TYPE::CAMP_INSANE: return USER_ATT::CAMP_INSANE;
        case BOARD_TYPE::ENDLESS: return USER_ATT::ENDLESS;
        case BOARD_TYPE::BATTLE: return BATTLE_ATT::Battle;
        case BOARD_TYPE::SHADOW_TOWER: return BATTLE_ATT::Floor;
        case BOARD_TYPE::SURVIVAL: return BATTLE_ATT::Survival;
    }
    return USER_ATT::SCORE;
}

// g_looks is filled with an empty value before the template is read, so a failed load is logged
// once and not tried again; later calls return what is there. The reference stays valid until
// ResetForTests.
const BoardLooks& BoardLooks::Shipped() {
    if (g_looks) return *g_looks;
    g_looks.emplace();
    const platform::Template* t = platform::Resources::Load(kLooksTemplate);
    const platform::JsonValue* fields = t ? t->ComponentFields("LeaderBoard") : nullptr;
    if (!fields || !platform::Json::FromValue(*fields, *g_looks)) platform::Log::Error(kLog, "the template '%s' holds no medals; medals show blank", kLooksTemplate);
    return *g_looks;
}

std::string BoardLooks::Medal(const std::vector<std::string>& medals, int place) {
    if (medals.empty()) return {};
    // Place 1 gives index 0 and place 3 index 2. With three medals, place 4 gives index 3, which
    // is past the end, and place 0 gives -1; both fall back to index 0.
    const int at = place - 1;
    return medals[at >= 0 && at < static_cast<int>(medals.size()) ? static_cast<std::size_t>(at) : 0];
}

// Makes the next Shipped call read the template again. A reference taken from Shipped earlier must
// not be used after this.
void BoardLooks::ResetForTests() { g_looks.reset(); }

namespace boardkit {

GameObject* Box(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                const platform::Color& color, const std::string& sprite) {
    platform::Image* image = menukit::Backdrop(name, parent, position, size, color);
    image->sprite = sprite;
    return image->gameObject();
}

platform::Text* Text(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                     int fontSize, platform::TextAnchor alignment) {
    platform::Text* text = menukit::Label(name, parent, position, size, "", fontSize, menukit::kWhite);
    text->alignment = alignment;
    return text;
}

platform::RecyclingListView* List(platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                                  float rowHeight, platform::Transform*& rowTemplate) {
    platform::RecyclingListView* list = menukit::List(parent, position, size, rowHeight, rowTemplate);
    // rowTemplate is an output that menukit::List must have set by now, as it is dereferenced at
    // once.
    if (auto* image = rowTemplate->gameObject()->GetComponent<platform::Image>()) image->color = kRow;
    return list;
}

// Accepts null and calls SetActive only on a change, so callers can repeat it freely.
void Show(GameObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

void ShowOnTop(GameObject* panel, bool shown) {
    // The last sibling is drawn over the others, so the panel moves there when shown; hiding
    // leaves the order alone.
    if (panel && shown) panel->transform()->SetAsLastSibling();
    Show(panel, shown);
}

}  // namespace boardkit

// ---------------------------------------------------------------- BoardRow

void BoardRow::ShowProfile(const UserEntry& entry) {
    if (platform::Text* t = txtName.get()) t->text = entry.name.empty() ? "---" : ProfileName::ForDisplay(entry.name);
    if (platform::Image* i = icon.get()) i->sprite = UnitDataCache::Icon(entry.idIcon);
    if (platform::Text* t = txtElo.get()) t->text = "Elo: " + std::to_string(entry.elo);
}

void BoardRow::ShowPlace(int place, const std::string& placeText, const std::string& medal) {
    // Text and medal are switched as a pair, so a row that showed place 2 and is reused for place
    // 12 loses its medal and regains its text.
    const bool hasMedal = place >= 1 && place <= 3;
    if (platform::Text* t = txtRank.get()) {
        t->text = placeText;
        boardkit::Show(t->gameObject(), !hasMedal);
    }
    if (platform::Image* i = iconRank.get()) {
        if (hasMedal) i->sprite = medal;
        boardkit::Show(i->gameObject(), hasMedal);
    }
}

void BoardRow::ShowBackground(bool isMine, const platform::Color& normal, const platform::Color& mine) {
    if (platform::Image* bg = bgItem.get()) bg->color = isMine ? mine : normal;
}

// These names are the keys under which the links are stored, so renaming one cuts it off from
// saved data.
void BoardRow::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("icon", icon);
    v.Visit("iconRank", iconRank);
    v.Visit("txtRank", txtRank);
    v.Visit("txtName", txtName);
    v.Visit("txtElo", txtElo);
    v.Visit("bgItem", bgItem);
}
