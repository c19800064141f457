#include "frontend/pvp/BattleScene.h"

#include <string>

#include "frontend/LoadingScreen.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/boards/LeagueBoards.h"
#include "frontend/pvp/BattleBackendGM.h"
#include "frontend/pvp/BattleBoard.h"
#include "frontend/pvp/PvpMissions.h"
#include "frontend/waves/ShadowTowerTile.h"
#include "frontend/pvp/BattleEditor.h"
#include "frontend/pvp/SlotsBase.h"
#include "frontend/pvp/UpgradeUnit.h"
#include "modes/online/UnitDataCache.h"
#include "platform/animator/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "services/UpgradeConfig.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

using platform::GameObject;
using platform::Ref;
using platform::Transform;

namespace {

using namespace menukit;

GameObject* Hidden(GameObject* go) {
    go->SetActive(false);
    return go;
}

// The pieces of other features that sit on this screen, each built by its owner's
// Add...(canvas) builder: the opponent board popup (the Battle button's target) and, in the
// shadow-tower mode, the tower's tile at the right; in PvP, the battle profile panel and the PvP
// missions' button and popup; the league boards' button (each set shows it in its own mode).
void AddFeaturePanels(Transform& canvas, BattleEditorUI& ui) {
    AddBattleBoard(canvas);
    // The league boards' popups sit on the canvas; their open buttons stand at leaderObj, so they
    // hide with the rest of the army view while the army is edited.
    AddLeagueBoardButton(canvas);
    GameObject* leader = ui.leaderObj.get();
    for (const char* name : {"BT_LeaderDoardUI.BtnShowLeaderBoard_Click", "ST_LeaderDoardUI.BtnShowLeaderBoard_Click"})
        if (Transform* open = canvas.Find(name); open && leader) {
            open->SetParent(leader->transform(), false);
            if (auto* rect = open->gameObject()->GetComponent<platform::RectTransform>()) rect->anchoredPosition = {0, 0};
        }
    if (UpgradeConfig::IsPvPMode) {
        // The profile at the foot of the army view, on leaderObj (at {520, -180}) so that it hides
        // with the army view while the army is edited: the buy row stands where it stands.
        if (leader) AddBattleProfile(*leader->transform(), {-90 - 520, -330 + 180});
        AddPvpMissions(canvas, [] {
            BattleEditorGM* editor = BattleEditorGM::instance();
            return editor && editor->IsHasTeam();
        });
        // Its button under the league boards' one, in the army view.
        if (Transform* show = canvas.Find("ShowMissionButton"); show && leader) {
            show->SetParent(leader->transform()->parent(), false);
            if (auto* rect = show->gameObject()->GetComponent<platform::RectTransform>()) rect->anchoredPosition = {520, -260};
        }
        return;
    }
    // Outside PvP the fight button's slot is free: the league boards' button takes it, so that
    // the column keeps the world-boss button clear of the tile.
    if (auto* rect = leader ? leader->GetComponent<platform::RectTransform>() : nullptr) rect->anchoredPosition = {520, -20};
    // The tile at the lower right, below the column, drawn at 0.72 of its size (the tile is
    // 420 x 300 with its panel 40 above the holder's centre); its play button is the screen's
    // shadow-tower start.
    constexpr float kTileScale = 0.72f;
    GameObject* holder = menukit::Group("ShadowTower", &canvas, {474, -248 - 40 * kTileScale}, {420, 300});
    holder->transform()->SetLocalScale({kTileScale, kTileScale, 1});
    AddShadowTowerTile(*holder->transform());
    // The tile's "Play" holder is a plain object; a rect keeps it on the tile wherever the tile stands.
    if (Transform* holderOfPlay = holder->transform()->Find("ShadowTowerTile/Play"))
        if (!holderOfPlay->gameObject()->GetComponent<platform::RectTransform>())
            holderOfPlay->gameObject()->AddComponent<platform::RectTransform>()->sizeDelta = {420, 300};
    if (Transform* play = holder->transform()->Find("ShadowTowerTile/Play/BtnShadowTower_Click"))
        ui.btnShadowTower = Ref<platform::Button>(play->gameObject()->GetComponent<platform::Button>());
}

// The upgrade popup: tabs at the left, the figure in the middle, the numbers at the right.
UpgradeUnitUI* BuildUpgradePopup(Transform* canvas, GameObject* goldHide) {
    GameObject* root = Group("UpgradeUnitUI", canvas, {0, 0}, {1280, 720});
    auto* ui = root->AddComponent<UpgradeUnitUI>();
    // The popup dims and blocks the screen behind it.
    GameObject* popup = Box("popup", root->transform(), {0, 0}, {1280, 720}, kDim)->gameObject();
    Transform* p = menukit::Panel("Panel", popup->transform(), {0, 0}, {1100, 600})->transform();
    menukit::TermLabel("Title", p, {0, 260}, {600, 60}, "army_upgrade", 40);
    GameObject* tabs = Group("transBtn", p, {-310, -10}, {220, 460});
    ui->transBtn = Ref<Transform>(tabs->transform());

    platform::Text* name = menukit::Label("txtName", p, {-160, 200}, {360, 50}, "", 34, kGold);
    platform::Text* previewLevel = menukit::Label("txtPreviewLevel", p, {-160, -190}, {360, 40}, "", 28);
    GameObject* stage = Group("Preview", p, {-160, 10}, {300, 330});
    for (const UnitData* entry : UnitDataCache::instance() ? UnitDataCache::instance()->Entries() : std::vector<const UnitData*>{}) {
        if (!entry->isActive || !entry->slots) continue;
        if (SlotSkeletonGraphic* preview = CreateUnitPreview(UnitTypes::Name(entry->unitType), stage->transform(), entry->unitType, 110)) {
            preview->gameObject()->SetActive(false);
            ui->dicPreview[entry->unitType] = Ref<SlotsBase>(preview);
        }
    }

    // The table: now and after the next level.
    menukit::TermLabel("Now", p, {240, 170}, {160, 40}, "army_now", 26);
    menukit::TermLabel("Next", p, {420, 170}, {160, 40}, "army_next", 26);
    const char* rows[] = {"army_level", "army_health", "army_damage", "army_range"};
    platform::Text* cur[4];
    platform::Text* next[4];
    const char* curNames[] = {"txtCurLevel", "txtCurHealth", "txtCurDamage", "txtCurRange"};
    const char* nextNames[] = {"txtNextLevel", "txtNextHealth", "txtNextDamage", "txtNextRange"};
    for (int i = 0; i < 4; ++i) {
        const float y = 110.0f - 60.0f * static_cast<float>(i);
        menukit::TermLabel(rows[i], p, {90, y}, {160, 40}, rows[i], 26, kWhite);
        cur[i] = menukit::Label(curNames[i], p, {240, y}, {160, 40}, "", 28);
        next[i] = menukit::Label(nextNames[i], p, {420, y}, {160, 40}, "", 28, kGold);
    }
    ui->txtCurLevel = Ref<platform::Text>(cur[0]);
    ui->txtCurHealth = Ref<platform::Text>(cur[1]);
    ui->txtCurDamage = Ref<platform::Text>(cur[2]);
    ui->txtCurRange = Ref<platform::Text>(cur[3]);
    ui->txtNextLevel = Ref<platform::Text>(next[0]);
    ui->txtNextHealth = Ref<platform::Text>(next[1]);
    ui->txtNextDamage = Ref<platform::Text>(next[2]);
    ui->txtNextRange = Ref<platform::Text>(next[3]);
    ui->txtName = Ref<platform::Text>(name);
    ui->txtPreviewLevel = Ref<platform::Text>(previewLevel);

    platform::Text* gold = menukit::Label("txtGold", p, {380, 260}, {260, 40}, "", 30, kGold);
    ui->txtGold.emplace_back(gold);
    platform::Button* upgrade = menukit::TermButton("BtnUpgrade_Click", p, {330, -180}, {300, 90}, "army_upgrade", kConfirm);
    platform::Text* price = menukit::Label("txtGoldUpgrade", upgrade->transform(), {0, -60}, {300, 36}, "", 28, kGold);
    ui->txtGoldUpgrade = Ref<platform::Text>(price);
    GameObject* lock = Backdrop("lockObj", upgrade->transform(), {0, 0}, {300, 90}, kDim)->gameObject();
    GameObject* shop = menukit::Label("shopObj", p, {330, -270}, {420, 30}, "Not enough gold", 22, kDanger)->gameObject();
    ui->lockObj = Ref<GameObject>(lock);
    ui->shopObj = Ref<GameObject>(shop);
    ui->btnUpgrade = Ref<platform::Button>(upgrade);
    platform::Button* close = menukit::Button<platform::Component, std::nullptr_t>("BtnClose_Click", p, {510, 260}, {60, 60}, "x",
                                                                                  kDanger, nullptr, nullptr);
    ui->btnClose = Ref<platform::Button>(close);
    GameObject* busy = Box("loadingUpObj", p, {0, 0}, {1100, 600}, kDim)->gameObject();
    menukit::TermLabel("Text", busy->transform(), {0, 0}, {600, 60}, "Loading", 36, kWhite);
    ui->loadingUpObj = Ref<GameObject>(Hidden(busy));
    ui->popup = Ref<GameObject>(Hidden(popup));
    ui->goldHideObj = Ref<GameObject>(goldHide);
    return ui;
}

}  // namespace

void BuildBattleScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    UnitDataCache::Ensure();
    menukit::Camera();
    Transform* canvas = menukit::MenuCanvas();

    // The managers first; each screen below is handed to them. The backend manager saves the
    // editor's army and serves the opponent board.
    GameObject::Create("BattleBackendGM")->AddComponent<BattleBackendGM>();
    auto* editor = GameObject::Create("BattleEditorGM")->AddComponent<BattleEditorGM>();
    auto* upgrades = GameObject::Create("UpgradeUnitGM")->AddComponent<UpgradeUnitGM>();
    auto* loader = GameObject::Create("LoadDataGM")->AddComponent<LoadDataGM>();

    GameObject* screen = Group("BattleEditorUI", canvas, {0, 0}, {1280, 720});
    Transform* s = screen->transform();
    auto* ui = screen->AddComponent<BattleEditorUI>();
    menukit::TermLabel("Title", s, {0, 320}, {600, 60}, "army_title", 44);
    ui->btnBack = Ref<platform::Button>(menukit::TermButton("BtnBack_Click", s, {-540, 310}, {180, 70}, "Back", kButton));

    // The gold and the army size, hidden while the upgrade popup shows its own gold.
    GameObject* goldPanel = Group("GoldPanel", s, {470, 310}, {320, 70});
    Backdrop("Backdrop", goldPanel->transform(), {0, 0}, {320, 70}, kPanel);
    ui->txtGem = Ref<platform::Text>(menukit::Label("txtGem", goldPanel->transform(), {0, 0}, {300, 60}, "", 34, kGold));
    GameObject* population = Group("alertPopulation", s, {470, 240}, {320, 50});
    ui->txtPopulation = Ref<platform::Text>(menukit::Label("txtPopulation", population->transform(), {0, 0}, {300, 50}, "", 30));
    auto* alert = population->AddComponent<platform::Animator>();
    alert->updateMode = platform::AnimatorUpdateMode::UnscaledTime;
    alert->states.push_back({"Idle", 0.0f, false, ""});
    alert->states.push_back({"Alert", 0.6f, false, "Idle"});
    alert->defaultState = "Idle";
    ui->alertPopulation = Ref<platform::Animator>(alert);

    // The placed units.
    GameObject* army = Group("transParent", s, {-110, 40}, {1000, 380});
    Backdrop("Ground", army->transform(), {0, 0}, {1000, 380}, {0.2f, 0.26f, 0.18f, 0.8f});
    ui->transParent = Ref<Transform>(army->transform());

    // The buttons at the right.
    ui->btnEdit = Ref<platform::Button>(menukit::TermButton("BtnEdit_Click", s, {520, 140}, {220, 70}, "army_edit", kButton));
    ui->btnSave = Ref<platform::Button>(menukit::TermButton("BtnSave_Click", s, {520, 140}, {220, 70}, "army_save", kConfirm));
    ui->btnCancel = Ref<platform::Button>(menukit::TermButton("BtnCancel_Click", s, {520, 60}, {220, 70}, "army_cancel", kDanger));
    platform::Button* show = menukit::TermButton("BtnShow_Click", s, {520, 60}, {220, 70}, "army_upgrade", kGo);
    ui->btnUpgrade = Ref<GameObject>(show->gameObject());
    ui->btnBattle = Ref<platform::Button>(menukit::TermButton("BtnBattle_Click", s, {520, -20}, {220, 70}, "army_fight", kDanger));
    // The shadow tower's start is its tile's own button (see AddFeaturePanels).
    ui->btnWorldBoss = Ref<platform::Button>(menukit::TermButton("BtnWorldBoss_Click", s, {520, -100}, {220, 70}, "army_world_boss", kButton));
    for (const Ref<platform::Button>* b : {&ui->btnSave, &ui->btnCancel, &ui->btnBattle, &ui->btnWorldBoss})
        (*b)->gameObject()->SetActive(false);
    show->gameObject()->SetActive(false);
    // Where the league board button stands (the boards' own builder puts it here).
    ui->leaderObj = Ref<GameObject>(Group("leaderObj", s, {520, -180}, {220, 70}));

    // The buy row.
    GameObject* row = Hidden(menukit::Panel("chooseUnitObj", s, {-110, -260}, {1000, 150}));
    auto* build = row->AddComponent<BattleBuildUnitUI>();
    build->transBtn = Ref<Transform>(Group("transBtn", row->transform(), {0, 0}, {1000, 150})->transform());
    ui->chooseUnitObj = Ref<GameObject>(row);

    // The hints.
    auto* help = screen->AddComponent<BattleHelpUI>();
    help->helpObj.emplace_back(Hidden(menukit::TermLabel("HelpBuy", s, {-110, -160}, {900, 40}, "army_help_buy", 26, kGold)->gameObject()));
    help->helpObj.emplace_back(Hidden(menukit::TermLabel("HelpSave", s, {-110, 230}, {900, 40}, "army_help_save", 24, kWhite)->gameObject()));

    // The overlay until the army arrives.
    GameObject* loading = menukit::Panel("loadingObj", s, {0, 0}, {1280, 720}, {0.05f, 0.06f, 0.1f, 0.92f});
    menukit::TermLabel("Text", loading->transform(), {0, 0}, {800, 60}, "army_loading", 36, kWhite);
    ui->loadingObj = Ref<GameObject>(loading);

    editor->ui = Ref<BattleEditorUI>(ui);
    editor->buildUI = Ref<BattleBuildUnitUI>(build);
    editor->helpUI = Ref<BattleHelpUI>(help);

    AddFeaturePanels(*canvas, *ui);

    // The record load's overlay: busy, or the reload button.
    GameObject* overlay = Group("LoadDataUI", canvas, {0, 0}, {1280, 720});
    auto* loadUi = overlay->AddComponent<LoadDataUI>();
    GameObject* busy = menukit::Panel("loading", overlay->transform(), {0, 0}, {1280, 720}, {0.05f, 0.06f, 0.1f, 0.92f});
    menukit::TermLabel("Text", busy->transform(), {0, 0}, {800, 60}, "army_loading", 36, kWhite);
    GameObject* reload = menukit::Panel("reload", overlay->transform(), {0, 0}, {1280, 720}, {0.05f, 0.06f, 0.1f, 0.95f});
    menukit::TermLabel("Text", reload->transform(), {0, 80}, {900, 60}, "army_offline", 34, kWhite);
    loadUi->btnReload = Ref<platform::Button>(menukit::TermButton("BtnReload_Click", reload->transform(), {0, -40}, {300, 90}, "army_reload", kButton));
    // Back stays reachable while the server cannot be reached.
    platform::Button* away = menukit::TermButton("BtnBack_Click", reload->transform(), {-540, 310}, {180, 70}, "Back", kButton);
    away->onClick.Connect(away, [ref = Ref<BattleEditorUI>(ui)] {
        if (BattleEditorUI* u = ref.get()) u->BtnBack_Click();
    });
    loadUi->loading = Ref<GameObject>(Hidden(busy));
    loadUi->reload = Ref<GameObject>(Hidden(reload));
    loader->ui = Ref<LoadDataUI>(loadUi);

    // The second reload panel, laid out hidden.
    GameObject* backendPanel = Hidden(menukit::Panel("BattleBackendUI", canvas, {0, 0}, {600, 300}));
    auto* backendUi = backendPanel->AddComponent<BattleBackendUI>();
    backendUi->popupReload = Ref<GameObject>(backendPanel);
    backendUi->btnReload = Ref<platform::Button>(menukit::TermButton("LoadConfig", backendPanel->transform(), {0, -60}, {260, 80}, "army_reload", kButton));

    // The upgrade popup over everything.
    UpgradeUnitUI* popup = BuildUpgradePopup(canvas, goldPanel);
    popup->btnShow = Ref<platform::Button>(show);
    upgrades->ui = Ref<UpgradeUnitUI>(popup);
}

void RegisterArmySceneComponents(platform::ComponentRegistry& registry) {
    RegisterSlotsComponents(registry);
    RegisterBattleEditorComponents(registry);
    RegisterUpgradeUnitComponents(registry);
}
