/*
 * Runs a battle from loading its level to passing each frame on to the two armies. Start loads the
 * level, then builds the teams, and only then the mines, barricades and AI, because each of these
 * reads what came before. Time stands still behind the intro scroll until the battle is started,
 * and StartGame then brings in the starting units once. The time scale is the shared pause signal:
 * the scroll, the shop and the music all work through it. The rest keeps the camera within the
 * field's bounds, in step with a normalised scroll position, and offers helpers for depth,
 * effects, sounds and state output.
 */
#include "battle/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ads/AdsManager.h"
#include "ads/AnalyticsController.h"
#include "ads/InitController.h"
#include "ads/StringConfig.h"
#include "battle/AssetCache.h"
#include "battle/EndlessDeadsData.h"
#include "core/CfData.h"
#include "battle/Hud.h"
#include "battle/HudUnitButton.h"
#include "battle/Level.h"
#include "battle/SceneNames.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "core/Battlefield.h"
#include "core/GameType.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/Render.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "modes/classic/LevelConfig.h"
#include "battle/Barricade.h"
#include "battle/Mine.h"
#include "battle/Statue.h"
#include "battle/TeamAi.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {

using Battlefield::EdgeLeft;
using Battlefield::EdgeRight;

// Turns a fraction of the field's depth into y: 0 is the top edge, 0.5 the middle and 1 the
// bottom. The fraction is not clamped.
float DepthY(float fraction) { return Game::BATTLEFIELD_TOP + (Game::BATTLEFIELD_BOTTOM - Game::BATTLEFIELD_TOP) * fraction; }

}  // namespace

Game::Game() {
    // Asks for the three steps that this class hands on to the teams.
    UseSteps(platform::kStepUpdate | platform::kStepLateUpdate | platform::kStepFixedUpdate);
    // Lets CurrentLevel ask whether a battle is running without knowing Game. The lambda captures
    // nothing, so it remains valid after this object is gone and then answers from instance().
    CurrentLevel::battleRunningSource = [] { return Game::instance() != nullptr; };
}

// Defined here, where Team is a complete type, as the destructor of a unique_ptr to it requires.
Game::~Game() = default;

void Game::Awake() { instance_ = Ref<Game>(this); }

void Game::ResetForTests() {
    levelToLoad = "Level1";
    personalityToLoad.clear();
    autoplay = false;
    // Empty link structs put the optional hooks back to unset, so a test that installs none takes
    // the branches for a missing hook.
    endLinks = EndLinks{};
    levelLinks = LevelLinks{};
    shopLinks = ShopLinks{};
    instance_ = nullptr;
}

void Game::OnDestroy() {
    // The armies hold references into the scene; they go with it.
    friendlyTeam.reset();
    enemyTeam.reset();
    // Another Game may have registered itself by now; its handle must not be wiped.
    if (instance_.get() == this) instance_ = nullptr;
}

// The order matters: level, pause, teams, mines and barricades, AI, and the camera last. A level
// that fails to load ends the method early, with no teams, and StartGame then refuses to run.
void Game::Start() {
    InitController::SetIsFirstPlay(false);
    platform::Time::SetTargetFrameRate(60);
    if (AdsManager* ads = AdsManager::instance()) ads->CheckAdsInter();
    backgroundMusic = Ref<platform::AudioSource>(GetComponent<platform::AudioSource>());
    if (endlessDeadsDay) endlessDeadsDay->SetActive(false);
    AssetCache::Init(false);
    platform::Application::SetRunInBackground(true);
    instance_ = Ref<Game>(this);
    LoadLevel();
    Level* level = Level::instance();
    // LoadLevel reports failure only by leaving no Level instance. Everything below reads the
    // level, so the battle stops here.
    if (!level) {
        platform::Log::Error("battle", "the level '%s' could not be loaded; the battle cannot start", levelToLoad.c_str());
        return;
    }

    // Nothing moves while the intro scroll is up. DelayedStartGame sets the scale back to 1.
    platform::Time::SetTimeScale(0);
    if (hud) hud->ShowStartOfGameScroll();

    if (const platform::Template* t = platform::Resources::Load("Star")) star = Ref<GameObject>(platform::Resources::Instantiate(t));
    if (const platform::Template* t = platform::Resources::Load("EnemyStar"))
        enemyStar = Ref<GameObject>(platform::Resources::Instantiate(t));

    // The world width of one screen pixel, measured between pixel 0 and pixel 1. A view 20 units
    // wide on 1000 pixels gives 0.02.
    if (platform::Camera* cam = platform::Camera::main())
        pixelsToUnits = cam->ScreenToWorldPoint({1, 1, 0}).x - cam->ScreenToWorldPoint({0, 0, 0}).x;

    // The direction 1 makes this side advance toward +x; the enemy below gets -1. Positions along
    // the field are multiplied by it, so one formula can serve both sides.
    friendlyTeam = std::make_unique<Team>(screenEdgeLeft.get(), friendlyWall.get(), 1, friendlyStatue.get(), level->friendlyTeam);
    platform::Log::Info("battle", "************** friendly army: %zu kinds, %zu starting units, %d gold",
                        level->friendlyTeam.unitTypes.size(), level->friendlyTeam.startingUnits.size(),
                        level->friendlyTeam.startingGold);
    enemyTeam = std::make_unique<Team>(screenEdgeRight.get(), enemyWall.get(), -1, enemyStatue.get(), level->enemyTeam);

    // The statues are only switched off, not destroyed, so StatueMidpointX can still read their
    // positions.
    if (level->levelType == Level::LEVEL_TYPE::LAST_MAN_STANDING) {
        if (Statue* s = friendlyStatue.get()) s->gameObject()->SetActive(false);
        if (Statue* s = enemyStatue.get()) s->gameObject()->SetActive(false);
    }
    // Linked only now because each team needs the other to exist already.
    friendlyTeam->SetEnemy(enemyTeam.get());
    enemyTeam->SetEnemy(friendlyTeam.get());

    InitMines();
    InitBarricades();
    level->LoadAi();

    if (platform::Text* t = tutorialMessage.get()) t->gameObject()->SetActive(false);
    if (hud) hud->UpdateHud();

    // A tournament battle has no intro scroll to wait for, so it starts by itself.
    if (CampaignData::IsInTournamentMode()) {
        if (hud) hud->HideStartOfGameScroll();
        // Runs once game time moves again (the loading overlay restores the time scale).
        Invoke([this] { DelayedStartGame(); }, 0.01f);
    }

    // Autoplay gives the friendly side an AI of its own, and with no player to dismiss it the
    // scroll is hidden.
    if (autoplay) {
        level->friendlyAi = std::make_unique<TeamAi>(friendlyTeam.get(), true);
        if (hud) hud->HideStartOfGameScroll();
        // A tournament battle starts after its level has brought in the opponent.
        if (CampaignData::IsInTournamentMode())
            platform::Time::SetTimeScale(1);
        else
            DelayedStartGame();
    }

    // Must come before the camera is placed: SetCameraPosition clamps to the bounds computed here.
    SetUpScrollRect();
    // Aims at the left edge with a lerp of 1, which jumps there at once; the clamp then stops the
    // camera at the leftmost allowed position.
    if (GameObject* left = screenEdgeLeft.get()) SetCameraPosition(left->transform()->position().x, 1);

    switch (level->GetGameType()) {
        case Level::GAME_TYPE::CAMPAIGN: AnalyticsController::LogGameType("Play Classic"); break;
        case Level::GAME_TYPE::ENDLESS_DEADS: AnalyticsController::LogGameType("Play Zizodud Uduvo"); break;
        case Level::GAME_TYPE::TOURNAMENT: AnalyticsController::LogGameType("Play Tournament"); break;
        default: break;
    }
    if (endlessDeadsCanNotSaveAndQuit) endlessDeadsCanNotSaveAndQuit->SetActive(false);
    AnalyticsController::LogScene(std::string(StringConfig::Scene_Game));
    CfData::CurrentScene = SCENE_NAME::Game;
    if (endLinks.checkConnection) endLinks.checkConnection();
}

// Joins all digits of the name into one number and compares it with the campaign level: "Level12"
// gives 12.
bool Game::CheckIsCampain(const std::string& levelLoad) {
    std::string digits;
    for (char c : levelLoad)
        if (c >= '0' && c <= '9') digits += c;
    int number = 0;
    // Ten or more digits might not fit an int, so such names count as 0, as do names without
    // digits.
    if (!digits.empty() && digits.size() < 10) number = std::atoi(digits.c_str());
    return number == CampaignData::level;
}

void Game::LoadLevel() {
    if (AdsManager* ads = AdsManager::instance()) ads->HideBanner();
    Level* level = nullptr;
    // A Level already in the scene is used as it is, and the template choice below is skipped.
    if (GameObject* existing = GameObject::FindWithTag("Level")) level = existing->GetComponent<Level>();
    if (!level) {
        AnalyticsController::LogLoadLevel(levelToLoad);
        std::string name = levelToLoad;
        // Campaign levels past the last authored one are generated on the shared template.
        if (levelLinks.replaceLevel)
            if (std::string other = levelLinks.replaceLevel(name); !other.empty()) name = other;
        // The current level or a replayed one ("Level" + a number past the last authored one).
        if (CampaignData::genLevel < CampaignData::level && CheckIsCampain(levelToLoad)) name = "Level1111";
        // Both tests look at levelToLoad, not at the replaced name, so they override a
        // replacement. With genLevel at 50, a level numbered 60 uses the shared template.
        if (CampaignData::genLevel < LevelConfig::LevelNumber(levelToLoad)) name = "Level1111";
        const platform::Template* t = platform::Resources::Load("Levels/" + name);
        GameObject* go = t ? platform::Resources::Instantiate(t) : nullptr;
        if (go) {
            go->name = name;
            level = go->GetComponent<Level>();
        }
        // The armies must be generated before level->LoadLevel() below and before Start builds the
        // teams from them.
        if (level && name == "Level1111") {
            if (levelLinks.generateArmies)
                levelLinks.generateArmies(*level);
            else
                platform::Log::Error("battle", "no level generator; the generated level keeps its template's armies");
        }
        if (!level) {
            platform::Log::Error("battle", "no level template with a Level at 'Levels/%s'", name.c_str());
            // The template was instantiated but carries no Level, so the useless object is removed
            // before giving up.
            if (go) platform::Object::Destroy(go);
            return;
        }
    }
    level->LoadLevel();
}

void Game::StartGame() {
    Level* level = Level::instance();
    // Does nothing without a level and both teams, or when the battle has already started, so
    // repeated calls cannot build the starting armies twice.
    if (!level || !friendlyTeam || !enemyTeam || hasStarted) return;
    hasStarted = true;
    for (UnitTypes::Type t : level->friendlyTeam.startingUnits) friendlyTeam->BuildUnit(t, true, false, -1);
    for (UnitTypes::Type t : level->enemyTeam.startingUnits) enemyTeam->BuildUnit(t, true, false, -1);
    // The difficulty's extra miners go to the enemy only, and only in standard levels.
    if (level->levelType == Level::LEVEL_TYPE::STANDARD)
        for (int i = 0; i < difficultyModifers.extraMiners; ++i) enemyTeam->BuildUnit(UnitTypes::MINER, true, false, -1);
    platform::Log::Info("battle", "battle started");
}

void Game::DelayedStartGame() {
    // Time runs again even if StartGame then finds nothing to start.
    platform::Time::SetTimeScale(1);
    StartGame();
}

// At most one layout is placed: the team method ignores GOLD_RUSH and the gold rush method ignores
// everything else. With NONE there are no mines.
void Game::InitMines() {
    Level* level = Level::instance();
    if (!level || level->goldDistrubtionType == Level::GOLD_DISTRIBUTION_TYPE::NONE) return;
    InitMinesForATeam(friendlyTeam.get());
    // In other level types the enemy gets no mines by its castle; the gold rush layout still
    // serves both sides.
    if (level->levelType == Level::LEVEL_TYPE::STANDARD) InitMinesForATeam(enemyTeam.get());
    InitMinesForGoldRush();
}

void Game::InitMinesForATeam(Team* team) {
    Level* level = Level::instance();
    // Distances are measured from the castle, so a team without one gets no mines.
    if (!team || !level || !team->castle) return;
    float c = team->castle->transform()->position().x;
    float d = static_cast<float>(team->direction);
    switch (level->goldDistrubtionType) {
        case Level::GOLD_DISTRIBUTION_TYPE::STANDARD:
            // Multiplying by the direction mirrors the layout. A friendly castle at 5 puts this
            // mine at 15.5, an enemy castle at 95 puts it at 84.5.
            InitMine(c + 10.5f * d, DepthY(0.8f), 0, team);
            // The 0.25 goes toward +x for both sides.
            InitMine(c + 10.5f * d + 0.25f, DepthY(0.2f), 0, team);
            InitMine(c + 14.0f * d, DepthY(0.5f), 0, team);
            InitMine(c + 17.5f * d, DepthY(0.8f), 0, team);
            InitMine(c + 17.5f * d, DepthY(0.2f), 0, team);
            break;
        case Level::GOLD_DISTRIBUTION_TYPE::LIMITED:
            // Two mines instead of five, the second one much farther out at 22.5 units.
            InitMine(c + 12.0f * d, DepthY(0.6f), 0, team);
            InitMine(c + 22.5f * d, DepthY(0.4f), 0, team);
            break;
        default: break;
    }
}

void Game::InitMinesForGoldRush() {
    Level* level = Level::instance();
    if (!level || level->goldDistrubtionType != Level::GOLD_DISTRIBUTION_TYPE::GOLD_RUSH) return;
    float m = StatueMidpointX();
    // An offset from the middle of the field, a depth fraction for DepthY, and the side that the
    // mine is for.
    struct Spot {
        float dx, f;
        bool friendly;
    };
    // Eight mines a side, negative offsets for the friendly team and positive ones for the enemy.
    // Distances from the middle match between the sides, while some depths are swapped.
    static const Spot spots[] = {
        {-10.5f, 0.2f, true}, {-10.5f, 0.8f, true}, {10.5f, 0.2f, false}, {10.5f, 0.8f, false},
        {-1.5f, 0.5f, true},  {1.5f, 0.5f, false},  {-1.5f, 0.2f, true},  {1.5f, 0.8f, false},
        {-3.5f, 0.8f, true},  {3.5f, 0.2f, false},  {-3.5f, 0.2f, true},  {3.5f, 0.8f, false},
        {-5.5f, 0.4f, true},  {5.5f, 0.7f, false},  {-4.8f, 0.7f, true},  {4.8f, 0.4f, false},
    };
    // With the statues' midpoint at 50, the first spot lands at 39.5 before the team's shift in
    // InitMine.
    for (const Spot& s : spots) InitMine(m + s.dx, DepthY(s.f), 0, s.friendly ? friendlyTeam.get() : enemyTeam.get());
}

void Game::InitMine(float x, float y, float z, Team* team) {
    const platform::Template* t = platform::Resources::Load("Mine");
    GameObject* go = t ? platform::Resources::Instantiate(t, Vector3(x, y, z), platform::Quaternion::identity) : nullptr;
    Mine* mine = go ? go->GetComponent<Mine>() : nullptr;
    if (!mine) {
        platform::Log::Error("battle", "the template 'Mine' is missing or has no Mine");
        return;
    }
    // The x given is the unshifted one; the team adds its offset for this depth. Without a team
    // the mine stays where it was created.
    if (team) go->transform()->SetPosition({x + team->GetXOffsetFromY(x, y), y, z});
    mines.emplace_back(mine);
}

// Halfway between the statues. A missing statue is replaced by a point 7 units inside its screen
// edge: with inner edges at 0 and 60 these are 7 and 53, and the result is 30.
float Game::StatueMidpointX() const {
    const Statue* f = friendlyStatue.get();
    const Statue* e = enemyStatue.get();
    float left = f ? f->transform()->position().x : EdgeRight(screenEdgeLeft.get()) + 7.0f;
    float right = e ? e->transform()->position().x : EdgeLeft(screenEdgeRight.get()) - 7.0f;
    return (left + right) / 2.0f;
}

void Game::InitBarricades() {
    Level* level = Level::instance();
    if (!level) return;
    // A barricade bought in the armory between nights serves the next night of its own mode.
    if (EndlessDeadsData::TakeWaitingBarricade()) level->hasBarricades = true;
    // A barricade set by the level and one bought beforehand share this flag, so having both still
    // gives one barricade. The enemy team is passed only for the way it faces.
    if (level->hasBarricades) InitBarricade(enemyTeam.get());
}

void Game::InitBarricade(Team* team) {
    platform::Log::Info("battle", "Init Barricade");
    GameObject* go = Unit::CreateUnit(UnitTypes::BARRICADE);
    Barricade* barricade = go ? go->GetComponent<Barricade>() : nullptr;
    if (!barricade) return;
    go->transform()->SetPosition({StatueMidpointX(), DepthY(0.5f), 0});
    Vector3 s = go->transform()->localScale();
    // Replaces the x scale, so -1 mirrors the picture to face the friendly side. Without a team it
    // faces +x.
    s.x = team ? static_cast<float>(team->direction) : 1.0f;
    go->transform()->SetLocalScale(s);
    // A barricade belongs to neither army.
    barricade->Init(nullptr);
    barricades.emplace_back(barricade);
}

float Game::ScreenWidth() { return Battlefield::ScreenWidth(); }

void Game::SetUpScrollRect() {
    // The field runs between the inner sides of the two edge objects: the right side of the left
    // one and the left side of the right one.
    float L = EdgeRight(screenEdgeLeft.get());
    float R = EdgeLeft(screenEdgeRight.get());
    float screen = ScreenWidth();
    scrollViewportSize = {static_cast<float>(platform::Screen::width()), static_cast<float>(platform::Screen::height())};
    const Battlefield::CameraRange range = Battlefield::CameraRangeBetween(L, R, screen);
    cameraBoundsMinX = range.min();
    cameraBoundsMaxX = range.max();
    // Converts the field's width to pixels: 60 units with a screen of 20 units and 1000 pixels
    // give 3000. A screen width of zero falls back to the viewport, which avoids the division.
    float contentWidth = screen > 0 ? (R - L) * scrollViewportSize.x / screen : scrollViewportSize.x;
    scrollContentSize = {contentWidth, scrollViewportSize.y};
}

void Game::SetCameraPosition(float position, float lerp) {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    Vector3 p = cam->transform()->position();
    // A lerp of 1 jumps to the position, 0.5 goes half the way, and values outside 0 to 1 are
    // clamped.
    float x = p.x + platform::Mathf::Clamp01(lerp) * (position - p.x);
    x = platform::Mathf::Clamp(x, cameraBoundsMinX, cameraBoundsMaxX);
    float width = BoundsWidth();
    // Keeps the scroll position in step with the camera: bounds of 10 to 50 and an x of 20 give
    // 0.25. When the bounds leave no room to move, 0.5 is used and nothing is divided by zero.
    scrollNormalizedPosition.x = width > 0 ? (x - cameraBoundsMinX) / width : 0.5f;
    p.x = x;
    cam->transform()->SetPosition(p);
}

void Game::SetCameraPositionByTween(float targetPosition, float lerpDuration) {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    // Clamped once here because CameraTween itself does not check the bounds.
    float target = platform::Mathf::Clamp(targetPosition, cameraBoundsMinX, cameraBoundsMaxX);
    // A tween still running must end first, or two of them would set the camera's x in the same
    // frame.
    StopCoroutine(cameraTween_);
    cameraTween_ = StartCoroutine(CameraTween(cam->transform()->position().x, target, lerpDuration));
}

platform::Routine Game::CameraTween(float from, float to, float duration) {
    float elapsed = 0;
    while (true) {
        // Fetched again each frame, since the camera may disappear while the tween is waiting.
        platform::Camera* cam = platform::Camera::main();
        if (!cam) co_return;
        // Progress is linear. A duration of zero or less counts as finished, so the camera arrives
        // on the first pass.
        float t = duration > 0 ? platform::Mathf::Clamp01(elapsed / duration) : 1.0f;
        float x = from + (to - from) * t;
        Vector3 p = cam->transform()->position();
        p.x = x;
        cam->transform()->SetPosition(p);
        float width = BoundsWidth();
        scrollNormalizedPosition.x = width > 0 ? (x - cameraBoundsMinX) / width : 0.5f;
        // Tested after the camera has been moved, so the last pass still places it at the target.
        if (t >= 1.0f) co_return;
        co_await platform::NextFrame();
        elapsed += platform::Time::deltaTime();
    }
}

void Game::ScrollRectMove(platform::Vector2 position) {
    // Scrolling by hand ends once a winner is known, and it is also ignored while a friendly unit
    // is selected.
    if (winningTeam) return;
    if (friendlyTeam && friendlyTeam->UnitSelected()) return;
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    Vector3 p = cam->transform()->position();
    // The reverse of the sum in SetCameraPosition: with bounds of 10 to 50, a scroll value of 0.25
    // gives 20. The value is not clamped here.
    p.x = cameraBoundsMinX + position.x * BoundsWidth();
    cam->transform()->SetPosition(p);
    if (Level* level = Level::instance()) level->UpdateBackgroundParallax();
}

bool Game::IsOnScreen(const Vector3& position) {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return false;
    float x = cam->transform()->position().x;
    float half = ScreenWidth() / 2.0f;
    // Only x is compared, and the borders themselves are outside: a camera at 30 with a screen of
    // 20 sees positions between 20 and 40.
    return x - half < position.x && position.x < x + half;
}

void Game::SetRenderLayer(GameObject* object, float y) {
    // The depth is carried in z, which simply takes the given y.
    if (object) object->transform()->SetPositionZ(y);
}

void Game::SetRenderLayer(GameObject* object, GameObject* reference) {
    if (!object) return;
    // Without a reference the object's own y decides its depth.
    SetRenderLayer(object, (reference ? reference : object)->transform()->position().y);
}

// The factor keeps two decimals of y and flips the sign, so things lower on the field get a higher
// order: 1.25 gives -125, and -1 gives 100.
int Game::layerOrder(float y) { return platform::Mathf::RoundToInt(-100.0f * y); }

float Game::BattlefieldScale(float y) {
    // Linear between the two edges: the top gives TOP_SCALE, the bottom BOTTOM_SCALE. Positions
    // beyond them continue the line, as nothing is clamped.
    return TOP_SCALE + (BOTTOM_SCALE - TOP_SCALE) * (BATTLEFIELD_TOP - y) / (BATTLEFIELD_TOP - BATTLEFIELD_BOTTOM);
}

GameObject* Game::SpawnEffect(const std::string& effectName, float /*sortingOrder*/, const Vector3& location,
                              const std::string& layer) {
    // Effects out of view are not fetched at all. Callers must expect null, both here and when the
    // cache has no such effect.
    if (!IsOnScreen(location)) return nullptr;
    GameObject* effect = AssetCache::GetEffect(effectName);
    if (!effect) return nullptr;
    for (platform::Renderer* r : effect->GetComponentsInChildren<platform::Renderer>(true)) r->sortingLayerName = layer;
    effect->transform()->SetPosition(location);
    return effect;
}

std::string Game::FormatTime(int seconds) {
    int minutes = seconds / 60;
    int rest = seconds % 60;
    // Below 600 seconds the minutes have a single digit and need a leading zero: 65 gives "01:05",
    // 600 gives "10:00". The formula expects a time that is not negative.
    std::string text = seconds < 600 ? "0" : "";
    text += std::to_string(minutes) + ":";
    if (rest <= 9) text += "0";
    return text + std::to_string(rest);
}

void Game::SoundEffect::VisitFields(platform::FieldVisitor& v) {
    v.Visit("clip", clip);
    v.Visit("volume", volume);
}

void Game::PlayRandomSound(const std::vector<SoundEffect>& sounds) {
    // An empty list leaves no index to draw, so it is silent.
    if (sounds.empty()) return;
    const SoundEffect& s = sounds[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(sounds.size())))];
    auto clip = platform::Audio::FindClip(s.clip);
    if (!clip) {
        platform::Log::Warning("battle", "no sound clip named '%s'", s.clip.c_str());
        return;
    }
    platform::Camera* cam = platform::Camera::main();
    // Played where the camera is, or at the origin when there is none.
    platform::AudioSource::PlayClipAtPoint(clip, cam ? cam->transform()->position() : Vector3(0, 0, 0), s.volume);
}

// Any code that sets the time scale to 0 makes the battle count as paused, including the shop and
// the intro scroll.
bool Game::IsPaused() const { return platform::Time::timeScale() == 0.0f; }

void Game::AddUnitButton(HudUnitButton* button) {
    if (!button) return;
    _listHudUnitButtons.emplace_back(button);
    // Mirrors whether the list has entries. Update tests this flag, so it must change together
    // with the list.
    _isHasHudUnitButtons = true;
}

void Game::SubUnitButton(HudUnitButton* button) {
    auto it = std::find_if(_listHudUnitButtons.begin(), _listHudUnitButtons.end(),
                           [button](const Ref<HudUnitButton>& b) { return b.get() == button; });
    if (it != _listHudUnitButtons.end()) _listHudUnitButtons.erase(it);
    _isHasHudUnitButtons = !_listHudUnitButtons.empty();
}

void Game::Update() {
    // By index, the list re-read each step: a button may leave it while it is stepped.
    if (_isHasHudUnitButtons)
        for (std::size_t i = 0; i < _listHudUnitButtons.size(); ++i)
            if (HudUnitButton* b = _listHudUnitButtons[i].get()) b->DoUpdate();
    // The teams are plain objects owned by Game and get their steps only from here and from the
    // two methods below. They are null until Start has built them.
    if (friendlyTeam) friendlyTeam->Update();
    if (enemyTeam) enemyTeam->Update();
    // The back key shows and hides the pause menu until the battle is decided; the shop over
    // the battle takes the key itself.
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape) && !winningTeam) {
        if (IsShopOpen())
            platform::Log::Info("battle", "Can't use back key while shop is open");
        else if (GameObject* menu = hud ? hud->pauseMenu.get() : nullptr)
            menu->SetActive(!menu->activeSelf());
    }
    // The music holds while the game is paused and goes on from where it stood after.
    if (platform::AudioSource* music = backgroundMusic.get();
        music && music->clip && music->enabled() && music->gameObject()->activeInHierarchy()) {
        // Acts only when the player's state disagrees with the pause. Playing music is paused,
        // silent music is resumed if it was paused, and otherwise started from the beginning.
        const bool paused = platform::Time::timeScale() == 0.0f;
        if (paused && music->isPlaying())
            music->Pause();
        else if (!paused && !music->isPlaying())
            music->isPaused() ? music->UnPause() : music->Play();
    }
}

void Game::OpenShop() {
    // A second call while the shop is open changes nothing, and without a creator hook time is not
    // stopped for a shop that cannot appear.
    if (IsShopOpen() || !shopLinks.createShopOverlay) return;
    platform::Time::SetTimeScale(0.0f);
    shopOverlay = platform::Ref<GameObject>(shopLinks.createShopOverlay());
    if (hud) {
        auto* group = hud->gameObject()->GetComponent<platform::CanvasGroup>();
        if (!group) group = hud->gameObject()->AddComponent<platform::CanvasGroup>();
        // The HUD below stops taking clicks while the shop covers it. CloseShop must set this
        // back, or the battle's buttons would stay dead.
        group->blocksRaycasts = false;
    }
}

void Game::CloseShop() {
    // Sets the scale to 1 whatever it was when the shop opened.
    platform::Time::SetTimeScale(1.0f);
    shopOverlay.Reset();
    if (hud)
        if (auto* group = hud->gameObject()->GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = true;
}

void Game::LateUpdate() {
    if (friendlyTeam) friendlyTeam->LateUpdate();
    if (enemyTeam) enemyTeam->LateUpdate();
}

void Game::FixedUpdate() {
    if (friendlyTeam) friendlyTeam->FixedUpdate();
    if (enemyTeam) enemyTeam->FixedUpdate();
}

void Game::VisitState(platform::FieldVisitor& v) {
    v.Field("levelToLoad", levelToLoad);
    v.Field("hasStarted", hasStarted);
    v.Field("hasEnded", hasEnded);
    v.Field("unitId", unitId);
    v.Field("pixelsToUnits", pixelsToUnits);
    v.Field("cameraBoundsMinX", cameraBoundsMinX);
    v.Field("cameraBoundsMaxX", cameraBoundsMaxX);
    v.Visit("scrollNormalizedPosition", scrollNormalizedPosition);
    v.Visit("difficultyModifers", difficultyModifers);
    // A visitor field needs a variable to refer to, so sizes are copied into locals first. Only
    // the count is given, not the mines themselves.
    std::int32_t mineCount = static_cast<std::int32_t>(mines.size());
    v.Field("mines", mineCount);
    auto team = [&](const char* name, Team* t) {
        // A missing team is left out entirely. EndObject may run only after a BeginObject that
        // succeeded, hence the early return.
        if (!t || !v.BeginObject(name)) return;
        v.Field("gold", t->gold);
        v.Field("population", t->population);
        v.Field("militaryPopulation", t->militaryPopulation);
        std::int32_t stance = static_cast<std::int32_t>(t->stance);
        v.Field("stance", stance);
        std::int32_t units = static_cast<std::int32_t>(t->units.size());
        v.Field("units", units);
        std::int32_t queued = static_cast<std::int32_t>(t->buildQueue.size());
        v.Field("buildQueue", queued);
        v.EndObject();
    };
    team("friendlyTeam", friendlyTeam.get());
    team("enemyTeam", enemyTeam.get());
}
