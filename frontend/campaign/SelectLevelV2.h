#pragma once
// The level select of one campaign slot: a popup with a scrolling grid of every campaign level in
// rows of 28 on the recycling list. Levels up to the slot's progress can be replayed; each shows
// the slot's best time for it (LevelConfig).
//
// Every level up to the campaign's last one (2600) is offered. A replay past the last authored
// level is generated for its own number by the level generator.
//
// A replay is a campaign battle like any other: its win advances the slot by one level from the
// stored one and grants that level's upgrade points, whichever level was replayed. The rule is
// kept as the campaign has it: a replay is always the same or an easier battle than the current
// level, so it advances no faster than playing on would.
#include <string>
#include <vector>

#include "frontend/PopupUIV2.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
}
class LevelScrollView : public platform::Component {
public:
    float heightCell = 100.0f;
    platform::ObjectLink<platform::RecyclingListView> scroller;
    platform::ObjectLink<platform::RectTransform> prefItem;
    static inline std::vector<int> data;
    float _lastRowPosition = 0.0f;

    // Shows `rows` (all rows when null), then 0.3 s later scrolls to the row `curIndex`.
    void Show(const std::vector<int>* rows, bool isKeepPosition, int curIndex);
    float GetHeight() const { return 0.0f; }
    void Hide() {}

    std::string TypeName() const override { return "LevelScrollView"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    // Registers the row callbacks with the list view.
    void Bind();
    platform::Routine ScrollAfter(int row);
};

class SelectLevelV2 : public PopupUIV2<SelectLevelV2> {
public:
    static inline int LEVEL_IN_ITEM = 28;
    // The number of levels offered: the campaign's maxLevel once SetData ran.
    static inline int TOTAL_LEVEL = 421;

    platform::ObjectLink<LevelScrollView> allLevels;
    std::vector<int> listLevels;
    int _slot = 0;
    int _unlockedLv = 112;

    void Init() override;
    void SetData(int slot, int curLv, int maxLv);
    void ShowAll(bool isKeepPosition);
    bool IsUnlock(int level) const { return level <= _unlockedLv; }
    int GetPlaytime(int level) const;
    void Play(int level);
    void MainMenuButton();
    // Not offered by this popup; the base never asks for it.
    void ClosePopUp() override {}

    static void ResetForTests();

    std::string TypeName() const override { return "SelectLevelV2"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

private:
    void Build();
};

class BtnLevelItem : public platform::Component {
public:
    platform::ObjectLink<platform::Button> btnLevel;
    platform::ObjectLink<platform::Text> txtLevel;
    platform::ObjectLink<platform::Text> txtTime;
    platform::ObjectLink<platform::GameObject> lockObj;
    int level = 0;
    bool _isUnlocked = false;

    void SetData(int value);
    void BtnLevel_Click();

    std::string TypeName() const override { return "BtnLevelItem"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
};

class LevelItem : public platform::Component {
public:
    std::vector<platform::Ref<BtnLevelItem>> btnLevels;

    // Row `index`: levels index × 28 + 1 …; a button shows only for a level the campaign has.
    void Init(int index);
    void OnClickItem();

    std::string TypeName() const override { return "LevelItem"; }
};

void RegisterSelectLevelComponents(platform::ComponentRegistry& registry);
