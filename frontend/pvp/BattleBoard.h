#pragma once
// The opponent board: a popup over the army screen listing the players around the player on
// the "Elo" board ("GetAroundPlayer"), each row with the player's avatar, name, Elo, victories
// and defeats and a Fight button that starts a PvP battle against that player's saved army;
// above the list, the player's own battle profile.
//
// The list is read once per visit of the army screen (the board manager and its cache live
// with the scene); opponents beaten in this run (CfBattleData) are left out until every listed
// one has been beaten, then all show again.
//
// The army screen places the board with AddBattleBoard(canvas); its Battle button calls
// OpenBattleBoard().
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "services/UserEntry.h"

namespace platform {
class Button;
class ComponentRegistry;
class GameObject;
class Image;
class RecyclingListView;
class Text;
class Transform;
}  // namespace platform

class BattleProfileUI;
class ScrollerText;

// One row of the board.
class BattleBoardItem : public platform::Component {
public:
    platform::Ref<platform::Image> icon;
    platform::Ref<ScrollerText> scrollerName;
    platform::Ref<platform::Text> txtName;
    platform::Ref<platform::Text> txtElo;
    std::vector<platform::Ref<platform::Text>> txtVictory;
    std::vector<platform::Ref<platform::Text>> txtDefeat;
    platform::Ref<platform::Button> btnFight;
    UserEntry _data;

    // Victories and defeats as rank texts, "Elo: {0}", the name ("---" when empty) and the
    // avatar of the entry.
    void Init(const UserEntry& entry, bool isMyrank);
    // Click sound, then the opponent's army is read and the battle starts.
    void Fight();

    std::string TypeName() const override { return "BattleBoardItem"; }
    void VisitState(platform::FieldVisitor& v) override;
};

// The board's list: a copy of the entries over a recycling list view of rows made from
// `prefItem`, each `heightItem` high, named "item-" + index while it shows that entry.
class BattleBoardScrollView : public platform::Component {
public:
    std::vector<UserEntry> _data;
    platform::Ref<platform::RecyclingListView> scroller;
    platform::Ref<platform::Transform> prefItem;
    float heightItem = 96;  // canvas units
    int _numberOfCells = 0;
    float _lastRowPosition = 0;

    void SetData(const std::vector<UserEntry>& list);
    void Clear() { SetData({}); }

    std::string TypeName() const override { return "BattleBoardScrollView"; }
    void VisitState(platform::FieldVisitor& v) override;

private:
    void BindRow(platform::GameObject* row, int index);
};

class BattleBoardUI : public platform::Component {
public:
    platform::Ref<platform::GameObject> popup;
    platform::Ref<platform::GameObject> loading;
    platform::Ref<platform::GameObject> noData;
    platform::Ref<platform::Button> btnClose;
    platform::Ref<BattleBoardScrollView> scrollView;

    // Opens the board (the army screen's Battle button).
    void ShowPlayerInBattle();
    // The list arrived: the loading sign goes; an empty list shows the no-data sign.
    void Show(const std::vector<UserEntry>& list);
    // Click sound, the popup hides.
    void Close();

    std::string TypeName() const override { return "BattleBoardUI"; }
};

class BattleBoardGM : public Singleton<BattleBoardGM> {
public:
    platform::Ref<BattleBoardUI> boardUI;
    // The player's own profile panel above the list, filled at each opening.
    platform::Ref<BattleProfileUI> profileUI;
    std::vector<UserEntry> globalList;
    std::vector<UserEntry> _listCacheBattle;

    // Fills the player's own panel, clears the list, shows the loading sign and fills the board
    // from the cache, or from the server on the first opening of the visit.
    void LoadPlayerInBattle();
    // The opponents not beaten in this run; all of them again once every one was beaten.
    void LoadContent(const std::vector<UserEntry>& list);

    std::string TypeName() const override { return "BattleBoardGM"; }
    void VisitState(platform::FieldVisitor& v) override;
};

// Builds the board popup (hidden) under the army screen's canvas, with the backend manager of
// the screen when the scene has none yet.
void AddBattleBoard(platform::Transform& canvas);
// The army screen's Battle button: opens the board.
void OpenBattleBoard();

void RegisterBattleBoardComponents(platform::ComponentRegistry& registry);
