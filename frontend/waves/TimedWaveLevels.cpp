#include "frontend/waves/TimedWaveLevels.h"

#include "battle/EndlessDeadsData.h"
#include "battle/Game.h"
#include "battle/GameScene.h"
#include "battle/Hud.h"
#include "battle/SceneNames.h"
#include "battle/Statue.h"
#include "battle/Team.h"
#include "battle/TeamAi.h"
#include "frontend/LoadingScreen.h"
#include "frontend/waves/ShadowTowerTile.h"
#include "frontend/waves/SurvivalPopups.h"
#include "modes/online/BattleGameUI.h"
#include "modes/online/SurvivalGM.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"
#include "services/CfBattleData.h"
#include "services/ShadowTowerConfig.h"

using platform::GameObject;
using platform::Ref;

namespace {

constexpr const char* kLog = "waves";

Team* FriendlyTeam() {
    Game* game = Game::instance();
    return game ? game->friendlyTeam.get() : nullptr;
}

Team* EnemyTeam() {
    Game* game = Game::instance();
    return game ? game->enemyTeam.get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- the shared level

void TimedWaveLevel::VisitFields(platform::FieldVisitor& v) {
    Level::VisitFields(v);
    v.Visit("endlessLevelMusic", endlessLevelMusic);
}

void TimedWaveLevel::VisitState(platform::FieldVisitor& v) {
    Level::VisitState(v);
    v.Visit("_indexFloor", _indexFloor);
    int waves = static_cast<int>(_floorDatas.size());
    v.Visit("waves", waves);
    v.Visit("timeForSunToSet", timeForSunToSet);
    v.Visit("isNotPlayable", isNotPlayable);
}

void TimedWaveLevel::Start() { Begin(); }

void TimedWaveLevel::Update() {
    BaseUpdate();
    lightning.LightningUpdate(*this);
}

void TimedWaveLevel::Begin() {
    CfBattleData::PlayGame();
    InitData();
    if (Game* game = Game::instance(); game && game->friendlyStatue) game->friendlyStatue->isPassiveIncomeEnabled = false;
    if (Team* enemy = EnemyTeam()) enemy->Attack();
    if (isNotPlayable) {
        // Nothing to play for this counter (past the authored levels): back to the mode's menu,
        // whose tile shows the lock and the countdown to midnight.
        platform::Log::Error(kLog, "the entry of this level has no waves: it is not played");
        FrontEnd::LoadLevel(MenuScene(), true, 0.25f);
    }
}

void TimedWaveLevel::InitData() {
    _levelDatas = LoadEntry();
    _floorDatas = _levelDatas.floorDatas;
    _indexFloor = 0;
    isNotPlayable = _floorDatas.empty();
    timeForSunToSet = 10;
    if (!_floorDatas.empty()) timeForSunToSet = _floorDatas.back().time + 1;
    friendlyTeam.startingGold = _levelDatas.gold;
    if (Team* team = FriendlyTeam()) team->gold = _levelDatas.gold;
    if (SurvivalGM* survival = SurvivalGM::instance(); survival && GetGameType() == GAME_TYPE::SURVIVAL)
        survival->SetStartLevelEnemy(_levelDatas.startLevel);
    BattleGameUI* hud = BattleGameUI::instance();
    // The clock needs wave 0; an entry without waves starts none.
    if (hud && !_floorDatas.empty()) hud->SetTime(_floorDatas.front().time);
    if (hud) hud->LoadData(_levelDatas.summon);
}

void TimedWaveLevel::LoadAi() {
    Level::LoadAi();
    if (Team* enemy = EnemyTeam()) enemyAi = std::make_unique<TeamAi>(enemy, false);
}

void TimedWaveLevel::OnUpdateSpawnGroups() {
    // The waves always press on (the battle's start and the soldiers' own retreat rules would
    // otherwise leave them waiting at their statue, and the field would never clear).
    if (Team* enemy = EnemyTeam(); enemy && !enemy->IsStanceAttack()) enemy->Attack();
    if (isNotPlayable || _indexFloor >= static_cast<int>(_floorDatas.size())) return;
    const FloorData& wave = _floorDatas[static_cast<std::size_t>(_indexFloor)];
    if (!(spawnGroupTimer > wave.time)) return;
    OnWave();
    for (const UnitTitleData& group : wave.unitDatas)
        for (int i = 0; i < group.total; ++i) BuildUnit(group.type, group.level);
    _indexFloor += 1;
    platform::Log::Info(kLog, "wave %d of %d arrived", _indexFloor, static_cast<int>(_floorDatas.size()));
    if (_indexFloor < static_cast<int>(_floorDatas.size()))
        if (BattleGameUI* hud = BattleGameUI::instance())
            hud->SetTime(_floorDatas[static_cast<std::size_t>(_indexFloor)].time - wave.time);
}

void TimedWaveLevel::UpdateWinCondition() {
    Game* game = Game::instance();
    if (!game || !game->friendlyTeam || !game->enemyTeam) return;
    if (game->friendlyTeam->IsStatueDead()) {
        game->Lose();
        return;
    }
    // Only outlasting every wave and clearing the field wins; the enemy statue plays no part.
    if (!isNotPlayable && spawnGroupTimer > timeForSunToSet && game->enemyTeam->militaryPopulation == 0) Win();
}

void TimedWaveLevel::BuildUnit(UnitTypes::Type type, int level) { SpawnUnit(type, EnemyTeam(), level); }

void TimedWaveLevel::Win() {
    if (Game* game = Game::instance()) game->Win();
}

void TimedWaveLevel::LoadBackground() {
    Level::LoadBackground();
    Game* game = Game::instance();
    if (!game || endlessLevelMusic.empty()) return;
    if (auto* music = game->GetComponent<platform::AudioSource>()) {
        // The endless nights' day counter picks the clip.
        const int day = std::max(0, EndlessDeadsData::Deads()._currentDay());
        music->clip = platform::Audio::FindClip(endlessLevelMusic[static_cast<std::size_t>(day) % endlessLevelMusic.size()]);
    }
}

void TimedWaveLevel::DestroyBackground() {
    Level::DestroyBackground();
    for (GameObject* sun : GameObject::FindGameObjectsWithTag("Sun")) platform::Object::DestroyImmediate(sun);
}

// ---------------------------------------------------------------- the two modes

LevelDataST ShadowTowerLv::LoadEntry() { return ShadowTowerConfig::GetLevelDataST(); }

std::string ShadowTowerLv::MenuScene() const { return ShadowTowerMenuScene(); }

LevelDataST SurvivalLv::LoadEntry() {
    std::vector<LevelDataST> batch;
    LevelDataST entry = SurvivalConFig::GetLevelDataST(&batch);
    // Every entry's percent lists are handed on in order: a later entry overwrites the rounds an
    // earlier one set, whichever entry is played.
    if (SurvivalGM* survival = SurvivalGM::instance())
        for (const LevelDataST& e : batch) {
            for (std::size_t k = 0; k < e.friendPercents.size(); ++k)
                survival->SetPercentFriend(static_cast<int>(k), e.friendPercents[k]);
            for (std::size_t k = 0; k < e.enemyPercents.size(); ++k)
                survival->SetPercentEnemy(static_cast<int>(k), e.enemyPercents[k]);
        }
    return entry;
}

void SurvivalLv::OnWave() {
    // The enemy is owed one item per wave, and catches up with the player's choices.
    if (SurvivalGM* survival = SurvivalGM::instance()) {
        survival->_amountItemEnemy -= 1;
        survival->RandomItemForEnemy();
    }
}

void SurvivalLv::EndOfGameCheeringAndStatueFall() {
    if (SurvivalGM* survival = SurvivalGM::instance())
        if (SurvivalUI* countdown = survival->ui.get(); countdown && countdown->isCountDown) countdown->Stop();
}

std::string SurvivalLv::MenuScene() const { return SCENE_NAME::PlayMenu; }

std::string ShadowTowerMenuScene() {
    platform::Engine* engine = platform::Engine::Current();
    if (engine && engine->scenes().IsRegistered(SCENE_NAME::Battle)) return SCENE_NAME::Battle;
    return std::string(kShadowTowerTileScene);
}

// ---------------------------------------------------------------- the scenes

// The army battles' add-ons on the battle HUD: the wave clock at the top, the summon allowance
// beside it and the (PvP-only, so hidden here) speed button.
void AddBattleGameUI(platform::Transform* hud) {
    using namespace hudui::palette;
    // Under the gold and population bar, clear of the battle items.
    GameObject* root = hudui::Rect("BattleGameUI", hud, {0, 1}, {10, -155}, {600, 60});
    GameObject* clock = hudui::Box("Clock", root->transform(), {0.5f, 0.5f}, {-180, 0}, {220, 56}, kPanel)->gameObject();
    hudui::NoHit(hudui::Label("ClockTitle", clock->transform(), {0, 0.5f}, {10, 0}, {120, 50}, "Next wave", 20, kWhite));
    platform::Text* seconds = hudui::NoHit(hudui::Label("txtCountDow", clock->transform(), {1, 0.5f}, {-10, 0}, {80, 50}, "", 30, kGold));
    auto* clockUI = clock->AddComponent<ClockUI>();
    clockUI->objClock.Set(clock);
    clockUI->txtCountDow.Set(seconds);

    GameObject* summon = hudui::Box("Summon", root->transform(), {0.5f, 0.5f}, {15, 0}, {160, 56}, kPanel)->gameObject();
    hudui::NoHit(hudui::Label("SummonTitle", summon->transform(), {0, 0.5f}, {10, 0}, {90, 50}, "Items", 20, kWhite));
    platform::Text* count = hudui::NoHit(hudui::Label("txtCountSummon", summon->transform(), {1, 0.5f}, {-10, 0}, {50, 50}, "", 30, kGold));
    platform::Button* speed = hudui::TextButton("BtnSpeed_Click", root->transform(), {0.5f, 0.5f}, {170, 0}, {100, 56}, "X1", kButton);
    platform::Text* speedText = speed->transform()->childCount() > 0 ? speed->transform()->GetChild(0)->GetComponent<platform::Text>() : nullptr;
    speed->gameObject()->SetActive(false);

    auto* ui = root->AddComponent<BattleGameUI>();
    ui->clockUI.Set(clockUI);
    ui->summonObj.Set(summon);
    ui->txtCountSummon.Set(count);
    if (speedText) ui->txtSpeed.Set(speedText);
    ui->btnSpeed.Set(speed->gameObject());
    summon->SetActive(false);
}

namespace {

void PlaceMenusOnTop(platform::Transform* hud) {
    for (const char* over : {"StartOfGameScroll", "PauseMenu"})
        if (platform::Transform* t = hud->Find(over)) t->SetAsLastSibling();
}

}  // namespace

void BuildShadowTowerScene(platform::Scene& scene) {
    // A restart loads the scene directly: it always plays the tower's battlefield.
    Game::levelToLoad = "Battle/ShadowTower";
    FrontEnd::EnsurePersistentObjects();
    BuildGameScene(scene);
    GameObject* hudObject = GameObject::Find("Hud");
    if (!hudObject) return;
    AddBattleGameUI(hudObject->transform());
    PlaceMenusOnTop(hudObject->transform());
}

void BuildSurvivalScene(platform::Scene& scene) {
    Game::levelToLoad = "Battle/Survival";
    FrontEnd::EnsurePersistentObjects();
    // The manager first, so the soldiers built with the armies take the survival levels.
    SurvivalGM* survival = nullptr;
    if (const platform::Template* t = platform::Resources::Load("Data/SurvivalGM"))
        if (GameObject* go = platform::Resources::Instantiate(t)) survival = go->GetComponent<SurvivalGM>();
    if (!survival) {
        platform::Log::Error(kLog, "no template Data/SurvivalGM: survival offers nothing");
        survival = GameObject::Create("SurvivalGM")->AddComponent<SurvivalGM>();
    }
    BuildGameScene(scene);
    GameObject* hudObject = GameObject::Find("Hud");
    if (!hudObject) return;
    platform::Transform* hud = hudObject->transform();
    AddBattleGameUI(hud);
    AddSurvivalHud(hud, *survival);
    PlaceMenusOnTop(hud);
}

void RegisterTimedWaveComponents(platform::ComponentRegistry& registry) {
    registry.Register<ShadowTowerLv>("ShadowTowerLv");
    registry.Register<SurvivalLv>("SurvivalLv");
}
