/*
 * Runs the survival tile on the play menu, from learning the player's level to opening the battle.
 * Start, a retry or a completed login leads to LoadConfig, which loads the record if the counter
 * is still 0; LoadConfigDone then sets the flag that lets Update start the title-data fetch. The
 * answer decides whether the batch holds the level, and LoadUI shows that verdict. The verdict,
 * the batch text and the entry index are static in SurvivalConFig, so they outlast a menu object
 * and BtnSurvival_Click can read the verdict without one.
 */
#include "frontend/waves/SurvivalMenu.h"

#include "battle/Game.h"
#include "battle/SceneNames.h"
#include "core/CheckTimeUI.h"
#include "core/TimeData.h"
#include "economy/SupportFunc.h"
#include "frontend/LoadingScreen.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/waves/ProgressRecord.h"
#include "platform/backend/Backend.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/ui/UI.h"
#include "services/BackendGM.h"
#include "services/RemoteData.h"
#include "services/ShadowTowerConfig.h"

using platform::GameObject;
using platform::Ref;

namespace {

constexpr const char* kLog = "survival";

void Show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* go = o.get()) go->SetActive(shown);
}

bool LoggedIn() {
    BackendGM* backend = BackendGM::instance();
    return backend && backend->IsLogin();
}

// Date() drops the time of day before the day is added: 15:40 on the 3rd gives 00:00 on the 4th,
// not 15:40.
double NextLocalMidnight() { return TimeData::DTimeToUTime(platform::DateTime::Now().Date().AddDays(1)); }

}  // namespace

// ---------------------------------------------------------------- SurvivalMenuUI

void SurvivalMenuUI::VisitState(platform::FieldVisitor& v) { v.Visit("isUnlockSurvival", isUnlockSurvival); }

// The tile starts as loading, with lock and retry hidden, until LoadUI or ShowRetry settles it.
// This needs the object references to be set already, which is why the builder activates the
// holder last.
void SurvivalMenuUI::Awake() {
    ShowLoading(true);
    Show(lockTimeObj, false);
    Show(retryObj, false);
    isUnlockSurvival = SupportFunc::IsShowSurvivalMode();
}

// isComplete means that the level is playable. The countdown lock shows only when the mode is
// unlocked and the level is not playable; a locked mode hides it.
void SurvivalMenuUI::LoadUI(bool isComplete) {
    isUnlockSurvival = SupportFunc::IsShowSurvivalMode();
    // AddSurvivalTile leaves btnSurvival unset, since the entry's button belongs to the play menu,
    // so a missing button is a normal case here.
    if (platform::Button* b = btnSurvival.get()) b->interactable = isComplete;
    ShowLoading(false);
    Show(retryObj, false);
    if (isUnlockSurvival) {
        Show(lockTimeObj, !isComplete);
        if (CheckTimeUI* clock = timeUI.get()) clock->LoadTime(NextLocalMidnight());
    } else {
        Show(lockTimeObj, false);
    }
    SetData();
}

void SurvivalMenuUI::SetData() {
    if (platform::Text* t = txtFloor.get()) t->text = "Level " + SurvivalConFig::GetShowSurvival();
}

void SurvivalMenuUI::ShowLoading(bool isShow) { Show(loadingObj, isShow); }

void SurvivalMenuUI::ShowRetry(bool isShow) {
    Show(retryObj, isShow);
    // The loading text and the retry button sit at the same spot, so showing the retry hides the
    // text. Hiding the retry does not bring the text back; LoadConfig does that itself.
    if (isShow) ShowLoading(false);
}

void SurvivalMenuUI::BtnSurvival_Click() {
    // A fetch clears this flag and only a batch that holds the level sets it again, so a tap in
    // between is just logged.
    if (!SurvivalConFig::isComplete) {
        platform::Log::Info(kLog, "survival level %s is not playable now", SurvivalConFig::GetShowSurvival().c_str());
        return;
    }
    Game::levelToLoad = "Battle/Survival";
    FrontEnd::LoadLevel(SCENE_NAME::Survival, true, 0.25f);
}

// ---------------------------------------------------------------- SurvivalMenu

void SurvivalMenu::VisitState(platform::FieldVisitor& v) {
    v.Visit("_isComplete", _isComplete);
    v.Visit("_isLoaded", _isLoaded);
    v.Visit("_isLoadConfig", _isLoadConfig);
    v.Visit("survival", SurvivalConFig::survival);
}

void SurvivalMenu::Start() {
    // With the mode locked no record is loaded: _isLoadConfig stays false, so Update does not
    // fetch a batch either.
    if (SupportFunc::IsShowSurvivalMode()) {
        LoadConfig();
    } else if (SurvivalMenuUI* tile = ui.get()) {
        tile->LoadUI(false);
    }
}

// A counter above 0 is used at once, 0 with a login loads the record, and 0 without a login waits
// for Update to see one. Both flags are cleared first, so a retry starts afresh and Update cannot
// fetch on an earlier result.
void SurvivalMenu::LoadConfig() {
    _isLoadConfig = false;
    _waitingForLogin = false;
    if (SurvivalMenuUI* tile = ui.get()) {
        tile->ShowRetry(false);
        tile->ShowLoading(true);
    }
    if (LoggedIn() && SurvivalConFig::survival == 0) {
        Ref<SurvivalMenu> self(this);
        ProgressRecord::Load([self](bool ok) {
            // The answer may come after the menu is destroyed or hidden; it is dropped in both
            // cases.
            if (SurvivalMenu* menu = self.get(); menu && menu->gameObject()->activeInHierarchy()) menu->LoadConfigDone(ok);
        });
    } else if (SurvivalConFig::survival > 0) {
        LoadConfigDone(true);
    } else {
        // Not logged in yet: the record load starts once the login completes.
        _waitingForLogin = true;
    }
}

// Storing the result comes before the tile check because Update depends on it, tile or not. After
// a failure it stays false, so no batch is fetched for an unknown level and the retry button is
// the way on.
void SurvivalMenu::LoadConfigDone(bool isCompleted) {
    _isLoadConfig = isCompleted;
    SurvivalMenuUI* tile = ui.get();
    if (!tile) return;
    tile->SetData();
    tile->ShowLoading(false);
    if (!isCompleted) {
        platform::Log::Error(kLog, "the record did not load: survival waits for a retry");
        tile->ShowRetry(true);
    }
}

void SurvivalMenu::RetryLoadConfig() { LoadConfig(); }

void SurvivalMenu::Update() {
    // LoadConfig clears _waitingForLogin, so a login is acted on once. If the counter is known by
    // then, the fetch below starts in the same step.
    if (_waitingForLogin && LoggedIn()) LoadConfig();
    if (!_isLoaded && _isLoadConfig) {
        _isLoaded = true;
        ClientGetTitleData();
    }
}

// Puts the batch index in place of the three characters "{0}": index 2 gives "Survival_2".
std::string SurvivalMenu::GetKeyFloor(int survival) {
    std::string key = cfSurvival;
    key.replace(key.find("{0}"), 3, std::to_string(SurvivalConFig::GetIndexSurvival(survival)));
    return key;
}

void SurvivalMenu::ParseData(std::string_view text) { datas = FloorBatch::Parse(text, false); }

void SurvivalMenu::ClientGetTitleData() {
    SurvivalMenuUI* tile = ui.get();
    if (tile) tile->ShowLoading(true);
    // The position of the level inside its batch; GetKeyFloor picks the batch itself.
    const int cur = SurvivalConFig::GetCurSurvival(SurvivalConFig::survival);
    if (!SupportFunc::IsShowSurvivalMode()) {
        if (tile) tile->LoadUI(false);
        return;
    }
    // A matching index is not enough: tempSurvival is set before the answer arrives and keeps its
    // value after a failure. Only a non-empty text shows that a batch was received, so a failed
    // fetch is tried again on the next visit.
    if (cur == SurvivalConFig::tempSurvival && !SurvivalConFig::survivalDatas.empty()) {
        if (tile) {
            tile->LoadUI(SurvivalConFig::isComplete);
            tile->SetData();
        }
        return;
    }
    SurvivalConFig::tempSurvival = cur;
    const std::string key = GetKeyFloor(SurvivalConFig::survival);
    SurvivalConFig::survivalDatas.clear();
    _isComplete = false;
    SurvivalConFig::isComplete = false;
    Ref<SurvivalMenu> self(this);
    platform::Backend::Current().GetTitleData(
        {key},
        [self, key, cur](const platform::BackendData& data) {
            // The shared results are stored even when the menu is gone, so a later visit can use
            // them; only the members and the tile need a live menu.
            SurvivalMenu* menu = self.get();
            bool complete = false;
            auto it = data.find(key);
            if (it != data.end()) {
                SurvivalConFig::survivalDatas = it->second;
                std::vector<LevelDataST> parsed = FloorBatch::Parse(it->second, false);
                // The index counts from 0: with 12 entries, index 11 is playable and index 12
                // shows the lock.
                complete = cur < static_cast<int>(parsed.size());
                if (menu) menu->datas = std::move(parsed);
            } else {
                platform::Log::Error(kLog, "indexFloor: %d (no %s in the title data)", cur, key.c_str());
            }
            SurvivalConFig::isComplete = complete;
            if (!menu) return;
            menu->_isComplete = complete;
            if (SurvivalMenuUI* t = menu->ui.get()) t->LoadUI(complete);
        },
        [self](const platform::BackendError& error) {
            SurvivalConFig::isComplete = false;
            if (SurvivalMenu* menu = self.get())
                if (SurvivalMenuUI* t = menu->ui.get()) t->LoadUI(false);
            platform::Log::Error(kLog, "Got error getting titleData:");
            platform::Log::Info(kLog, "%s", error.report.c_str());
        });
    if (tile) tile->SetData();
}

// ---------------------------------------------------------------- builder

void AddSurvivalTile(platform::Transform& entry) {
    platform::Transform* e = &entry;
    platform::Text* level = menukit::Label("txtFloor", e, {0, 62}, {300, 34}, "", 24, menukit::kTitle);
    platform::Text* loading = menukit::TermLabel("Loading", e, {0, -62}, {300, 30}, "Loading...", 20, menukit::kWhite);
    GameObject* lock = menukit::Panel("LockTime", e, {0, 0}, {300, 90}, {0.2f, 0.2f, 0.22f, 0.85f});
    lock->GetComponent<platform::Image>()->raycastTarget = false;
    menukit::TermLabel("LockText", lock->transform(), {0, 20}, {300, 30}, "Next level opens in", 18, menukit::kWhite);
    platform::Text* clockText = menukit::Label("Countdown", lock->transform(), {0, -15}, {300, 34}, "", 22);
    // The labels over the entry let taps through to its button.
    for (platform::Text* t : {level, loading, clockText}) t->raycastTarget = false;
    for (platform::Text* t : lock->GetComponentsInChildren<platform::Text>()) t->raycastTarget = false;
    GameObject* clockObject = GameObject::Create("TimeUI");
    clockObject->transform()->SetParent(lock->transform(), false);
    auto* clock = clockObject->AddComponent<CheckTimeUI>();
    clock->lbCountDown.Set(clockText);
    GameObject* retry = GameObject::Create("Retry");
    retry->transform()->SetParent(e, false);

    GameObject* holder = GameObject::Create("SurvivalMenu");
    holder->transform()->SetParent(e, false);
    // Kept inactive until the references below are set, so that Awake finds the objects it has to
    // show and hide.
    holder->SetActive(false);
    auto* menu = holder->AddComponent<SurvivalMenu>();
    menukit::Bind(menukit::TermButton("RetryLoadConfig", retry->transform(), {0, -62}, {200, 40}, "Retry"), menu,
                  &SurvivalMenu::RetryLoadConfig);
    auto* ui = holder->AddComponent<SurvivalMenuUI>();
    ui->txtFloor = Ref<platform::Text>(level);
    ui->timeUI = Ref<CheckTimeUI>(clock);
    ui->lockTimeObj = Ref<GameObject>(lock);
    ui->loadingObj = Ref<GameObject>(loading->gameObject());
    ui->retryObj = Ref<GameObject>(retry);
    menu->ui = Ref<SurvivalMenuUI>(ui);
    holder->SetActive(true);
}

void RegisterSurvivalMenuComponents(platform::ComponentRegistry& registry) {
    registry.Register<SurvivalMenu>("SurvivalMenu");
    registry.Register<SurvivalMenuUI>("SurvivalMenuUI");
}
