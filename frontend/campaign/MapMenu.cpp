/*
 * Builds the campaign map scene and runs it: the counters and scene buttons, the dotted trail
 * between level points, and the level picker of a finished campaign. The scene builder creates the
 * objects and wires their references; on start the trail copies the point positions and clones
 * hidden dots for the legs between them. Updates then reveal dots up to the campaign level, and
 * the flag appears once the trail has caught up. In a finished campaign the dots are shown without
 * a march, and the flag glides to the level chosen through the buttons over the points. The trail
 * and the picker share no direct link: the choice passes through CampaignData.
 */
#include "frontend/ads/BrackenmoorsAd.h"
#include "frontend/campaign/MapMenu.h"

#include <algorithm>
#include <cmath>

#include "ads/AnalyticsController.h"
#include "ads/StringConfig.h"
#include "battle/Game.h"
#include "battle/SceneNames.h"
#include "economy/ShopData.h"
#include "frontend/LoadingScreen.h"
#include "frontend/campaign/ArmoryMenu.h"
#include "frontend/campaign/CampaignMenu.h"
#include "frontend/menus/MenuKit.h"
#include "modes/classic/CampaignData.h"
#include "platform/animator/Animator.h"
#include "platform/app/App.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {
constexpr const char* kLog = "campaign";
// Thirteen points make twelve legs. The limit of 12 in SelectLevel and in
// UpdateFlagWhenCampaignFinished is the index of the last point, so it has to change together with
// this count.
constexpr int kMapPoints = 13;  // level points 0 .. 12
}  // namespace

// ---------------------------------------------------------------- MapMenu

void MapMenu::Start() {
    // A won battle leaves paused; the march on the map runs on game time.
    platform::Time::SetTimeScale(1.0f);
    AnalyticsController::LogScene(StringConfig::Scene_Map);
    ShopData::Load();
    // Runs after the load, so the first numbers on screen are the loaded ones and not whatever
    // ShopData held before.
    RefreshCounters();
}

void MapMenu::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) Back();
}

// The counters are polled rather than pushed: a change to the gems or upgrade points needs no call
// to this menu to become visible.
void MapMenu::FixedUpdate() { RefreshCounters(); }

// Null text references are skipped, so a partly wired menu still updates the rest. The gem badge
// needs at least 20 gems (19 hides it, 20 shows it), while a single upgrade point is enough for
// the other badge.
void MapMenu::RefreshCounters() {
    if (platform::Text* t = gemsText.get()) t->text = std::to_string(ShopData::gems);
    if (platform::Text* t = upgradePointsText.get()) t->text = std::to_string(CampaignData::upgradePoints);
    menukit::SetShown(gemsToSpendNotification.TargetObject(), ShopData::gems >= 20);
    menukit::SetShown(upgradePointsToSpendNotification.TargetObject(), CampaignData::upgradePoints > 0);
}

void MapMenu::LoadArmory() {
    // Set before the scene change is requested, so the flag is already in place when the armory's
    // code runs.
    ArmoryMenu::justCameFromMap = true;
    FrontEnd::LoadLevel(SCENE_NAME::Armory, false);
}

void MapMenu::LoadShop() { FrontEnd::LoadLevel("Shop", false); }

void MapMenu::Back() { FrontEnd::LoadLevel(SCENE_NAME::MainMenu, false); }

void MapMenu::VisitFields(platform::FieldVisitor& v) {
    v.Visit("gemsText", gemsText);
    v.Visit("upgradePointsText", upgradePointsText);
    v.Visit("gemsToSpendNotification", gemsToSpendNotification);
    v.Visit("upgradePointsToSpendNotification", upgradePointsToSpendNotification);
}

// ---------------------------------------------------------------- MapTrail

void MapTrail::ResetForTests() {
    // -1 means that no leg has been displayed. The trail has caught up when RevealedLevel() equals
    // levelDisplayedTo + 1, so at level 0 this value already counts as caught up and there is no
    // march.
    levelDisplayedTo = -1;
    instance_.Reset();
}

// Fits a whole number of dots into a leg by stretching or shrinking the spacing. For d = 1.0 and
// spacing = 0.3 the ratio 3.33 rounds to 3, step becomes 0.333 and three dots are returned. When
// the result is 0, step is 0 as well.
int MapTrail::DotCount(float d, float spacing, float* step) {
    *step = 0.0f;
    // Halves round to even, as the route's layout expects.
    const float k = spacing > 0.0f ? std::nearbyint(d / spacing) : 0.0f;
    // Coincident (or very close) points: no dots, and no 0 / 0 on the way.
    if (!(k >= 1.0f) || !std::isfinite(k)) return 0;
    *step = d / k;
    // d / step gives k again apart from float error; rounding keeps a result such as 2.9999998
    // from being cut down to 2.
    return static_cast<int>(std::nearbyint(d / *step));
}

// Creates the hidden dots of leg n, which joins point n to point n + 1. The caller must make sure
// that point n + 1 exists, because the indices are not checked here.
void MapTrail::CreateSubTrail(int n) {
    const Vector3 p = campaignPoints[static_cast<std::size_t>(n)];
    const Vector3 q = campaignPoints[static_cast<std::size_t>(n) + 1];
    const Vector3 delta = q - p;
    const float d = delta.magnitude();
    float step = 0.0f;
    const int count = DotCount(d, SPACING, &step);
    // The leg is added before any early return, so trail[n] stays leg n even if the template is
    // missing or a clone fails. Update and RevealedLevel rely on that match; a leg without dots
    // simply counts as displayed.
    trail.emplace_back();
    // Nearly coincident points get a zero direction instead of a division by a tiny length.
    const Vector3 u = d > 1e-5f ? delta / d : Vector3::zero;
    GameObject* templ = firstDot.TargetObject();
    if (!templ) return;
    for (int i = 0; i < count; ++i) {
        GameObject* dot = platform::Resources::Clone(templ, templ->transform()->parent());
        if (!dot) return;
        dot->name = "Dot" + std::to_string(n) + "_" + std::to_string(i);
        dot->transform()->SetLocalScale(Vector3::one);
        const platform::Vector2 jitter = platform::Random::Cosmetic().insideUnitCircle() * RANDOMNESS;
        // Dots sit in the middle of their step, so both level points stay clear. With three dots
        // on a leg of length 1 they lie at about 0.167, 0.5 and 0.833, before the jitter moves
        // them by up to RANDOMNESS.
        Vector3 at = p + u * (step / 2.0f + step * static_cast<float>(i));
        at.x += jitter.x;
        at.y += jitter.y;
        dot->transform()->SetPosition(at);
        dot->SetActive(false);
        trail.back().emplace_back(dot);
    }
}

// Number of legs to show, capped by the legs that exist: with 12 legs a campaign level of 15 gives
// 12. The cap keeps the trail index in Update within bounds.
int MapTrail::RevealedLevel() const {
    const int legs = static_cast<int>(trail.size());
    return std::min(CampaignData::level, legs);
}

void MapTrail::Start() {
    instance_ = Ref<MapTrail>(this);
    // Points and legs are rebuilt from the scene, and the child order of mapPoints defines the
    // level numbers. Fewer than two points leave the trail without legs.
    campaignPoints.clear();
    if (GameObject* points = mapPoints.TargetObject())
        for (platform::Transform* child : points->transform()->children()) campaignPoints.push_back(child->position());
    trail.clear();
    for (int n = 0; n + 1 < static_cast<int>(campaignPoints.size()); ++n) CreateSubTrail(n);
    menukit::SetShown(firstDot.TargetObject(), false);
    menukit::SetShown(playButton.TargetObject(), false);
    if (CampaignData::isCampaignFinished) {
        if (platform::AudioSource* s = marchingSound.get()) s->Stop();
        // Marks the flag as travelling, so that the full step at the end of Start counts as an
        // arrival and makes the hidden flag visible.
        isPlayButtonMovingInCampaignFinishedMode = true;
    } else if (RevealedLevel() != levelDisplayedTo + 1) {
        if (platform::AudioSource* s = marchingSound.get()) s->Play();
    }
    UpdateFlagWhenCampaignFinished(1.0f);
}

// Plays the arrival trigger and sound on the flag object. Callers activate the flag first; a
// missing animator or sound is skipped.
void MapTrail::FlagArrived() {
    GameObject* flag = playButton.TargetObject();
    if (!flag) return;
    if (auto* animator = flag->GetComponent<platform::Animator>()) animator->SetTrigger("FlagArrived");
    if (auto* sound = flag->GetComponent<platform::AudioSource>()) sound->Play();
    platform::Log::Info(kLog, "the flag arrived at level point %d", RevealedLevel());
}

// Reveals the trail and then places the flag. Suppose L is 3 and levelDisplayedTo is 1: the first
// pass fills legs 0 and 1 at once and adds one dot to leg 2. Later passes add one dot each, until
// a pass finds leg 2 complete and sets levelDisplayedTo to 2. Then L equals levelDisplayedTo + 1
// and the flag appears at point 3.
void MapTrail::Update() {
    UpdateFlagWhenCampaignFinished(0.3f);
    const int L = RevealedLevel();
    const bool finished = CampaignData::isCampaignFinished;
    const float now = platform::Time::time();
    // Passes are at least rate apart during a march; skipping or a finished campaign removes the
    // wait. Level 0 has no leg to reveal.
    if (L > 0 && (shouldSkip || finished || now - lastDotTime > rate)) {
        bool stop = false;
        for (int leg = 0; leg < L && !stop; ++leg) {
            bool activated = false;
            for (const Ref<GameObject>& dotRef : trail[static_cast<std::size_t>(leg)]) {
                GameObject* dot = dotRef.get();
                if (!dot || dot->activeSelf()) continue;
                dot->SetActive(true);
                activated = true;
                lastDotTime = now;
                // Holds back just the newest leg, and just while it has not been displayed before.
                // If levelDisplayedTo already matches, as on a return to a level that was marched
                // to earlier, the whole leg appears in one pass and hasMarched stays false.
                if (!finished && !shouldSkip && leg == L - 1 && L != levelDisplayedTo + 1) {
                    hasMarched = true;
                    stop = true;
                    break;
                }
            }
            // A leg counts as displayed on a pass that finds nothing left to activate in it, not
            // on the pass that shows its last dot. The value therefore climbs again from 0 during
            // a pass and is meaningful after the loop.
            if (!activated) levelDisplayedTo = leg;
        }
    }
    GameObject* flag = playButton.TargetObject();
    if (!flag) return;
    // In a finished campaign the position belongs to UpdateFlagWhenCampaignFinished, so the
    // placement by level below must not run.
    if (finished) {
        hasMarched = true;
        flag->SetActive(true);
        return;
    }
    if (L != levelDisplayedTo + 1) {
        flag->SetActive(false);
    } else if (!flag->activeSelf()) {
        // Runs once per appearance, because the flag is active afterwards. Leg L - 1 ends at point
        // L, hence the index; z is kept so the flag stays at its own depth.
        flag->SetActive(true);
        if (L < static_cast<int>(campaignPoints.size())) {
            Vector3 at = flag->transform()->position();
            at.x = campaignPoints[static_cast<std::size_t>(L)].x;
            at.y = campaignPoints[static_cast<std::size_t>(L)].y;
            flag->transform()->SetPosition(at);
        }
        // Without a dot-by-dot march the flag appears quietly, with no arrival animation or sound.
        if (hasMarched) {
            if (platform::AudioSource* s = marchingSound.get()) s->Stop();
            FlagArrived();
            hasMarched = false;
        }
    }
}

// Moves the flag by the given fraction of the remaining distance: 1.0 jumps there, 0.3 leaves 70 %
// per call. From 1 unit away, 13 calls bring it below 0.01 (0.7^13 is about 0.0097). The step is
// per call, not per second, so the glide depends on the update rate.
void MapTrail::UpdateFlagWhenCampaignFinished(float fraction) {
    if (!CampaignData::isCampaignFinished || campaignPoints.empty()) return;
    GameObject* flag = playButton.TargetObject();
    if (!flag) return;
    const int last = static_cast<int>(campaignPoints.size()) - 1;
    // Limited by the points actually found as well as by 12, so a shorter map cannot be indexed
    // past its end.
    const int index = std::clamp(CampaignData::finishedCampaignLevelSelected, 0, std::min(12, last));
    Vector3 at = flag->transform()->position();
    Vector3 target(campaignPoints[static_cast<std::size_t>(index)].x, campaignPoints[static_cast<std::size_t>(index)].y,
                   at.z);
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    at = at + (target - at) * f;
    flag->transform()->SetPosition(at);
    const float distance = (target - at).magnitude();
    // Two thresholds keep the arrival from repeating: a distance above 0.1 arms it, one below 0.01
    // fires it and disarms it. In between, the state is left as it was.
    if (distance > 0.1f) {
        isPlayButtonMovingInCampaignFinishedMode = true;
    } else if (isPlayButtonMovingInCampaignFinishedMode && distance < 0.01f) {
        flag->SetActive(true);
        FlagArrived();
        isPlayButtonMovingInCampaignFinishedMode = false;
    }
}

void MapTrail::PlayButton() {
    // The level name is stored before the load is requested, so it is already set when the battle
    // scene starts.
    Game::levelToLoad = "Level" + std::to_string(CampaignLevelToPlay());
    platform::Log::Info(kLog, "the map plays %s", Game::levelToLoad.c_str());
    FrontEnd::LoadLevel(SCENE_NAME::Game, true);
}

int MapTrail::ActiveDots() const {
    int count = 0;
    for (const auto& leg : trail)
        for (const Ref<GameObject>& dot : leg)
            if (dot && dot->activeSelf()) ++count;
    return count;
}

void MapTrail::VisitFields(platform::FieldVisitor& v) {
    v.Visit("firstDot", firstDot);
    v.Visit("rate", rate);
    v.Visit("SPACING", SPACING);
    v.Visit("RANDOMNESS", RANDOMNESS);
    v.Visit("playButton", playButton);
    v.Visit("shouldSkip", shouldSkip);
    v.Visit("mapPoints", mapPoints);
    v.Visit("marchingSound", marchingSound);
}

// The dot and leg counts are computed into locals, so a visitor that writes to them changes
// nothing in the trail itself.
void MapTrail::VisitState(platform::FieldVisitor& v) {
    v.Visit("lastDotTime", lastDotTime);
    v.Visit("hasMarched", hasMarched);
    v.Visit("levelDisplayedTo", levelDisplayedTo);
    int dots = ActiveDots();
    v.Visit("activeDots", dots);
    int legs = static_cast<int>(trail.size());
    v.Visit("legs", legs);
}

// ---------------------------------------------------------------- CampaignFinishedMap

void CampaignFinishedMap::SelectLevel(int levelIndex) {
    // Point 0 is the start of the march and not a level of its own here, so its button selects
    // level 1, the same as the button over point 1.
    CampaignData::finishedCampaignLevelSelected = std::clamp(levelIndex, 1, 12);
}

// Clones one button per map point while the campaign is finished; otherwise the object switches
// itself off and no buttons are made.
void CampaignFinishedMap::Start() {
    if (!CampaignData::isCampaignFinished) {
        gameObject()->SetActive(false);
        return;
    }
    GameObject* templ = buttonPrefab.TargetObject();
    platform::Transform* points = mapPoints.get();
    if (!templ || !points) return;
    platform::Camera* camera = platform::Camera::main();
    int i = 0;
    for (platform::Transform* child : points->children()) {
        GameObject* copy = platform::Resources::Clone(templ, templ->transform()->parent());
        if (!copy) break;
        copy->name = "SelectLevel" + std::to_string(i);
        copy->transform()->SetLocalScale(Vector3::one);
        // The map points are in the world; the buttons sit over them on the canvas.
        if (auto* rect = copy->GetComponent<platform::RectTransform>(); rect && camera) {
            const Vector3 screen = camera->WorldToScreenPoint(child->position());
            const float w = static_cast<float>(platform::Screen::width());
            const float h = static_cast<float>(platform::Screen::height());
            // Turns screen pixels into canvas units measured from the centre of a 1280 x 720
            // canvas. On a screen 1920 wide, x = 480 becomes 480 / 1920 * 1280 - 640 = -320. A
            // zero screen size leaves the copy where it was instead of dividing by zero.
            if (w > 0 && h > 0) rect->anchoredPosition = {screen.x / w * 1280.0f - 640.0f, screen.y / h * 720.0f - 360.0f};
        }
        // The index is captured by value, because i goes on changing after the handler is
        // connected.
        if (auto* button = copy->GetComponent<platform::Button>()) button->onClick.Connect(this, [i] { SelectLevel(i); });
        ++i;
    }
    templ->SetActive(false);
}

void CampaignFinishedMap::VisitFields(platform::FieldVisitor& v) {
    v.Visit("buttonPrefab", buttonPrefab);
    v.Visit("mapPoints", mapPoints);
    v.Visit("flag", flag);
}

// ---------------------------------------------------------------- the scene

namespace {

// The position is a world position: it is set after parenting, so an offset parent does not shift
// the sprite. A null parent leaves the sprite at the root.
GameObject* WorldSprite(const char* name, platform::Transform* parent, Vector3 at, platform::Vector2 size,
                        const char* sprite, const platform::Color& color, int order) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetPosition(at);
    auto* r = go->AddComponent<platform::SpriteRenderer>();
    r->sprite = sprite;
    r->color = color;
    r->size = size;
    r->sortingOrder = order;
    return go;
}

}  // namespace

void BuildMapScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    menukit::Camera();
    WorldSprite("MapGround", nullptr, {0, 0, 0}, {18, 10}, "MapGround", platform::Color(0.36f, 0.5f, 0.3f, 1), -10);

    // The level points: a winding march from the left edge to the right.
    GameObject* points = GameObject::Create("MapPoints");
    // x runs evenly from -7.5 at point 0 to 7.5 at point 12, and y swings between -3.0 and 1.8,
    // which keeps the points inside the 18 x 10 ground. Creation order matters, since MapTrail and
    // CampaignFinishedMap number the children in sequence.
    for (int i = 0; i < kMapPoints; ++i) {
        const float x = -7.5f + 1.25f * static_cast<float>(i);
        const float y = 2.4f * std::sin(0.9f * static_cast<float>(i)) - 0.6f;
        const std::string name = "Point" + std::to_string(i);
        WorldSprite(name.c_str(), points->transform(), {x, y, 0}, {0.45f, 0.45f}, "MapPoint",
                    platform::Color(0.85f, 0.75f, 0.45f, 1), 1);
    }
    GameObject* dots = GameObject::Create("Trail");
    GameObject* firstDot = WorldSprite("FirstDot", dots->transform(), {0, 0, 0}, {0.14f, 0.14f}, "MapDot",
                                       platform::Color(0.35f, 0.2f, 0.1f, 1), 2);
    GameObject* flag = WorldSprite("Flag", nullptr, {0, 0, 0}, {0.5f, 0.8f}, "MapFlag", platform::Color(0.8f, 0.15f, 0.15f, 1), 3);
    auto* flagSound = flag->AddComponent<platform::AudioSource>();
    flagSound->clip = platform::Audio::FindClip("FlagArrived");
    flagSound->playOnAwake = false;
    GameObject* march = GameObject::Create("MarchingSound");
    auto* marching = march->AddComponent<platform::AudioSource>();
    marching->clip = platform::Audio::FindClip("Marching");
    marching->loop = true;
    marching->playOnAwake = false;

    GameObject* trailObject = GameObject::Create("MapTrail");
    // Kept inactive while the references are filled in, so MapTrail::Start cannot run without its
    // points and dot template.
    trailObject->SetActive(false);
    auto* trail = trailObject->AddComponent<MapTrail>();
    trail->firstDot.Set(firstDot);
    trail->playButton.Set(flag);
    trail->mapPoints.Set(points);
    trail->marchingSound.Set(marching);
    trailObject->SetActive(true);

    platform::Transform* canvas = menukit::MenuCanvas(platform::Color(0, 0, 0, 0));
    GameObject* menuObject = GameObject::Create("MapMenu");
    auto* menu = menuObject->AddComponent<MapMenu>();
    // The button handlers hold these references instead of raw pointers and check them on each
    // click, so a click after the component is gone does nothing.
    Ref<MapMenu> ref(menu);
    Ref<MapTrail> trailRef(trail);
    GameObject* bar = menukit::Box("TopBar", canvas, {0, 320}, {1280, 80}, menukit::kPanel)->gameObject();
    menukit::TermLabel("GemsLabel", bar->transform(), {300, 0}, {120, 50}, "Gems", 24, menukit::kGold);
    menu->gemsText.Set(menukit::Label("GemsText", bar->transform(), {400, 0}, {100, 50}, "0", 28, menukit::kGold));
    menukit::TermLabel("PointsLabel", bar->transform(), {-120, 0}, {240, 50}, "Upgrade points", 24, menukit::kWhite);
    menu->upgradePointsText.Set(menukit::Label("UpgradePointsText", bar->transform(), {30, 0}, {80, 50}, "0", 28));
    GameObject* gemBadge = menukit::Box("GemsToSpendNotification", bar->transform(), {450, 20}, {20, 20},
                                           menukit::kDanger)->gameObject();
    menu->gemsToSpendNotification.Set(gemBadge);
    menukit::Button("BackButton", bar->transform(), {-550, 0}, {150, 56}, "Back", menukit::kQuiet, menu, [ref] {
        menukit::PlayClick();
        if (MapMenu* m = ref.get()) m->Back();
    });
    platform::Button* armory = menukit::Button("LoadArmoryButton", canvas, {-500, -300}, {220, 70}, "Armory",
                                                  menukit::kQuiet, menu, [ref] {
                                                      menukit::PlayClick();
                                                      if (MapMenu* m = ref.get()) m->LoadArmory();
                                                  });
    GameObject* pointsBadge = menukit::Box("UpgradePointsToSpendNotification", armory->transform(), {100, 30}, {22, 22},
                                              menukit::kDanger)->gameObject();
    menu->upgradePointsToSpendNotification.Set(pointsBadge);
    menukit::Button("LoadShopButton", canvas, {-260, -300}, {200, 70}, "Shop", menukit::kQuiet, menu, [ref] {
        menukit::PlayClick();
        if (MapMenu* m = ref.get()) m->LoadShop();
    });
    menukit::Button("PlayButton", canvas, {480, -300}, {260, 80}, "Play", menukit::kButton, menu, [trailRef] {
        menukit::PlayClick();
        if (MapTrail* t = trailRef.get()) t->PlayButton();
    });
    menukit::Label("LevelText", canvas, {160, -300}, {300, 60},
                      platform::Localization::Translate("Level") + " " + std::to_string(CampaignLevelToPlay()), 30,
                      menukit::kTitle);
    // The replay buttons of a finished campaign, one over each level point.
    GameObject* finished = menukit::Group("CampaignFinishedMap", canvas, {0, 0}, {1280, 720});
    // Inactive until both references are set, for the same reason as the trail: Start needs the
    // template and the points, and returns without making buttons if either is missing.
    finished->SetActive(false);
    auto* finishedMap = finished->AddComponent<CampaignFinishedMap>();
    finishedMap->buttonPrefab.Set(menukit::Button("SelectLevelButton", finished->transform(), {0, 0}, {60, 60}, "",
                                                     platform::Color(1, 1, 1, 0.25f), finishedMap, nullptr)
                                      ->gameObject());
    finishedMap->mapPoints.Set(points->transform());
    finished->SetActive(true);
    AddBrackenmoorsAd(*canvas);
}

void RegisterMapComponents(platform::ComponentRegistry& registry) {
    registry.Register<MapMenu>("MapMenu");
    registry.Register<MapTrail>("MapTrail");
    registry.Register<CampaignFinishedMap>("CampaignFinishedMap");
}
