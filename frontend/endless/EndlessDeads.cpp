/*
 * Drives an endless level through one night. StartNight reads the stored record and sets up the
 * army, then Update calls one state function per frame: Begin, SpawnWaves, Night, WaitForWin,
 * Sunrise, End. The wave is drawn once, as a list of unit kinds, and coroutines spread its
 * spawning over about half the night. Surviving to the end makes Win write units, damage, gold and
 * the next night number back to the record, from which the following StartNight rebuilds. Night
 * and the lightning share backgroundColor: a strike turns it white and Night eases it back.
 */
#include "frontend/endless/EndlessDeads.h"

#include <algorithm>
#include <cmath>

#include "battle/AssetCache.h"
#include "battle/BattleEffects.h"
#include "battle/BattleMenus.h"
#include "battle/EndlessDeadsData.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/LightningBolt.h"
#include "battle/Statue.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "core/SoundManager.h"
#include "economy/AchievementsData.h"
#include "platform/audio/Audio.h"
#include "platform/i18n/Localization.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"
#include "platform/render/Particles.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "services/UserData.h"
#include "units/Zombie.h"

using platform::GameObject;
using platform::Log;
using platform::Mathf;
using platform::Random;
using platform::Ref;
using platform::Time;
using platform::Vector3;
using T = UnitTypes::Type;
using Kinds = std::vector<UnitTypes::Type>;

namespace {

constexpr const char* kLog = "endless";
constexpr float kPi = 3.14159265358979f;

// Treated below as a uniform draw from 0 to 1, so a test such as R() < 0.3f passes about three
// times in ten.
float R() { return Random::value(); }

// Rises smoothly from 0 to 1 as x goes from 0 to pi.
float SmoothRise(float x) { return Mathf::Clamp01(1.0f - (std::cos(x) + 1.0f) * 0.5f); }

// Nights are stored from 0 and shown from 1: night 0 reads as "Night 1".
std::string NightText(int night) {
    return platform::Localization::Translate("Night") + " " + std::to_string(night + 1);
}

// May return null, so callers test the result. Without a main camera the object is still returned,
// but stays unparented.
GameObject* InstantiateUnderCamera(const std::string& path) {
    const platform::Template* t = platform::Resources::Load(path);
    GameObject* go = t ? platform::Resources::Instantiate(t) : nullptr;
    if (!go) {
        Log::Error(kLog, "no template '%s'; the night goes on without it", path.c_str());
        return nullptr;
    }
    if (platform::Camera* cam = platform::Camera::main()) go->transform()->SetParent(cam->transform(), false);
    return go;
}

}  // namespace

// ---------------------------------------------------------------- pools

const Kinds& EndlessDeads::DEADS_BASIC() {
    // A function-local static is built on the first call, so the pools do not depend on the order
    // in which static objects are initialised. Night 1 draws from this one.
    static const Kinds k = {T::ZOMBIE, T::ZOMBIE_RISER, T::ZOMBIE_THROWER};
    return k;
}
// The pool of nights 2 and 3.
const Kinds& EndlessDeads::DEADS_WITH_CRAWLER() {
    static const Kinds k = {T::ZOMBIE, T::ZOMBIE_RISER, T::ZOMBIE_RISER_CRAWLER, T::ZOMBIE_THROWER};
    return k;
}
// The pool of nights 4 and 5.
const Kinds& EndlessDeads::DEADS_WITH_RUNNER() {
    static const Kinds k = {T::ZOMBIE, T::ZOMBIE_RUNNER, T::ZOMBIE_RISER, T::ZOMBIE_RISER_CRAWLER, T::ZOMBIE_THROWER};
    return k;
}
// The pool of nights 6 to 11; it holds no leaders, so night 11 joins one from DEAD_LEADERS.
const Kinds& EndlessDeads::DEADS_WITH_TANK() {
    static const Kinds k = {T::ZOMBIE,       T::ZOMBIE_TANK,          T::ZOMBIE_RUNNER,
                            T::ZOMBIE_RISER, T::ZOMBIE_RISER_CRAWLER, T::ZOMBIE_THROWER};
    return k;
}
// BuildWave treats these unevenly: ZOMBIE_LEADER and ZOMBIE_TANK_LEADER are added by chance
// outside the rating, while the other two must be paid for out of it.
const Kinds& EndlessDeads::DEAD_LEADERS() {
    static const Kinds k = {T::ZOMBIE_LEADER, T::ZOMBIE_TANK_LEADER, T::ZOMBIE_TANK_SUMMON, T::ZOMBIE_RIDER};
    return k;
}
// Night 12 draws four of these ten.
const Kinds& EndlessDeads::DEADS_ALL() {
    static const Kinds k = {T::ZOMBIE_LEADER, T::ZOMBIE_TANK_LEADER, T::ZOMBIE_TANK_SUMMON,   T::ZOMBIE_RIDER,
                            T::ZOMBIE,        T::ZOMBIE_TANK,        T::ZOMBIE_RUNNER,        T::ZOMBIE_RISER,
                            T::ZOMBIE_RISER_CRAWLER, T::ZOMBIE_THROWER};
    return k;
}
// DEADS_ALL without ZOMBIE_TANK_SUMMON and ZOMBIE_RIDER; StandardWave uses it from night 13 on.
const Kinds& EndlessDeads::DEADS_LATE() {
    static const Kinds k = {T::ZOMBIE_LEADER, T::ZOMBIE_TANK_LEADER, T::ZOMBIE,        T::ZOMBIE_TANK,
                            T::ZOMBIE_RUNNER, T::ZOMBIE_RISER,       T::ZOMBIE_RISER_CRAWLER, T::ZOMBIE_THROWER};
    return k;
}

// ---------------------------------------------------------------- set-up

EndlessDeads::EndlessDeads() : EndlessDeads(EndlessMode::Deads()) {}
// Only the address is kept, so the descriptor must outlive the level.
EndlessDeads::EndlessDeads(const EndlessMode& mode) : mode_(&mode) {}
EndlessDeads::~EndlessDeads() = default;

// Made anew on each call from mode_, which is how the same code serves the separate modes.
EndlessDeadsData EndlessDeads::Data() const { return EndlessDeadsData(*mode_); }

int EndlessDeads::zombiesKilledBefore() { return EndlessDeadsData::ForBattle().zombiesKilledBefore(); }

// value is the price of one unit in rating points: BuildWave divides by it and leaves out an entry
// whose value is not above zero.
void EndlessDeads::WaveUnit::VisitFields(platform::FieldVisitor& v) {
    v.Visit("unitType", unitType);
    v.Visit("value", value);
    v.Visit("levelBeforeCanBeSeen", levelBeforeCanBeSeen);
    v.Visit("maxNumber", maxNumber);
}

// nightTime must be above zero, as Night divides by it. waveUnits must have an entry for each kind
// that is paid from the rating, or that kind drops out of the wave.
void EndlessDeads::VisitFields(platform::FieldVisitor& v) {
    Level::VisitFields(v);
    v.Visit("lightIntensityNormal", lightIntensityNormal);
    v.Visit("lightIntensityPeak", lightIntensityPeak);
    v.Visit("sunriseCameraPosition", sunriseCameraPosition);
    v.Visit("sunPositionBeforeRising", sunPositionBeforeRising);
    v.Visit("sunPositionEnd", sunPositionEnd);
    v.Visit("nightTime", nightTime);
    v.Visit("sunSetPositionY", sunSetPositionY);
    v.Visit("waveUnits", waveUnits);
    v.Visit("endlessLevelMusic", endlessLevelMusic);
}

// A member function pointer cannot be written out as data, so it is turned into a name. A new
// state needs a line here, otherwise it shows as an empty string, as it does before StartNight.
std::string EndlessDeads::StateName() const {
    if (state == &EndlessDeads::Begin) return "Begin";
    if (state == &EndlessDeads::SpawnWaves) return "SpawnWaves";
    if (state == &EndlessDeads::Night) return "Night";
    if (state == &EndlessDeads::WaitForWin) return "WaitForWin";
    if (state == &EndlessDeads::Sunrise) return "Sunrise";
    if (state == &EndlessDeads::End) return "End";
    return "";
}

// The state goes out through a local copy of its name, so a visitor that writes to that field does
// not move the level to another state.
void EndlessDeads::VisitState(platform::FieldVisitor& v) {
    Level::VisitState(v);
    std::string name = StateName();
    v.Field("state", name);
    v.Field("currentDay", currentDay);
    v.Field("timeInState", timeInState);
    v.Field("timeElapsed", timeElapsed);
    v.Field("numUnitsToSpawn", numUnitsToSpawn);
    v.Field("numUnitsSpawned", numUnitsSpawned);
    v.Field("nextLightningStrike", nextLightningStrike);
    v.Field("lightIntensity", lightIntensity);
}

void EndlessDeads::LoadBackground() {
    Level::LoadBackground();
    // Taken from the record, because the member currentDay is not set until StartNight.
    const int night = Data()._currentDay();
    if (GameObject* m = InstantiateUnderCamera("LevelBackgrounds/Moon")) {
        moon = Ref<GameObject>(m);
        const Vector3 p = m->transform()->localPosition();
        // The height and side come from the template, the depth is fixed at 19.5. Night moves the
        // moon from this point, so it must be noted before the first move.
        originalSunPosition = {p.x, p.y, 19.5f};
    }
    Game* game = Game::instance();
    if (platform::AudioSource* music = game ? game->backgroundMusic.get() : nullptr; music && !endlessLevelMusic.empty()) {
        // The tracks repeat: with three of them, night 4 plays index 4 % 3 = 1. The test for an
        // empty list above also prevents a division by zero here.
        const std::string& name = endlessLevelMusic[static_cast<std::size_t>(night) % endlessLevelMusic.size()];
        if (auto clip = platform::Audio::FindClip(name)) {
            music->clip = clip;
            music->Play();
        } else {
            Log::Warning(kLog, "no music clip '%s' for night %d", name.c_str(), night + 1);
        }
    }
    if (GameObject* s = InstantiateUnderCamera("LevelBackgrounds/Sun")) {
        // DestroyBackground finds the sun by this tag.
        s->tag = "Sun";
        for (platform::Renderer* r : s->GetComponentsInChildren<platform::Renderer>(true)) r->sortingLayerName = "Stage";
        s->transform()->SetLocalPosition(sunPositionBeforeRising);
        sun = Ref<GameObject>(s);
    }
    // Emptied first, so that a second load does not keep the renderers of the previous background.
    backgroundRenderers_.clear();
    backgroundOriginals_.clear();
    starRenderers_.clear();
    if (GameObject* bg = backgroundObject.get()) {
        for (platform::SpriteRenderer* r : bg->GetComponentsInChildren<platform::SpriteRenderer>(true)) {
            // Star sprites are left out of the tinted set: Night fades them through their alpha,
            // and ApplyBackgroundColor would overwrite that.
            if (auto* night = bg->GetComponentInChildren<EndlessDeadsNightBackground>(true);
                night && night->stars && r->transform()->IsChildOf(night->stars->transform()))
                continue;
            // Both lists must grow together, as ApplyBackgroundColor pairs them by index.
            backgroundRenderers_.emplace_back(r);
            backgroundOriginals_.push_back(r->color);
        }
        if (auto* night = bg->GetComponentInChildren<EndlessDeadsNightBackground>(true); night && night->stars)
            for (platform::SpriteRenderer* r : night->stars->GetComponentsInChildren<platform::SpriteRenderer>(true))
                starRenderers_.emplace_back(r);
    }
    // Kept so that Night can switch the rain off when the field gets crowded.
    if (GameObject* fg = foregroundObject.get())
        if (Rain* rain = fg->GetComponentInChildren<Rain>(true)) rain_ = Ref<GameObject>(rain->gameObject());
}

// The sun was put under the camera, not under the background object, so it is looked up and
// destroyed separately.
void EndlessDeads::DestroyBackground() {
    Level::DestroyBackground();
    if (GameObject* s = GameObject::FindWithTag("Sun")) platform::Object::DestroyImmediate(s);
}

void EndlessDeads::Start() { StartNight(); }

// The order matters: the army and its gold are restored before the start scroll is filled, so the
// scroll shows the restored gold.
void EndlessDeads::StartNight() {
    hasRun = true;
    Game* game = Game::instance();
    const EndlessDeadsData data = Data();
    const int night = data._currentDay();
    if (GameObject* day = game ? game->endlessDeadsDay.get() : nullptr) {
        day->SetActive(true);
        if (auto* text = day->GetComponent<platform::Text>()) text->text = NightText(night);
    }
    Transition(&EndlessDeads::Begin);
    currentDay = night;
    Log::Info(kLog, "%s: night %d begins", std::string(mode_->name).c_str(), night + 1);
    if (game && game->friendlyTeam) {
        // Night 0 has no survivors to restore and gets a fixed army instead.
        if (night > 0)
            RebuildSurvivors(night);
        else
            PlaceFirstNightArmy();
    }
    if (Hud* hud = game ? game->hud.get() : nullptr) {
        GameObject* scrollObject = hud->startOfGameScroll.get();
        if (auto* scroll = scrollObject ? scrollObject->GetComponent<StartOfGameScroll>() : nullptr) {
            if (platform::Text* title = scroll->title.get())
                title->text = NightText(night) + " " + platform::Localization::Translate("Survivors");
            if (GameObject* survivors = scroll->endlessDeadSurvivorsDisplay.get()) {
                // Switching it off first makes sure it is enabled afresh, even if it was already
                // active; SetActive(true) alone would then change nothing.
                survivors->SetActive(false);
                survivors->SetActive(true);
            }
            if (platform::Text* gold = scroll->endlessDeadGold.get())
                gold->text = std::to_string(game->friendlyTeam ? game->friendlyTeam->gold : 0);
        }
    }
    // Copies the kill total as it stands at nightfall, so that the difference from it later gives
    // this night's kills.
    data.SetZombiesKilledBefore(data._zombiesKilled());
    if (GameObject* s = sun.get()) s->transform()->SetLocalPosition(sunPositionBeforeRising);
}

// Expects a game with a friendly team, which StartNight has checked. Units and health losses are
// parallel lists, so entries are skipped without shifting the index. Damage is stored rather than
// health: with a maximum of 100 and a loss of 30 a unit returns with 70, and if its maximum has
// since become 150, with 120.
void EndlessDeads::RebuildSurvivors(int night) {
    Game* game = Game::instance();
    Team* friendly = game->friendlyTeam.get();
    const EndlessDeadsData data = Data();
    const EndlessDeadsData::Units record = data._units();
    int rebuilt = 0;
    for (std::size_t i = 0; i < record.units.size(); ++i) {
        // The statue is restored through its stored damage, wherever its entry stands.
        if (record.units[i] == T::STATUE) continue;
        Unit* u = friendly->BuildUnit(record.units[i], true, false, -1);
        if (!u) continue;
        ++rebuilt;
        // If the list of losses is shorter than the list of units, the remaining units keep the
        // health they were built with.
        if (i < record.healthLoss.size()) {
            const float health = u->maxHealth - record.healthLoss[i];
            // A survivor is alive: a stored loss beyond its health leaves it at 1.
            u->health = health > 0.0f ? health : 1.0f;
        }
    }
    // Set after the units are built, so the stored sum stands whatever building them did to the
    // gold.
    friendly->gold = data._gold();
    // Subtracts from the current health, so running this twice in a night would count the damage
    // twice.
    if (Unit* statue = friendly->unitStatue.get()) statue->health -= data._statueHealthLost();
    Log::Info(kLog, "night %d: %d survivors back, %d gold", night + 1, rebuilt, friendly->gold);
}

void EndlessDeads::PlaceFirstNightArmy() {
    Game* game = Game::instance();
    Team* friendly = game->friendlyTeam.get();
    Statue* statue = game->friendlyStatue.get();
    // The army is placed relative to the statue. Without one the fallback point applies: the
    // archer, offset by (3, 1), then stands at (3, -2.5).
    const Vector3 p = statue ? statue->transform()->position() : Vector3(0, -3.5f, 0);
    const struct {
        T kind;
        float dx, dy;
    } army[] = {{T::MINER, 2, 0}, {T::VEZUZIDA_KELDRIN, 4, 0}, {T::ARCHER, 3, 1}, {T::ZEDUVUDURI_ENDLESS_DEADS, 3, -1}};
    for (const auto& a : army)
        if (Unit* u = friendly->BuildUnit(a.kind, true, false, -1)) u->SetPosition({p.x + a.dx, p.y + a.dy, p.z});
    PlaceFallenMage({p.x - 2.0f, p.y - 0.9f, p.z});
}

// The fallen mage beside the statue: scenery in the last pose of a death, never acting.
void EndlessDeads::PlaceFallenMage(const Vector3& at) {
    GameObject* go = AssetCache::GetUnit(T::VORAKEL);
    if (!go) return;
    Unit* unit = go->GetComponent<Unit>();
    // The unit, its collider and its physics body are all neutralised: otherwise the body could
    // act, be hit or be moved by forces like a living unit.
    if (unit) unit->SetEnabled(false);
    if (auto* collider = go->GetComponent<platform::Collider2D>()) collider->SetEnabled(false);
    if (auto* body = go->GetComponent<platform::Rigidbody2D>()) body->bodyType = platform::RigidbodyType2D::Kinematic;
    go->transform()->SetPosition(at);
    Game::SetRenderLayer(go, at.y);
    platform::SkeletonAnimation* sa = unit ? unit->skeletonAnimation.get() : nullptr;
    if (!sa) return;
    if (platform::Skeleton* skeleton = sa->skeleton()) skeleton->SetAttachment("helm", "upgrades/vorakelhat1");
    // front() on an empty list is undefined, so a unit without death animations keeps its current
    // pose.
    if (unit->DeathAnimations().empty() || !sa->state()) return;
    // With no mix time there is no blend from an earlier pose, and starting at animationEnd shows
    // the final frame at once. As the animation does not loop, it holds there.
    if (platform::TrackEntry* e = sa->state()->SetAnimation(0, unit->DeathAnimations().front(), false)) {
        e->mixDuration = 0;
        e->alpha = 1;
        e->timeScale = 10000;
        e->SetTrackTime(e->animationEnd);
    }
}

// Each state measures its time from its own entry, hence the reset. The new state is first called
// on the next frame, when timeInState already holds that frame's delta.
void EndlessDeads::Transition(State next) {
    timeInState = 0;
    state = next;
}

// ---------------------------------------------------------------- the night

void EndlessDeads::Update() {
    const float dt = Time::deltaTime();
    timeElapsed += dt;
    timeInState += dt;
    // Null until StartNight has run. One state runs per frame, even when it hands over to the
    // next.
    if (state) (this->*state)();
    BaseUpdate();
    // After the state function, so that the white of a strike is not eased away by Night in the
    // same frame.
    LightningUpdate();
}

// Covers losing only; the night is won by time, in WaitForWin.
void EndlessDeads::UpdateWinCondition() {
    Game* game = Game::instance();
    if (game && game->friendlyTeam && game->friendlyTeam->IsStatueDead()) game->Lose();
}

// Multiplies the colours noted at load, not the current ones, so repeated calls do not darken the
// sprites further: an original 0.5 under a tint of 0.2 gives 0.1 every time.
void EndlessDeads::ApplyBackgroundColor() {
    for (std::size_t i = 0; i < backgroundRenderers_.size(); ++i)
        if (platform::SpriteRenderer* r = backgroundRenderers_[i].get()) r->color = backgroundOriginals_[i] * backgroundColor;
}

void EndlessDeads::Begin() {
    backgroundColor = {0.2f, 0.2f, 0.2f, 1};
    ApplyBackgroundColor();
    Game* game = Game::instance();
    if (game && game->enemyTeam)
        if (GameObject* wall = game->enemyTeam->wall.get()) wall->SetActive(false);
    if (GameObject* wall = game ? game->enemyWall.get() : nullptr) {
        // The shift is relative, so Begin must run once per night; it leaves for SpawnWaves in the
        // same call.
        Vector3 p = wall->transform()->position();
        p.x -= 5.0f;
        wall->transform()->SetPosition(p);
    }
    Transition(&EndlessDeads::SpawnWaves);
}

// Draws the whole night's wave in one go. With a nightTime of 60 the span is 30 to 30.35 seconds,
// which leaves the second half of the night for fighting what has arrived.
void EndlessDeads::SpawnWaves() {
    numUnitsSpawned = 0;
    SpawnWave(nightTime * 0.5f + R() * 0.35f, 0, false);
    Transition(&EndlessDeads::Night);
}

void EndlessDeads::Night() {
    const float dt = Time::deltaTime();
    // Goes from 0 at dusk to 1 at the end of the night, with 0.5 at half time. Moon, brightness
    // and stars all follow it.
    const float a = SmoothRise(timeInState * kPi / nightTime);
    if (GameObject* m = moon.get())
        m->transform()->SetLocalPosition({originalSunPosition.x,
                                          originalSunPosition.y + a * (sunSetPositionY - originalSunPosition.y),
                                          originalSunPosition.z});
    // The target brightness runs from 0.2 to 1.0.
    const float b = 0.8f * a + 0.2f;
    // Closes a share of the gap each frame, about 3% at 60 frames a second, which is also what
    // fades a lightning flash. The clamp keeps a frame longer than half a second from overshooting
    // the target.
    const float k = Mathf::Clamp01(2.0f * dt);
    backgroundColor = {backgroundColor.r + (b - backgroundColor.r) * k, backgroundColor.g + (b - backgroundColor.g) * k,
                       backgroundColor.b + (b - backgroundColor.b) * k, 1};
    ApplyBackgroundColor();
    for (const Ref<platform::SpriteRenderer>& s : starRenderers_)
        if (platform::SpriteRenderer* r = s.get()) r->color = {1, 1, 1, 1 - a};
    Game* game = Game::instance();
    Team* friendly = game ? game->friendlyTeam.get() : nullptr;
    // The two counters below match only when no delayed spawn is outstanding, so a lull between
    // groups does not speed up the night. With a frame of 0.02 s, an extra 0.2 s is added to the
    // 0.02 s from Update.
    Team* enemy = game ? game->enemyTeam.get() : nullptr;
    // An emptied night runs eleven times as fast.
    if (enemy && numUnitsSpawned == numUnitsToSpawn && enemy->GetPopulation() == 0) timeInState += 10.0f * dt;
    // One way only: the flag keeps the rain off when the numbers drop below 46 again.
    if (friendly && enemy && !rainStopped && friendly->GetPopulation() + enemy->GetPopulation() >= 46) {
        rainStopped = true;
        if (GameObject* rain = rain_.get()) rain->SetActive(false);
    }
    if (timeInState > nightTime) Transition(&EndlessDeads::WaitForWin);
}

void EndlessDeads::WaitForWin() {
    // Two seconds in which the statue can still fall before the night is counted as won.
    if (timeInState <= 2.0f) return;
    Game* game = Game::instance();
    if (game && game->hasEnded) {
        // The statue fell first: the night is lost, and stays lost.
        Transition(&EndlessDeads::End);
        return;
    }
    // The record is written before the sunrise begins, so the sunrise itself decides nothing.
    Win();
    Transition(&EndlessDeads::Sunrise);
}

// Scenery on a fixed timetable: the sun climbs for four seconds, the light changes between seconds
// one and four, and at six the level comes to rest.
void EndlessDeads::Sunrise() {
    const float t = timeInState;
    if (Game* game = Game::instance()) game->SetCameraPosition(sunriseCameraPosition, 0.1f);
    if (t < 4.0f)
        if (GameObject* s = sun.get())
            s->transform()->SetLocalPosition(
                Vector3::Lerp(sunPositionBeforeRising, sunPositionEnd, SmoothRise(t * kPi * 0.25f)));
    // The curve passes its top here: the light is halfway at t = 2, at its peak at t = 3, and back
    // to halfway when the changes stop near t = 4.
    if (t > 1.0f && t < 4.0f)
        lightIntensity = lightIntensityNormal +
                         SmoothRise((t - 1.0f) * 2.0f * kPi * 0.25f) * (lightIntensityPeak - lightIntensityNormal);
    if (t > 6.0f) Transition(&EndlessDeads::End);
}

// The resting state. Update still runs BaseUpdate and the lightning.
void EndlessDeads::End() {}

// Stores the night and then declares victory. If the game has already ended, nothing is written
// and the stored night number does not advance.
void EndlessDeads::Win() {
    Game* game = Game::instance();
    if (!game || !game->friendlyTeam) return;
    if (game->hasEnded) {
        Log::Info(kLog, "the night was already decided; nothing of it is stored");
        return;
    }
    const EndlessDeadsData data = Data();
    const int night = data._currentDay();
    Team* friendly = game->friendlyTeam.get();
    // Filled in step, one loss per kind, as RebuildSurvivors pairs them by index.
    Kinds kinds;
    std::vector<float> losses;
    for (const Ref<Unit>& ref : friendly->units) {
        Unit* u = ref.get();
        if (!u || u->IsDead() || u->type == T::MINION) continue;  // summoned minions are not kept
        kinds.push_back(u->type);
        losses.push_back(u->maxHealth - u->health);
        // Night 9 is the tenth night on screen. Dead units were skipped above, so the unit is
        // alive here.
        if (u->type == T::VEZUZIDA_KELDRIN && night == 9)
            AchievementsData::Unlock(AchievementsData::AchievementType::ENDLESS_DEAD_KELDRIN_LIVES);
    }
    // Soldiers still in the build queue are refunded.
    float queued = 0;
    // The queue itself is not stored, so its cost would be lost. With 300 gold and two units of
    // 150 queued, 600 is stored. A type without unit data adds nothing.
    for (const Team::UnitBuildQueue& q : friendly->buildQueue)
        if (Unit* prefab = Unit::GetUnitData(q.type)) queued += static_cast<float>(prefab->cost);
    // These accessors write when given arguments and read when called without.
    data._units(kinds, losses);
    data._gold(friendly->gold + static_cast<int>(std::floor(queued)));
    const Unit* statue = friendly->unitStatue.get();
    data._statueHealthLost(statue ? statue->maxHealth - statue->health : 0.0f);
    // The next StartNight reads this number, and the waves of that night depend on it.
    data._currentDay(night + 1);
    UserData::SetDayEndless(night + 1);
    Log::Info(kLog, "%s: night %d survived with %zu units", std::string(mode_->name).c_str(), night + 1, kinds.size());
    // Comes last, so that whatever it sets off finds the finished record.
    game->Win();
}

// ---------------------------------------------------------------- waves

int EndlessDeads::GetWaveRating(int night) {
    // Gives the points BuildWave may spend. Night 0 gets 50 to 80 and night 1 gets 65 to 95. After
    // that the rating climbs with the night: night 2 lies between 103 and 126, and from night 15
    // on it stays at 250, because the fraction is clamped to 1.
    const float r1 = R();
    const float a = Mathf::Clamp01((static_cast<float>(night) + 2.0f * r1) / 15.0f);
    if (night == 0) return static_cast<int>(std::ceil(50.0f + 30.0f * R()));
    if (night == 1) return static_cast<int>(std::ceil(65.0f + 30.0f * R()));
    return static_cast<int>(std::ceil(80.0f + 170.0f * a));
}

std::vector<UnitTypes::Type> EndlessDeads::PickWaveToSpawn(int night) {
    const int rating = GetWaveRating(night);
    Log::Info(kLog, "Spawn wave with rating: %d", rating);
    return StandardWave(rating, night);
}

// Both branches draw the wave in the same way; the flag decides only whether the rating is logged.
std::vector<UnitTypes::Type> EndlessDeads::WaveOfTheNight(int night) {
    if (mode_->logsWaveRating) return PickWaveToSpawn(night);
    return StandardWave(GetWaveRating(night), night);
}

// Nights 0 to 13 follow a fixed plan, later ones are drawn by chance. The plan brings in new kinds
// through PickUnseen, often with a few extra plain zombies. The lambdas take their first list by
// value, so the shared pools stay unchanged.
std::vector<UnitTypes::Type> EndlessDeads::StandardWave(int rating, int night) {
    auto join = [](Kinds a, const Kinds& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Adds ZOMBIE_KAI in about half of the cases. It is not paid from the rating, so the rest of
    // the wave does not shrink.
    auto giant = [](Kinds k) {
        if (R() > 0.5f) k.push_back(T::ZOMBIE_KAI);
        return k;
    };
    switch (night) {
        case 0: return BuildWave(rating, {T::ZOMBIE}, false);
        case 1: return BuildWave(rating, PickUnseen(DEADS_BASIC()), true);
        case 2: return BuildWave(rating, PickUnseen(DEADS_WITH_CRAWLER()), true);
        case 3: return BuildWave(rating, DEADS_WITH_CRAWLER(), false);
        case 4: return BuildWave(rating, PickUnseen(DEADS_WITH_RUNNER()), true);
        case 5: return BuildWave(rating, PickN(DEADS_WITH_RUNNER(), 3), false);
        case 6: return BuildWave(rating, PickUnseen(DEADS_WITH_TANK()), true);
        case 7: {
            // The two further picks may repeat this kind. That does no harm, since
            // GetWaveUnitsFromTypes matches each entry once; the wave then simply has fewer kinds.
            Kinds k = PickUnseen(DEADS_WITH_TANK());
            return BuildWave(rating, join(k, PickN(DEADS_WITH_TANK(), 2)), false);
        }
        case 8: return BuildWave(rating, PickN(DEADS_WITH_TANK(), 3), true);
        case 9: return BuildWave(rating, join(PickN(DEADS_WITH_TANK(), 3), {T::ZOMBIE_KAI}), false);
        case 10: return BuildWave(rating, giant(PickN(DEADS_WITH_TANK(), 3)), false);
        case 11: {
            Kinds k = PickN(DEADS_WITH_TANK(), 3);
            k = join(k, PickUnseen(DEAD_LEADERS()));
            return BuildWave(rating, giant(k), false);
        }
        case 12: return BuildWave(rating, giant(PickN(DEADS_ALL(), 4)), false);
        case 13: return BuildWave(rating, giant(PickN(DEADS_LATE(), 3)), false);
        default: break;
    }
    // Before night 20 the odds are 10% for one kind, 20% for two, 30% for three and 40% for four.
    // From night 20 they are 10% for two, 20% for three and 70% for the whole pool. A draw of 0.25
    // thus gives two kinds on night 15 and three on night 25.
    const float r = R();
    Kinds k;
    if (night < 20)
        k = PickN(DEADS_LATE(), r < 0.1f ? 1 : r < 0.3f ? 2 : r < 0.6f ? 3 : 4);
    else if (r < 0.1f)
        k = PickN(DEADS_LATE(), 2);
    else if (r < 0.3f)
        k = PickN(DEADS_LATE(), 3);
    else
        k = DEADS_LATE();
    return BuildWave(rating, giant(k), false);
}

// Returns a single kind the player has not met yet, or any kind of the pool once all are known.
// BuildWave marks the choice as seen, so the next call moves on to another. An empty pool gives an
// empty list.
std::vector<UnitTypes::Type> EndlessDeads::PickUnseen(const Kinds& pool) {
    const Kinds seen = Data()._unitsSeen().units;
    Kinds unseen;
    for (T k : pool)
        if (std::find(seen.begin(), seen.end(), k) == seen.end()) unseen.push_back(k);
    const Kinds& from = unseen.empty() ? pool : unseen;
    if (from.empty()) return {};
    return {from[static_cast<std::size_t>(Random::Range(0, static_cast<int>(from.size())))]};
}

// Draws without repeats by removing each pick from a copy. A pool smaller than n is returned
// whole, in random order.
std::vector<UnitTypes::Type> EndlessDeads::PickN(const Kinds& pool, int n) {
    Kinds left = pool, picked;
    for (int i = 0; i < n && !left.empty(); ++i) {
        const std::size_t at = static_cast<std::size_t>(Random::Range(0, static_cast<int>(left.size())));
        picked.push_back(left[at]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return picked;
}

// The result follows the order of waveUnits, not of kinds. Repeated kinds collapse into one match,
// and a kind without an entry is dropped.
std::vector<EndlessDeads::WaveUnit> EndlessDeads::GetWaveUnitsFromTypes(const Kinds& kinds) const {
    std::vector<WaveUnit> out;
    for (const WaveUnit& w : waveUnits)
        if (std::find(kinds.begin(), kinds.end(), w.unitType) != kinds.end()) out.push_back(w);
    return out;
}

// Turns kinds into a list of single units. Leaders and ZOMBIE_KAI come by chance on top of the
// rating, and the other kinds share the rating by random weights.
std::vector<UnitTypes::Type> EndlessDeads::BuildWave(int rating, const Kinds& kinds, bool shouldThrowInAFewDeads) {
    const EndlessDeadsData data = Data();
    // Marked before anything is counted, so a kind is seen even if its share is too small for one
    // unit.
    for (T k : kinds) data.SeenUnit(k);
    Kinds wave, rated;
    for (T k : kinds) {
        if (k == T::ZOMBIE_TANK_LEADER || k == T::ZOMBIE_LEADER) {
            wave.push_back(k);
            // Gives one leader in 50% of cases, two in 35% and three in 15%.
            if (R() < 0.5f) {
                wave.push_back(k);
                if (R() < 0.3f) wave.push_back(k);
            }
        } else if (k == T::ZOMBIE_KAI) {
            wave.push_back(k);
            if (R() < 0.2f) wave.push_back(k);
        } else {
            rated.push_back(k);
        }
    }
    const std::vector<WaveUnit> entries = GetWaveUnitsFromTypes(rated);
    Log::Info(kLog, "Choose to spawn units from: %zu", entries.size());
    // The weights are divided by their sum, so the shares add up to 1. With a rating of 100 and
    // weights 0.6 and 0.2 the shares are 0.75 and 0.25; at prices 10 and 4 that makes 7 and 6
    // units. Rounding down keeps the cost within the rating.
    std::vector<float> weights;
    float sum = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        weights.push_back(R());
        sum += weights.back();
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const WaveUnit& e = entries[i];
        // value is the divisor below. The skipped entry's weight stays in the sum, so its share of
        // the rating goes unspent.
        if (e.value <= 0) {
            Log::Error(kLog, "wave unit %s has no positive value; it is left out", UnitTypes::Name(e.unitType));
            continue;
        }
        const float share = sum > 0 ? weights[i] / sum : 0.0f;
        const int count = static_cast<int>(std::floor(share * static_cast<float>(rating) / static_cast<float>(e.value)));
        Log::Info(kLog, "%s: %d %g", UnitTypes::Name(e.unitType), count, share);
        for (int c = 0; c < count; ++c) wave.push_back(e.unitType);
    }
    if (shouldThrowInAFewDeads) {
        // A tenth of the rating, with a started unit counted in full: a rating of 95 gives 9.5 and
        // so ten zombies.
        const float extra = 0.1f * static_cast<float>(rating);
        Log::Info(kLog, "Spawn extra deads: %d", static_cast<int>(std::floor(extra)));
        for (int j = 0; static_cast<float>(j) < extra; ++j) wave.push_back(T::ZOMBIE);
    }
    return wave;
}

// Walks the wave and cuts it into groups, each with its own start time within the span. Units
// passed over on the way are dropped, so fewer arrive than were drawn: over a long wave roughly
// two in nine are lost.
void EndlessDeads::SpawnWave(float timeToSpawnOver, float delay, bool /*isNight*/) {
    Log::Info(kLog, "Spawn wave");
    const Kinds wave = WaveOfTheNight(currentDay);
    const float span = timeToSpawnOver;
    std::size_t i = 0;
    while (i < wave.size()) {
        if (R() >= 0.5f) {
            ++i;  // passed over: never spawned
            continue;
        }
        const int remaining = static_cast<int>(wave.size() - i);
        // remaining is at least 1 inside the loop, so the bounds are valid. The lower bound covers
        // a draw of exactly 0, the upper one the end of the list: with two units left, a draw of
        // five becomes two.
        const int group = std::clamp(static_cast<int>(std::ceil(6.0f * R())), 1, remaining);
        Log::Info(kLog, "Spawn a group wave of size: %d", group);
        const float v = R();
        float base;
        // The first unit's kind sets the time for the whole group, even if the group runs on into
        // the next kind. For a span of 30 and no delay, risers start within 0 to 22.5 s, runners
        // within 7.5 to 30, leaders within 0 to 7.5 and the others anywhere in the span.
        switch (wave[i]) {
            case T::ZOMBIE_RISER: base = R() * span * 0.75f + delay; break;
            case T::ZOMBIE_RUNNER: base = 0.25f * span + delay + R() * span * 0.75f; break;
            case T::ZOMBIE_LEADER:
            case T::ZOMBIE_TANK_LEADER: base = R() * span * 0.25f + delay; break;
            default: base = v * span + delay; break;
        }
        // Up to two more seconds per unit, so that a group does not appear all at once.
        for (int g = 0; g < group; ++g) StartCoroutine(BuildUnitDelayed(wave[i + static_cast<std::size_t>(g)], base + 2.0f * R()));
        i += static_cast<std::size_t>(group);
    }
}

// The parameters are taken by value because the coroutine outlives the wave list in SpawnWave; a
// reference into it would dangle after the wait.
platform::Routine EndlessDeads::BuildUnitDelayed(UnitTypes::Type kind, float delay) {
    // Counted before the wait, so Night can tell that units are still on their way.
    ++numUnitsToSpawn;
    co_await platform::WaitForSeconds(delay);
    // Counted even when no unit can be built; otherwise the two counters would not meet and an
    // empty night would not speed up.
    ++numUnitsSpawned;
    BuildUnit(kind);
}

// Only ZOMBIE_RISER takes the riser path; ZOMBIE_RISER_CRAWLER goes through SpawnUnit like the
// rest.
Unit* EndlessDeads::BuildUnit(UnitTypes::Type kind) {
    if (kind == T::ZOMBIE_RISER) return DelayedRiserSpawn();
    return SpawnUnit(kind);
}

Unit* EndlessDeads::DelayedRiserSpawn() {
    Game* game = Game::instance();
    if (!game || !game->enemyTeam) return nullptr;
    return Zombie::RiserSpawn(game->enemyTeam.get(), 0, R() < 0.35f, -1);
}

// ---------------------------------------------------------------- weather

void EndlessDeads::LightningUpdate() {
    // Zero means that nothing is scheduled yet, so the first pass sets a time without striking.
    // The gaps are 8 to 28 seconds.
    const float now = Time::time();
    if (now <= nextLightningStrike) return;
    if (nextLightningStrike != 0) LightningMultipleStrikes();
    nextLightningStrike = now + (R() * 10.0f + 4.0f) * 2.0f;
}

void EndlessDeads::LightningMultipleStrikes() {
    // The bolt's ends lie at most 1 apart sideways, somewhere between -10 and 10 for the first.
    // They are kept in fields so that the repeat strikes follow the same path.
    const float r1 = R();
    const float r2 = R();
    lightningTop = {20.0f * r1 - 10.0f, -5.0f, 19.0f};
    lightningBottom = {20.0f * r1 - 10.0f - 1.0f + 2.0f * r2, 5.0f, 19.0f};
    LightningStrike();
    // One strike in half of the cases, two in a quarter and three in a quarter. Both delays count
    // from now, so the third adds to the second and comes at most 0.6 s after the first.
    if (R() < 0.5f) {
        const float second = R() * 0.3f;
        Invoke([this] { LightningStrike(); }, second);
        if (R() < 0.5f) {
            const float third = second + R() * 0.3f;
            Invoke([this] { LightningStrike(); }, third);
        }
    }
}

// Plays the thunder, shows the bolt if its effect exists, and flashes the background in any case.
void EndlessDeads::LightningStrike() {
    platform::Camera* cam = platform::Camera::main();
    const Vector3 at = cam ? cam->transform()->position() : Vector3(0, 0, 0);
    SoundManager::PlayRandomSound("Thunder", at, 1.0f, false, 50, SoundManager::MIXER_GROUP::DUCK2);
    if (AssetCache::GetEffectPrefab("Lightning"))
        if (GameObject* bolt = AssetCache::GetEffect("Lightning")) {
            // Under the camera with a zero offset, the bolt moves with the view.
            if (cam) bolt->transform()->SetParent(cam->transform(), false);
            bolt->transform()->SetLocalPosition({0, 0, 0});
            if (auto* lightning = bolt->GetComponent<Lightning>()) lightning->Create(lightningTop, lightningBottom);
        }
    timeOfLastLightningStrike = Time::time();
    // Set at once, not eased; during the night Night brings it back to the current brightness.
    backgroundColor = {1, 1, 1, 1};
    ApplyBackgroundColor();
}

// ---------------------------------------------------------------- Spartas

// The same night on the second mode's descriptor; its waves are drawn without the rating line.
EndlessSpartas::EndlessSpartas() : EndlessDeads(EndlessMode::Spartas()) {}

// stars may be left unset: LoadBackground then tints every sprite of the background and nothing is
// faded.
void EndlessDeadsNightBackground::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("stars", stars);
}

void RegisterEndlessLevelComponents(platform::ComponentRegistry& registry) {
    registry.Register<EndlessDeads>("EndlessDeads");
    registry.Register<EndlessSpartas>("EndlessSpartas");
    registry.Register<EndlessDeadsNightBackground>("EndlessDeadsNightBackground");
}
