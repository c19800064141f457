/*
 * Fills a battle's defeat and win panels, builds the campaign-finished scene, and animates gems
 * and stars on their way to a counter. GemRewardEffect splits a grant into GemAvatar clones; each
 * landing calls GemArrived, which adds one share to ShopData::gemsToDisplay, and the effect ends
 * once the planned number has landed. Init finds the counter label and the landing pad by tag, so
 * a scene must have both before an effect is created. Flights are timed in real or unscaled
 * seconds, so a time scale of 0 does not stop them. Advert, timer and button callbacks hold a Ref
 * and test it, since the component may be gone when they run.
 */
#include "frontend/campaign/RewardScreens.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "ads/AnalyticsController.h"
#include "battle/ShowForcedAd.h"
#include "ads/StringConfig.h"
#include "battle/AudioPlayer.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Level.h"
#include "battle/SceneNames.h"
#include "battle/WinMenu.h"
#include "core/SoundManager.h"
#include "economy/LootBoxData.h"
#include "economy/ShopData.h"
#include "frontend/LoadingScreen.h"
#include "frontend/UISupport.h"
#include "frontend/campaign/CampaignMenu.h"
#include "frontend/menus/MenuKit.h"
#include "modes/classic/CampaignData.h"
#include "platform/animator/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "services/CoreUser.h"

using platform::GameObject;
using platform::Ref;
using platform::Time;
using platform::Vector3;

namespace {
constexpr const char* kLog = "rewards";

// Plays at the main camera's position, or at the world origin when the scene has no main camera.
void PlayUi(std::string_view sound) {
    platform::Camera* camera = platform::Camera::main();
    SoundManager::PlayRandomSound(sound, camera ? camera->transform()->position() : Vector3(0, 0, 0), 1.0f, false, 1,
                                  SoundManager::MIXER_GROUP::UI);
}

// Brings both kinds of object into one space, so that a gem can fly from a world object to a UI
// label. The position of an object with a RectTransform is used as it is; other objects are
// projected through the main camera, or keep their world position without one. Null gives (0, 0,
// 0).
Vector3 ScreenPositionOf(GameObject* go) {
    if (!go) return {0, 0, 0};
    if (auto* rect = go->GetComponent<platform::RectTransform>()) {
        (void)rect;
        return go->transform()->position();
    }
    platform::Camera* camera = platform::Camera::main();
    return camera ? camera->WorldToScreenPoint(go->transform()->position()) : go->transform()->position();
}

void LoadDirectly(const std::string& scene) {
    if (platform::Engine* engine = platform::Engine::Current()) engine->scenes().LoadScene(scene);
}
}  // namespace

// ---------------------------------------------------------------- DefeatMenu

void DefeatMenu::OnEnable() {
    // The battle stays paused behind its defeat panel: the time scale is left at 0.
    using GT = Level::GAME_TYPE;
    Level* level = Level::instance();
    // Without a Level the type falls back to CAMPAIGN, which skips the gold and profile part below
    // and leaves the description empty.
    const GT type = level ? level->GetGameType() : GT::CAMPAIGN;
    CoreUser* user = CoreUser::ins.get();
    // The profile calls sit inside the goldText check, so a panel without that label shows no
    // profile either. A missing user shows 0 gold.
    if (goldText && (type == GT::BATTLE || type == GT::SHADOW_TOWER)) {
        goldText->text = std::to_string(user ? user->GetBonusGoldDefeat() : 0);
        if (type == GT::BATTLE)
            ShowProfile();
        else if (uiProfile && WinMenu::links.showData)
            WinMenu::links.showData(uiProfile.get());
    }
    if (platform::Text* d = description.get())
        d->text = level ? platform::Localization::Translate(level->tip) : std::string();
}

void DefeatMenu::ShowProfile() {
    // The hooks in WinMenu::links are optional, so each is tested before it is called.
    if (uiProfile && WinMenu::links.endGame) WinMenu::links.endGame(uiProfile.get(), false);
}

void DefeatMenu::VisitFields(platform::FieldVisitor& v) {
    v.Visit("uiProfile", uiProfile);
    v.Visit("goldText", goldText);
    v.Visit("description", description);
}

// ---------------------------------------------------------------- GemBonusForWatchingAdMenu

void GemBonusForWatchingAdMenu::Start() {
    AdsManager* ads = AdsManager::instance();
    // Availability is tested once, at start: an offer hidden here does not come back by itself
    // when a video loads later.
    gameObject()->SetActive(ads && ads->IsLoadedVideo());
}

void GemBonusForWatchingAdMenu::WatchAd() {
    AdsManager* ads = AdsManager::instance();
    // Tested again at the click, because the video that was loaded at Start may no longer be
    // available.
    if (!ads || !ads->IsLoadedVideo()) return;
    Ref<GemBonusForWatchingAdMenu> ref(this);
    ads->ShowRewardedAd(Callback<bool>(this, [ref](bool complete) {
                            if (GemBonusForWatchingAdMenu* m = ref.get()) m->AdFinishedStatusCallback(complete);
                        }),
                        LogRewarded::GameWinGemBonus);
}

void GemBonusForWatchingAdMenu::AdFinishedStatusCallback(bool isComplete) {
    // An advert that was not completed leaves the offer on screen, so the player can try again.
    if (!isComplete) return;
    // Hidden before the grant, so the same victory cannot be doubled by a second click.
    gameObject()->SetActive(false);
    ShowForcedAd::justDoubledGemsSoProbablyShouldNotShowAForcedAd = true;
    Game* game = Game::instance();
    // The label shows twice the reward but only one more reward is granted, because the win's own
    // gems are the other half. With gemReward 40 the text reads 80 and 40 gems are given here.
    const int reward = game ? game->gemReward : 0;
    Hud* hud = game ? game->hud.get() : nullptr;
    if (GameObject* screen = hud ? hud->winScreen.get() : nullptr)
        if (auto* menu = screen->GetComponent<WinMenu>(); menu && menu->gemsText)
            menu->gemsText->text = std::to_string(2 * reward);
    // Granted with its effect, which counts the gems into the display as they land.
    ShopData::GiveGems(reward, "gem_bonus", true, "Gems", nullptr);
}

// ---------------------------------------------------------------- GemRewardEffect

float GemRewardEffect::GoalTime(int delta) {
    // Real division: 24000 gems take 15 s, and smaller grants proportionally less over 1 s.
    return static_cast<float>(delta) / 24000.0f * 14.0f + 1.0f;
}

// Below 100 gems each one flies on its own. From 100 up, the count is the goal time multiplied by
// the rate, so large grants stay short: at 30 per second, 100 gems give ceil(1.058 * 30) = 32
// flying gems, and 24000 give 15 * 30 = 450. A zero or negative delta is returned unchanged and
// Init treats it as nothing to fly.
int GemRewardEffect::GemCount(int delta, float perSecond) {
    if (delta < 100) return delta;
    return static_cast<int>(std::ceil(GoalTime(delta) * perSecond));
}

// The caller counts on the displayed gems rising by end - start. If the template, the instance or
// its component is missing, that amount is added at once, so the display still reaches the new
// total, and a half-made instance is destroyed.
GemRewardEffect* GemRewardEffect::Spawn(int start, int end, GameObject* from) {
    const platform::Template* t = platform::Resources::Load(kTemplatePath);
    UISupport* support = UISupport::instance();
    platform::Transform* parent = support ? support->transPopup.get() : nullptr;
    GameObject* go = t ? platform::Resources::Instantiate(t, parent) : nullptr;
    GemRewardEffect* effect = go ? go->GetComponent<GemRewardEffect>() : nullptr;
    if (!effect) {
        platform::Log::Error(kLog, "no gem effect at '%s'; the gems show at once", kTemplatePath);
        if (go) platform::Object::Destroy(go);
        ShopData::gemsToDisplay += static_cast<float>(end - start);
        return nullptr;
    }
    effect->Init(start, end, from);
    return effect;
}

// Must run before the first Update, because it sets how many gems to create and to wait for. A
// missing label only means that no text is written at the end; a missing landing pad leaves the
// target at (0, 0, 0).
void GemRewardEffect::Init(int start, int end, GameObject* from) {
    startGems = start;
    endGems = end;
    origin = Ref<GameObject>(from);
    if (from) gemsOrigin = ScreenPositionOf(from);
    gemsAvatarsArrived = 0;
    totalGemsBeforeEffect = ShopData::gems;
    if (GameObject* label = GameObject::FindWithTag("gemsText")) gemsText = Ref<platform::Text>(label->GetComponent<platform::Text>());
    if (GameObject* pad = GameObject::FindWithTag("gemsLandingPad")) gemsLandingPad = ScreenPositionOf(pad);
    const int delta = endGems - startGems;
    const float T = GoalTime(delta);
    const int N = GemCount(delta, gemsPerSecond);
    // Guards the division. With nothing to fly, the number to collect is 0, so the first Update
    // ends the effect straight away.
    if (N > 0) {
        // The shares add up to the grant: 100 gems over 32 flying ones give 3.125 each.
        gemIncrementPerGem = static_cast<float>(delta) / static_cast<float>(N);
        platform::Log::Info(kLog, "Goal animation time: %g to give %d gems", T, delta);
        platform::Log::Info(kLog, "Create %d gems", N);
        platform::Log::Info(kLog, "Gems per increment: %g", gemIncrementPerGem);
        gemsAvatarsToCollect = N;
    } else {
        gemsAvatarsToCollect = 0;
    }
    gemsAvatarsToCreate = std::max(N, 0);
    PlayUi("GemsCreate");
    // The template object is only a source for clones; Update switches each clone on separately.
    menukit::SetShown(gemPrefab.TargetObject(), false);
}

void GemRewardEffect::GemArrived() {
    ++gemsAvatarsArrived;
    ShopData::gemsToDisplay += gemIncrementPerGem;
}

void GemRewardEffect::End() {
    // Writes the whole final number, so rounding in the sum of float shares cannot show in the
    // label.
    if (platform::Text* t = gemsText.get()) t->text = std::to_string(endGems);
    // Gone at the end of this frame; a destroyed effect takes no further steps.
    platform::Object::Destroy(gameObject());
}

void GemRewardEffect::Update() {
    const float now = Time::realtimeSinceStartup();
    GameObject* templ = gemPrefab.TargetObject();
    // At most one gem is created per frame, so a frame rate below gemsPerSecond stretches the
    // effect instead of releasing gems in bursts. lastGemCreated starts at 0, so the first gem
    // need not wait for an interval to pass after Init.
    if (gemsAvatarsToCreate > 0 && now - lastGemCreated > 1.0f / gemsPerSecond && templ) {
        GameObject* gem = platform::Resources::Clone(templ, templ->transform()->parent());
        if (gem) {
            gem->transform()->SetLocalScale(Vector3::one);
            gem->SetActive(true);
            auto* avatar = gem->AddComponent<GemAvatar>();
            avatar->effect = Ref<GemRewardEffect>(this);
            avatar->from = gemsOrigin;
            avatar->to = gemsLandingPad;
            gem->transform()->SetPosition(gemsOrigin);
        }
        --gemsAvatarsToCreate;
        lastGemCreated = now;
    } else if (gemsAvatarsToCreate > 0 && !templ) {
        // No gem to fly: each one lands at once.
        --gemsAvatarsToCreate;
        GemArrived();
    }
    // The landing sound plays once per effect, at the first arrival, however many gems follow.
    if (gemsAvatarsArrived > 0 && !soundPlayed) {
        soundPlayed = true;
        PlayUi("GemsDestroy");
    }
    // Compared with the number planned in Init, not the number created so far, so the effect
    // cannot end while gems are still waiting to be created or in flight.
    if (gemsAvatarsArrived >= gemsAvatarsToCollect) End();
}

void GemRewardEffect::VisitFields(platform::FieldVisitor& v) {
    v.Visit("gemPrefab", gemPrefab);
    v.Visit("gemsPerSecond", gemsPerSecond);
}

void GemRewardEffect::VisitState(platform::FieldVisitor& v) {
    v.Visit("gemsAvatarsArrived", gemsAvatarsArrived);
    v.Visit("gemsAvatarsToCollect", gemsAvatarsToCollect);
    v.Visit("startGems", startGems);
    v.Visit("endGems", endGems);
    v.Visit("gemIncrementPerGem", gemIncrementPerGem);
}

void GemAvatar::Update() {
    elapsed += Time::unscaledDeltaTime();
    // The clamp makes the last step land exactly on the pad even after a long frame. With a flight
    // of 0.5 s, 0.25 s elapsed gives t = 0.5, halfway along a straight line.
    const float t = std::clamp(elapsed / kFlightSeconds, 0.0f, 1.0f);
    transform()->SetPosition(from + (to - from) * t);
    if (t < 1.0f) return;
    // The effect may have been destroyed during the flight; the gem then goes without reporting.
    // Clearing the handle afterwards keeps one gem from being counted twice.
    if (GemRewardEffect* e = effect.get()) e->GemArrived();
    platform::Object::Destroy(gameObject());
    effect.Reset();
}

// ---------------------------------------------------------------- EndOfGame

std::string EndOfGame::FormatTime(float seconds) {
    const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
    const int secs = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
    auto two = [](int n) { return (n <= 9 ? "0" : "") + std::to_string(n); };
    return two(minutes) + ":" + two(secs);
}

void EndOfGame::Start() {
    // A paused battle leaves the time scale at 0, and this scene has to run at normal speed.
    Time::SetTimeScale(1);
    if (platform::Text* t = difficlty.get()) t->text = CampaignData::DifficultyToString(CampaignData::difficulty);
    if (platform::Text* t = timeToFinish.get()) t->text = FormatTime(CampaignData::time);
    if (CampaignData::isTrackingTotalPlayTime) {
        if (GameObject* p = panelAnimator.TargetObject())
            if (auto* animator = p->GetComponent<platform::Animator>()) animator->SetTrigger("DoesHaveTotalPlayTime");
        if (platform::Text* t = totalTimeToFinish.get()) {
            t->text = FormatTime(CampaignData::totalTime);
            t->gameObject()->SetActive(true);
        }
    }
    if (GameObject* fade = GameObject::FindWithTag("Fade"))
        if (auto* f = fade->GetComponent<FadeOutIn>()) f->isFadingOut = true;
    AnalyticsController::LogScene(StringConfig::Scene_EndOfGame);
}

void EndOfGame::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) BackToMainMenu();
}

void EndOfGame::BackToMainMenu() { LoadDirectly(SCENE_NAME::MainMenu); }

void EndOfGame::BackToMap() { LoadDirectly(SCENE_NAME::MainMenu); }

void EndOfGame::VisitFields(platform::FieldVisitor& v) {
    v.Visit("timeToFinish", timeToFinish);
    v.Visit("totalTimeToFinish", totalTimeToFinish);
    v.Visit("difficlty", difficlty);
    v.Visit("panelAnimator", panelAnimator);
}

// A difficulty outside 0 to 2 earns nothing.
int EndOfGameGemsReward::RewardAmount(int difficulty) {
    switch (difficulty) {
        case 0: return 500;
        case 1: return 1000;
        case 2: return 1500;
        default: return 0;
    }
}

void EndOfGameGemsReward::Start() {
    // Each difficulty has its own flag, so finishing on another difficulty still pays its reward
    // once.
    if (platform::Prefs::GetInt(RewardKey(CampaignData::difficulty), 0) != 0) {
        gameObject()->SetActive(false);
        return;
    }
    Invoke([ref = Ref<EndOfGameGemsReward>(this)] {
        if (EndOfGameGemsReward* r = ref.get()) r->DelayedGemReward();
    }, 1.5f);
}

void EndOfGameGemsReward::DelayedGemReward() {
    const int difficulty = CampaignData::difficulty;
    // Read again after the 1.5 s wait, because the flag may have been set since Start.
    if (platform::Prefs::GetInt(RewardKey(difficulty), 0) != 0) return;
    ShopData::Load();
    // The flag goes into the store first: the grant's save flushes both at once, so a crash
    // can neither grant twice nor mark a grant that was not made.
    platform::Prefs::SetInt(RewardKey(difficulty), 1);
    platform::Log::Info(kLog, "campaign finished on difficulty %d: %d gems", difficulty, RewardAmount(difficulty));
    ShopData::GiveGems(RewardAmount(difficulty), "campaign_finished", true, "Gems", nullptr);
}

// ---------------------------------------------------------------- stars

void StarEffect::Init(platform::Transform* landing) {
    // Call right after creating the star. Without it timeStarted stays 0, so Update would measure
    // from application start and land the star at once.
    landingPoint = Ref<platform::Transform>(landing);
    originalPosition = transform()->position();
    timeStarted = Time::realtimeSinceStartup();
    PlayUi("Get_a_Star");
}

void StarEffect::Update() {
    const float elapsed = Time::realtimeSinceStartup() - timeStarted;
    const float p = std::clamp(elapsed * 2.0f, 0.0f, 1.0f);
    // Smoothstep: slow at both ends, fastest in the middle. A quarter of the way through, p = 0.25
    // gives s = 0.156; p = 0.5 gives 0.5.
    const float s = 3 * p * p - 2 * p * p * p;
    // Read every frame, so the star follows a landing point that moves. If that point is gone, the
    // star stays at its starting x and y.
    const Vector3 target = landingPoint ? landingPoint->position() : originalPosition;
    transform()->SetPosition({originalPosition.x * (1 - s) + target.x * s, originalPosition.y * (1 - s) + target.y * s, 0});
    // p reaches 1 at 0.5 s, so the star has already been placed on its target in this step before
    // it is destroyed.
    if (elapsed > 0.5f) {
        PlayUi("Star_Lands");
        platform::Object::Destroy(gameObject());
    }
}

void StarsPanel::Refresh() {
    // Runs at start and on every Update, so the panel follows a change in the star count without
    // being told. The casts matter: integer division would leave the bar empty until the full
    // amount is reached.
    const int stars = LootBoxData::GetCurrentStars();
    const int amount = LootBoxData::CHEST_UNLOCK_WITH_STARS_AMOUNT;
    if (platform::Text* t = currentStars.get()) t->text = std::to_string(stars) + "/" + std::to_string(amount);
    if (platform::Image* i = currentStarsBar.get()) i->fillAmount = static_cast<float>(stars) / static_cast<float>(amount);
}

void StarsPanel::VisitFields(platform::FieldVisitor& v) {
    v.Visit("currentStars", currentStars);
    v.Visit("currentStarsBar", currentStarsBar);
}

// ---------------------------------------------------------------- the battle's panels

void AddBattleResultViews() {
    Hud* hud = Hud::instance();
    if (!hud) return;
    // Repeated calls add nothing twice: the defeat panel is skipped once it has a DefeatMenu, and
    // an existing gem offer on the win panel ends the function before the star counter is built
    // again.
    if (GameObject* defeat = hud->defeatScreen.get(); defeat && !defeat->GetComponent<DefeatMenu>()) {
        auto* menu = defeat->AddComponent<DefeatMenu>();
        if (platform::Transform* panel = defeat->transform()->Find("Panel")) {
            if (platform::Transform* d = panel->Find("Description")) menu->description.Set(d->GetComponent<platform::Text>());
            if (platform::Transform* g = panel->Find("GoldText")) menu->goldText.Set(g->GetComponent<platform::Text>());
        }
    }
    GameObject* win = hud->winScreen.get();
    platform::Transform* panel = win ? win->transform()->Find("Panel") : nullptr;
    if (!panel || panel->Find("GemBonusForWatchingAdMenu")) return;
    platform::GameObject* offer = menukit::Group("GemBonusForWatchingAdMenu", panel, {0, -75}, {520, 60});
    // Kept inactive until its button exists; switching it on lets Start decide whether the offer
    // stays visible.
    offer->SetActive(false);
    auto* bonus = offer->AddComponent<GemBonusForWatchingAdMenu>();
    menukit::Button("WatchAdButton", offer->transform(), {0, 0}, {320, 54}, "Double your gems", menukit::kButton,
                       bonus, [ref = Ref<GemBonusForWatchingAdMenu>(bonus)] {
                           if (GemBonusForWatchingAdMenu* b = ref.get()) b->WatchAd();
                       });
    offer->SetActive(true);
    GameObject* stars = menukit::Group("StarsPanel", panel, {0, 170}, {300, 40});
    auto* starsPanel = stars->AddComponent<StarsPanel>();
    starsPanel->currentStars.Set(menukit::Label("CurrentStars", stars->transform(), {-90, 0}, {100, 40}, "", 22, menukit::kGold));
    platform::Image* bar = menukit::Box("CurrentStarsBar", stars->transform(), {60, 0}, {160, 14}, menukit::kGold);
    // Refresh drives the bar through fillAmount, which needs the filled type. The bar takes no
    // raycasts, so it cannot block clicks meant for other controls.
    bar->type = platform::Image::Type::Filled;
    bar->fillMethod = platform::Image::FillMethod::Horizontal;
    bar->raycastTarget = false;
    starsPanel->currentStarsBar.Set(bar);
}

// ---------------------------------------------------------------- EndOfGame scene

void BuildEndOfGameScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    menukit::Camera();
    platform::Transform* canvas = menukit::MenuCanvas();
    GameObject* root = GameObject::Create("EndOfGame");
    // Inactive while the links are set, so that EndOfGame::Start does not run with empty ones. The
    // last line of this function switches it on.
    root->SetActive(false);
    auto* end = root->AddComponent<EndOfGame>();
    Ref<EndOfGame> ref(end);
    menukit::TermLabel("Title", canvas, {0, 260}, {1000, 80}, "Campaign Finished", 56, menukit::kTitle);
    end->difficlty.Set(menukit::Label("Difficulty", canvas, {0, 170}, {600, 50}, "", 34));
    menukit::TermLabel("TimeLabel", canvas, {-160, 90}, {300, 50}, "Time", 30, menukit::kWhite);
    end->timeToFinish.Set(menukit::Label("TimeToFinish", canvas, {140, 90}, {240, 50}, "", 34, menukit::kGold));
    // The total, with its label, shows only for a campaign that tracked it.
    platform::Text* total = menukit::Label("TotalTimeToFinish", canvas, {140, 30}, {240, 50}, "", 34, menukit::kGold);
    // A child of the total's text, so showing or hiding that text takes the label with it.
    menukit::TermLabel("TotalTimeLabel", total->transform(), {-300, 0}, {300, 50}, "Total time", 30, menukit::kWhite);
    total->gameObject()->SetActive(false);
    end->totalTimeToFinish.Set(total);
    // Loaded before the label below reads ShopData::gems.
    ShopData::Load();
    end->panelAnimator.Set(root);
    GameObject* gems = menukit::Label("GemsText", canvas, {0, -70}, {300, 50}, std::to_string(ShopData::gems), 34,
                                         menukit::kGold)->gameObject();
    gems->tag = "gemsText";
    // Placed at the same position as the gem count, so the flying gems land on the number they
    // raise.
    GameObject* pad = menukit::Group("GemsLandingPad", canvas, {0, -70}, {40, 40});
    pad->tag = "gemsLandingPad";
    GameObject* reward = GameObject::Create("EndOfGameGemsReward");
    reward->AddComponent<EndOfGameGemsReward>();
    menukit::Button("BackToMainMenuButton", canvas, {0, -250}, {320, 70}, "Main Menu", menukit::kButton, end, [ref] {
        if (EndOfGame* e = ref.get()) e->BackToMainMenu();
    });
    root->SetActive(true);
}

// Each name here equals the TypeName() of its class; change the two together.
void RegisterRewardScreenComponents(platform::ComponentRegistry& registry) {
    registry.Register<DefeatMenu>("DefeatMenu");
    registry.Register<GemBonusForWatchingAdMenu>("GemBonusForWatchingAdMenu");
    registry.Register<GemRewardEffect>("GemRewardEffect");
    registry.Register<GemAvatar>("GemAvatar");
    registry.Register<EndOfGame>("EndOfGame");
    registry.Register<EndOfGameGemsReward>("EndOfGameGemsReward");
    registry.Register<StarEffect>("StarEffect");
    registry.Register<StarsPanel>("StarsPanel");
}
