/*
 * Builds the level select popup in code and fills its scrolling grid for one campaign slot.
 * SetData stores the slot's progress, makes a list of row numbers and hands it to the scroll view,
 * which copies it into a static vector and lets the recycling list ask for rows by index. Each row
 * turns its number into 28 level numbers, and each button looks up lock state and best time from
 * the popup instance. A click on an unlocked button goes back to the popup, which selects the slot
 * and loads the battle. The level total is static and has to be set before rows are bound.
 */
#include "frontend/campaign/SelectLevelV2.h"

#include <algorithm>
#include <cmath>

#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/SceneNames.h"
#include "frontend/LoadingScreen.h"
#include "frontend/menus/MenuKit.h"
#include "modes/classic/CampaignData.h"
#include "modes/classic/LevelConfig.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

using platform::GameObject;
using platform::Ref;

namespace {
constexpr const char* kLog = "campaign";
// The grid: each row of 28 levels is laid out as two lines of 14 buttons.
constexpr int kColumns = 14;
// With the 4 units of gap added in Build a column takes 80, so 14 columns span 14 × 80 - 4 = 1116
// of the row's 1160.
constexpr float kButtonWidth = 76.0f;
constexpr float kButtonHeight = 66.0f;
// The two lines sit at +36 and -36 and each button is 66 high, so they reach from +69 to -69. That
// is 138 of the 150, which leaves 12 between neighbouring rows.
constexpr float kRowHeight = 150.0f;
}  // namespace

// ---------------------------------------------------------------- SelectLevelV2

void SelectLevelV2::ResetForTests() {
    PopupUIV2<SelectLevelV2>::ResetForTests();
    // These statics outlive the popup, so a test would otherwise start with the total and the rows
    // of the one before.
    TOTAL_LEVEL = 421;
    LevelScrollView::data.clear();
}

void SelectLevelV2::Init() {
    // Comes before the base's Init, so the widgets and the btnClose link exist by the time that
    // runs.
    Build();
    PopupBase::Init();
}

void SelectLevelV2::Build() {
    platform::Transform* w = window.get();
    // `allLevels` doubles as the mark of a finished build: it is set in the last line, so a second
    // call returns here and does not create the widgets twice.
    if (!w || allLevels) return;
    GameObject* panel = menukit::Box("Panel", w, {0, 0}, {1200, 660}, menukit::kPanel)->gameObject();
    platform::Transform* p = panel->transform();
    menukit::TermLabel("Title", p, {0, 290}, {800, 60}, "Select a level", 38, menukit::kTitle);
    btnClose.Set(menukit::Button("CloseButton", p, {520, 290}, {120, 54}, "Close", menukit::kQuiet, this, nullptr));
    // The click handler holds a Ref and checks it, so a click after the popup is gone does
    // nothing.
    Ref<SelectLevelV2> ref(this);
    menukit::Button("MainMenuButton", p, {-500, 290}, {170, 54}, "Main Menu", menukit::kQuiet, this, [ref] {
        if (SelectLevelV2* s = ref.get()) s->MainMenuButton();
    });

    // The list: a masked viewport, its content, and the row template (hidden by the list).
    GameObject* view = menukit::Box("AllLevels", p, {0, -30}, {1160, 570}, menukit::kBackground)->gameObject();
    view->AddComponent<platform::Mask>();
    GameObject* content = menukit::Group("Content", view->transform(), {0, 0}, {1160, 0});
    GameObject* row = menukit::Group("Row", content->transform(), {0, 0}, {1160, kRowHeight});
    row->AddComponent<LevelItem>();
    for (int j = 0; j < LEVEL_IN_ITEM; ++j) {
        // Centres the columns around 0: column 0 lies at (0 - 6.5) × 80 = -520 and column 13 at
        // +520. Buttons 0 to 13 form the upper line and 14 to 27 the lower one.
        const float x = (static_cast<float>(j % kColumns) - (kColumns - 1) / 2.0f) * (kButtonWidth + 4.0f);
        const float y = j < kColumns ? 36.0f : -36.0f;
        platform::Button* b = menukit::Button("BtnLevel", row->transform(), {x, y}, {kButtonWidth, kButtonHeight}, "",
                                                 menukit::kButton, this, nullptr);
        auto* item = b->gameObject()->AddComponent<BtnLevelItem>();
        item->btnLevel.Set(b);
        // The caption child carries the number; the time sits under it.
        platform::Text* number = b->transform()->children().back()->gameObject()->GetComponent<platform::Text>();
        number->transform()->GetComponent<platform::RectTransform>()->anchoredPosition = {0, 10};
        number->fontSize = 22;
        item->txtLevel.Set(number);
        item->txtTime.Set(menukit::Label("TxtTime", b->transform(), {0, -18}, {kButtonWidth, 24}, "--:--", 14));
        GameObject* lock = menukit::Box("Lock", b->transform(), {0, 0}, {kButtonWidth, kButtonHeight},
                                           platform::Color(0, 0, 0, 0.6f))->gameObject();
        // The lock covers the whole button but lets clicks pass through it. Locked levels are
        // turned away in BtnLevel_Click instead.
        lock->GetComponent<platform::Image>()->raycastTarget = false;
        item->lockObj.Set(lock);
    }
    auto* scroll = view->AddComponent<platform::ScrollRect>();
    scroll->content.Set(content->GetComponent<platform::RectTransform>());
    scroll->horizontal = false;
    auto* list = view->AddComponent<platform::RecyclingListView>();
    list->itemTemplate.Set(row->GetComponent<platform::RectTransform>());
    auto* levels = view->AddComponent<LevelScrollView>();
    levels->heightCell = kRowHeight;
    levels->scroller.Set(list);
    // The same row serves as the list's template and as prefItem, so a change to its layout
    // reaches all rows.
    levels->prefItem.Set(row->GetComponent<platform::RectTransform>());
    list->itemHeight = kRowHeight;
    allLevels.Set(levels);
}

void SelectLevelV2::SetData(int slot, int curLv, int maxLv) {
    _slot = slot;
    _unlockedLv = curLv;
    // Has to be set before ShowAll, because LevelItem::Init reads it to decide which buttons of a
    // row appear.
    TOTAL_LEVEL = maxLv;
    listLevels.clear();
    // Rounds up so that a partly filled last row is kept: 2600 / 28 = 92.86 gives 93 rows, and the
    // last one holds levels 2577 to 2600. The casts to float matter, since integer division would
    // drop that row.
    const int rows = static_cast<int>(std::ceil(static_cast<float>(maxLv) / static_cast<float>(LEVEL_IN_ITEM)));
    for (int r = 0; r < rows; ++r) listLevels.push_back(r);
    ShowAll(false);
    Show();
}

void SelectLevelV2::ShowAll(bool isKeepPosition) {
    if (LevelScrollView* view = allLevels.get())
        view->Show(&listLevels, isKeepPosition, std::max(0, (_unlockedLv - 1) / LEVEL_IN_ITEM));
}

// A negative result means there is no best time; BtnLevelItem::SetData shows dashes for it.
int SelectLevelV2::GetPlaytime(int level) const { return LevelConfig::GetPlayTime(_slot, level); }

void SelectLevelV2::Play(int level) {
    // The slot is selected before Load, and the level name is set before the scene change, so both
    // are in place when the battle starts. Whether the level is unlocked is not tested here;
    // BtnLevel_Click does that.
    CampaignData::SetSaveSlot(_slot);
    CampaignData::Load();
    Game::levelToLoad = "Level" + std::to_string(level);
    platform::Log::Info(kLog, "replay of level %d in slot %d", level, _slot);
    FrontEnd::LoadLevel(SCENE_NAME::Game, true);
    Close();
}

void SelectLevelV2::MainMenuButton() { FrontEnd::LoadLevel(SCENE_NAME::MainMenu, true); }

void SelectLevelV2::VisitFields(platform::FieldVisitor& v) {
    PopupBase::VisitFields(v);
    v.Visit("allLevels", allLevels);
}

void SelectLevelV2::VisitState(platform::FieldVisitor& v) {
    PopupBase::VisitState(v);
    v.Visit("_slot", _slot);
    v.Visit("_unlockedLv", _unlockedLv);
    v.Visit("TOTAL_LEVEL", TOTAL_LEVEL);
}

// ---------------------------------------------------------------- LevelScrollView

void LevelScrollView::Awake() { Bind(); }

void LevelScrollView::Bind() {
    platform::RecyclingListView* list = scroller.get();
    // Bind runs from Awake and again from each Show. If the list is not linked yet at Awake, this
    // returns and the next Show binds it.
    if (!list) return;
    list->itemHeight = heightCell;
    // The callback captures nothing and reads the static `data`, so it does not depend on this
    // component staying alive. An index outside the rows is ignored, which leaves that row as it
    // was.
    list->onBindItem = [](GameObject* row, int index) {
        if (index < 0 || index >= static_cast<int>(data.size())) return;
        if (auto* item = row->GetComponent<LevelItem>()) item->Init(data[static_cast<std::size_t>(index)]);
        row->SetActive(true);
    };
}

void LevelScrollView::Show(const std::vector<int>* rows, bool isKeepPosition, int curIndex) {
    // A null pointer keeps the rows of the previous call. The list is copied, so the caller's
    // vector may change afterwards.
    if (rows) data = *rows;
    Bind();
    platform::RecyclingListView* list = scroller.get();
    if (!list) return;
    auto* scroll = GetComponent<platform::ScrollRect>();
    if (isKeepPosition && scroll) {
        // Read before the item count is set, since a new count may change the content's height and
        // with it the normalised position.
        _lastRowPosition = scroll->verticalNormalizedPosition();
        list->SetItemCount(static_cast<int>(data.size()));
        list->Refresh();
        scroll->SetVerticalNormalizedPosition(_lastRowPosition + 0.1f);
    } else {
        list->SetItemCount(static_cast<int>(data.size()));
        list->Refresh();
    }
    StartCoroutine(ScrollAfter(curIndex));
}

platform::Routine LevelScrollView::ScrollAfter(int row) {
    // The wait comes before the scroll; the scroller is looked up again afterwards because the
    // list may have gone in the meantime.
    co_await platform::WaitForSeconds(0.3f);
    if (platform::RecyclingListView* list = scroller.get()) list->ScrollTo(row);
}

void LevelScrollView::VisitFields(platform::FieldVisitor& v) {
    v.Visit("heightCell", heightCell);
    v.Visit("scroller", scroller);
    v.Visit("prefItem", prefItem);
    v.Visit("_lastRowPosition", _lastRowPosition);
}

// ---------------------------------------------------------------- the rows

void LevelItem::Init(int index) {
    // The buttons are collected once per row and reused when the row is bound to another index.
    // Inactive ones are included, since this method hides buttons itself and they must stay
    // reachable for later rows.
    if (btnLevels.empty())
        for (BtnLevelItem* b : gameObject()->GetComponentsInChildren<BtnLevelItem>(true)) btnLevels.emplace_back(b);
    for (std::size_t j = 0; j < btnLevels.size(); ++j) {
        BtnLevelItem* button = btnLevels[j].get();
        if (!button) continue;
        // Levels count from 1: row 2 and button 5 give 2 × 28 + 5 + 1 = 62. The order of btnLevels
        // therefore decides which button gets which number.
        const int level = index * SelectLevelV2::LEVEL_IN_ITEM + static_cast<int>(j) + 1;
        // Up to and including the last level.
        button->gameObject()->SetActive(level <= SelectLevelV2::TOTAL_LEVEL);
        button->SetData(level);
    }
}

void LevelItem::OnClickItem() { platform::Log::Info(kLog, "OnClickItem"); }

// Connects the click once. The handler reads `level` at the time of the click, so a button in a
// recycled row plays the level it shows now.
void BtnLevelItem::Awake() {
    if (platform::Button* b = btnLevel.get()) b->onClick.Connect(this, [ref = Ref<BtnLevelItem>(this)] {
            if (BtnLevelItem* item = ref.get()) item->BtnLevel_Click();
        });
}

void BtnLevelItem::SetData(int value) {
    level = value;
    gameObject()->name = "BtnLevel" + std::to_string(value);
    SelectLevelV2* popup = SelectLevelV2::instance();
    // Without a popup the level counts as locked and its time as missing.
    _isUnlocked = popup && popup->IsUnlock(level);
    if (platform::Text* t = txtLevel.get()) t->text = std::to_string(level);
    const int best = popup ? popup->GetPlaytime(level) : -1;
    // Zero is still formatted as a time; only a negative value means that there is none.
    if (platform::Text* t = txtTime.get()) t->text = best < 0 ? "--:--" : Game::FormatTime(best);
    menukit::SetShown(lockObj.TargetObject(), !_isUnlocked);
}

void BtnLevelItem::BtnLevel_Click() {
    // This is the test that keeps locked levels from being played, since the lock image does not
    // catch clicks and Play does not ask.
    if (!_isUnlocked) return;
    if (SelectLevelV2* popup = SelectLevelV2::instance()) popup->Play(level);
}

void BtnLevelItem::VisitFields(platform::FieldVisitor& v) {
    v.Visit("btnLevel", btnLevel);
    v.Visit("txtLevel", txtLevel);
    v.Visit("txtTime", txtTime);
    v.Visit("lockObj", lockObj);
    v.Visit("level", level);
    v.Visit("_isUnlocked", _isUnlocked);
}

void RegisterSelectLevelComponents(platform::ComponentRegistry& registry) {
    // Each name equals what the class returns from TypeName, and the two have to stay the same.
    registry.Register<SelectLevelV2>("SelectLevelV2");
    registry.Register<LevelScrollView>("LevelScrollView");
    registry.Register<LevelItem>("LevelItem");
    registry.Register<BtnLevelItem>("BtnLevelItem");
}
