#pragma once
// The world-boss ladder: ten places held on the server, each by at most one player. The popup
// (WorldBossV2, made anew for each opening from the army screen) reads the ladder once the
// player is logged in ("GetBossData"), shows one card (WorldBossItem) per place with its holder
// and how long the place has been held (ticking each second), opens a place's ranking board
// and starts a challenge: the holder's saved army against the player's own, both read through
// BattleBackendGM::GetUserData, then the PvP battle scene. The battle reports a win through
// BackendGM::WinWorldBoss ("SetBossData") and a loss like a lost PvP battle.
//
// A place nobody holds can be fought too: the opponent is then the player's own saved army
// (the backend answers a read without an id with the caller's data); a win claims the place,
// and a loss counts only as the player's own defeat: no result goes out for an empty holder id.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/PopupUIV2.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
class JsonValue;
}  // namespace platform

// A holder's profile as the ladder's "players" list gives it.
struct WB_UserData {
    std::string playerID;
    std::string DisplayName;
    std::string AvatarUrl;
};

// One place as parsed. An empty playerID is an empty place.
struct WorldBossData {
    std::string playerID;
    std::string displayName;
    int avatarUrl = 0;
    int rank = 0;
    int timeStart = 0;  // after parsing: the seconds the place has been held
    WB_UserData userData;

    bool HasHolder() const { return !playerID.empty(); }
};

// One card of the ladder.
class WorldBossItem : public platform::Component {
public:
    platform::ObjectLink<platform::Image> icon;
    platform::ObjectLink<platform::Text> txtName;
    platform::ObjectLink<platform::Text> txtTime;
    platform::ObjectLink<platform::Button> btnFight;
    platform::ObjectLink<platform::Button> btnRank;
    platform::ObjectLink<platform::GameObject> btnDisFight;  // the inactive fight button on the own place
    platform::ObjectLink<platform::GameObject> objLoading;   // covers the card until it is filled
    platform::ObjectLink<platform::GameObject> objMineRank;  // marks the own place

    std::string _targetId;
    int _indexBoss = 0;
    bool _isCountdown = false;
    int _timeStart = 0;     // seconds held, growing by one each second while ticking
    float _timming = 0.0f;  // game seconds accumulated towards the next tick
    int _heldAtFill = 0;    // the held seconds the ladder gave (shown in the dump beside _timeStart)

    WorldBossItem() { UseSteps(platform::kStepUpdate); }

    void SetData(int index, const WorldBossData& data);
    // Restarts the held-time ticking.
    void CountDown();
    void BtnFight_Click();
    void BtnRank_Click();

    std::string TypeName() const override { return "WorldBossItem"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void ShowTime();
};

class WorldBossV2 : public PopupUIV2<WorldBossV2> {
public:
    static constexpr int kPlaces = 10;
    // The minimum loading time of the challenge's scene load.
    static constexpr float kFightLoadingTime = 0.15f;

    platform::ObjectLink<platform::GameObject> objLoading;  // the fight's overlay
    std::vector<platform::ObjectLink<WorldBossItem>> worldBossItems;
    platform::ObjectLink<platform::Text> txtTime;  // "Loading: {0}"
    bool isTest = false;  // development switch: inside the editor a fight claims the place at once

    bool _isLoadData = false;
    std::map<std::string, WB_UserData> userDatas;
    std::map<std::string, WorldBossData> bossDatas;
    long long _timeOnServer = 0;
    bool _isLoading = false;
    int _timeLoading = 0;
    float _timming = 0.0f;
    int _indexRank = -1;
    bool _isFight = false;
    bool _isLoadEnemy = false;
    bool _isLoadFriend = false;

    WorldBossV2() { UseSteps(platform::kStepUpdate); }

    static std::string BossKey(int index) { return "Boss_" + std::to_string(index); }

    // Reads the ladder ("GetBossData").
    void LoadData();
    // Fills the maps from a ladder answer and then the cards; false (nothing filled) when the
    // text is no ladder document.
    bool OnLoadData(std::string_view result);
    // Place `index` of the ladder document's member `place` (null or absent: the empty place).
    WorldBossData ParseBoss(int index, const platform::JsonValue* place);
    // Starts a challenge for place `index` held by `targetId` (empty: nobody holds it).
    void Fight(int index, const std::string& targetId);
    void ShowLoading(bool isShow);
    void ClosePopUp() override {}

    std::string TypeName() const override { return "WorldBossV2"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    void StartLoading();
    void StopLoading();
    void LoadedEnemy(const std::string& teams);
    void LoadedFriend(const std::string& teams);
    void EndFight();
    void StartBattle();
    void ClaimForTest(int index);
};

// Opens the ladder on the popup layer (the army screen's world-boss button).
WorldBossV2* OpenWorldBoss();
void RegisterWorldBossComponents(platform::ComponentRegistry& registry);
