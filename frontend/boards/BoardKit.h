#pragma once
// The boards' shared vocabulary and widgets: the board kinds and their statistics, the medal
// lists (editor assets, authored by tools/gen_board_assets.py), and the small row and list
// builders the leaderboards share. Avatars and league icons are the unit catalogue's
// (UnitDataCache::Icon, UnitDataCache::RankIcon), which the profile panels draw too.
#include <string>
#include <string_view>
#include <vector>

#include "core/EloSupport.h"
#include "modes/online/UnitDataCache.h"
#include "platform/json/Fields.h"
#include "platform/math/Vector.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Text.h"
#include "services/UserEntry.h"

enum class BOARD_TYPE {
    NONE = 0, GEM = 1, SCORE = 2, KILL_ENEMY = 3, CAMP_NORMAL = 4, CAMP_HARD = 5, CAMP_INSANE = 6,
    ENDLESS = 7, BATTLE = 8, SHADOW_TOWER = 9, SURVIVAL = 10,
};

// Statistic names of the classic totals and the profile keys.
struct USER_ATT {
    static constexpr const char* GEM = "gem";
    static constexpr const char* SCORE = "score";
    static constexpr const char* KILL_ENEMY = "kill";
    static constexpr const char* CAMP_NORMAL = "camp_normal";
    static constexpr const char* CAMP_HARD = "camp_hard";
    static constexpr const char* CAMP_INSANE = "camp_insane";
    static constexpr const char* ENDLESS = "endless";
    static constexpr const char* Name = "name";
    static constexpr const char* IdIcon = "icon";
    static constexpr const char* SHOW_INTER_ADS = "SHOW_INTER_ADS";
    static constexpr const char* SHOW_REWARD_ADS = "SHOW_REWARD_ADS";
    static constexpr const char* FORCE_SHOW_REWARD = "FORCE_SHOW_REWARD";
};

// Statistic names of the army modes' boards.
struct BATTLE_ATT {
    static constexpr const char* Battle = "Battle";
    static constexpr const char* Floor = "Floor";
    static constexpr const char* Survival = "Survival";
};

struct BoardTypeNames {
    static const char* Name(BOARD_TYPE board);
    // The backend statistic a board reads.
    static const char* Statistic(BOARD_TYPE board);
};

// A list of sprites (the league boards' medals).
struct BoardRankData {
    std::vector<std::string> icons;
    void VisitFields(platform::FieldVisitor& v) { v.Visit("icons", icons); }
};

// The editor-authored medals every board draws, read once from the classic board's template
// ("Data/LeaderBoard"), so screens without that controller draw the same medals.
struct BoardLooks {
    std::vector<std::string> spRank;
    void VisitFields(platform::FieldVisitor& v) { v.Visit("spRank", spRank); }

    static const BoardLooks& Shipped();
    // Medal of places 1..3 from a list; a position past the list gives medal 0.
    static std::string Medal(const std::vector<std::string>& medals, int place);
    static void ResetForTests();
};

namespace boardkit {

inline const platform::Color kRow{0.2f, 0.25f, 0.36f, 1.0f};
inline const platform::Color kRowMine{0.45f, 0.36f, 0.16f, 1.0f};
inline const platform::Color kTabOn{1.0f, 0.85f, 0.35f, 1.0f};

platform::GameObject* Box(const char* name, platform::Transform* parent, platform::Vector2 position,
                          platform::Vector2 size, const platform::Color& color, const std::string& sprite = {});
platform::Text* Text(const char* name, platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                     int fontSize, platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter);
// The kit's vertical list (menukit::List) in the boards' row colour.
platform::RecyclingListView* List(platform::Transform* parent, platform::Vector2 position, platform::Vector2 size,
                                  float rowHeight, platform::Transform*& rowTemplate);
void Show(platform::GameObject* object, bool shown);
// Shows a panel above everything else on its canvas.
void ShowOnTop(platform::GameObject* panel, bool shown);

}  // namespace boardkit

// The columns every board's row has (the classic, world-boss and league boards' rows, the own
// row too): the place or its medal, the avatar, the name, the Elo, the row's background, and the
// entry shown.
class BoardRow : public platform::Component {
public:
    platform::ObjectLink<platform::Image> icon;
    platform::ObjectLink<platform::Image> iconRank;
    platform::ObjectLink<platform::Text> txtRank;
    platform::ObjectLink<platform::Text> txtName;
    platform::ObjectLink<platform::Text> txtElo;
    platform::ObjectLink<platform::Image> bgItem;
    UserEntry _data;

    // The name (escaped; "---" when empty), the avatar and "Elo: N" of the entry.
    void ShowProfile(const UserEntry& entry);
    // Places 1 to 3 show their medal, the others the place's text.
    void ShowPlace(int place, const std::string& placeText, const std::string& medal);
    // The own row's background or a plain row's.
    void ShowBackground(bool isMine, const platform::Color& normal = boardkit::kRow,
                        const platform::Color& mine = boardkit::kRowMine);

    // The six columns' fields, for the rows' own VisitFields.
    void VisitFields(platform::FieldVisitor& v) override;
};

// The rows of a board on a recycling list view: row i (named "item-i") shows entry i with the
// rank i + 1 through its `Item`. `Link` is how the list view is referenced (a template link or
// a plain reference).
template <typename Item, template <typename> class Link = platform::Ref>
class EntryListView : public platform::Component {
public:
    Link<platform::RecyclingListView> scroller;
    float heightItem = 76.0f;
    std::vector<UserEntry> _data;

    void Show(const std::vector<UserEntry>& list, bool isKeepPosition) {
        Hook();
        _data = list;
        if (platform::RecyclingListView* view = scroller.get()) {
            view->SetItemCount(NumberOfCells());
            view->Refresh();
            if (!isKeepPosition) view->ScrollTo(0);
        }
    }
    void ClearAll() {
        _data.clear();
        if (platform::RecyclingListView* view = scroller.get()) view->SetItemCount(0);
    }
    int NumberOfCells() const { return static_cast<int>(_data.size()); }

    void VisitState(platform::FieldVisitor& v) override {
        int cells = NumberOfCells();
        v.Visit("_numberOfCells", cells);
    }

private:
    // Becomes the list view's delegate (once its fields are set).
    void Hook() {
        if (hooked_) return;
        platform::RecyclingListView* list = scroller.get();
        if (!list) return;
        hooked_ = true;
        list->itemHeight = heightItem;
        platform::Ref<EntryListView> self(this);
        list->onBindItem = [self](platform::GameObject* row, int index) {
            EntryListView* view = self.get();
            if (!view || index < 0 || index >= view->NumberOfCells()) return;
            row->name = "item-" + std::to_string(index);
            UserEntry& entry = view->_data[static_cast<std::size_t>(index)];
            entry.rank = index + 1;
            if (auto* item = row->GetComponent<Item>()) {
                if constexpr (requires { item->Init(entry, false); })
                    item->Init(entry, false);
                else
                    item->Init(entry);
            }
        };
    }
    bool hooked_ = false;
};
