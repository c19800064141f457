/*
 * Builds and runs the missions scene. The builder puts MissionsGM, MissionsUI and GameServices on
 * one object and prepares a row template and a scroll view. MissionsUI then loads the missions,
 * and the manager's onShowAll event carries the list to the scroll view, which copies it into
 * static data and fills rows from it by index. A row's claim goes back to MissionsGM, which
 * decides whether it counts. The menu badge works separately and reads its count from
 * RemoteConfig.
 */
#include "frontend/daily/MissionsScreen.h"

#include "ads/AnalyticsController.h"
#include "ads/StringConfig.h"
#include "battle/SceneNames.h"
#include "battle/AudioPlayer.h"
#include "core/StringExtensions.h"
#include "economy/MissionsGM.h"
#include "economy/ShopData.h"
#include "economy/SupportFunc.h"
#include "battle/Hud.h"
#include "frontend/LoadingScreen.h"
#include "frontend/menus/MenuKit.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/math/Mathf.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"
#include "platform/ui/ScrollRect.h"
#include "services/RemoteConfig.h"
#include "services/RemoteData.h"
#include "services/ServicesBootstrap.h"
#include "services/UserData.h"

using platform::GameObject;

namespace {

// Gives null when the path is not in the row, so a row may lack a part: the code that uses these
// links tests each one first.
template <typename T>
T* Part(platform::Transform* row, const char* path) {
    platform::Transform* t = row->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

void SetActive(platform::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------- MissionItem

void MissionItem::VisitFields(platform::FieldVisitor& v) {
    CellView::VisitFields(v);
    v.Visit("sprIcon", sprIcon);
    v.Visit("lbTitle", lbTitle);
    v.Visit("lbReward", lbReward);
    v.Visit("sprFill", sprFill);
    v.Visit("btnClaim", btnClaim);
    v.Visit("lbProgress", lbProgress);
    v.Visit("objDone", objDone);
    v.Visit("objLock", objLock);
}

// Runs each time the list binds this row to a mission, not just once, so it has to set the state
// of every part again instead of relying on what the row showed before.
void MissionItem::Init() {
    platform::Transform* row = transform();
    sprIcon.Set(Part<platform::Image>(row, "Icon"));
    lbTitle.Set(Part<platform::Text>(row, "Title"));
    lbReward.Set(Part<platform::Text>(row, "Reward"));
    sprFill.Set(Part<platform::Image>(row, "Bar/Fill"));
    btnClaim.Set(Part<platform::Button>(row, "BtnClaim"));
    lbProgress.Set(Part<platform::Text>(row, "Progress"));
    objDone.Set(row->Find("Done"));
    objLock.Set(row->Find("BtnClaim/Lock"));
    // Rows are reused, but the click must be connected once; bound_ keeps later binds from
    // connecting it again. The handler reads the mission field at click time, so it claims
    // whatever the row shows then.
    if (platform::Button* b = btnClaim.get(); b && !bound_) {
        bound_ = true;
        platform::Ref<MissionItem> self(this);
        b->onClick.Connect(this, [self] {
            if (MissionItem* item = self.get()) item->OnBtnClaimClick();
        });
    }

    // The icon table belongs to MissionsUI, which is looked up on the object that holds
    // MissionsGM. If the two were put on different objects, the icon would not be set here.
    if (MissionsGM* gm = MissionsGM::instance())
        if (auto* ui = gm->gameObject()->GetComponent<MissionsUI>())
            if (platform::Image* icon = sprIcon.get()) icon->sprite = ui->GetIcon(mission.id);
    // Clears what the previous mission left on a reused row before the new state is chosen below.
    if (platform::Button* b = btnClaim.get()) b->gameObject()->SetActive(false);
    SetActive(objDone.get(), false);
    SetActive(objLock.get(), false);

    const std::string goal = SupportFunc::FormatMoney(mission.amount);
    if (platform::Text* t = lbReward.get()) t->text = "+" + std::to_string(mission.reward);
    // Two fills, from the inside out: the goal goes into the yellow bold markup, and that text
    // then goes into the mission title's own placeholder.
    if (platform::Text* t = lbTitle.get()) t->text = StringExtensions::FillPlaceholder(mission.title, StringExtensions::FillPlaceholder("<color=yellow><b>{0}</b></color> ", goal));
    // The same counter feeds the text and the bar. Both numbers become float before the division,
    // so 30 of 120 fills 0.25; an integer division would give 0 until the goal is reached.
    const int progress = mission.GetProcess();
    if (platform::Text* t = lbProgress.get()) t->text = std::to_string(progress) + "/" + goal;
    // The list never holds a mission without a positive goal.
    if (platform::Image* fill = sprFill.get())
        fill->SetFillAmount(mission.amount > 0 ? static_cast<float>(progress) / static_cast<float>(mission.amount) : 0.0f);

    // Comes before IsReceived is read, so the row draws the state that the check leaves behind.
    CheckHack();
    // Received shows Done with no button; reached but not received shows the button alone; not yet
    // reached shows the button under its lock.
    if (mission.IsReceived()) {
        SetActive(objDone.get(), true);
    } else {
        if (platform::Button* b = btnClaim.get()) b->gameObject()->SetActive(true);
        SetActive(objLock.get(), !mission.IsCanReceive());
    }
}

void MissionItem::CheckHack() { MissionsGM::CheckHack(mission); }

void MissionItem::OnBtnClaimClick() {
    MissionsGM* gm = MissionsGM::instance();
    // The lock is only shown over the button, which stays interactable, so the click asks the
    // mission again whether it can be claimed.
    if (!gm || !mission.IsCanReceive()) return;
    SoundManager2::PlayKey(SoundKey::CLICK);
    // A copy, because a redraw of the list during the claim would overwrite this row's mission
    // field through the bind handler.
    const Mission claimed = mission;
    platform::Text* reward = lbReward.get();
    // A refused claim ends here, so analytics logs only claims that went through.
    if (!gm->Claim(claimed, reward ? reward->gameObject() : nullptr)) return;
    AnalyticsController::LogButtonClick(StringConfig::Btn_ClaimMission);
}

// ---------------------------------------------------------------- MissionsScrollView

void MissionsScrollView::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("heightCell", heightCell);
    v.Visit("scroller", scroller);
}

void MissionsScrollView::Start() { EnsureBound(); }

// Called from both Start and Show, because the list can arrive before this component has started.
// The test on onBindItem makes a second call harmless.
void MissionsScrollView::EnsureBound() {
    if (platform::RecyclingListView* list = scroller.get(); list && !list->onBindItem) {
        list->itemHeight = heightCell;
        // Captures nothing and reads the static data when a row is bound, so rows bound later see
        // the newest list. An index outside the list leaves the row as it is.
        list->onBindItem = [](GameObject* row, int index) {
            auto* item = row->GetComponent<MissionItem>();
            if (!item || index < 0 || index >= static_cast<int>(data.size())) return;
            // The mission has to be in place before Init, which draws from that field.
            item->mission = data[static_cast<std::size_t>(index)];
            item->Init();
        };
    }
}

void MissionsScrollView::Show(const std::vector<Mission>& list, bool isKeepPosition) {
    // Replaced before the view is told anything, since the bind handler reads rows from this copy.
    data = list;
    EnsureBound();
    platform::RecyclingListView* view = scroller.get();
    if (!view) return;
    auto* scroll = view->gameObject()->GetComponent<platform::ScrollRect>();
    // Read before the count changes, because resizing the list may move the scroll. Without
    // isKeepPosition the list goes back to 1.0.
    const float position = scroll ? scroll->verticalNormalizedPosition() : 1.0f;
    view->SetItemCount(static_cast<int>(data.size()));
    // Needed as well as the count: a claim can change a mission while the number of rows stays the
    // same.
    view->Refresh();
    if (scroll) scroll->SetVerticalNormalizedPosition(isKeepPosition ? position : 1.0f);
}

// ---------------------------------------------------------------- MissionsUI

void MissionsUI::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("missionsIcon", missionsIcon);
    v.Visit("spDefault", spDefault);
    v.Visit("txtGems", txtGems);
    v.Visit("scrollView", scrollView);
}

// Uses find so that a lookup adds no entry. The result refers to a string held by this component
// and must not outlive it.
const std::string& MissionsUI::GetIcon(MISSION_TYPE type) const {
    auto it = missionsIcon.find(type);
    return it == missionsIcon.end() ? spDefault : it->second;
}

void MissionsUI::Start() {
    ShopData::Load();
    // Starts at the target value, so the counter does not climb from 0 each time the screen opens.
    gems = ShopData::gemsToDisplay;
    if (platform::Text* t = txtGems.get()) t->text = std::to_string(platform::Mathf::RoundToInt(gems));
    MissionsGM* gm = MissionsGM::instance();
    if (!gm) return;
    platform::Ref<MissionsUI> self(this);
    // Connected before LoadMissions is called, so a list announced during the load is not missed.
    gm->onShowAll.Connect(this, [self](bool keep) {
        MissionsUI* ui = self.get();
        MissionsGM* manager = MissionsGM::instance();
        if (!ui || !manager) return;
        if (MissionsScrollView* view = ui->scrollView.get()) view->Show(manager->listMissions, keep);
    });
    gm->LoadMissions();
    AnalyticsController::LogScene(StringConfig::Scene_Missions);
}

void MissionsUI::Update() {
    // Glides towards the target with a smoothing time of 0.5 seconds and at most 400 gems a
    // second, so a gain of 1000 takes at least 2.5 seconds. gemVelocity must survive between
    // frames for the motion to stay smooth.
    gems = platform::Mathf::SmoothDamp(gems, ShopData::gemsToDisplay, gemVelocity, 0.5f, 400.0f,
                                       platform::Time::deltaTime());
    if (platform::Text* t = txtGems.get()) t->text = std::to_string(platform::Mathf::RoundToInt(gems));
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) MainMenuButton();
}

void MissionsUI::MainMenuButton() {
    SoundManager2::PlayKey(SoundKey::CLICK);
    FrontEnd::LoadLevel(SCENE_NAME::MainMenu, false);
}

// ---------------------------------------------------------------- the badge and the check

void MissionsInventoryCount::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("inventory", inventory);
}

void MissionsInventoryCount::Start() {
    platform::Text* label = inventory.get();
    if (!label) return;
    // Hides the label's parent where there is one, so the badge's background goes along with the
    // number. Without RemoteConfig the count is 0 and the badge stays hidden.
    platform::GameObject* badge = label->transform()->parent() ? label->transform()->parent()->gameObject() : label->gameObject();
    RemoteConfig* config = RemoteConfig::instance.get();
    const int count = config ? config->GetMissionsComplete() : 0;
    badge->SetActive(count > 0);
    if (count > 0) label->text = std::to_string(count);
}

void GameServices::Start() {
    // Comes before the upload, so the totals sent are those left after the check. It runs even
    // when the services are not ready; only the upload is skipped.
    MissionsGM::CheckHack();
    if (ServicesBootstrap::IsReady()) {
        ShopData::Load();
        UserData::PushData(ShopData::gems);
    }
}

// ---------------------------------------------------------------- the scene

void BuildMissionsScene(platform::Scene&) {
    platform::Transform* canvas = menukit::ScreenCanvas("MissionsCanvas", "Missions");
    GameObject* root = GameObject::Create("MissionsGM");
    // Without the remote-configuration loader the screen shows the built-in list.
    root->AddComponent<MissionsGM>()->missions = RemoteData::DefaultMissions();
    auto* ui = root->AddComponent<MissionsUI>();
    root->AddComponent<GameServices>();
    // The icons: one picture per kind of goal (kills, finished levels, items used).
    for (int t = 0; t <= static_cast<int>(MISSION_TYPE::LEVEL_NORMAL_COMPLETE); ++t) {
        // Covers the values from 0 to LEVEL_NORMAL_COMPLETE. A type numbered above that gets no
        // entry, and GetIcon falls back to spDefault.
        const auto type = static_cast<MISSION_TYPE>(t);
        const std::string name = MissionTypeNames::Name(type);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        ui->missionsIcon[type] = name.rfind("KILL_", 0) == 0 ? "MissionKill"
                                 : name.rfind("LEVEL_", 0) == 0 ? "MissionLevel"
                                                                : "MissionItem";
    }

    menukit::Backdrop("GemIcon", canvas, {430, 310}, {44, 44}, platform::Color(0.3f, 0.8f, 1.0f, 1))->sprite = "Gem";
    ui->txtGems.Set(menukit::Caption("Gems", canvas, {530, 310}, {140, 50}, "0", 32));
    menukit::Button("MainMenuButton", canvas, {-520, 310}, {180, 64}, "Back", menukit::kButton, ui,
                    [ref = platform::Ref<MissionsUI>(ui)] {
                        if (MissionsUI* u = ref.get()) u->MainMenuButton();
                    });

    platform::Transform* row = nullptr;
    // List hands back the template row through its last argument. The names given to the parts
    // below must match the paths that MissionItem::Init looks up.
    platform::RecyclingListView* list = menukit::List(canvas, {0, -40}, {1200, 580}, 100.0f, row);
    menukit::Backdrop("Icon", row, {-520, 0}, {70, 70}, platform::Color(0.9f, 0.7f, 0.3f, 1));
    menukit::Caption("Title", row, {-150, 18}, {640, 40}, "", 26);
    menukit::Bar("Bar", row, {-150, -22}, {640, 20});
    menukit::Caption("Progress", row, {-150, -22}, {640, 24}, "", 20);
    menukit::Caption("Reward", row, {300, 0}, {140, 50}, "", 30);
    platform::Button* claim = hudui::TextButton("BtnClaim", row, {0.5f, 0.5f}, {470, 0}, {180, 64}, "Claim", menukit::kConfirm);
    // A child of the button, so it disappears with the button once the mission is received.
    menukit::Backdrop("Lock", claim->transform(), {0, 0}, {180, 64}, menukit::kShade);
    menukit::Caption("Done", row, {470, 0}, {180, 64}, "Done", 28);
    row->gameObject()->AddComponent<MissionItem>();

    GameObject* viewObject = GameObject::Create("MissionsScrollView");
    auto* view = viewObject->AddComponent<MissionsScrollView>();
    // EnsureBound writes heightCell, 100 by default, into this list, so a new row height has to be
    // changed there as well as in the List call.
    view->scroller.Set(list);
    ui->scrollView.Set(view);
}

void RegisterMissionsScreenComponents(platform::ComponentRegistry& registry) {
    registry.Register<MissionItem>("MissionItem");
    registry.Register<MissionsScrollView>("MissionsScrollView");
    registry.Register<MissionsUI>("MissionsUI");
    registry.Register<MissionsInventoryCount>("MissionsInventoryCount");
    registry.Register<GameServices>("GameServices");
}
