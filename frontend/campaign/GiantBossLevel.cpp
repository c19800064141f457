/*
 * Runs a boss battle in which the enemy statue breaks at low health, a giant steps out of it, and
 * the giant's death starts a scripted ending. UpdateWinCondition drives everything: it watches the
 * statue, then the giant, and from then on calls the current state function on each pass. The time
 * from the break to the giant is a chain of delayed Invoke calls, while the ending moves by Goto
 * between states timed from timeOfStateChange. The flags hasSpawnedSuperGiant, isGiantAlive and
 * hasStartedWinSequence mark the phases and are only ever set, so no phase runs twice.
 */
#include "frontend/campaign/GiantBossLevel.h"

#include <cmath>

#include "battle/Game.h"
#include "battle/HealthBar.h"
#include "battle/Hud.h"
#include "battle/Statue.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "battle/UserInterface.h"
#include "core/SoundManager.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"
#include "platform/render/Particles.h"
#include "platform/render/Render.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"
#include "units/Giant.h"

using platform::GameObject;
using platform::Vector3;
using T = UnitTypes::Type;

namespace {

Game* TheGame() { return Game::instance(); }
Team* Friendly() {
    Game* g = TheGame();
    return g ? g->friendlyTeam.get() : nullptr;
}
Team* Enemy() {
    Game* g = TheGame();
    return g ? g->enemyTeam.get() : nullptr;
}
float Now() { return platform::Time::time(); }

void ClearSelection() {
    if (UserInterface* ui = UserInterface::instance(); ui && ui->UnitSelected()) ui->DeselectUnit();
}

// Returns the side of the edge collider that faces the battlefield: the left side of the right
// edge and the right side of the left one. Without a collider the object's own position serves,
// and without an edge object the result is 0.
float EdgeX(bool right) {
    Game* game = TheGame();
    GameObject* e = game ? (right ? game->screenEdgeRight.get() : game->screenEdgeLeft.get()) : nullptr;
    if (!e) return 0.0f;
    auto* box = e->GetComponent<platform::BoxCollider2D>();
    if (!box) return e->transform()->position().x;
    return right ? box->bounds().min().x : box->bounds().max().x;
}

GameObject* Child(GameObject* root, const char* name) {
    if (!root) return nullptr;
    platform::Transform* t = root->transform()->Find(name);
    return t ? t->gameObject() : nullptr;
}

void Sound(const char* name, const Vector3& at, float volume, bool onScreenOnly) {
    SoundManager::PlayRandomSound(name, at, volume, onScreenOnly, 1);
}

}  // namespace

GiantBossLevel::GiantBossLevel() = default;

void GiantBossLevel::VisitFields(platform::FieldVisitor& v) {
    Level::VisitFields(v);
    v.Visit("giantBossMusic", giantBossMusic);
}

void GiantBossLevel::VisitState(platform::FieldVisitor& v) {
    Level::VisitState(v);
    v.Field("hasSpawnedSuperGiant", hasSpawnedSuperGiant);
    v.Field("isGiantAlive", isGiantAlive);
    v.Field("hasStartedWinSequence", hasStartedWinSequence);
    // The state is a member function pointer, so its name is visited through a local string. A
    // value written back by the visitor does not change the state.
    std::string name = StateName();
    v.Field("state", name);
    v.Field("endSequenceAudio", endSequenceAudio);
    v.Field("totalTaps", totalTaps);
}

bool GiantBossLevel::ShouldUnitCheer(Unit* unit) {
    Game* game = TheGame();
    if (!game || !unit || !game->winningTeam || unit->team != game->winningTeam) return false;
    // Giants of the winning team are left out of the cheering.
    return unit->type != T::GIANT && unit->type != T::GIANT_BOSS && unit->type != T::GIANT_LEADER &&
           unit->type != T::THANOS_LEADER;
}

bool GiantBossLevel::ShouldUnitStandStill(Unit* unit) {
    Game* game = TheGame();
    if (!game || !unit) return false;
    const bool friendly = unit->team && unit->team == game->friendlyTeam.get();
    // Friendly units also freeze between the breaking of the statue and the giant's appearance,
    // since the giant reference is still empty then. They move again while it lives and stop for
    // good once it is dead.
    if (friendly && (hasStartedWinSequence || (hasSpawnedSuperGiant && (!giant || giant->IsDead())))) return true;
    return game->winningTeam && unit->team == game->winningTeam;
}

void GiantBossLevel::Update() {
    BaseUpdate();
    // Repeated on each update, so gold earned in the meantime cannot buy the enemy new soldiers
    // beside the giant.
    if (hasSpawnedSuperGiant)
        if (Team* enemy = Enemy()) enemy->gold = 0;
}

void GiantBossLevel::UpdateSpawnGroups() {
    // The level's normal enemy waves end with the statue, leaving the giant to fight alone.
    if (!hasSpawnedSuperGiant) Level::UpdateSpawnGroups();
}

void GiantBossLevel::MoveCameraToward(float x) {
    Game* game = TheGame();
    platform::Camera* cam = platform::Camera::main();
    if (!game || !cam) return;
    const float half = Game::ScreenWidth() / 2.0f;
    // The limits are for the camera's centre, half a screen inside each edge: edges at -20 and 20
    // with a width of 16 allow -12 to 12. On a field narrower than the screen lo exceeds hi, which
    // std::clamp does not allow, so the target is then used as it is.
    const float lo = EdgeX(false) + half, hi = EdgeX(true) - half;
    x = lo <= hi ? std::clamp(x, lo, hi) : x;
    const float cx = cam->transform()->position().x;
    // Covers a tenth of the remaining distance per call, so a target 10 away gives steps of 1,
    // then 0.9, slowing as it gets near.
    game->SetCameraPosition(cx + (x - cx) * 0.1f, 1);
}

// The latest phase is tested first, so a started ending is not interrupted by the statue or giant
// checks. A fallen friendly statue loses the battle in every phase.
void GiantBossLevel::UpdateWinCondition() {
    Game* game = TheGame();
    if (!game || !game->friendlyTeam || !game->enemyTeam) return;
    if (hasStartedWinSequence) {
        if (state) (this->*state)();
        if (!isCameraLookingAtVezuzida && giant) MoveCameraToward(giant->transform()->position().x);
        if (!isCameraLookingAtVezuzida) ClearSelection();
    } else if (hasSpawnedSuperGiant) {
        // isGiantAlive means that the giant has been spawned and stays true after its death.
        // Without it, the empty reference before SpawnGiant would already count as a dead boss.
        if (isGiantAlive && (!giant || giant->IsDead())) {
            Goto(&GiantBossLevel::EndSequenceBegin);
            // Called directly so that the ending begins on this same pass. It moves on to the next
            // state itself and so runs once.
            EndSequenceBegin();
        } else if (!giant) {
            ClearSelection();
            if (Statue* s = game->enemyStatue.get()) MoveCameraToward(s->transform()->position().x - 4.5f);
        }
    } else if (Unit* statue = game->enemyTeam->unitStatue.get();
               statue && statue->maxHealth > 0 && statue->health / statue->maxHealth < kBreakHealthRatio) {
        // Reached once, because BreakStatue sets hasSpawnedSuperGiant and later passes take the
        // branch above. The test for a positive maxHealth guards the division.
        BreakStatue();
    }
    if (game->friendlyTeam->IsStatueDead()) game->Lose();
}

void GiantBossLevel::KillEnemySoldiers() {
    Team* enemy = Enemy();
    if (!enemy) return;
    // The soldiers are collected before any is killed, because a kill may change the team's unit
    // list during the loop. Refs are kept and checked again, in case one death removes another
    // unit.
    std::vector<platform::Ref<Unit>> doomed;
    for (const platform::Ref<Unit>& ref : enemy->units)
        if (Unit* u = ref.get(); u && u->type != T::STATUE) doomed.push_back(ref);
    // Soldiers still in the queue would otherwise appear after the others have died.
    enemy->buildQueue.clear();
    for (const platform::Ref<Unit>& ref : doomed)
        if (Unit* u = ref.get(); u && !u->IsDead()) u->Kill(false, 1, false);
}

// Swaps the statue's picture for its broken pieces and starts the timeline. Counted from here, the
// explosion comes at 5.3 seconds, the giant inside at 6.3, the hit on nearby units at 8.5, the
// background sound at 12.8 and the real giant at 14.8.
void GiantBossLevel::BreakStatue() {
    Game* game = TheGame();
    Statue* statue = game ? game->enemyStatue.get() : nullptr;
    GameObject* root = statue ? statue->gameObject() : nullptr;
    if (GameObject* broken = Child(root, "BreakApart")) broken->SetActive(true);
    if (statue) Sound("GiantStatueBreak", statue->transform()->position(), 0.7f, false);
    if (GameObject* picture = Child(root, "Picture")) picture->SetActive(false);
    if (statue && statue->healthBar) statue->healthBar->gameObject()->SetActive(false);
    hasSpawnedSuperGiant = true;
    platform::Log::Info("level", "the giant statue breaks");
    KillEnemySoldiers();
    Invoke([this] { ExplosionParticleEffect(); }, 5.3f);
    Invoke([this] { SwitchGiantWithSpineUnit(); }, 6.3f);
}

void GiantBossLevel::ExplosionParticleEffect() {
    Game* game = TheGame();
    Statue* statue = game ? game->enemyStatue.get() : nullptr;
    if (GameObject* blast = Child(statue ? statue->gameObject() : nullptr, "Explosion")) blast->SetActive(true);
    if (statue) Sound("GiantStatueBreak2", statue->transform()->position(), 0.7f, false);
}

// Replaces the broken pieces with the "GiantInside" object, which fills the time until SpawnGiant
// brings the unit that can be fought. The three delays count from this call, not from the breaking
// of the statue.
void GiantBossLevel::SwitchGiantWithSpineUnit() {
    Game* game = TheGame();
    Statue* statue = game ? game->enemyStatue.get() : nullptr;
    GameObject* root = statue ? statue->gameObject() : nullptr;
    if (GameObject* broken = Child(root, "BreakApart")) broken->SetActive(false);
    if (GameObject* inside = Child(root, "GiantInside")) inside->SetActive(true);
    Invoke([this] { HitUnits(); }, 2.2f);
    Invoke([this] { backgroundParticleChange(); }, 6.5f);
    Invoke([this] { SpawnGiant(); }, 8.5f);
}

void GiantBossLevel::HitUnits() { FindTargetsToHit(20); }

void GiantBossLevel::FindTargetsToHit(float damage) {
    Game* game = TheGame();
    Statue* statue = game ? game->enemyStatue.get() : nullptr;
    Team* friendly = Friendly();
    if (!statue || !friendly) return;
    const Vector3 s = statue->transform()->position();
    std::vector<platform::Ref<Unit>> hit;
    for (const platform::Ref<Unit>& ref : friendly->units) {
        Unit* u = ref.get();
        if (!u || u->type == T::STATUE || u->IsDead()) continue;
        const Vector3 p = u->transform()->position();
        // Hits units within 5 of the statue on both axes and only on its left. With the statue at
        // x 30, a unit at 26 is hit, while those at 24 and 31 are not. The hits are collected
        // first, since damage may change the unit list.
        if (std::fabs(p.x - s.x) <= 5.0f && std::fabs(p.y - s.y) <= 5.0f && p.x < s.x) hit.push_back(ref);
    }
    for (const platform::Ref<Unit>& ref : hit)
        if (Unit* u = ref.get()) HitTarget(u, damage);
}

void GiantBossLevel::HitTarget(Unit* target, float damage) {
    if (!target) return;
    target->Damage(damage, -1, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
    if (platform::Rigidbody2D* body = target->rigidbody2d.get()) {
        const float r = platform::Random::value();
        // Pushes to the left, away from the statue, with a random strength: r at 0 gives a force
        // of 320 and r at 1 gives 720. A unit without a body takes the damage but is neither
        // pushed nor stunned.
        body->AddForce({-(2.0f + 2.5f * r) * 160.0f, 0});
        target->Stun(2.0f, true, false);
    }
}

void GiantBossLevel::backgroundParticleChange() {
    if (platform::Camera* cam = platform::Camera::main()) Sound("EndExplosion", cam->transform()->position(), 6, true);
}

void GiantBossLevel::SpawnGiant() {
    Game* game = TheGame();
    Team* enemy = Enemy();
    if (!game || !enemy) return;
    Unit* boss = enemy->BuildUnit(T::GIANT_BOSS, false, false, -1);
    if (!boss) {
        platform::Log::Error("level", "the boss giant could not be made; the level is won without it");
        // With the flag set and no giant present, the next UpdateWinCondition takes the boss for
        // dead and starts the ending, so the battle cannot hang.
        isGiantAlive = true;
        return;
    }
    boss->FaceDirection(-1);
    boss->PlayAnimation("Giant-Attack2", false, 1.0f, 0, false);
    const float wallX = game->enemyWall ? game->enemyWall->transform()->position().x : boss->transform()->position().x;
    Vector3 p = boss->transform()->position();
    // The giant first waits 10 units beyond the enemy wall while its attack animation starts, and
    // EnableGiantRenderer brings it to 2 units beyond the wall a tenth of a second later.
    p.x = wallX + 10.0f;
    boss->SetPosition(p);
    giant = platform::Ref<Unit>(boss);
    isGiantAlive = true;
    platform::Log::Info("level", "the boss giant steps out");
    Invoke([this] { EnableGiantRenderer(); }, 0.1f);
}

void GiantBossLevel::EnableGiantRenderer() {
    Game* game = TheGame();
    Unit* boss = giant.get();
    if (!game || !boss) return;
    const float wallX = game->enemyWall ? game->enemyWall->transform()->position().x : boss->transform()->position().x;
    Vector3 p = boss->transform()->position();
    p.x = wallX + 2.0f;
    boss->SetPosition(p);
}

void GiantBossLevel::StartAudioEndSequence() {
    // RunVezuzidaTowardsGiant schedules this call on every pass, so many arrive. The counter lets
    // only the first one play the sound.
    if (endSequenceAudio != 0) return;
    endSequenceAudio = 1;
    if (vezuzida) Sound("EndSequence1", vezuzida->transform()->position(), 1, false);
}

// ---------------------------------------------------------------- the ending

void GiantBossLevel::EndSequenceBegin() {
    hasStartedWinSequence = true;
    // Starts the two-second wait that MoveCameraToFocusOnGiant measures.
    timeOfStateChange = Now();
    if (auto* boss = dynamic_cast<GiantBoss*>(giant.get())) {
        // The ending keeps the body; its own removal would take it away mid-scene.
        boss->CancelRemoval();
        boss->PlayAnimation("Giant-Stunned", true, 1.0f, 0, false);
    }
    Goto(&GiantBossLevel::MoveCameraToFocusOnGiant);
    KillEnemySoldiers();
    if (Team* enemy = Enemy()) enemy->gold = 0;
    platform::Log::Info("level", "the boss giant is down; the ending begins");
}

void GiantBossLevel::MoveCameraToFocusOnGiant() {
    if (Now() - timeOfStateChange > 2.0f) Goto(&GiantBossLevel::SpawnVezuzida);
}

void GiantBossLevel::SpawnVezuzida() {
    Game* game = TheGame();
    Unit* boss = giant.get();
    GameObject* go = Unit::CreateUnit(T::VEZUZIDA);
    Unit* spear = go ? go->GetComponent<Unit>() : nullptr;
    // The next state is set before the result is checked, so this runs once even if no unit could
    // be made. The following states cope with a missing unit.
    Goto(&GiantBossLevel::RunVezuzidaTowardsGiant);
    if (spear && game) {
        spear->team = game->friendlyTeam.get();
        // The component is disabled because the ending moves the unit itself, one screen width to
        // the left of the giant at first and then step by step in RunVezuzidaTowardsGiant.
        spear->SetEnabled(false);
        const float gx = boss ? boss->transform()->position().x : spear->transform()->position().x;
        spear->transform()->SetPosition({gx - Game::ScreenWidth(), spear->transform()->position().y, 0});
        spear->FaceDirection(1);
        spear->SetSlotsFromCampaignData(spear->skeletonAnimation.get());
        spear->PlayAnimation("Vezuzida-Run", true, 1.0f, 0, false);
        vezuzida = platform::Ref<Unit>(spear);
    }
    if (boss) {
        // Takes the giant out of the battle but keeps its body for the scene: no team, no AI, and
        // a kinematic body at rest that forces no longer move.
        if (boss->team) boss->team->RemoveUnit(boss);
        boss->ai.reset();
        if (platform::Rigidbody2D* body = boss->rigidbody2d.get()) {
            body->SetVelocity({0, 0});
            body->SetIsKinematic(true);
        }
    }
    DisableAllInteractions();
    if (UserInterface* ui = UserInterface::instance()) {
        ui->isUnitSelectionEnabled = false;
        ui->isCameraMovementEnabled = false;
        ClearSelection();
    }
}

void GiantBossLevel::RunVezuzidaTowardsGiant() {
    Invoke([this] { StartAudioEndSequence(); }, 1.5f);
    ClearSelection();
    Unit* spear = vezuzida.get();
    Unit* boss = giant.get();
    if (!spear || !boss) {
        Goto(&GiantBossLevel::StopAndStartTheGrab);
        return;
    }
    // The run ends 2.9 units to the left of the giant at 2.5 units per second. From 16 units away
    // that leaves 13.1 to cover, a little over 5 seconds.
    const float target = boss->transform()->position().x - 2.9f;
    Vector3 p = spear->transform()->position();
    const float dx = target - p.x;
    const float dir = dx > 0 ? 1.0f : (dx < 0 ? -1.0f : 0.0f);
    p.x += 2.5f * platform::Time::deltaTime() * dir;
    spear->FaceDirection(dx >= 0 ? 1 : -1);
    boss->FaceDirection(dx >= 0 ? -1 : 1);
    // Snapping within 0.2 gives the grab animations an exact distance and keeps the unit from
    // stepping back and forth across the target.
    if (std::fabs(target - p.x) < 0.2f) {
        p.x = target;
        Goto(&GiantBossLevel::StopAndStartTheGrab);
    }
    spear->transform()->SetPosition(p);
}

void GiantBossLevel::StopAndStartTheGrab() {
    if (Unit* spear = vezuzida.get()) spear->PlayAnimation("Vezuzida-Lifted", false, 1.0f, 0, false);
    if (Unit* boss = giant.get()) {
        boss->PlayAnimation("Giant-Grabbng-Vezuzida", false, 1.0f, 0, false);
        // The laugh follows only if the opening sound has played. Stage 2 is also what the first
        // tap sound waits for.
        if (endSequenceAudio == 1) {
            endSequenceAudio = 2;
            Sound("GiantBossLaugh", boss->transform()->position(), 4, true);
        }
    }
    Goto(&GiantBossLevel::WaitForAnimationToPlayOut);
    timeOfStateChange = Now();
    // Stops UpdateWinCondition from following the giant, so that the later zoom has the camera to
    // itself.
    isCameraLookingAtVezuzida = true;
}

// Only a fresh press counts as a tap, so autoplay has to let go as well: frames 0 to 14 of each 30
// count as held and frames 15 to 29 as released.
bool GiantBossLevel::TapHeld() const {
    // The computer stands in for the player's taps under autoplay: a tap every 30 frames.
    if (Game::autoplay) return platform::Time::frameCount() % 30 < 15;
    return platform::Input::touchCount() > 0 || platform::Input::GetMouseButton(0);
}

// Plays the grab by the time since StopAndStartTheGrab: tapping from 2.5 to 4.5 seconds, normal
// speed until 8, a zoom until 11, then the fade. The latest stage is tested first, so each test
// needs only its lower bound. endSequenceAudio keeps each sound to one playing and in order.
void GiantBossLevel::WaitForAnimationToPlayOut() {
    ClearSelection();
    const float t = Now() - timeOfStateChange;
    Hud* hud = Hud::instance();
    const Vector3 spearAt = vezuzida ? vezuzida->transform()->position() : Vector3();
    if (t > 5.0f && endSequenceAudio == 5) {
        endSequenceAudio = 6;
        if (giant) Sound("GiantBossDeath", giant->transform()->position(), 3, true);
    }
    if (t > 11.0f) {
        timeOfStateChange = Now();
        Goto(&GiantBossLevel::FadeOut);
    } else if (t > 8.0f) {
        if (platform::Camera* cam = platform::Camera::main()) {
            // Moves size and position half a percent of the remaining way per pass: a size of 5
            // becomes 4.98, heading for 1.
            cam->orthographicSize += (1.0f - cam->orthographicSize) * 0.005f;
            Vector3 c = cam->transform()->position();
            c.x += (spearAt.x - c.x) * 0.005f;
            c.y += (spearAt.y - c.y) * 0.005f;
            cam->transform()->SetPosition(c);
        }
    } else if (t > 4.5f) {
        // The tapping stage may have left the game slowed, so full speed is restored here.
        platform::Time::SetTimeScale(1);
        if (hud && hud->tapPrompt) hud->tapPrompt->SetActive(false);
        // Stage 4 is reached only through enough taps. With fewer, this sound and the death sound
        // that waits for stage 5 stay silent.
        if (endSequenceAudio == 4) {
            endSequenceAudio = 5;
            Sound("EndSequence4", spearAt, 1, true);
        }
    } else if (t > 2.5f) {
        if (hud && hud->tapPrompt) hud->tapPrompt->SetActive(true);
        const float scale = platform::Time::timeScale();
        const float goal = Now() - lastScreenTapTime < 0.4f ? 1.0f : 0.0f;
        // Each pass goes 40 percent of the way to the goal. Without a tap in the last 0.4 seconds
        // the scale falls from 1 to 0.6, then 0.36; a tap draws it back toward 1.
        platform::Time::SetTimeScale(scale + (goal - scale) * 0.4f);
        const bool held = TapHeld();
        // A finger held down counts once, because screenTapped is cleared only on release. Taps
        // within 0.4 seconds of the last one are not counted either.
        if (held && !screenTapped && Now() - lastScreenTapTime > 0.4f) {
            screenTapped = true;
            lastScreenTapTime = Now();
            totalTaps += 1;
            // The second tap plays one sound and the fourth the next. The else keeps both from
            // playing on the same tap.
            if (endSequenceAudio == 2 && totalTaps > 1) {
                Sound("EndSequence2", spearAt, 1, true);
                endSequenceAudio = 3;
            } else if (endSequenceAudio == 3 && totalTaps > 3) {
                Sound("EndSequence3", spearAt, 1, true);
                endSequenceAudio = 4;
            }
        }
        if (!held) screenTapped = false;
    }
}

void GiantBossLevel::FadeOut() {
    ClearSelection();
    if (Now() - timeOfStateChange > 5.0f) {
        // The state changes before the battle is ended, so the end is requested once. Finish then
        // stays the last state and only keeps units deselected.
        Goto(&GiantBossLevel::Finish);
        if (Game* game = TheGame()) game->EndWithoutStatueFall();
    }
}

void GiantBossLevel::Finish() { ClearSelection(); }

std::string GiantBossLevel::StateName() const {
    struct Named {
        State state;
        const char* name;
    };
    // A new state needs a row here, otherwise VisitState reports it as an empty name, just like
    // having no state.
    static const Named names[] = {
        {&GiantBossLevel::EndSequenceBegin, "EndSequenceBegin"},
        {&GiantBossLevel::MoveCameraToFocusOnGiant, "MoveCameraToFocusOnGiant"},
        {&GiantBossLevel::SpawnVezuzida, "SpawnVezuzida"},
        {&GiantBossLevel::RunVezuzidaTowardsGiant, "RunVezuzidaTowardsGiant"},
        {&GiantBossLevel::StopAndStartTheGrab, "StopAndStartTheGrab"},
        {&GiantBossLevel::WaitForAnimationToPlayOut, "WaitForAnimationToPlayOut"},
        {&GiantBossLevel::FadeOut, "FadeOut"},
        {&GiantBossLevel::Finish, "Finish"},
    };
    for (const Named& n : names)
        if (n.state == state) return n.name;
    return "";
}
