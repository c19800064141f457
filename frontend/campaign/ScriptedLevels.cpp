/*
 * Runs the campaign battles that are timed by a sinking sun. The levels put the sun up together
 * with their backgrounds, advance its clock during Update, and read that clock, the enemy's
 * remaining soldiers or both in the win check, after testing for a lost statue. The ambush level
 * adds a guided part: `state` points at the step to run in this frame, and a step moves on by
 * assigning the next one. Both the last guided step and the skip button lead through EnterAmbush,
 * which restarts the clock, so the sunset win cannot come during the guidance.
 */
#include "frontend/campaign/ScriptedLevels.h"

#include <algorithm>

#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/HudInventory.h"
#include "battle/Statue.h"
#include "battle/Team.h"
#include "battle/TutorialArrow.h"
#include "battle/Unit.h"
#include "economy/ShopData.h"
#include "platform/audio/Audio.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Render.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

using platform::GameObject;
using platform::Vector3;
using Item = ShopData::Item;

namespace {

Team* Friendly() {
    Game* g = Game::instance();
    return g ? g->friendlyTeam.get() : nullptr;
}
Team* Enemy() {
    Game* g = Game::instance();
    return g ? g->enemyTeam.get() : nullptr;
}

// Gives the x of the edge's inner side: the left face of the right edge's box, or the right face
// of the left edge's box. Without a box the object's own position serves, and without a game or
// edge object the result is 0.
float EdgeX(bool right) {
    Game* game = Game::instance();
    GameObject* e = game ? (right ? game->screenEdgeRight.get() : game->screenEdgeLeft.get()) : nullptr;
    if (!e) return 0.0f;
    auto* box = e->GetComponent<platform::BoxCollider2D>();
    if (!box) return e->transform()->position().x;
    return right ? box->bounds().min().x : box->bounds().max().x;
}
// The camera centre at which the view's left border touches the left edge. With the edge at -10
// and a screen width of 20 the camera goes to 0.
float LeftView() { return EdgeX(false) + Game::ScreenWidth() / 2.0f; }
float RightView() { return EdgeX(true) - Game::ScreenWidth() / 2.0f; }

// Multiplies the current time scale, so a step that calls this each frame slows the battle
// gradually: 1, 0.9, 0.81, and about 0.35 after ten calls. The slowdown lasts until a step sets
// the scale back to 1.
void Slow() { platform::Time::SetTimeScale(platform::Time::timeScale() * 0.9f); }

void PointAt(const Vector3& at, float distance) {
    if (TutorialArrow* arrow = TutorialArrow::instance()) arrow->PointAt(at, distance, 0.1f);
}

// The friendly statue's death loses the battle; true when it did.
bool LostOnStatue() {
    Game* game = Game::instance();
    if (!game || !game->friendlyTeam || !game->friendlyTeam->IsStatueDead()) return false;
    // The loss is declared here, so a caller that gets true has to return at once, or it could go
    // on to declare a win in the same check.
    game->Lose();
    return true;
}

}  // namespace

int EnemyMilitaryLeft() {
    Team* enemy = Enemy();
    // Without an enemy team the count is 0, which the win checks read as no soldiers left.
    if (!enemy) return 0;
    int n = 0;
    for (const platform::Ref<Unit>& ref : enemy->units)
        if (Unit* u = ref.get(); u && u->IsMilitaryUnit() && !u->IsDead()) ++n;
    return n;
}

// ---------------------------------------------------------------- the sun

void Sunset::AddSun() {
    const platform::Template* t = platform::Resources::Load("LevelBackgrounds/Sun");
    GameObject* go = t ? platform::Resources::Instantiate(t) : nullptr;
    if (!go) {
        // A missing template costs only the picture: `sun` stays empty, while Sink still advances
        // the clock that decides the battle.
        platform::Log::Error("level", "no sun template 'LevelBackgrounds/Sun'; the sun is not drawn");
        return;
    }
    go->tag = "Sun";
    // The argument `true` takes in inactive children, so parts of the sun that are switched on
    // later are on the right layer too.
    for (platform::Renderer* r : go->GetComponentsInChildren<platform::Renderer>(true)) r->sortingLayerName = "Stage";
    if (platform::Camera* cam = platform::Camera::main()) go->transform()->SetParent(cam->transform(), false);
    // Read after the sun was parented to the camera, so the start height is relative to the
    // camera, as sunSetPositionY is. Reading it earlier could mix two coordinate spaces in Sink.
    originalSunPosition = go->transform()->localPosition();
    sun = platform::Ref<GameObject>(go);
}

void Sunset::RemoveSun() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag("Sun")) platform::Object::DestroyImmediate(go);
}

void Sunset::Sink() {
    // The clock advances before the check for a sun object, because HasSet depends on the time
    // alone and must come true even when no sun is drawn.
    timeElapsed += platform::Time::deltaTime();
    GameObject* go = sun.get();
    if (!go) return;
    // The share of the way down, held within 0 and 1. At 72.5 s of 145 it is 0.5 and the sun is
    // halfway between its two heights; past 145 s it stays 1 and the sun rests at the final
    // height.
    const float t = std::clamp(timeElapsed / timeForSunToSet, 0.0f, 1.0f);
    Vector3 p = go->transform()->localPosition();
    p.y = originalSunPosition.y + t * (sunSetPositionY - originalSunPosition.y);
    go->transform()->SetLocalPosition(p);
}

void Sunset::Visit(platform::FieldVisitor& v) {
    v.Field("timeForSunToSet", timeForSunToSet);
    v.Field("timeElapsed", timeElapsed);
    v.Field("sunSetPositionY", sunSetPositionY);
}

// ---------------------------------------------------------------- the ambush

AmbushLevel::AmbushLevel() = default;

void AmbushLevel::VisitFields(platform::FieldVisitor& v) {
    Level::VisitFields(v);
    v.Visit("beginingAudioLoop", beginingAudioLoop);
}

void AmbushLevel::VisitState(platform::FieldVisitor& v) {
    Level::VisitState(v);
    sunset.Visit(v);
    // The step is reported by name because a member pointer has no readable form. `name` is a
    // local copy, so a value written into it by a visitor does not change the running step.
    std::string name = StateName();
    v.Field("state", name);
    v.Field("timeInState", timeInState);
    v.Field("hustlesToSubtract", hustlesToSubtract);
}

void AmbushLevel::Awake() {
    // Begin is merely selected here; it runs from the first Update.
    state = &AmbushLevel::Begin;
    Game* game = Game::instance();
    if (platform::AudioSource* music = game ? game->backgroundMusic.get() : nullptr) music->Play();
}

void AmbushLevel::LoadBackground() {
    Level::LoadBackground();
    sunset.AddSun();
}

void AmbushLevel::DestroyBackground() {
    Level::DestroyBackground();
    Sunset::RemoveSun();
}

void AmbushLevel::Update() {
    BaseUpdate();
    // Any friendly gold rush spends the free one: after a skip the steps that watch for the cast
    // never run, and the level's end would take back a second item the player owned.
    if (Team* team = Friendly(); team && team->IsSpellActive(Item::MINER_GOLD_RUSH)) hustlesToSubtract = 0;
    Game* game = Game::instance();
    // Steps stop running as soon as the game has a winner, so no message or time change comes from
    // them after the end.
    if (state && !(game && game->winningTeam)) (this->*state)();
    // Added after the step ran. When a step calls Transition, the zero it sets is followed by this
    // frame's time, so the next step starts with one frame on its clock.
    timeInState += platform::Time::deltaTime();
}

void AmbushLevel::OnDestroy() {
    if (hustlesToSubtract == 1) {
        // Cleared before the item is consumed, so a repeated call cannot take a second one.
        hustlesToSubtract = 0;
        ShopData::ConsumeItem(Item::MINER_GOLD_RUSH);
    }
    Level::OnDestroy();
}

void AmbushLevel::UpdateWinCondition() {
    // The loss is tested first: if the statue falls in the frame in which the sun sets, the battle
    // counts as lost.
    if (LostOnStatue()) return;
    if (sunset.HasSet())
        if (Game* game = Game::instance()) game->Win();
}

void AmbushLevel::HideItemButtonsButGoldRush() {
    if (HudInventory* inv = HudInventory::instance())
        for (auto& [item, ref] : inv->itemToButtons)
            if (GameObject* go = ref.get(); go && item != Item::MINER_GOLD_RUSH) go->SetActive(false);
}

void AmbushLevel::Begin() {
    DisableAllInteractions();
    // Holds back the enemy waves while the player is being guided; OhNoTheAmbushIsStarting lets
    // them come.
    pauseSpawnGroups = true;
    ShopData::BuyItem(Item::MINER_GOLD_RUSH, true);
    // Marks the gold rush as owed. Update clears the mark once a friendly gold rush is active;
    // otherwise OnDestroy takes one item back.
    hustlesToSubtract = 1;
    // Has to follow the purchase, so that the inventory is refreshed with the free item in it.
    if (HudInventory* inv = HudInventory::instance()) inv->UpdateInventory();
    isInRailsTutorial = true;
    if (Hud* hud = Hud::instance(); hud && hud->skipTutorialButton) {
        for (platform::Button* b : hud->skipTutorialButton->GetComponentsInChildren<platform::Button>(true))
            b->onClick.Connect(this, [this] { SkipTutorial(); });
        hud->skipTutorialButton->SetActive(true);
    }
    // The step is set before the autoplay skip below. In the reverse order this line would replace
    // the Ambush step chosen by the skip and bring the guidance back.
    Transition(&AmbushLevel::LetsGatherSomeResources);
    if (Game::autoplay) SkipTutorial();
}

void AmbushLevel::LetsGatherSomeResources() {
    // The camera is set again on each frame of the step, which holds the view on the left end of
    // the field.
    FixCameraToPosition(LeftView());
    ShowTutorialMessage("ambush_lets_gather");
    if (timeInState > 4.0f) Transition(&AmbushLevel::WhatIsTheInventory);
}

void AmbushLevel::WhatIsTheInventory() {
    Hud* hud = Hud::instance();
    HudInventory* inv = HudInventory::instance();
    TutorialArrow* arrow = TutorialArrow::instance();
    platform::Toggle* toggle = inv ? inv->toggle.get() : nullptr;
    if (!hud || !arrow || !toggle) {
        // When one of the needed HUD parts is missing the step waits at normal speed and tries
        // again next frame, so the battle is not left slowed.
        platform::Time::SetTimeScale(1);
        return;
    }
    FixCameraToPosition(LeftView());
    PointAt(toggle->transform()->position(), 1);
    ShowTutorialMessage("ambush_inventory");
    toggle->interactable = true;
    // After six seconds time slows a little more with each frame until the player opens the
    // inventory.
    if (timeInState > 6.0f) Slow();
    if (toggle->isOn) {
        HideItemButtonsButGoldRush();
        // From here on the guidance can no longer be skipped by button.
        if (hud->skipTutorialButton) hud->skipTutorialButton->SetActive(false);
        HideTutorialMessage();
        Transition(&AmbushLevel::CastMinerHustleToGiveYourWorkersATemproraryBoost);
    }
}

void AmbushLevel::CastMinerHustleToGiveYourWorkersATemproraryBoost() {
    FixCameraToPosition(LeftView());
    if (timeInState <= 2.0f) {
        // Undoes the slowdown of the previous step, then leaves two seconds before the next
        // message and arrow.
        platform::Time::SetTimeScale(1);
    } else {
        HudInventory* inv = HudInventory::instance();
        // Without an inventory `it` is just an empty iterator. The test of `inv` in the next line
        // comes first, so that iterator is never compared or followed.
        auto it = inv ? inv->itemToButtons.find(Item::MINER_GOLD_RUSH) : decltype(inv->itemToButtons.end()){};
        if (inv && it != inv->itemToButtons.end() && it->second) PointAt(it->second->transform()->position(), 1);
        ShowTutorialMessage("ambush_cast");
        if (timeInState > 4.0f) Slow();
    }
    // Repeated on each frame, so a button that was switched on again in the meantime is hidden
    // once more.
    HideItemButtonsButGoldRush();
    Team* team = Friendly();
    if (team && team->IsSpellActive(Item::MINER_GOLD_RUSH)) {
        hustlesToSubtract = 0;
        platform::Time::SetTimeScale(1);
        HideTutorialMessage();
        // Everything is switched off first and the unit build buttons back on afterwards; the
        // other order would leave those locked too.
        DisableAllInteractions();
        if (Hud* hud = Hud::instance()) {
            for (auto& b : hud->unitBuildButtons)
                if (b) b->interactable = true;
            if (hud->inventoryHud) hud->inventoryHud->SetActive(false);
        }
        Transition(&AmbushLevel::OhNoTheAmbushIsStarting);
    }
}

void AmbushLevel::OhNoTheAmbushIsStarting() {
    // Nothing happens for the first six seconds, which leaves the player time to build. From 6 to
    // 10 s the message shows, the waves are released and the camera holds the right end of the
    // field.
    if (timeInState > 6.0f) {
        if (Hud* hud = Hud::instance(); hud && hud->inventoryHud) hud->inventoryHud->SetActive(false);
        ShowTutorialMessage("ambush_ambush");
        pauseSpawnGroups = false;
        FixCameraToPosition(RightView());
    }
    if (timeInState > 10.0f) {
        HideTutorialMessage();
        Transition(&AmbushLevel::GarrisonYourTroops);
    }
}

void AmbushLevel::GarrisonYourTroops() {
    FixCameraToPosition(LeftView());
    ShowTutorialMessage("ambush_garrison");
    Hud* hud = Hud::instance();
    if (hud && hud->garrisonButton) {
        PointAt(hud->garrisonButton->transform()->position(), 1);
        hud->garrisonButton->interactable = true;
    }
    // Time slows from the third second on and returns to normal when the player garrisons.
    if (timeInState > 2.0f) Slow();
    Team* team = Friendly();
    if (team && team->stance == Team::Stance::GARRISON) {
        HideTutorialMessage();
        platform::Time::SetTimeScale(1);
        // Pauses the waves again, so the next step deals with the enemies that have already come
        // and its count can reach zero.
        pauseSpawnGroups = true;
        Transition(&AmbushLevel::WaitForArchersToKillTheOpponents);
    }
}

void AmbushLevel::WaitForArchersToKillTheOpponents() {
    Hud* hud = Hud::instance();
    if (EnemyMilitaryLeft() == 0) {
        // Runs on each frame once no enemy soldier is left, so the battle slows down until the
        // player changes the stance.
        Slow();
        ShowTutorialMessage("ambush_survived");
        if (hud && hud->defendButton) PointAt(hud->defendButton->transform()->position(), 1);
        EnableAllInteractions();
    }
    Team* team = Friendly();
    if (team && team->stance != Team::Stance::GARRISON) {
        // Comes after the Slow call above, so in the frame of the change normal speed has the last
        // word.
        platform::Time::SetTimeScale(1);
        pauseSpawnGroups = false;
        if (hud && hud->attackButton) hud->attackButton->interactable = true;
        // Assigned without Transition, because neither EnterAmbush nor Ambush reads timeInState.
        state = &AmbushLevel::EnterAmbush;
    }
}

void AmbushLevel::EnterAmbush() {
    HideTutorialMessage();
    // The 145 s start here, however long the guidance took.
    sunset.timeElapsed = 0;
    Game* game = Game::instance();
    if (platform::AudioSource* music = game ? game->backgroundMusic.get() : nullptr) {
        // The music plays once more from here and does not repeat.
        music->loop = false;
        music->Play();
    }
    pauseSpawnGroups = false;
    platform::Prefs::SetInt(kSeenKey, 1);
    platform::Prefs::Save();
    if (HudInventory* inv = HudInventory::instance()) inv->UpdateInventory();
    EnableAllInteractions();
    // This step runs a single time. Staying in it would reset the sunset clock on each frame, and
    // the level could not be won.
    state = &AmbushLevel::Ambush;
}

void AmbushLevel::Ambush() {
    sunset.Sink();
    // The attack order is renewed on each frame, so any other order given to the enemy team does
    // not last.
    if (Team* enemy = Enemy()) enemy->Attack();
    isInRailsTutorial = false;
    if (!hasShownBuildSomeUnitsTip)
        if (Team* team = Friendly(); team && team->gold > 650) {
            // Set before the message is shown, so the tip appears at most once however often the
            // gold passes 650 again.
            hasShownBuildSomeUnitsTip = true;
            ShowTutorialMessage("ambush_stockpile");
            Invoke([this] { HideTips(); }, 4.0f);
        }
}

void AmbushLevel::SkipTutorial() {
    HideTutorialMessage();
    EnableAllInteractions();
    if (Hud* hud = Hud::instance(); hud && hud->skipTutorialButton) hud->skipTutorialButton->SetActive(false);
    if (Team* team = Friendly()) {
        // Makes up for the skipped steps with gold and two units. The free gold rush is not
        // touched: it can still be cast, and is taken back at the end if it was not.
        team->gold += 400;
        team->BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
        team->BuildUnit(UnitTypes::ZEDUVUDURI, true, false, -1);
    }
    // Called directly instead of through `state`, so the clock, the music and the saved flag are
    // set before the click handler returns.
    EnterAmbush();
}

std::string AmbushLevel::StateName() const {
    struct Named {
        State state;
        const char* name;
    };
    static const Named names[] = {
        {&AmbushLevel::Begin, "Begin"},
        {&AmbushLevel::LetsGatherSomeResources, "LetsGatherSomeResources"},
        {&AmbushLevel::WhatIsTheInventory, "WhatIsTheInventory"},
        {&AmbushLevel::CastMinerHustleToGiveYourWorkersATemproraryBoost, "CastMinerHustleToGiveYourWorkersATemproraryBoost"},
        {&AmbushLevel::OhNoTheAmbushIsStarting, "OhNoTheAmbushIsStarting"},
        {&AmbushLevel::GarrisonYourTroops, "GarrisonYourTroops"},
        {&AmbushLevel::WaitForArchersToKillTheOpponents, "WaitForArchersToKillTheOpponents"},
        {&AmbushLevel::EnterAmbush, "EnterAmbush"},
        {&AmbushLevel::Ambush, "Ambush"},
    };
    // Compares member pointers one by one. A null state or a step absent from the table gives an
    // empty name, so a new step needs its own entry above.
    for (const Named& n : names)
        if (n.state == state) return n.name;
    return "";
}

// ---------------------------------------------------------------- the last ambush

void LastAmbushLevel::VisitState(platform::FieldVisitor& v) {
    Level::VisitState(v);
    sunset.Visit(v);
}

void LastAmbushLevel::LoadBackground() {
    Level::LoadBackground();
    sunset.AddSun();
}

void LastAmbushLevel::DestroyBackground() {
    Level::DestroyBackground();
    Sunset::RemoveSun();
}

void LastAmbushLevel::Update() {
    BaseUpdate();
    // There is no guided part here: the sun sinks from the first Update on.
    sunset.Sink();
    if (Team* enemy = Enemy()) enemy->Attack();
}

void LastAmbushLevel::UpdateWinCondition() {
    if (LostOnStatue()) return;
    // Sunset alone is not enough. If three soldiers still stand at 145 s, the battle goes on until
    // the last of them falls, and the win comes at the next check.
    if (sunset.HasSet() && EnemyMilitaryLeft() == 0)
        if (Game* game = Game::instance()) game->Win();
}

// ---------------------------------------------------------------- the counter

void ZeduvuduriCounterLevel::VisitState(platform::FieldVisitor& v) {
    Level::VisitState(v);
    sunset.Visit(v);
    v.Field("hasBeenAgroed", hasBeenAgroed);
}

void ZeduvuduriCounterLevel::Awake() {
    sunset.timeElapsed = 0;
    Game* game = Game::instance();
    // Just the looping is switched off; the music is not restarted here.
    if (platform::AudioSource* music = game ? game->backgroundMusic.get() : nullptr) music->loop = false;
}

void ZeduvuduriCounterLevel::LoadBackground() {
    Level::LoadBackground();
    sunset.AddSun();
}

void ZeduvuduriCounterLevel::DestroyBackground() {
    Level::DestroyBackground();
    Sunset::RemoveSun();
}

void ZeduvuduriCounterLevel::Update() {
    BaseUpdate();
    sunset.Sink();
    Team* enemy = Enemy();
    if (!enemy) return;
    // Latches: once the enemy team has taken damage the flag stays set, so the enemy does not fall
    // back to defending when the fight pauses.
    if (enemy->lastTeamDamagedTime > 0) hasBeenAgroed = true;
    if (sunset.HasSet() || hasBeenAgroed)
        enemy->Attack();
    else
        enemy->Defend();
}

void ZeduvuduriCounterLevel::UpdateWinCondition() {
    if (LostOnStatue()) return;
    // The sun plays no part in this win. It merely makes the enemy attack, which brings its
    // soldiers within reach.
    if (EnemyMilitaryLeft() > 0) return;
    // An empty field between two waves must not count as a win, so each group has to have spawned.
    // `enemyTeam` is the level's own wave data here, not the Team that Enemy() returns. With no
    // groups at all the loop passes.
    for (const SpawnGroup& g : enemyTeam.spawnGroups)
        if (!g.hasSpawned) return;
    if (Game* game = Game::instance()) game->Win();
}
