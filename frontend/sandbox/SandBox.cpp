/*
 * Runs a battle in which meat buys soldiers for either side, from a panel laid over the normal
 * battle scene. BuildSandBoxScene builds the battle, the widgets and an Animator first, then wakes
 * SandBoxV2, whose Awake loads the catalogue and fills both rows with spawn buttons. A click goes
 * through Spawn, which checks the meat, orders the unit from the team, spends the meat and
 * refreshes the counter. Panel visibility is driven by animator state names: the UI methods play a
 * state, and ApplyPanelState switches the objects when it is entered. _stepTutorial ties
 * StartGame, Spawn and Attack together, so their calls to CheckTutorial depend on its value.
 */
#include "frontend/sandbox/SandBox.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "battle/AudioPlayer.h"
#include "battle/BattleMenus.h"
#include "battle/Game.h"
#include "battle/GameScene.h"
#include "battle/Hud.h"
#include "battle/Statue.h"
#include "battle/Team.h"
#include "core/SoundManager.h"
#include "economy/MeatUtils.h"
#include "economy/ShopData.h"
#include "frontend/SharedPopups.h"
#include "platform/animator/Animator.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/json/Fields.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

using platform::GameObject;
using platform::Ref;

namespace {

constexpr const char* kLog = "sandbox";

std::string CatalogPath() { return platform::Application::dataPath() + "/Config/SandBoxUnits.json"; }

// The catalogue table: the buttons' order and each kind's icon and price.
void LoadCatalog(SandBoxV2& panel) {
    // The order list and the price table are read independently and joined later in
    // InitializeUnits: a kind that is listed but not priced gets no button, and neither does one
    // that is priced but not listed. Unknown kinds are logged and skipped, so one bad name does
    // not cost the rest of the catalogue.
    std::ifstream in(CatalogPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that did not open leaves the stream false, so the parser is not run on empty text and
    // both cases end in the same error below.
    std::optional<platform::JsonValue> doc = in ? platform::Json::Parse(text.str(), "SandBoxUnits.json") : std::nullopt;
    if (!doc || !doc->IsObject()) {
        platform::Log::Error(kLog, "no sandbox catalogue at '%s': the panel sells nothing", CatalogPath().c_str());
        return;
    }
    for (const platform::JsonValue& name : doc->Get("order").Elements()) {
        UnitTypes::Type type;
        if (!UnitTypes::Parse(name.AsString(), type)) {
            platform::Log::Error(kLog, "the sandbox catalogue names an unknown kind '%s'", name.AsString().c_str());
            continue;
        }
        panel._sortUnits.push_back(type);
    }
    for (const platform::JsonMember& m : doc->Get("units").Members()) {
        UnitTypes::Type type;
        if (!UnitTypes::Parse(m.name, type)) {
            platform::Log::Error(kLog, "the sandbox catalogue prices an unknown kind '%s'", m.name.c_str());
            continue;
        }
        // A negative price would add meat on purchase, so it is raised to 0: -5 in the table
        // becomes a free soldier.
        UnitSanBoxData data{m.value.Get("icon").AsString(), std::max(0, m.value.Get("price").AsInt())};
        panel._units[type] = data;
    }
}

// Null when there is no Game or its team reference is empty, so callers test the result before
// use. EnemyTeam follows the same rule.
Team* FriendlyTeam() {
    Game* game = Game::instance();
    return game ? game->friendlyTeam.get() : nullptr;
}

Team* EnemyTeam() {
    Game* game = Game::instance();
    return game ? game->enemyTeam.get() : nullptr;
}

}  // namespace

// ---- the stored tutorial flag ----

bool SandBoxUtils::OnTutorial() { return platform::Prefs::GetInt(KEY_SANDBOX_TUTORIAL, 1) == 1; }

void SandBoxUtils::SetTutorialDone() {
    // Saved at once, so the finished tutorial does not depend on a later save elsewhere.
    platform::Prefs::SetInt(KEY_SANDBOX_TUTORIAL, 0);
    platform::Prefs::Save();
}

// ---- the level ----

void SandBoxLv::VisitFields(platform::FieldVisitor& v) {
    Level::VisitFields(v);
    v.Visit("endlessLevelMusic", endlessLevelMusic);
}

void SandBoxLv::Start() { Begin(); }

void SandBoxLv::Update() {
    BaseUpdate();
    lightning.LightningUpdate(*this);
}

void SandBoxLv::Begin() {
    InitData();
    // Both armies start on defence, which also sets the panel's check marks. The panel may be
    // absent, and then the teams get no order here.
    if (SandBoxV2* panel = SandBoxV2::instance()) panel->Defend();
    // InitData has just set the gold to 0; with passive income off, the statue does not build it
    // up again.
    if (Game* game = Game::instance(); game && game->friendlyStatue) game->friendlyStatue->isPassiveIncomeEnabled = false;
}

void SandBoxLv::InitData() {
    // Sandbox soldiers are bought with meat, never with gold.
    if (Team* team = FriendlyTeam()) team->gold = 0;
}

void SandBoxLv::LoadBackground() {
    // The base call comes first, so the clip chosen below replaces whatever it left on the
    // AudioSource. With an empty music list that clip stays.
    Level::LoadBackground();
    Game* game = Game::instance();
    if (!game || endlessLevelMusic.empty()) return;
    if (auto* music = game->GetComponent<platform::AudioSource>()) {
        // The night counter of the endless modes picks the clip; the sandbox has no nights, so
        // it plays the first.
        music->clip = platform::Audio::FindClip(endlessLevelMusic.front());
    }
}

void SandBoxLv::DestroyBackground() {
    Level::DestroyBackground();
    // Matches by tag across the scene, so any object tagged "Sun" goes with the background,
    // whatever created it.
    for (GameObject* sun : GameObject::FindGameObjectsWithTag("Sun")) platform::Object::DestroyImmediate(sun);
}

// ---- the panel ----

void SpawnEnemyItem::SetData(UnitTypes::Type type, const UnitSanBoxData& data, bool isFriend) {
    // The click handler connected in InitializeUnits holds its own copy of kind and side. Calling
    // this again on an existing item changes its label and these fields, but not what the button
    // buys.
    _unitType = type;
    _isFriend = isFriend;
    if (platform::Text* t = _txtSummon.get()) t->text = std::to_string(data.price);
    transform()->SetLocalScale({1, 1, 1});
    gameObject()->SetActive(true);
}

void SandBoxV2::Awake() {
    Singleton<SandBoxV2>::Awake();
    // A second panel stops here, before it connects events or adds buttons; the first one remains
    // the instance.
    if (instance() != this) return;
    // Units already present are kept and the file is not read. The load has to precede
    // InitializeUnits, which builds the buttons from this data.
    if (_units.empty()) LoadCatalog(*this);
    // The intro scroll's close starts the panel; the game going to the background writes the
    // meat spent so far.
    StartOfGameScroll::onClosed.Connect(this, [this] { StartGame(); });
    platform::Application::onApplicationPause.Connect(this, [](bool paused) {
        if (paused) MeatUtils::UpdateMeats();
    });
    InitializeUnits();
}

void SandBoxV2::InitializeUnits() {
    IdleUI();
    const bool tutorial = SandBoxUtils::OnTutorial();
    // Marks the first kind that really gets buttons. The `continue` for an unpriced kind skips the
    // reset at the end of the loop, so the tutorial hints still find a target when the list begins
    // with such a kind.
    bool first = true;
    for (UnitTypes::Type type : _sortUnits) {
        auto entry = _units.find(type);
        if (entry == _units.end()) continue;
        for (bool isFriend : {true, false}) {
            platform::Transform* row = (isFriend ? transFriends : transEnemys).get();
            if (!row) continue;
            // The child count taken before the button is added serves as its slot. Slots are 110
            // apart and buttons 104 wide, so the third starts at 10 + 220 = 230. Six end at 664,
            // inside the 680 wide row; a seventh would end at 774.
            const int index = row->childCount();
            const std::string name = std::string("Spawn") + (isFriend ? "Friend" : "Enemy") + UnitTypes::Name(type);
            platform::Button* b = hudui::TextButton(name.c_str(), row, {0, 0.5f}, {10.0f + 110.0f * index, 0}, {104, 84},
                                                    entry->second.icon, hudui::palette::kButton);
            auto* item = b->gameObject()->AddComponent<SpawnEnemyItem>();
            item->_btnSpawn = Ref<platform::Button>(b);
            item->_txtSummon = Ref<platform::Text>(hudui::NoHit(hudui::Label(
                "Price", b->transform(), {0.5f, 0}, {0, 4}, {104, 24}, "", 20, hudui::palette::kGold)));
            item->SetData(type, entry->second, isFriend);
            // Kind and side are captured by value because the loop variables are gone by the time
            // of a click; the panel is looked up at that moment.
            b->onClick.Connect(b, [type, isFriend] {
                if (SandBoxV2* panel = SandBoxV2::instance()) panel->Spawn(type, isFriend);
            });
            if (first && tutorial) (isFriend ? _cacheTutFriends : _cacheTutEnemy) = Ref<platform::Transform>(b->transform());
        }
        first = false;
    }
    MeatUtils::UpdateMeats();
    UpdateMeatLabel();
}

// The counter is not polled. Code that changes ShopData::meats has to call this afterwards, as
// Spawn and BuyMeatDone do.
void SandBoxV2::UpdateMeatLabel() {
    if (platform::Text* t = _lbMeats.get()) t->text = std::to_string(ShopData::meats);
}

void SandBoxV2::StartGame() {
    ShowUI();
    _stepTutorial = 0;
    platform::DOVirtual::DelayedCall(this, 1.0f, [this] { CheckTutorial(); }, true);
}

// Shows the hint for the current step, then advances. StartGame's delayed call shows hint 0 and
// leaves step 1; the first friendly purchase shows hint 1 and leaves 2; the first enemy purchase
// after that shows hint 2 and leaves 3. Attack then matches no hint, so all are hidden, and the
// step becomes 4.
void SandBoxV2::CheckTutorial() {
    if (!SandBoxUtils::OnTutorial()) return;
    for (std::size_t i = 0; i < _tutorials.size(); ++i)
        if (GameObject* hint = _tutorials[i].get()) hint->SetActive(static_cast<int>(i) == _stepTutorial);
    // Hints 0 and 1 are moved onto the cached spawn buttons at every call. The attack hint keeps
    // the place it was built at.
    auto place = [this](std::size_t hint, const Ref<platform::Transform>& at) {
        if (hint >= _tutorials.size() || !_tutorials[hint] || !at) return;
        _tutorials[hint]->transform()->SetPosition(at->position());
    };
    place(0, _cacheTutFriends);
    place(1, _cacheTutEnemy);
    ++_stepTutorial;
    // The test is `>` because the step already equals the hint count while the last hint is on
    // screen. With three hints, 3 is not finished and 4 is, so a player who leaves before that
    // gets the tutorial again next time.
    if (_stepTutorial > static_cast<int>(_tutorials.size())) SandBoxUtils::SetTutorialDone();
}

void SandBoxV2::Spawn(UnitTypes::Type type, bool isFriend) {
    SoundManager2::PlayKey(SoundKey::CLICK);
    auto entry = _units.find(type);
    if (entry == _units.end()) return;
    const int price = entry->second.price;
    // Affordability is tested before anything is ordered, so a refused purchase builds no unit and
    // spends nothing.
    if (MeatUtils::IsHasMeat(price)) {
        if (isFriend) {
            // The exact step is required, so further purchases for the same side do not push the
            // tutorial on.
            if (_stepTutorial == 1) CheckTutorial();
            if (Team* team = FriendlyTeam()) team->BuildUnit(type, false, false, -1);
        } else {
            if (Team* team = EnemyTeam()) team->BuildUnit(type, false, false, -1);
            if (_stepTutorial == 2) CheckTutorial();
        }
        MeatUtils::SpendMeats(price);
        UpdateMeatLabel();
    } else {
        // Meat spent so far is written before the shop step. DisableUI hides the panel, and
        // OpenMeatShop brings it back with ShowUI.
        MeatUtils::UpdateMeats();
        DisableUI();
        OpenMeatShop();
    }
    Team* friendly = FriendlyTeam();
    // The view moves to the side that was bought for, also after a refusal, but stays put while
    // the friendly army is attacking.
    if (friendly && !friendly->IsStanceAttack()) PanCameraTo(isFriend);
}

// Keeps the whole screen between the two edges by clamping the camera's centre half a screen
// inside each. With edges at -50 and 50 and a screen 20 wide, the centre stays within -40 to 40,
// so a statue at -48 gives -40. Without both colliders the statue's own x is used.
void SandBoxV2::PanCameraTo(bool isFriend) {
    Game* game = Game::instance();
    if (!game) return;
    Statue* statue = (isFriend ? game->friendlyStatue : game->enemyStatue).get();
    if (!statue) return;
    float target = statue->transform()->position().x;
    const float half = Game::ScreenWidth() / 2.0f;
    auto* left = game->screenEdgeLeft ? game->screenEdgeLeft->GetComponent<platform::Collider2D>() : nullptr;
    auto* right = game->screenEdgeRight ? game->screenEdgeRight->GetComponent<platform::Collider2D>() : nullptr;
    if (left && right) {
        const float low = left->bounds().max().x + half;
        const float high = right->bounds().min().x - half;
        // A field narrower than the screen makes low exceed high, which std::clamp does not allow.
        // Edges at -5 and 5 with the same screen give low 5 and high -5, and the camera takes the
        // midpoint 0.
        target = low <= high ? std::clamp(target, low, high) : (low + high) / 2.0f;
    }
    game->SetCameraPositionByTween(target, 1.0f);
}

void SandBoxV2::OpenMeatShop() {
    // The meat shop sells more meat; until it is in the game the player is told, and the panel
    // comes back as it does when the shop closes.
    GlobalPopup::ShowNotice("Not enough meat");
    ShowUI();
}

void SandBoxV2::BuyMeatDone() { UpdateMeatLabel(); }

void SandBoxV2::Defend() {
    if (GameObject* c = _checkDefense.get()) c->SetActive(true);
    if (GameObject* c = _checkAttack.get()) c->SetActive(false);
    if (Team* t = FriendlyTeam()) t->Defend();
    if (Team* t = EnemyTeam()) t->Defend();
    // Without a main camera the sound is placed at the origin instead.
    platform::Camera* camera = platform::Camera::main();
    SoundManager::PlayRandomSound("Defend", camera ? camera->transform()->position() : platform::Vector3{0, 0, 0}, 1.0f,
                                  false, 128, SoundManager::MIXER_GROUP::UI);
}

void SandBoxV2::Attack() {
    // Comes before the early return below, so the tutorial advances even when no order reaches the
    // teams.
    CheckTutorial();
    if (GameObject* c = _checkDefense.get()) c->SetActive(false);
    if (GameObject* c = _checkAttack.get()) c->SetActive(true);
    Game* game = Game::instance();
    // Teams are ordered to attack only once the battle has started. Defend has no such test, which
    // lets Begin call it while the level is starting.
    if (!game || !game->hasStarted) return;
    if (Team* t = FriendlyTeam()) t->Attack();
    if (Team* t = EnemyTeam()) t->Attack();
    platform::Camera* camera = platform::Camera::main();
    SoundManager::PlayRandomSound("Attack", camera ? camera->transform()->position() : platform::Vector3{0, 0, 0}, 1.0f,
                                  false, 128, SoundManager::MIXER_GROUP::UI);
}

// These four only change the animator state; the handler connected in BuildSandBoxScene does the
// showing and hiding. Without an animator they do nothing.
void SandBoxV2::IdleUI() {
    if (platform::Animator* a = animPopup.get()) a->Play("Idle");
}
void SandBoxV2::ShowUI() {
    if (platform::Animator* a = animPopup.get()) a->Play("Show");
}
void SandBoxV2::HideUI() {
    if (platform::Animator* a = animPopup.get()) a->Play("Hide");
}
void SandBoxV2::DisableUI() {
    if (platform::Animator* a = animPopup.get()) a->Play("Disable");
}

void SandBoxV2::Update() {
    // The end of the battle is a flush point too: the meat spent on it is written before the
    // result screen, so a crash there loses none.
    Game* game = Game::instance();
    // The latch makes this a single write instead of one per frame after the end. Meat spent later
    // waits for another flush, such as the one in OnDestroy.
    if (!ended_ && game && game->hasEnded) {
        ended_ = true;
        MeatUtils::UpdateMeats();
    }
}

// Last chance to write spent meat when the scene closes, done before the base class tears the
// singleton down.
void SandBoxV2::OnDestroy() {
    MeatUtils::UpdateMeats();
    Singleton<SandBoxV2>::OnDestroy();
}

void SandBoxV2::VisitState(platform::FieldVisitor& v) {
    Singleton<SandBoxV2>::VisitState(v);
    v.Visit("stepTutorial", _stepTutorial);
    // The meat and the panel state are visited through local copies, so a visitor that writes to
    // them changes neither ShopData nor the animator.
    int meats = ShopData::meats;
    v.Visit("meats", meats);
    std::string state = animPopup ? animPopup->currentState() : std::string();
    v.Visit("panel", state);
}

// ---- the scene ----

namespace {

// The panel's look per state: waiting for the battle (hidden behind the intro scroll), shown,
// put away (only the show button stays), or gone while the meat shop is open.
void ApplyPanelState(GameObject* rows, GameObject* showButton, const std::string& state) {
    // Any state other than "Show" and "Hide" leaves both objects off, which is how "Idle" and
    // "Disable" work. A renamed state must be changed here, in the UI methods and in the
    // animator's list.
    const bool shown = state == "Show";
    if (rows) rows->SetActive(shown);
    if (showButton) showButton->SetActive(state == "Hide");
}

}  // namespace

void BuildSandBoxScene(platform::Scene& scene) {
    // The scene plays the sandbox's battlefield whoever opens it (the home bar sets the same).
    Game::levelToLoad = "Battle/SandBox";
    BuildGameScene(scene);
    GameObject* hudObject = GameObject::Find("Hud");
    // The panel hangs under the battle's HUD, so without one the scene stays a plain battle with
    // no panel.
    if (!hudObject) return;
    platform::Transform* hud = hudObject->transform();
    // The sandbox commands both armies at once from its own panel.
    if (platform::Transform* stances = hud->Find("Stances")) stances->gameObject()->SetActive(false);

    using namespace hudui::palette;
    // The panel sits in the sky under the HUD's top widgets, clear of the battlefield.
    GameObject* root = hudui::Rect("SandBoxV2", hud, {0.5f, 1}, {0, -190}, {1280, 220});
    // The rows are a separate child of the root because hiding switches them off. The root, with
    // the animator and controller, and the show button beside the rows have to survive that.
    GameObject* rows = hudui::Rect("Panel", root->transform(), {0.5f, 1}, {0, 0}, {1280, 220});
    platform::Transform* r = rows->transform();
    hudui::NoHit(hudui::Box("Backdrop", r, {0.5f, 1}, {0, 0}, {1280, 220}, kPanel));
    hudui::NoHit(hudui::Label("FriendsTitle", r, {0, 1}, {16, -30}, {180, 40}, "Your army", 24, kWhite));
    hudui::NoHit(hudui::Label("EnemysTitle", r, {0, 1}, {16, -135}, {180, 40}, "Enemy army", 24, kWhite));
    GameObject* friends = hudui::Rect("Friends", r, {0, 1}, {190, -10}, {680, 90});
    GameObject* enemys = hudui::Rect("Enemys", r, {0, 1}, {190, -115}, {680, 90});
    platform::Text* meats = hudui::NoHit(hudui::Label("Meats", r, {1, 1}, {-20, -14}, {300, 40}, "", 28, kGold));
    platform::Button* defend = hudui::TextButton("Defend", r, {1, 1}, {-170, -70}, {140, 64}, "Defend", kDefend);
    platform::Button* attack = hudui::TextButton("Attack", r, {1, 1}, {-20, -70}, {140, 64}, "Attack", kAttack);
    GameObject* checkDefense = hudui::NoHit(hudui::Box("Check", defend->transform(), {1, 1}, {-6, -6}, {20, 20}, kGold))->gameObject();
    GameObject* checkAttack = hudui::NoHit(hudui::Box("Check", attack->transform(), {1, 1}, {-6, -6}, {20, 20}, kGold))->gameObject();
    platform::Button* hide = hudui::TextButton("HideUI", r, {1, 1}, {-20, -146}, {140, 56}, "Hide", kButton);
    platform::Button* show = hudui::TextButton("ShowUI", root->transform(), {1, 1}, {-20, 0}, {140, 56}, "Show", kButton);

    // The guided tutorial's three hints: buy for your army, buy for the enemy, then attack.
    std::vector<Ref<GameObject>> hints;
    const char* texts[] = {"Buy a soldier for your army", "Now buy one for the enemy", "Press Attack!"};
    for (int i = 0; i < 3; ++i) {
        // Parented to the HUD rather than to the rows, so hiding the panel does not take the hint
        // with it.
        platform::Text* hint = hudui::NoHit(hudui::Label(("TutorialHint" + std::to_string(i)).c_str(), hud, {0.5f, 0.5f},
                                                         {0, -60}, {500, 50}, texts[i], 30, kGold));
        hint->gameObject()->SetActive(false);
        hints.emplace_back(hint->gameObject());
    }

    auto* animator = root->AddComponent<platform::Animator>();
    // Unscaled time keeps the panel's states running when the game's time scale is slowed or zero.
    animator->updateMode = platform::AnimatorUpdateMode::UnscaledTime;
    for (const char* state : {"Idle", "Show", "Hide", "Disable"}) animator->states.push_back({state, 0.0f, false, ""});
    animator->defaultState = "Idle";
    // Connected before the controller wakes, since Awake already plays "Idle" through
    // InitializeUnits. The handler holds Refs instead of raw pointers, and ApplyPanelState tests
    // both for null.
    animator->stateEntered.Connect(root, [rows = Ref<GameObject>(rows), show = Ref<GameObject>(show->gameObject())](
                                             const std::string& state) { ApplyPanelState(rows.get(), show.get(), state); });
    show->gameObject()->SetActive(false);

    // The controller last, so it finds its references set when it wakes.
    root->SetActive(false);
    // The root is inactive here, so adding the component does not run Awake yet and the references
    // below can be filled in first.
    auto* panel = root->AddComponent<SandBoxV2>();
    panel->transFriends = Ref<platform::Transform>(friends->transform());
    panel->transEnemys = Ref<platform::Transform>(enemys->transform());
    panel->_lbMeats = Ref<platform::Text>(meats);
    panel->_btnDefense = Ref<platform::Button>(defend);
    panel->_btnAttack = Ref<platform::Button>(attack);
    panel->_btnHide1 = Ref<platform::Button>(hide);
    panel->_btnShow = Ref<platform::Button>(show);
    panel->_checkDefense = Ref<GameObject>(checkDefense);
    panel->_checkAttack = Ref<GameObject>(checkAttack);
    panel->animPopup = Ref<platform::Animator>(animator);
    panel->_tutorials = hints;
    defend->onClick.Connect(defend, [] {
        if (SandBoxV2* p = SandBoxV2::instance()) p->Defend();
    });
    attack->onClick.Connect(attack, [] {
        if (SandBoxV2* p = SandBoxV2::instance()) p->Attack();
    });
    hide->onClick.Connect(hide, [] {
        if (SandBoxV2* p = SandBoxV2::instance()) p->HideUI();
    });
    show->onClick.Connect(show, [] {
        if (SandBoxV2* p = SandBoxV2::instance()) p->ShowUI();
    });
    // Activation runs SandBoxV2::Awake, which loads the catalogue and adds the spawn buttons to
    // the two rows. Anything Awake needs must be assigned above this line.
    root->SetActive(true);
    // The intro scroll and the pause menu open over the panel.
    for (const char* over : {"StartOfGameScroll", "PauseMenu"})
        if (platform::Transform* t = hud->Find(over)) t->SetAsLastSibling();
}

// The registered names equal what each class returns from TypeName, so the two have to be changed
// together.
void RegisterSandBoxComponents(platform::ComponentRegistry& registry) {
    registry.Register<SandBoxLv>("SandBoxLv");
    registry.Register<SpawnEnemyItem>("SpawnEnemyItem");
    registry.Register<SandBoxV2>("SandBoxV2");
}
