/*
 * Gives developers a level launcher scene, a popup that spawns units into the running battle, and
 * a CSV export of unit statistics. BuildDebugScene supplies a template button and the level names,
 * and DebugController::Start clones one button per name. In battle, ConnectDeveloperTools adds a
 * key listener to the Game scene: Space opens the popup and E hands the unit types to an exporter.
 * Resetting or advancing the campaign, adding gems, spawning and exporting each check the
 * developer setting when they are used.
 */
#include "frontend/menus/DebugTools.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/SceneNames.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "core/StringExtensions.h"
#include "core/WebPaths.h"
#include "economy/ShopData.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SharedPopups.h"
#include "frontend/UISupport.h"
#include "platform/input/Input.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/menus/MenuSettings.h"
#include "modes/classic/CampaignData.h"
#include "platform/app/App.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/ui/UI.h"

using platform::GameObject;
using platform::Log;

namespace {
constexpr const char* kLog = "debug";

// Asked at every use rather than once at startup, so a change of the setting takes effect with the
// next click. A refusal logs the tool's name and changes nothing.
bool Allowed(const char* tool) {
    if (DeveloperSettings::enabled) return true;
    Log::Warning(kLog, "%s needs the developer setting; nothing is done", tool);
    return false;
}
}  // namespace

// ---------------------------------------------------------------- DebugController

void DebugController::Start() {
    // Without a container or a template there is nothing to clone, and the launcher stays without
    // level buttons.
    GameObject* content = levelContent.get();
    GameObject* prefab = buttonPrefab.get();
    if (!content || !prefab) return;
    // Everything but the first child goes (the template stays).
    auto children = content->transform()->children();
    // Starts at 1 to spare the template. DestroyImmediate acts at once, so the loop walks the list
    // taken beforehand; asking the container again each time would give shifting indexes.
    for (std::size_t i = 1; i < children.size(); ++i) platform::Object::DestroyImmediate(children[i]->gameObject());
    platform::Transform* parent = prefab->transform()->parent();
    platform::Ref<DebugController> self(this);
    auto* prefabRect = prefab->GetComponent<platform::RectTransform>();
    // Counts the buttons made, not the names read: a failed clone skips the increment and leaves
    // no hole in the grid.
    int index = 0;
    for (const std::string& name : levelNames) {
        GameObject* copy = platform::Resources::Clone(prefab, parent);
        if (!copy) continue;
        copy->name = "LoadLevel " + name;
        copy->SetActive(true);
        copy->transform()->SetLocalScale({1, 1, 1});
        // Index 5 is column 5 % 4 = 1 and row 5 / 4 = 1, so it stands 250 right of the template
        // and 70 below it: from (-375, 190) to (-125, 120).
        if (auto* rect = copy->GetComponent<platform::RectTransform>(); rect && prefabRect) {
            // Four columns, rows downwards from the template's place.
            rect->anchoredPosition = {prefabRect->anchoredPosition.x + 250.0f * static_cast<float>(index % 4),
                                      prefabRect->anchoredPosition.y - 70.0f * static_cast<float>(index / 4)};
        }
        if (auto* label = copy->GetComponentInChildren<platform::Text>(true)) label->text = name;
        if (auto* button = copy->GetComponent<platform::Button>()) {
            // The callback outlives this loop, so it holds its own copy of the name, and a Ref
            // that turns a click into nothing once the controller is gone.
            button->onClick.Connect(this, [self, name] {
                if (DebugController* d = self.get()) d->LoadLevel(name);
            });
        }
        ++index;
    }
    // Index 0 was placed exactly where the template stands, so the template has to disappear from
    // under the first copy.
    prefab->SetActive(false);
}

void DebugController::LoadLevel(const std::string& name) {
    // The scene is loaded by name only, so the level to play is passed through this static and
    // must be set first.
    Game::levelToLoad = name;
    Log::Info(kLog, "launching the level %s", name.c_str());
    FrontEnd::LoadLevel(SCENE_NAME::Game, true);
}

void DebugController::TestGamerPersonality() {
    // Same hand-over as in LoadLevel, with the personality as a second static; both must be set
    // before the scene is loaded.
    Game::levelToLoad = "Tournament/_StandardTemplate";
    Game::personalityToLoad = "Personalities/Gamer";
    Log::Info(kLog, "personality %s", Game::personalityToLoad.c_str());
    FrontEnd::LoadLevel(SCENE_NAME::Game, true);
}

void DebugController::ResetCampaign() {
    if (Allowed("ResetCampaign")) CampaignData::Reset();
}

void DebugController::NextLevel() {
    if (Allowed("NextLevel")) CampaignData::NextLevel();
}

void DebugController::AddGems() {
    if (!Allowed("AddGems")) return;
    // Changes the gems in memory; the Save that follows is what stores them.
    ShopData::gems += 200;
    ShopData::Save();
}

void DebugController::BackToMainMenu() { FrontEnd::LoadLevel(SCENE_NAME::MainMenu, true); }

void DebugController::VisitFields(platform::FieldVisitor& v) { v.Visit("levelNames", levelNames); }

// ---------------------------------------------------------------- SpawnEnemyV2

std::optional<int> SpawnEnemyV2::ParseAmount(const std::string& text) {
    // Accepts blanks around the number but not inside it. For " 12 " begin is 1 and end is 2, so
    // two characters are kept and the result is 12.
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    // Empty or all-blank text has no first character. This must come before substr, which throws
    // when its start lies past the end of the string.
    if (begin == std::string::npos) return std::nullopt;
    const std::string digits = text.substr(begin, end - begin + 1);
    // Four digits at most keep the value under 10000, so stoi cannot overflow. Leading zeros count
    // as digits: "0005" gives 5, while "00005" is refused.
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    // Refuses signs, dots and inner blanks, such as "-5" or "1 2". The cast matters because
    // isdigit is undefined for negative char values.
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const int amount = std::stoi(digits);
    // Only the upper limit needs a test, since no minus sign gets this far and the smallest result
    // is 0.
    if (amount > kMaxAmount) return std::nullopt;
    return amount;
}

// The options are added in the order of the type numbers, so an option's position is its unit
// type. Spawn relies on this when it turns the dropdown's value back into a type.
void SpawnEnemyV2::Init() {
    for (auto* drop : {dropFriends.get(), dropEnemys.get()}) {
        if (!drop) continue;
        // Drops whatever the list held before; otherwise the positions would no longer match the
        // type numbers.
        drop->options.clear();
        for (int t = 0; t < UnitTypes::Count; ++t) drop->options.emplace_back(UnitTypes::Name(static_cast<UnitTypes::Type>(t)));
        drop->RefreshShownValue();
    }
    PopupUIV2<SpawnEnemyV2>::Init();
    platform::Ref<SpawnEnemyV2> self(this);
    if (platform::Button* b = btnSpawnFriend.get())
        b->onClick.Connect(this, [self] {
            if (SpawnEnemyV2* p = self.get()) p->BtnSpawnFriend_Click();
        });
    if (platform::Button* b = btnSpawnEnemy.get())
        b->onClick.Connect(this, [self] {
            if (SpawnEnemyV2* p = self.get()) p->BtnSpawnEnemy_Click();
        });
}

void SpawnEnemyV2::BtnSpawnFriend_Click() { Spawn(true, dropFriends.get(), amountFriends.get()); }
void SpawnEnemyV2::BtnSpawnEnemy_Click() { Spawn(false, dropEnemys.get(), amountEnemys.get()); }

// Checks the setting, the amount, the kind and the team in that order, and builds only when all
// four pass. True means the request was accepted: an amount of 0 returns true and builds nothing.
bool SpawnEnemyV2::Spawn(bool friendly, platform::Dropdown* drop, platform::InputField* input) {
    if (!Allowed("SpawnEnemyV2")) return false;
    // A missing input field reads as empty text, which ParseAmount refuses with the same notice as
    // a mistyped number.
    const std::string text = input ? input->text : std::string();
    std::optional<int> amount = ParseAmount(text);
    if (!amount) {
        Log::Warning(kLog, "the amount '%s' is not a whole number from 0 to %d; nothing is spawned", text.c_str(), kMaxAmount);
        GlobalPopup::ShowNotice("The amount must be a whole number from 0 to " + std::to_string(kMaxAmount) + ".");
        return false;
    }
    // Without a dropdown the type numbered 0 is taken. A value that is no defined type ends the
    // call before it is cast.
    const int index = drop ? drop->value : 0;
    if (!UnitTypes::IsDefined(index)) return false;
    const auto kind = static_cast<UnitTypes::Type>(index);
    Game* game = Game::instance();
    // Stays null both when there is no Game and when the Game has no such team.
    Team* team = game ? (friendly ? game->friendlyTeam.get() : game->enemyTeam.get()) : nullptr;
    if (!team) {
        Log::Warning(kLog, "no battle is running; nothing is spawned");
        return false;
    }
    if (!friendly) Log::Info(kLog, "amount: %d, unit: %s", *amount, UnitTypes::Name(kind));
    for (int i = 0; i < *amount; ++i) team->BuildUnit(kind, true, false, 0);
    return true;
}

void SpawnEnemyV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<SpawnEnemyV2>::VisitFields(v);
    v.Visit("dropFriends", dropFriends);
    v.Visit("dropEnemys", dropEnemys);
    v.Visit("amountFriends", amountFriends);
    v.Visit("amountEnemys", amountEnemys);
    v.Visit("btnSpawnFriend", btnSpawnFriend);
    v.Visit("btnSpawnEnemy", btnSpawnEnemy);
}

// ---------------------------------------------------------------- TestExData

std::string TestExData::BuildCsv(const std::vector<const Unit*>& units) {
    // The column order here must match the order in which the row below is put together.
    std::string text = "STT,Name,Health,Damage,Range,Speed,Cost\n";
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit* u = units[i];
        // A null unit is skipped but keeps its number: for a unit, a null and a unit, the rows are
        // numbered 0 and 2.
        if (!u) continue;
        // The Damage column holds ten times attackDamage, so 5 is written as 50; the other figures
        // are written unscaled.
        text += std::to_string(i) + "," + UnitTypes::Name(u->type) + "," + StringExtensions::FromDouble(u->maxHealth) + "," +
                StringExtensions::FromDouble(static_cast<double>(u->attackDamage * 10.0f)) + "," +
                StringExtensions::FromDouble(u->attackRange) + "," + StringExtensions::FromDouble(u->runPower) + "," +
                std::to_string(u->cost) + "\n";
    }
    return text;
}

bool TestExData::Export() {
    if (!Allowed("TestExData")) return false;
    std::vector<const Unit*> list;
    // Keeps the order of `units`. A type without data may add a null here, which BuildCsv leaves
    // out.
    for (UnitTypes::Type type : units) list.push_back(Unit::GetUnitData(type));
    const std::string path = WebPaths::StreamingPath() + kFileName;
    // With an error_code, remove reports a problem instead of throwing. Its result is not needed,
    // because opening with trunc empties a file that is still there.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // Binary mode writes each "\n" as it is, so the file has the same bytes on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error(kLog, "cannot write %s", path.c_str());
        return false;
    }
    out << BuildCsv(list);
    Log::Info(kLog, "unit statistics written to %s", path.c_str());
    return static_cast<bool>(out);
}

// ---------------------------------------------------------------- the battle's keys

void TestPopupSpawnEnemy::Update() {
    // Read every frame, so the keys go dead as soon as the setting is switched off, even though
    // the component stays in the scene.
    if (!DeveloperSettings::enabled) return;
    // An open popup blocks a second one; Space works again once instance() is null.
    if (platform::Input::GetKeyDown(platform::KeyCode::Space) && !SpawnEnemyV2::instance()) {
        FrontEnd::EnsurePersistentObjects();
        UISupport::CreatePopup<SpawnEnemyV2>("popup");
    }
    if (platform::Input::GetKeyDown(platform::KeyCode::E)) {
        // Adds a new exporter with each press of E. The types go in by ascending number, so the
        // first column of the CSV equals the unit type's number.
        auto* exporter = gameObject()->AddComponent<TestExData>();
        for (int t = 0; t < UnitTypes::Count; ++t) exporter->units.push_back(static_cast<UnitTypes::Type>(t));
    }
}

void ConnectDeveloperTools(platform::SceneManager& scenes) {
    // With the setting off at this call nothing is connected, and switching it on later brings no
    // keys until the function is called again.
    if (!DeveloperSettings::enabled) return;
    // Static, so the connection object lives on after the function returns; another call replaces
    // it.
    static platform::Connection connection;
    // The setting is read again at each load, so a Game scene loaded after it was switched off
    // gets no listener.
    connection = scenes.sceneLoaded.Connect([](platform::Scene& scene, platform::LoadSceneMode) {
        if (scene.name() == SCENE_NAME::Game && DeveloperSettings::enabled)
            GameObject::Create("DeveloperKeys")->AddComponent<TestPopupSpawnEnemy>();
    });
}

// ---------------------------------------------------------------- the scene

namespace {
// The launcher's levels: the first campaign levels, the scripted ones, the free battle and the
// test levels.
const char* const kLevels[] = {"Level1", "Level2", "Level3", "Level4", "Level8", "Level15", "Level20", "Level30",
                               "Arena", "Test/ArcherBattle", "Test/Defence", "Test/EveryKind", "Test/GoldRush",
                               "Test/LastManStanding", "Test/Limited", "Test/QuickWin"};
}  // namespace

void BuildDebugScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    menukit::Camera();
    platform::Transform* canvas = menukit::MenuCanvas({0.1f, 0.1f, 0.1f, 1});
    GameObject* root = GameObject::Create("DebugController");
    auto* debug = root->AddComponent<DebugController>();
    menukit::Label("Title", canvas, {0, 310}, {800, 60}, "Debug", 44, menukit::kTitle);
    GameObject* content = hudui::Rect("levelContent", canvas, {0.5f, 0.5f}, {0, 40}, {1100, 460});
    // The template must be the first child of levelContent, since DebugController::Start destroys
    // the children after it. From x = -375 the 250 steps put the columns at -375, -125, 125 and
    // 375, centred in the box, with 20 units between buttons 230 wide.
    platform::Button* prefab =
        hudui::TextButton("LevelButton", content->transform(), {0.5f, 0.5f}, {-375, 190}, {230, 56}, "", {0.3f, 0.4f, 0.6f, 1});
    menukit::Label("Label", prefab->transform(), {0, 0}, {230, 56}, "", 22);
    debug->levelContent = platform::Ref<GameObject>(content);
    debug->buttonPrefab = platform::Ref<GameObject>(prefab->gameObject());
    // Start makes one button per entry, so the sixteen names fill four rows of four, the last at y
    // = 190 - 3 * 70 = -20.
    for (const char* level : kLevels) debug->levelNames.emplace_back(level);
    using menukit::Bind;
    using menukit::TermButton;
    // Five buttons, each 200 wide and 225 apart, run from -550 to 550, the same width as the level
    // box above them.
    Bind(TermButton("ResetCampaign", canvas, {-450, -280}, {200, 60}, "Reset campaign"), debug, &DebugController::ResetCampaign);
    Bind(TermButton("NextLevel", canvas, {-225, -280}, {200, 60}, "Next level"), debug, &DebugController::NextLevel);
    Bind(TermButton("AddGems", canvas, {0, -280}, {200, 60}, "+200 gems"), debug, &DebugController::AddGems);
    Bind(TermButton("TestGamerPersonality", canvas, {225, -280}, {200, 60}, "Gamer"), debug, &DebugController::TestGamerPersonality);
    Bind(TermButton("BackToMainMenu", canvas, {450, -280}, {200, 60}, "Back"), debug, &DebugController::BackToMainMenu);
}

// Each key repeats the class name, so renaming a class means changing its key as well.
void RegisterDebugComponents(platform::ComponentRegistry& registry) {
    registry.Register<DebugController>("DebugController");
    registry.Register<SpawnEnemyV2>("SpawnEnemyV2");
    registry.Register<TestExData>("TestExData");
    registry.Register<TestPopupSpawnEnemy>("TestPopupSpawnEnemy");
}
