#pragma once
// The PvP missions of the army editor: log in, and win one to four PvP battles since the last
// server reset. The server counts the wins and pays each claim once per reset; this screen
// shows the server's count (BtMissionConfig stores it) and asks the server to pay.
//
// CfMission holds the mission list (the template "Data/CfMission", written by
// tools/gen_pvp_assets.py from the same table the server pays by). BTMissionGM runs the
// check-in of the visit and the claims; BtMissionUI is the mission button with its red dot and
// the popup; BTMissionScrollView shows the list on a recycling list view, one BTMissionItem a
// row. AddPvpMissions builds them all under a canvas (the army editor's scene calls it).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/BtMissionConfig.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
class GameObject;
class Transform;
}  // namespace platform

class BattleProfileUI;

struct CfMissionData {
    CfMissionType type = CfMissionType::LOGIN;
    std::string description;  // a term of the text table
    int total = 1;            // the target
    int reward = 0;           // PvP gold, shown (the server pays it)
    int process = 0;          // progress, from storage; -1 = claimed
    std::string icon;         // sprite name

    bool IsCanReceive() const { return process >= total; }
    bool IsReceived() const { return process == -1; }
    void VisitFields(platform::FieldVisitor& v);
};

// The mission list asset.
class CfMission : public platform::Component {
public:
    static constexpr std::string_view kTemplatePath = "Data/CfMission";

    std::vector<CfMissionData> datas;

    // The list of the template at `path`; empty, logged, when it is missing.
    static std::vector<CfMissionData> Load(std::string_view path = kTemplatePath);

    std::string TypeName() const override { return "CfMission"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

class BTMissionScrollView : public platform::Component {
public:
    std::vector<CfMissionData> _data;
    platform::ObjectLink<platform::RecyclingListView> scroller;
    float heightItem = 96.0f;
    int _numberOfCells = 0;

    void Show(const std::vector<CfMissionData>& list, bool isKeepPosition);

    std::string TypeName() const override { return "BTMissionScrollView"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    void EnsureBound();
};

class BTMissionItem : public platform::Component {
public:
    platform::ObjectLink<platform::Image> icon;
    platform::ObjectLink<platform::Image> imgProcess;  // a fill bar
    platform::ObjectLink<platform::Text> txtDes;
    platform::ObjectLink<platform::Text> txtVal;
    platform::ObjectLink<platform::Text> txtProcess;
    platform::ObjectLink<platform::GameObject> lockObj;
    platform::ObjectLink<platform::GameObject> clearObj;
    platform::ObjectLink<platform::GameObject> loadingObj;
    platform::ObjectLink<platform::Button> btnClaim;
    CfMissionData _data;

    void Init(const CfMissionData& data);
    void BtnClaim_Click();
    void ClaimDone(const CfMissionData& data);

    std::string TypeName() const override { return "BTMissionItem"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
};

class BtMissionUI : public platform::Component {
public:
    platform::ObjectLink<platform::GameObject> popup;
    platform::ObjectLink<BTMissionScrollView> scrollview;
    platform::ObjectLink<platform::GameObject> btnShowObj;
    platform::ObjectLink<platform::GameObject> dotObj;
    platform::ObjectLink<platform::Button> btnShow;
    platform::ObjectLink<platform::Button> btnClose;
    // Whether the army editor holds an army (its BattleEditorGM.IsHasTeam); unset: an army has
    // been saved ("cf_IsSaveTeam").
    std::function<bool()> isHasTeam;

    // The red dot when a mission can be claimed; the button only once the check-in has answered
    // and an army exists.
    void LoadUI(bool isClaim);
    void ShowPopup(const std::vector<CfMissionData>& list);
    void HidePopup();

    std::string TypeName() const override { return "BtMissionUI"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
};

class BTMissionGM : public Singleton<BTMissionGM> {
public:
    BTMissionGM() { UseSteps(platform::kStepUpdate); }

    platform::ObjectLink<BtMissionUI> ui;
    std::vector<CfMissionData> missionDatas;
    std::string iconGold = "Gold";
    bool _isLoaded = false;  // the check-in of this visit has been asked for

    // Every mission's progress from storage; the red dot when any can be claimed.
    void LoadUI();
    void ShowMission();
    // Asks the server to pay the mission; `onCompleted` gets the row's data once, after the
    // answer or the error, with the progress the server reported.
    void ClaimMission(CfMissionType type, const CfMissionData& data, std::function<void(const CfMissionData&)> onCompleted);
    // The server check-in ("CheckIn" without arguments): its answer carries the server's count.
    void CheckIn();

    std::string TypeName() const override { return "BTMissionGM"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    void RefreshProcess();
};

// The mission button (top right of the canvas) and its popup, with the manager and the list
// asset's missions; the scene's AudioController when it has none yet. `isHasTeam` tells whether
// the army editor holds an army.
BTMissionGM* AddPvpMissions(platform::Transform& canvas, std::function<bool()> isHasTeam = {});

// The player's battle profile panel (name, league, Elo, victories, defeats) under `canvas`,
// redrawn whenever the profile or the missions' count changes.
BattleProfileUI* AddBattleProfile(platform::Transform& canvas, platform::Vector2 position);

void RegisterPvpMissionComponents(platform::ComponentRegistry& registry);
