/*
 * Runs a battle against another player's saved army and builds the scene it takes place in.
 * BuildPvPScene settles the level name, builds the common game scene, provides the unit catalogue
 * and adds HUD parts. Begin later reads the opponent's army text from CfBattleData, derives the
 * player's gold from the prices of that army and spawns its units. The catalogue must exist by
 * then, or the army adds nothing to the gold. A world boss battle gives no starting gold but
 * spawns a second army on the player's side.
 */
#include "frontend/pvp/BattlePvP.h"

#include "battle/EndlessDeadsData.h"
#include "battle/Game.h"
#include "battle/GameScene.h"
#include "battle/Hud.h"
#include "battle/Statue.h"
#include "battle/Team.h"
#include "modes/online/BattleGameUI.h"
#include "modes/online/UnitDataCache.h"
#include "modes/online/UpgradeData.h"
#include "platform/audio/Audio.h"
#include "platform/json/Fields.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/ui/UI.h"
#include "services/CfBattleData.h"
#include "services/CoreUser.h"
#include "services/RemoteData.h"

using platform::GameObject;

namespace {

constexpr const char* kLog = "pvp";
constexpr const char* kUnitCatalogueTemplate = "Data/UnitDataCache";

}  // namespace

// Turns the saved text into unit kinds in stored order, duplicates included. Empty text quietly
// gives an empty army; text that fails to parse or has no "Datas" array gives one too, but logs an
// error.
std::vector<UnitTypes::Type> BattlePvP::ReadArmy(std::string_view teams) {
    std::vector<UnitTypes::Type> army;
    if (teams.empty()) return army;
    std::optional<platform::JsonValue> doc = platform::Json::Parse(teams, "Teams");
    const platform::JsonValue* datas = doc && doc->IsObject() ? doc->Find("Datas") : nullptr;
    if (!datas || !datas->IsArray()) {
        platform::Log::Error(kLog, "a saved army without a \"Datas\" list is fought as an empty army");
        return army;
    }
    // A negative limit is raised to 0 before the cast, since as an unsigned size it would become
    // huge and lift the cap.
    const std::size_t cap = static_cast<std::size_t>(std::max(0, RemoteData::PvPMaxPopulation));
    const std::vector<platform::JsonValue>& elements = datas->Elements();
    // The cap counts elements read, not units accepted, so a skipped element still uses a place:
    // with a cap of 3 and an unknown kind first, at most two units result.
    for (std::size_t i = 0; i < elements.size() && i < cap; ++i) {
        const platform::JsonValue* name = elements[i].IsObject() ? elements[i].Find("unitType") : nullptr;
        UnitTypes::Type kind;
        // A stored kind is its member name; anything else is skipped.
        if (name && name->IsString() && UnitTypes::Parse(name->StringRef(), kind) &&
            name->StringRef() == UnitTypes::Name(kind))
            army.push_back(kind);
    }
    return army;
}

// Adds the catalogue price once per unit to kBaseGold, so two units priced 100 and one priced 150
// add 350. A kind the catalogue lacks adds nothing.
int BattlePvP::ArmyBudget(const std::vector<UnitTypes::Type>& army) {
    int budget = kBaseGold;
    const UnitDataCache* catalogue = UnitDataCache::instance();
    for (UnitTypes::Type kind : army) {
        UnitData data;
        if (catalogue && catalogue->unitData.datas.TryGetValue(kind, data)) budget += data.price;
    }
    return budget;
}

// An empty opponent army yields kBaseGold + kEmptyArmyGold. A world boss battle returns 0 before
// any pricing, whatever the army holds.
int BattlePvP::StartGold(const std::vector<UnitTypes::Type>& army, bool worldBoss) {
    if (worldBoss) return 0;
    return ArmyBudget(army) + (army.empty() ? kEmptyArmyGold : 0);
}

void BattlePvP::VisitFields(platform::FieldVisitor& v) {
    Level::VisitFields(v);
    v.Visit("endlessLevelMusic", endlessLevelMusic);
}

void BattlePvP::VisitState(platform::FieldVisitor& v) {
    Level::VisitState(v);
    v.Visit("nextLightningStrike", lightning.nextLightningStrike);
    v.Visit("enemyId", CfBattleData::enemyId);
    v.Visit("spawnedEnemies", spawnedEnemies_);
    // The opponent's unit levels the battle was built with, by kind.
    for (const auto& [kind, level] : UpgradeData::dicLevelEnemys) {
        // The map is walked as const, so the visitor gets a copy and cannot change the stored
        // level through it.
        int shown = level;
        v.Visit(std::string("enemyLevel_") + UnitTypes::Name(kind), shown);
    }
    // The player's battle profile as the last result answer left it.
    if (CoreUser* user = CoreUser::ins.get()) {
        int elo = user->GetElo(), won = user->GetBonusVictory(), lost = user->GetSubDefeat();
        v.Visit("profileElo", elo);
        v.Visit("profileBonusVictory", won);
        v.Visit("profileSubDefeat", lost);
    }
}

void BattlePvP::Begin() {
    CfBattleData::PlayGame();
    Game* game = Game::instance();
    if (game && game->enemyTeam) game->enemyTeam->Defend();
    // With passive income off, the player's statue does not add to the gold that SpawnWave derives
    // from the opponent's army.
    if (game && game->friendlyStatue) game->friendlyStatue->isPassiveIncomeEnabled = false;
    SpawnWave();
    if (CfBattleData::battleWorldBoss) SpawnFriend();
}

void BattlePvP::SpawnWave() {
    const std::vector<UnitTypes::Type> army = ReadArmy(CfBattleData::enemyTeams);
    const int gold = StartGold(army, CfBattleData::battleWorldBoss);
    // The amount goes both into the level's team settings and into the live team, because the live
    // team's gold is a separate field.
    friendlyTeam.startingGold = gold;
    Game* game = Game::instance();
    if (game && game->friendlyTeam) game->friendlyTeam->gold = gold;
    Team* enemy = game ? game->enemyTeam.get() : nullptr;
    // Resetting first keeps a repeated call from adding to the old total. Only units that
    // SpawnUnit really returned are counted, so the number can be lower than the army size.
    spawnedEnemies_ = 0;
    for (UnitTypes::Type kind : army)
        if (SpawnUnit(kind, enemy, -1)) ++spawnedEnemies_;
    platform::Log::Info(kLog, "the opponent's army of %d units against %d gold", spawnedEnemies_, gold);
}

// Uses the same parsing and cap as the opponent's army, but these units change neither the gold
// nor spawnedEnemies_.
void BattlePvP::SpawnFriend() {
    Game* game = Game::instance();
    Team* friendly = game ? game->friendlyTeam.get() : nullptr;
    for (UnitTypes::Type kind : ReadArmy(CfBattleData::friendTeams)) SpawnUnit(kind, friendly, -1);
}

void BattlePvP::Win() {
    platform::Log::Info(kLog, "Finish");
    if (Game* game = Game::instance()) game->Win();
}

void BattlePvP::Update() {
    BaseUpdate();
    lightning.LightningUpdate(*this);
}

void BattlePvP::LoadBackground() {
    Level::LoadBackground();
    Game* game = Game::instance();
    if (!game || endlessLevelMusic.empty()) return;
    if (auto* music = game->GetComponent<platform::AudioSource>()) {
        const int count = static_cast<int>(endlessLevelMusic.size());
        const int day = EndlessDeadsData::Deads()._currentDay();
        // The day picks the track in rotation. The second modulo keeps the index valid for a
        // negative day: with 3 tracks, day -1 gives -1, then 2, then track 2. The empty check
        // above rules out division by zero.
        music->clip = platform::Audio::FindClip(endlessLevelMusic[static_cast<std::size_t>(((day % count) + count) % count)]);
    }
}

void BattlePvP::DestroyBackground() {
    Level::DestroyBackground();
    for (GameObject* sun : GameObject::FindGameObjectsWithTag("Sun")) platform::Object::DestroyImmediate(sun);
}

// ---- the scene ----

namespace {

// The army-battle HUD add-ons: the summon counter (hidden until a mode counts summons) and the
// speed toggle (hidden until the player orders the attack).
void AddBattleGameUI(platform::Transform* hud) {
    using namespace hudui;
    GameObject* root = Rect("BattleGameUI", hud, {1, 1}, {-20, -120}, {220, 160});
    GameObject* summon = Rect("Summon", root->transform(), {1, 1}, {0, 0}, {200, 50});
    Box("Backdrop", summon->transform(), {0.5f, 0.5f}, {0, 0}, {200, 50}, palette::kPanel)->raycastTarget = false;
    platform::Text* count = NoHit(Label("txtCountSummon", summon->transform(), {0.5f, 0.5f}, {0, 0}, {200, 50}, "", 26, palette::kGold));
    summon->SetActive(false);
    platform::Button* speed = TextButton("BtnSpeed", root->transform(), {1, 1}, {0, -60}, {120, 56}, "", palette::kButton);
    platform::Text* label = NoHit(Label("txtSpeed", speed->transform(), {0.5f, 0.5f}, {0, 0}, {120, 56}, "X1", 26, palette::kWhite));
    speed->gameObject()->SetActive(false);
    // The root stays inactive until the references below are set, so whatever BattleGameUI does on
    // activation finds them in place.
    root->SetActive(false);
    auto* ui = root->AddComponent<BattleGameUI>();
    ui->summonObj.Set(summon);
    ui->txtCountSummon.Set(count);
    ui->txtSpeed.Set(label);
    ui->btnSpeed.Set(speed->gameObject());
    root->SetActive(true);
}

}  // namespace

void BuildPvPScene(platform::Scene& scene) {
    // A non-campaign level chosen earlier is kept; an empty or campaign name is replaced before
    // the scene is built.
    if (Game::levelToLoad.empty() || Game::CheckIsCampain(Game::levelToLoad)) Game::levelToLoad = "Battle/PvP";
    BuildGameScene(scene);
    // The army-unit catalogue (prices, stats by level) from its template, where the scene has
    // none yet: the start gold and the soldiers' levels read it.
    if (!UnitDataCache::instance()) {
        if (platform::Resources::Exists(kUnitCatalogueTemplate))
            platform::Resources::Instantiate(platform::Resources::Load(kUnitCatalogueTemplate));
        else
            platform::Log::Warning(kLog, "no army-unit catalogue ('%s'): the opponent's army is priced at 0 and "
                                         "the soldiers keep their template stats", kUnitCatalogueTemplate);
    }
    if (GameObject* hud = GameObject::Find("Hud")) {
        AddBattleGameUI(hud->transform());
        // The add-ons were appended last and would draw over these two panels, so both move behind
        // them in sibling order. PauseMenu is moved second and ends up on top.
        for (const char* over : {"StartOfGameScroll", "PauseMenu"})
            if (platform::Transform* t = hud->transform()->Find(over)) t->SetAsLastSibling();
    }
}

void RegisterBattlePvPComponents(platform::ComponentRegistry& registry) { registry.Register<BattlePvP>("BattlePvP"); }
