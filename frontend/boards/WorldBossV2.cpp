/*
 * Shows the world-boss ladder and starts challenges for its places. Once the player is logged in,
 * WorldBossV2 asks the backend for the ladder, parses profiles and places, and hands each place to
 * its WorldBossItem, which then counts the holding time up by itself. A fight click goes from the
 * item back to the popup, which requests both armies and starts the battle from Update when both
 * have arrived. Targets, teams and the player's own place pass to the battle through the static
 * fields of CfBattleData, so they must be written before the level is loaded.
 */
#include "frontend/boards/WorldBossV2.h"

#include "battle/Game.h"
#include "battle/SceneNames.h"
#include "core/StringExtensions.h"
#include "core/TimeData.h"
#include "frontend/LoadingScreen.h"
#include "frontend/UISupport.h"
#include "frontend/boards/BoardKit.h"
#include "frontend/boards/LeaderBoard.h"
#include "frontend/boards/LeaderBoardV2.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/pvp/BattleBackendGM.h"
#include "platform/app/App.h"
#include "platform/backend/Backend.h"
#include "platform/i18n/Localization.h"
#include "platform/json/Fields.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"
#include "services/BackendGM.h"
#include "services/CfBattleData.h"
#include "services/CoreUser.h"
#include "services/ProfileName.h"

using platform::JsonValue;
using platform::Log;

namespace {

constexpr const char* kLog = "worldboss";
// Translated first and filled afterwards with the seconds waited, so a translation has to keep the
// {0}.
constexpr const char* kLoadingTerm = "Loading: {0}";
constexpr const char* kFailedTerm = "The ladder could not be read";

BackendGM* Backend() { return BackendGM::instance(); }

bool LoggedIn() {
    BackendGM* backend = Backend();
    return backend && backend->IsLogin();
}

// Empty when there is no backend, so callers that compare ids must not take an empty id for a
// match.
std::string OwnId() {
    BackendGM* backend = Backend();
    return backend ? backend->playerId : std::string();
}

// The player's own id for the army read: the one the army screen's record gave, else the login's.
std::string OwnArmyId() { return CfBattleData::playerId.empty() ? OwnId() : CfBattleData::playerId; }

// For labels that may still carry a translation term; one that is not set is skipped.
void SetText(const platform::ObjectLink<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.get()) {
        // A label that followed a term of the template shows this text from now on.
        if (auto* term = t->GetComponent<platform::Localize>()) term->term.clear();
        t->text = text;
    }
}

template <typename T>
void BindLink(const platform::ObjectLink<platform::Button>& button, T* target, void (T::*op)()) {
    if (platform::Button* b = button.get()) menukit::Bind(b, target, op);
}

}  // namespace

// ---------------------------------------------------------------- WorldBossItem

void WorldBossItem::Awake() {
    BindLink(btnFight, this, &WorldBossItem::BtnFight_Click);
    BindLink(btnRank, this, &WorldBossItem::BtnRank_Click);
}

// Covers the item until SetData has filled it in and takes the cover away again.
void WorldBossItem::OnEnable() { boardkit::Show(objLoading.get(), true); }

// Fills the item for one place. The buttons, the own-place mark and the scale are first set back
// to their defaults, so nothing from an earlier fill shows through; a place without a holder keeps
// these defaults and can be challenged.
void WorldBossItem::SetData(int index, const WorldBossData& data) {
    if (platform::Button* fight = btnFight.get()) boardkit::Show(fight->gameObject(), true);
    boardkit::Show(btnDisFight.get(), data.HasHolder());
    _indexBoss = index;
    boardkit::Show(objMineRank.get(), false);
    transform()->SetLocalScale({1, 1, 1});
    if (data.HasHolder()) {
        _targetId = data.playerID;
        if (platform::Image* image = icon.get()) {
            image->sprite = LeaderBoard::Icon(data.avatarUrl);
            image->color = menukit::kWhite;
        }
        // The profile's name goes first. The fallback is the name stored with the place, for which
        // ParseBoss puts in the player id when it is blank.
        const std::string& name = data.userData.DisplayName.empty() ? data.displayName : data.userData.DisplayName;
        SetText(txtName, ProfileName::ForDisplay(name));
        // This is the number of seconds the place has been held, not a point in time; ParseBoss
        // has already done the subtraction. _heldAtFill keeps the starting value while _timeStart
        // runs on.
        _timeStart = data.timeStart;
        _heldAtFill = data.timeStart;
        ShowTime();
        // Players cannot challenge themselves: on their own place the fight button gives way to
        // the disabled one, and the item is marked and drawn a tenth larger.
        const bool mine = data.playerID == OwnId();
        if (platform::Button* fight = btnFight.get()) boardkit::Show(fight->gameObject(), !mine);
        boardkit::Show(btnDisFight.get(), mine);
        boardkit::Show(objMineRank.get(), mine);
        if (mine) transform()->SetLocalScale({1.1f, 1.1f, 1});
        CountDown();
    }
    boardkit::Show(objLoading.get(), false);
}

// Starts the count from a full second, so the first step comes one second after the fill.
void WorldBossItem::CountDown() {
    _isCountdown = true;
    _timming = 0.0f;
}

void WorldBossItem::ShowTime() {
    if (platform::Text* t = txtTime.get()) t->text = TimeData::GetTimeStr(_timeStart, true);
}

void WorldBossItem::Update() {
    if (!_isCountdown) return;
    // The part of a frame past the whole second is kept, so the count does not fall behind the
    // clock by a frame each second.
    _timming += platform::Time::deltaTime();
    // At most one second is added per frame. After a frame of 2.5 seconds the count rises by one
    // and 1.5 stays over, which gives the next second in the following frame.
    if (_timming >= 1.0f) {
        _timming -= 1.0f;
        ++_timeStart;
        ShowTime();
    }
}

void WorldBossItem::BtnFight_Click() {
    menukit::PlayClick();
    // The item only reports its place and holder; the popup decides whether a challenge may start.
    if (WorldBossV2* popup = WorldBossV2::instance()) popup->Fight(_indexBoss, _targetId);
}

void WorldBossItem::BtnRank_Click() {
    menukit::PlayClick();
    OpenWorldBossBoard(_indexBoss);
}

void WorldBossItem::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("icon", icon);
    v.Visit("txtName", txtName);
    v.Visit("txtTime", txtTime);
    v.Visit("btnFight", btnFight);
    v.Visit("btnRank", btnRank);
    v.Visit("btnDisFight", btnDisFight);
    v.Visit("objLoading", objLoading);
    v.Visit("objMineRank", objMineRank);
}

void WorldBossItem::VisitState(platform::FieldVisitor& v) {
    v.Visit("_targetId", _targetId);
    v.Visit("_indexBoss", _indexBoss);
    v.Visit("_isCountdown", _isCountdown);
    v.Visit("_timeStart", _timeStart);
    v.Visit("_heldAtFill", _heldAtFill);
}

// ---------------------------------------------------------------- WorldBossV2

void WorldBossV2::Update() {
    // Polled because the login may finish after the popup has opened. The flag is set before the
    // request, or each further frame would send another one while the answer is pending.
    if (!_isLoadData && LoggedIn()) {
        _isLoadData = true;
        LoadData();
    }
    if (_isLoading) {
        _timming += platform::Time::deltaTime();
        if (_timming >= 1.0f) {
            _timming -= 1.0f;
            ++_timeLoading;
            if (platform::Text* t = txtTime.get())
                t->text = StringExtensions::FillPlaceholder(platform::Localization::Translate(kLoadingTerm), std::to_string(_timeLoading));
        }
    }
    // Tested here and not in the army callbacks, so it does not matter which of the two armies
    // arrives first.
    if (_isFight && _isLoadEnemy && _isLoadFriend) StartBattle();
}

// Shows the label with 0 at once, since Update writes to it only after the first full second.
void WorldBossV2::StartLoading() {
    _isLoading = true;
    _timeLoading = 0;
    _timming = 0.0f;
    if (platform::Text* t = txtTime.get()) {
        boardkit::Show(t->gameObject(), true);
        t->text = StringExtensions::FillPlaceholder(platform::Localization::Translate(kLoadingTerm), "0");
    }
}

// Stops the counter but leaves the label as it is; callers then hide it or put the failure text in
// it.
void WorldBossV2::StopLoading() { _isLoading = false; }

void WorldBossV2::LoadData() {
    // Both are set to -1, meaning no place, because ParseBoss writes them only when it finds the
    // player on the ladder.
    CfBattleData::indexMineRank = -1;
    _indexRank = -1;
    StartLoading();
    platform::Ref<WorldBossV2> self(this);
    platform::Backend::Current().ExecuteFunction(
        "GetBossData", "{}",
        [self](const std::optional<std::string>& result) {
            // A missing result becomes an empty string, which is no JSON object, so it ends in the
            // same failure text as a malformed answer.
            if (WorldBossV2* popup = self.get()) popup->OnLoadData(result.value_or(std::string()));
        },
        [self](const platform::BackendError& error) {
            WorldBossV2* popup = self.get();
            if (!popup) return;
            Log::Error(kLog, "the world-boss ladder could not be read (%s)", error.code.c_str());
            Log::Debug(kLog, "%s", error.report.c_str());
            popup->StopLoading();
            if (platform::Text* t = popup->txtTime.get()) t->text = platform::Localization::Translate(kFailedTerm);
        });
}

// Turns the answer into profiles and places and fills the items. Returns false, with the failure
// text shown, when the answer is not a JSON object. The order counts: ParseBoss needs the server
// time and the profiles, so both are read before the places.
bool WorldBossV2::OnLoadData(std::string_view result) {
    std::optional<JsonValue> doc = platform::Json::Parse(result, "GetBossData");
    if (!doc || !doc->IsObject()) {
        Log::Error(kLog, "the world-boss ladder's answer is no ladder document");
        StopLoading();
        if (platform::Text* t = txtTime.get()) t->text = platform::Localization::Translate(kFailedTerm);
        return false;
    }
    _timeOnServer = doc->Get("time").AsInt64();
    if (const JsonValue* players = doc->Find("players"); players && players->IsArray()) {
        Log::Error(kLog, "jsonUserDatas.count: %zu", players->Size());
        for (const JsonValue& p : players->Elements()) {
            if (!p.IsObject()) continue;
            const std::string id = p.Get("PlayFabId").AsString();
            if (id.empty() || userDatas.count(id)) continue;  // the first profile of an id wins
            userDatas[id] = WB_UserData{id, p.Get("DisplayName").AsString(), p.Get("AvatarUrl").AsString()};
        }
    }
    // A place missing from the answer still gets an entry, with default data, and so appears as
    // free.
    for (int i = 0; i < kPlaces; ++i) bossDatas[BossKey(i)] = ParseBoss(i, doc->Find(BossKey(i)));
    StopLoading();
    if (platform::Text* t = txtTime.get()) boardkit::Show(t->gameObject(), false);
    // An item's position in worldBossItems decides which place it shows.
    for (std::size_t i = 0; i < worldBossItems.size(); ++i)
        if (WorldBossItem* item = worldBossItems[i].get()) item->SetData(static_cast<int>(i), bossDatas[BossKey(static_cast<int>(i))]);
    return true;
}

// Reads one place of the ladder. Absent fields keep their defaults, and finding the player's own
// id has a side effect: the place is noted in _indexRank and for the battle.
WorldBossData WorldBossV2::ParseBoss(int index, const JsonValue* place) {
    WorldBossData data;
    if (!place || !place->IsObject()) return data;
    if (const JsonValue* id = place->Find("playerID")) {
        data.playerID = id->AsString();
        const std::string own = OwnId();
        // Without the check for an empty id, a player whose id is not known would match a place
        // that has an empty playerID.
        if (!own.empty() && data.playerID == own) {
            _indexRank = index;
            CfBattleData::indexMineRank = index;
        }
    }
    if (const JsonValue* name = place->Find("displayName")) {
        data.displayName = name->AsString();
        if (data.displayName.empty()) data.displayName = data.playerID;
    }
    if (const JsonValue* avatar = place->Find("avatarUrl")) data.avatarUrl = avatar->AsInt();
    if (const JsonValue* rank = place->Find("rank")) data.rank = rank->AsInt();
    if (const JsonValue* start = place->Find("timeStart")) {
        const std::int64_t s = start->AsInt64();
        // Turns the start time into seconds held by the server's clock, which keeps the device's
        // clock out of it. With server time 1000 and start 940 the result is 60; a start later
        // than the server time gives 0, and so does a start of 0.
        data.timeStart = s == 0 ? 0 : static_cast<int>(std::max<std::int64_t>(0, _timeOnServer - s));
    }
    if (auto it = userDatas.find(data.playerID); it != userDatas.end() && data.HasHolder()) data.userData = it->second;
    return data;
}

// Starts a challenge for a place; an empty targetId means nobody holds it. Only one challenge runs
// at a time, and it ends in StartBattle or EndFight.
void WorldBossV2::Fight(int index, const std::string& targetId) {
    // In the editor with isTest set, the place is claimed directly without a battle.
    if (isTest && platform::Application::isEditor()) {
        ClaimForTest(index);
        return;
    }
    if (_isFight) {
        Log::Info(kLog, "a challenge is already under way");
        return;
    }
    BattleBackendGM* gm = BattleBackendGM::instance();
    if (!gm) {
        Log::Error(kLog, "no army reader in this scene: the challenge cannot start");
        return;
    }
    ShowLoading(true);
    // The flags are set before the requests go out; clearing them afterwards would lose an army
    // whose callback ran during the call.
    _isFight = true;
    _isLoadEnemy = false;
    _isLoadFriend = false;
    CfBattleData::enemyId = targetId;
    CfBattleData::indexBattleBoss = index;
    Log::Info(kLog, "challenge for place %d (%s)", index, targetId.empty() ? "nobody holds it" : targetId.c_str());
    platform::Ref<WorldBossV2> self(this);
    gm->GetUserData(targetId, [self](const std::string& teams) {
        if (WorldBossV2* popup = self.get()) popup->LoadedEnemy(teams);
    });
    gm->GetUserData(OwnArmyId(), [self](const std::string& teams) {
        if (WorldBossV2* popup = self.get()) popup->LoadedFriend(teams);
    });
}

// Keeps the team for the battle and marks this side as ready. An empty string means there is no
// army, which ends the challenge; LoadedFriend does the same for the player's side.
void WorldBossV2::LoadedEnemy(const std::string& teams) {
    CfBattleData::enemyTeams = teams;
    _isLoadEnemy = !teams.empty();
    if (!_isLoadEnemy) EndFight();
}

void WorldBossV2::LoadedFriend(const std::string& teams) {
    CfBattleData::friendTeams = teams;
    _isLoadFriend = !teams.empty();
    if (!_isLoadFriend) EndFight();
}

// Clearing _isFight both stops Update from starting the battle and lets the player challenge
// again.
void WorldBossV2::EndFight() {
    // No saved army on one side: the challenge ends without a message.
    Log::Info(kLog, "the challenge ends: an army is missing");
    ShowLoading(false);
    _isFight = false;
}

void WorldBossV2::StartBattle() {
    // Cleared first, so that a further Update cannot start the same battle twice.
    _isFight = false;
    _isLoadEnemy = false;
    _isLoadFriend = false;
    Close();
    // Set together with the level before LoadLevel is called, as these static values are how the
    // choice of battle outlives this popup.
    CfBattleData::battleWorldBoss = true;
    Game::levelToLoad = BattleBackendGM::kPvPLevel;
    Log::Info(kLog, "world-boss battle for place %d", CfBattleData::indexBattleBoss);
    FrontEnd::LoadLevel(SCENE_NAME::PvP, true, kFightLoadingTime);
}

// If the player is not logged in, this only starts the login; the claim needs another click
// afterwards.
void WorldBossV2::ClaimForTest(int index) {
    BackendGM* backend = Backend();
    if (!backend) return;
    if (!backend->IsLogin()) {
        backend->Login();
        return;
    }
    JsonValue args = JsonValue::MakeObject();
    args.AddMember("playerID", backend->playerId);
    args.AddMember("displayName", backend->displayName);
    args.AddMember("avatarUrl", CoreUser::IdIcon());
    args.AddMember("indexBoss", index);
    // The place the player held when the ladder was read, or -1 for none.
    args.AddMember("indexRank", _indexRank);
    backend->RunFunction(
        "SetBossData", args, [](BackendGM&, const std::string& result) { Log::Info(kLog, "Done: %s", result.c_str()); },
        [](BackendGM&, const platform::BackendError& error) {
            Log::Error(kLog, "SetBossData failed (%s)", error.code.c_str());
        });
}

void WorldBossV2::ShowLoading(bool isShow) { boardkit::Show(objLoading.get(), isShow); }

void WorldBossV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<WorldBossV2>::VisitFields(v);
    v.Visit("objLoading", objLoading);
    v.Visit("worldBossItems", worldBossItems);
    v.Visit("txtTime", txtTime);
    v.Visit("isTest", isTest);
}

void WorldBossV2::VisitState(platform::FieldVisitor& v) {
    PopupUIV2<WorldBossV2>::VisitState(v);
    v.Visit("_isLoadData", _isLoadData);
    v.Visit("_indexRank", _indexRank);
    v.Visit("_isLoading", _isLoading);
    v.Visit("_timeLoading", _timeLoading);
    v.Visit("_isFight", _isFight);
    // Only the number of places is exposed, through a local copy, so a visitor cannot change the
    // ladder this way.
    int places = static_cast<int>(bossDatas.size());
    v.Visit("places", places);
}

// Returns null when the popup could not be created, so callers have to check the result.
WorldBossV2* OpenWorldBoss() {
    WorldBossV2* popup = UISupport::CreatePopup<WorldBossV2>("popup");
    if (popup) popup->Show();
    return popup;
}

void RegisterWorldBossComponents(platform::ComponentRegistry& registry) {
    registry.Register<WorldBossItem>("WorldBossItem");
    registry.Register<WorldBossV2>("WorldBossV2");
}
