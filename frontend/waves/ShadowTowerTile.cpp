/*
 * Runs the shadow tower tile from login to play button, and the menu tile that leads to it.
 * ShadowTowerGM loads the progress record first, then the title data for the floor that record
 * gives, and moves ShadowTowerUI between its loading, retry, playable and locked looks. The order
 * matters because the floor counter picks the title-data key. The fetched waves and the completion
 * flag are kept in ShadowTowerConfig, outside the scene, so a later visit to the same floor can
 * skip the fetch.
 */
#include "frontend/waves/ShadowTowerTile.h"

#include "battle/Game.h"
#include "battle/SceneNames.h"
#include "core/CheckTimeUI.h"
#include "core/TimeData.h"
#include "economy/SupportFunc.h"
#include "frontend/LoadingScreen.h"
#include "frontend/UISupport.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/waves/ProgressRecord.h"
#include "frontend/waves/TimedWaveLevels.h"
#include "platform/backend/Backend.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/ui/UI.h"
#include "services/BackendGM.h"
#include "services/RemoteData.h"
#include "services/ShadowTowerConfig.h"
#include "services/UpgradeConfig.h"

using platform::GameObject;
using platform::Ref;

namespace {

constexpr const char* kLog = "tower";

// Accepts an empty reference, so a tile may leave out optional parts, as AddBattleMenuTile does.
void Show(const Ref<GameObject>& o, bool shown) {
    if (GameObject* go = o.get()) go->SetActive(shown);
}

// Drops the time of day before adding a day: 3 May 18:40 gives 4 May 00:00.
double NextLocalMidnight() { return TimeData::DTimeToUTime(platform::DateTime::Now().Date().AddDays(1)); }

}  // namespace

// ---------------------------------------------------------------- ShadowTowerUI

void ShadowTowerUI::Awake() {
    // The button reference must be set before Awake runs, or the click is never bound;
    // AddShadowTowerTile keeps the object inactive for this reason.
    if (platform::Button* b = btnShadowTower.get()) menukit::Bind(b, this, &ShadowTowerUI::BtnShadowTower_Click);
    Show(loadingObj, true);
    Show(playObj, false);
    Show(lockObj, false);
    Show(retryObj, false);
}

// Ends the loading look and chooses between play and lock. This is the one place that can make the
// button interactable again after ShowRetry has disabled it.
void ShadowTowerUI::LoadUI(bool isComplete) {
    if (platform::Button* b = btnShadowTower.get()) b->interactable = !isComplete;
    platform::Log::Error(kLog, "isComplete: %s", isComplete ? "True" : "False");
    Show(loadingObj, false);
    Show(retryObj, false);
    Show(playObj, !isComplete);
    Show(lockObj, isComplete);
    // Set in both cases, though in the built tile the countdown sits inside the lock panel and so
    // shows only when the floor is complete.
    if (CheckTimeUI* clock = timeUI.get()) clock->LoadTime(NextLocalMidnight());
}

void ShadowTowerUI::SetData() {
    if (platform::Text* t = txtFloor.get()) t->text = "Floor " + ShadowTowerConfig::GetShowFloor();
}

// Swaps the retry panel with the loading label. The button is disabled either way, since the floor
// to play is not settled in either state.
void ShadowTowerUI::ShowRetry(bool shown) {
    Show(retryObj, shown);
    Show(loadingObj, !shown);
    if (platform::Button* b = btnShadowTower.get()) b->interactable = false;
}

void ShadowTowerUI::BtnShadowTower_Click() {
    ShadowTowerGM* gm = ShadowTowerGM::instance();
    // A loaded record alone is not enough: ClientGetTitleData holds _isComplete at true while its
    // request runs, so a click before the waves arrive ends here.
    if (!gm || gm->_isComplete || gm->recordState != ShadowTowerGM::RecordState::LOADED) return;
    if (platform::Button* b = btnShadowTower.get(); b && !b->interactable) return;
    Game::levelToLoad = "Battle/ShadowTower";
    FrontEnd::LoadLevel(SCENE_NAME::ShadowTower, true, 0.25f);
}

// ---------------------------------------------------------------- ShadowTowerGM

void ShadowTowerGM::VisitState(platform::FieldVisitor& v) {
    v.Visit("_isLoaded", _isLoaded);
    v.Visit("_isComplete", _isComplete);
    v.Visit("recordState", recordState);
    // The visitor gets a local copy of the count, so writing to it cannot resize datas.
    int entries = static_cast<int>(datas.size());
    v.Visit("entries", entries);
    v.Visit("floor", ShadowTowerConfig::floor);
}

void ShadowTowerGM::Start() {
    // In PvP mode the record is not requested here, which leaves the tile in the loading look set
    // by Awake.
    if (!UpgradeConfig::IsPvPMode) LoadRecord();
}

// Starts or restarts the record load; Start, the retry button and the login check in Update all
// come through here. It resets the tile to loading first, so an earlier failure is no longer
// shown.
void ShadowTowerGM::LoadRecord() {
    recordState = RecordState::LOADING;
    if (ShadowTowerUI* tile = ui.get()) {
        tile->ShowRetry(false);
        tile->SetData();
    }
    BackendGM* backend = BackendGM::instance();
    // Checked before calling ProgressRecord::Load, which would report a missing login as a failure
    // and bring up the retry panel.
    _waitingForLogin = !backend || !backend->IsLogin();
    // Without a login the tile keeps loading; the record load starts once the login completes.
    if (_waitingForLogin) return;
    // The answer may come after the scene is gone, so the callback holds a Ref and tests it
    // instead of using this directly.
    Ref<ShadowTowerGM> self(this);
    ProgressRecord::Load([self](bool ok) {
        ShadowTowerGM* gm = self.get();
        if (!gm) return;
        gm->recordState = ok ? RecordState::LOADED : RecordState::FAILED;
        if (!ok) {
            // The floor counter is unknown: playing now would play the wrong floor's waves.
            platform::Log::Error(kLog, "the record did not load: the floor waits for a retry");
            if (ShadowTowerUI* tile = gm->ui.get()) tile->ShowRetry(true);
        }
    });
}

void ShadowTowerGM::RetryLoadRecord() {
    // Acts only after a failure, so repeated presses cannot start a second load while one is
    // running.
    if (recordState == RecordState::FAILED) LoadRecord();
}

// Polls for two events: the login that LoadRecord is waiting for, and the loaded record that
// allows the title data to be requested.
void ShadowTowerGM::Update() {
    if (_waitingForLogin)
        if (BackendGM* backend = BackendGM::instance(); backend && backend->IsLogin()) LoadRecord();
    if (!_isLoaded && !UpgradeConfig::IsPvPMode && recordState == RecordState::LOADED) {
        // Set before the call so that the fetch starts once per component, not on every frame
        // while the answer is pending.
        _isLoaded = true;
        ClientGetTitleData();
    }
}

// Puts the floor's index into the key pattern: an index of 3 turns "{0}" into "3". The pattern
// must contain "{0}", because std::string::replace throws when find returns npos.
std::string ShadowTowerGM::GetKeyFloor(int floor) {
    std::string key = cfShadowTower;
    key.replace(key.find("{0}"), 3, std::to_string(ShadowTowerConfig::GetIndexFloor(floor)));
    return key;
}

// Replaces the parsed waves only; the completion flags and the shared text stay as they are.
void ShadowTowerGM::ParseData(std::string_view text) { datas = FloorBatch::Parse(text, false); }

// Decides whether the current floor can be played. It reuses the shared waves when they belong to
// this floor and otherwise requests them, with the tile updated from the callback.
void ShadowTowerGM::ClientGetTitleData() {
    const int cur = ShadowTowerConfig::GetCurFloor(ShadowTowerConfig::floor);
    ShadowTowerUI* tile = ui.get();
    // Both tests are needed: tempFloor is set before the answer arrives, so a matching floor with
    // empty floorDatas means that the fetch failed, found no entry or is still running.
    if (cur == ShadowTowerConfig::tempFloor && !ShadowTowerConfig::floorDatas.empty()) {
        if (tile) {
            tile->LoadUI(ShadowTowerConfig::isComplete);
            tile->SetData();
        }
        return;
    }
    ShadowTowerConfig::tempFloor = cur;
    const std::string key = GetKeyFloor(ShadowTowerConfig::floor);
    // Emptied before the request, so a failure leaves no old floor's waves under the new tempFloor
    // and the next visit asks again.
    ShadowTowerConfig::floorDatas.clear();
    // Assumes complete until the answer proves otherwise, which blocks clicks in the meantime.
    _isComplete = true;
    Ref<ShadowTowerGM> self(this);
    platform::Backend::Current().GetTitleData(
        {key},
        [self, key, cur](const platform::BackendData& data) {
            auto it = data.find(key);
            ShadowTowerGM* gm = self.get();
            // A missing key keeps this value, so a floor without data is shown locked.
            bool complete = true;
            if (it != data.end()) {
                ShadowTowerConfig::floorDatas = it->second;
                std::vector<LevelDataST> parsed = FloorBatch::Parse(it->second, false);
                // cur counts from zero here: with 5 parsed entries, 4 is still playable and 5 is
                // complete. An empty list is complete from 0 on.
                complete = cur >= static_cast<int>(parsed.size());
                if (gm) gm->datas = std::move(parsed);
            }
            // The shared state is written before the component is tested, so the answer still
            // serves the next visit if this scene has closed.
            ShadowTowerConfig::isComplete = complete;
            if (!gm) return;
            gm->_isComplete = complete;
            if (ShadowTowerUI* t = gm->ui.get()) t->LoadUI(complete);
        },
        [self](const platform::BackendError& error) {
            // An error locks the tile as a completed floor does; the retry panel covers the record
            // load only.
            ShadowTowerConfig::isComplete = true;
            if (ShadowTowerGM* gm = self.get())
                if (ShadowTowerUI* t = gm->ui.get()) t->LoadUI(true);
            platform::Log::Error(kLog, "Got error getting titleData:");
            platform::Log::Info(kLog, "%s", error.report.c_str());
        });
    if (tile) tile->SetData();
}

// ---------------------------------------------------------------- BattleMenuUI

void BattleMenuUI::Start() {
    const bool unlocked = SupportFunc::IsShowPvpMode();
    Show(unLockObj, unlocked);
    // With a lock board wired and isHide off, a locked mode shows the level progress, such as
    // "Level 3/10". Otherwise the button's parent is switched off, which hides the whole tile.
    if (!isHide && lockObj.get() && txtLockLevel.get()) {
        Show(lockObj, !unlocked);
        txtLockLevel->text = "Level " + std::to_string(SupportFunc::GetMaxLevelCampain()) + "/" +
                             std::to_string(RemoteData::passLevelUnlockPvP);
    } else if (platform::Button* b = btnStartGame.get()) {
        if (platform::Transform* parent = b->transform()->parent()) parent->gameObject()->SetActive(unlocked);
    }
    Show(effObj, unlocked);
    if (platform::Button* b = btnStartGame.get()) {
        b->interactable = unlocked;
        menukit::Bind(b, this, &BattleMenuUI::StartNewGame);
    }
}

void BattleMenuUI::StartNewGame() {
    BackendGM* backend = BackendGM::instance();
    if (backend && backend->IsLogin()) {
        // Must be cleared before the scene loads, because ShadowTowerGM::Start skips the record
        // while PvP mode is on.
        UpgradeConfig::IsPvPMode = false;
        FrontEnd::LoadLevel(ShadowTowerMenuScene(), true, 0.25f);
    } else if (UISupport* support = UISupport::instance()) {
        support->LoginV2();
    }
}

// ---------------------------------------------------------------- builders

void AddShadowTowerTile(platform::Transform& canvas) {
    GameObject* tileObject = menukit::Panel("ShadowTowerTile", &canvas, {0, 40}, {420, 300});
    platform::Transform* t = tileObject->transform();
    menukit::TermLabel("Title", t, {0, 110}, {400, 50}, "Shadow tower", 34);
    platform::Text* floorText = menukit::Label("txtFloor", t, {0, 55}, {400, 50}, "", 30, menukit::kTitle);

    GameObject* play = platform::GameObject::Create("Play");
    play->transform()->SetParent(t, false);
    platform::Button* button = menukit::TermButton("BtnShadowTower_Click", play->transform(), {0, -40}, {260, 80}, "Play");

    GameObject* lock = menukit::Panel("Lock", t, {0, -40}, {380, 110}, menukit::kLocked);
    menukit::TermLabel("LockText", lock->transform(), {0, 25}, {360, 40}, "Next floor opens in", 22, menukit::kWhite);
    platform::Text* clockText = menukit::Label("Countdown", lock->transform(), {0, -20}, {360, 40}, "", 26);
    GameObject* clockObject = platform::GameObject::Create("TimeUI");
    clockObject->transform()->SetParent(lock->transform(), false);
    auto* clock = clockObject->AddComponent<CheckTimeUI>();
    clock->lbCountDown.Set(clockText);

    platform::Text* loading = menukit::TermLabel("Loading", t, {0, -40}, {380, 50}, "Loading...", 26, menukit::kWhite);

    GameObject* retry = menukit::Panel("Retry", t, {0, -40}, {400, 120}, menukit::kPanel);
    menukit::TermLabel("RetryText", retry->transform(), {0, 30}, {380, 40}, "Could not load your progress", 22,
                       menukit::kWhite);

    GameObject* gmObject = platform::GameObject::Create("ShadowTowerGM");
    gmObject->transform()->SetParent(t, false);
    // Kept inactive until gm->ui is set, so that Start finds its tile.
    gmObject->SetActive(false);
    auto* gm = gmObject->AddComponent<ShadowTowerGM>();
    platform::Button* retryButton = menukit::TermButton("RetryLoadRecord", retry->transform(), {0, -25}, {220, 60}, "Retry");
    menukit::Bind(retryButton, gm, &ShadowTowerGM::RetryLoadRecord);

    // Switched off while ShadowTowerUI is added, so its Awake runs with the references below in
    // place.
    tileObject->SetActive(false);
    auto* ui = tileObject->AddComponent<ShadowTowerUI>();
    ui->txtFloor = Ref<platform::Text>(floorText);
    ui->btnShadowTower = Ref<platform::Button>(button);
    ui->timeUI = Ref<CheckTimeUI>(clock);
    ui->playObj = Ref<GameObject>(play);
    ui->lockObj = Ref<GameObject>(lock);
    ui->loadingObj = Ref<GameObject>(loading->gameObject());
    ui->retryObj = Ref<GameObject>(retry);
    gm->ui = Ref<ShadowTowerUI>(ui);
    // The tile goes first: its Awake sets the starting look, which would otherwise overwrite what
    // the manager's Start shows.
    tileObject->SetActive(true);
    gmObject->SetActive(true);
}

void AddBattleMenuTile(platform::Transform& canvas, platform::Vector2 position) {
    GameObject* holder = menukit::Panel("BattleMenuTile", &canvas, position, {300, 90});
    platform::Button* button = menukit::TermButton("StartNewGame", holder->transform(), {0, 0}, {300, 90}, "Shadow tower");
    // BattleMenuUI reads its references in Start rather than Awake, so they are filled in after
    // the component is added. No lock board is wired, so a locked mode hides this holder.
    auto* tile = holder->AddComponent<BattleMenuUI>();
    tile->btnStartGame = Ref<platform::Button>(button);
    tile->unLockObj = Ref<GameObject>(button->gameObject());
}

namespace {

class ShadowTowerTileScene : public platform::Component {
public:
    void Back() { FrontEnd::LoadLevel(SCENE_NAME::PlayMenu, true, 0.25f); }
    std::string TypeName() const override { return "ShadowTowerTileScene"; }
};

}  // namespace

void BuildShadowTowerTileScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    // In PvP mode the tile stays loading, as it does in the army editor.
    menukit::Camera();
    platform::Transform* canvas = menukit::MenuCanvas();
    AddShadowTowerTile(*canvas);
    // This component exists to give the Back button an object to bind to.
    auto* scene = GameObject::Create("ShadowTowerTileScene")->AddComponent<ShadowTowerTileScene>();
    menukit::Bind(menukit::TermButton("BackButton", canvas, {-440, -280}, {300, 90}, "Back"), scene,
                  &ShadowTowerTileScene::Back);
}

void RegisterShadowTowerComponents(platform::ComponentRegistry& registry) {
    registry.Register<ShadowTowerGM>("ShadowTowerGM");
    registry.Register<ShadowTowerUI>("ShadowTowerUI");
    registry.Register<BattleMenuUI>("BattleMenuUI");
}
