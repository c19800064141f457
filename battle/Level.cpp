/*
 * Loads a battle level and then steps its rules each frame. LoadLevel replaces the previous level,
 * builds the scenery, places statues and walls against the screen edges that the scenery has set,
 * and ends in LoadedLevel. LoadAi needs both teams to exist; it hands out the starting gold and
 * creates the enemy's AI. During play BaseUpdate advances the spawn timer, the AIs, the win check,
 * the spawn groups and the tips, until a winner is set and only the closing camera move remains.
 * LateUpdate then slides the middleground to match the camera.
 */
#include "battle/Level.h"

#include <cmath>

#include "battle/EndlessDeadsData.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/HudInventory.h"
#include "platform/ui/Selectable.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "battle/tournament/Personality.h"
#include "economy/AssetRecords.h"
#include "modes/classic/CampaignData.h"
#include "modes/online/BattleConfig.h"
#include "platform/app/App.h"
#include "platform/i18n/Localization.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/Render.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "battle/Statue.h"
#include "battle/TeamAi.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// Each field goes to the visitor with its name as a separate string, so renaming a member leaves
// the visited name as it was. The same holds for the other VisitFields below.
void Level::UnitOverrides::VisitFields(platform::FieldVisitor& v) {
    v.Visit("unit", unit);
    v.Visit("slot_helm", slot_helm);
    v.Visit("slot_weapon", slot_weapon);
    v.Visit("slot_quiver", slot_quiver);
    v.Visit("slot_bag", slot_bag);
    v.Visit("slot_arrow", slot_arrow);
    v.Visit("damageMultiplier", damageMultiplier);
    v.Visit("healthMultiplier", healthMultiplier);
    v.Visit("minerBagSizeMultiplier", minerBagSizeMultiplier);
    v.Visit("minerMiningRateMultiplier", minerMiningRateMultiplier);
}

void Level::AiBuildTarget::VisitFields(platform::FieldVisitor& v) {
    v.Visit("unitType", unitType);
    v.Visit("numberOfUnit", numberOfUnit);
}

void Level::SpawnGroup::VisitFields(platform::FieldVisitor& v) {
    // Progress made during play that sits among the level's data: UpdateSpawnGroups sets it, and a
    // group that begins with it true is passed over.
    v.Visit("hasSpawned", hasSpawned);
    v.Visit("time", time);
    v.Visit("units", units);
}

void Level::TeamVariables::VisitFields(platform::FieldVisitor& v) {
    v.Visit("statue", statue);
    v.Visit("statueHealth", statueHealth);
    v.Visit("startingGold", startingGold);
    v.Visit("aiAttackMilitaryPopulationTarget", aiAttackMilitaryPopulationTarget);
    v.Visit("unitTypes", unitTypes);
    v.Visit("startingUnits", startingUnits);
    v.Visit("customUnits", customUnits);
    v.Visit("buildTargets", buildTargets);
    v.Visit("spawnGroups", spawnGroups);
}

Level::Level() {
    UseSteps(platform::kStepUpdate | platform::kStepLateUpdate);
    // The hook asks for the instance on each call instead of capturing this, so it stays usable
    // when one level replaces another; with no level it answers nullopt.
    CurrentLevel::gameTypeSource = [] {
        Level* level = Level::instance();
        return level ? std::optional<GAME_TYPE>(level->GetGameType()) : std::nullopt;
    };
}
// Defined here, where TeamAi.h is included, because deleting an owned TeamAi needs the complete
// type.
Level::~Level() = default;

void Level::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("title", title);
    v.Visit("description", description);
    v.Visit("toWin", toWin);
    v.Visit("tip", tip);
    v.Visit("winMessage", winMessage);
    v.Visit("levelType", levelType);
    v.Visit("goldDistrubtionType", goldDistrubtionType);
    v.Visit("friendlyTeam", friendlyTeam);
    v.Visit("enemyTeam", enemyTeam);
    v.Visit("backgroundMusic", backgroundMusic);
    v.Visit("backgroundPrefab", backgroundPrefab);
    v.Visit("foregroundPrefab", foregroundPrefab);
    v.Visit("middlegroundPrefab", middlegroundPrefab);
    v.Visit("isDebugLevel", isDebugLevel);
    v.Visit("hasInstantBuild", hasInstantBuild);
    v.Visit("hasBarricades", hasBarricades);
    v.Visit("desperationSpawnGroup", desperationSpawnGroup);
    v.Visit("castleHealthPercentageToSpawnDesperationSpawnGroup", castleHealthPercentageToSpawnDesperationSpawnGroup);
    v.Visit("scalingFactor", scalingFactor);
    v.Visit("scalingPeriod", scalingPeriod);
    v.Visit("currentDay", currentDay);
    v.Visit("clubManSprite", clubManSprite);
    v.Visit("retinaUV", retinaUV);
    v.Visit("retinaUVBackground", retinaUVBackground);
}

// These values change during play and are kept apart from the level's data in VisitFields.
void Level::VisitState(platform::FieldVisitor& v) {
    v.Visit("spawnGroupTimer", spawnGroupTimer);
    v.Visit("pauseSpawnGroups", pauseSpawnGroups);
    v.Visit("currentMessage", currentMessage);
}

void Level::OnDestroy() {
    // A level destroyed after another has registered must not clear the newer one's entry.
    if (instance_.get() == this) instance_ = nullptr;
}

void Level::LoadLevel() {
    // Destroyed at once, so the old level is gone before this one registers and the two are not
    // stepped side by side.
    if (Level* other = instance_.get(); other && other != this) platform::Object::DestroyImmediate(other->gameObject());
    // Once the campaign is finished, this list replaces the friendly unit types the level came
    // with.
    if (CampaignData::isCampaignFinished)
        friendlyTeam.unitTypes = {UnitTypes::MINER, UnitTypes::ZEDUVUDURI, UnitTypes::ARCHER,
                                  UnitTypes::VEZUZIDA, UnitTypes::VORAKEL, UnitTypes::GIANT};
    instance_ = Ref<Level>(this);
    gameObject()->SetActive(true);
    // Has to come before the statues: it moves the screen edges to the ends of the foreground, and
    // the statue and wall positions are measured from those edges.
    LoadBackground();

    Game* game = Game::instance();
    float mid = (Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2.0f;
    // Returns null for an empty path, a missing template or an object without a Statue; in the
    // last case the useless object is destroyed so it does not stay in the scene. Callers must
    // allow for null.
    auto makeStatue = [](const std::string& path) -> Statue* {
        const platform::Template* t = path.empty() ? nullptr : platform::Resources::Load(path);
        GameObject* go = t ? platform::Resources::Instantiate(t) : nullptr;
        Statue* s = go ? go->GetComponent<Statue>() : nullptr;
        if (go && !s) {
            platform::Log::Error("battle", "the statue template '%s' has no Statue", path.c_str());
            platform::Object::Destroy(go);
        }
        return s;
    };
    Statue* friendly = makeStatue(friendlyTeam.statue);
    std::string enemyPath = enemyTeam.statue;
    // A tournament battle's enemy statue is its opponent's.
    if (GetGameType() == GAME_TYPE::TOURNAMENT && !Game::personalityToLoad.empty())
        if (const platform::Template* t = platform::Resources::Load(Game::personalityToLoad)) {
            Personality opponent;
            if (ReadTemplateComponent(*t, "Personality", opponent) && !opponent.statue.empty()) enemyPath = opponent.statue;
        }
    Statue* enemy = makeStatue(enemyPath);
    if (game) {
        // Gives the inner face of a screen edge: the right side of the left edge, the left side of
        // the right one. Without a collider the object's own x is used, and without an object 0.
        auto edge = [](GameObject* e, bool right) {
            if (!e) return 0.0f;
            auto* box = e->GetComponent<platform::BoxCollider2D>();
            if (!box) return e->transform()->position().x;
            return right ? box->bounds().max().x : box->bounds().min().x;
        };
        float left = edge(game->screenEdgeLeft.get(), true);
        float right = edge(game->screenEdgeRight.get(), false);
        if (friendly) {
            // With inner faces at -20 and 40 the statues stand at x = -13 and 33, and the walls
            // below at -18.3 and 38.3, so each wall is between its statue and the edge.
            friendly->transform()->SetPosition({left + 7.0f, mid, 0});
            game->friendlyStatue = Ref<Statue>(friendly);
        }
        if (enemy) {
            enemy->transform()->SetPosition({right - 7.0f, mid, 0});
            // Negating the x scale mirrors the statue, so one template can serve either side; the
            // enemy wall is mirrored the same way.
            Vector3 s = enemy->transform()->localScale();
            s.x = -s.x;
            enemy->transform()->SetLocalScale(s);
            game->enemyStatue = Ref<Statue>(enemy);
        }
        if (enemy) enemy->SetHealth(static_cast<float>(enemyTeam.statueHealth));
        if (friendly) friendly->SetHealth(static_cast<float>(friendlyTeam.statueHealth));

        const platform::Template* wallTemplate = platform::Resources::Load("Wall");
        if (wallTemplate) {
            GameObject* fw = platform::Resources::Instantiate(wallTemplate, Vector3(left + 1.7f, mid, -1),
                                                              platform::Quaternion::identity);
            GameObject* ew = platform::Resources::Instantiate(wallTemplate, Vector3(right - 1.7f, mid, -1),
                                                              platform::Quaternion::identity);
            if (ew) {
                Vector3 s = ew->transform()->localScale();
                s.x = -s.x;
                ew->transform()->SetLocalScale(s);
            }
            game->friendlyWall = Ref<GameObject>(fw);
            game->enemyWall = Ref<GameObject>(ew);
        }
        if (game->hud) game->hud->UpdateHudForLockedUnits();
        game->difficultyModifers = CampaignData::GetDifficultyModifier();
    }
    // Runs even without a Game; when there is one, the statues, walls and difficulty have been
    // dealt with by now.
    LoadedLevel();
}

void Level::LoadBackground() {
    // The three layers follow the same order. The old object is looked up before the new one takes
    // the tag, or the search could return the new one, and it is destroyed only once its
    // replacement exists. An empty path or a failed load therefore leaves the old layer standing.
    Game* game = Game::instance();
    platform::Camera* cam = platform::Camera::main();
    auto instantiate = [](const std::string& path) -> GameObject* {
        const platform::Template* t = path.empty() ? nullptr : platform::Resources::Load(path);
        return t ? platform::Resources::Instantiate(t) : nullptr;
    };
    // Starting from 0 keeps the origin inside the result: sprites from 5 to 30 give a rect from 0
    // to 30. With skipTagged, renderers tagged NotInBounds do not widen it.
    auto boundsOf = [](GameObject* root, bool skipTagged) {
        // The x extent of the renderers, from an empty box at the origin.
        float minX = 0, maxX = 0;
        for (platform::SpriteRenderer* r : root->GetComponentsInChildren<platform::SpriteRenderer>(true)) {
            if (skipTagged && r->gameObject()->CompareTag("NotInBounds")) continue;
            const platform::Bounds b = r->bounds();
            minX = std::min(minX, b.min().x);
            maxX = std::max(maxX, b.max().x);
        }
        return platform::Rect(minX, 0, maxX - minX, 0);
    };
    auto stage = [](GameObject* root) {
        for (platform::Renderer* r : root->GetComponentsInChildren<platform::Renderer>(true)) r->sortingLayerName = "Stage";
    };

    if (!backgroundPrefab.empty()) {
        GameObject* old = GameObject::FindWithTag("Background");
        if (GameObject* bg = instantiate(backgroundPrefab)) {
            bg->name = bg->tag = "Background";
            // As a child of the camera the background moves with it and seems to stand still
            // behind the level.
            if (cam) bg->transform()->SetParent(cam->transform(), false);
            stage(bg);
            float minX = 0, maxX = 0;
            for (platform::SpriteRenderer* r : bg->GetComponentsInChildren<platform::SpriteRenderer>(true)) {
                const platform::Bounds b = r->bounds();
                // Sprites 10 units wide or less do not count, so small details have no influence
                // on the shift below.
                if (b.size().x <= 10.0f) continue;
                minX = std::min(minX, b.min().x);
                maxX = std::max(maxX, b.max().x);
            }
            bg->transform()->Translate({-0.5f * (minX + maxX) / 2.0f, 0, 0}, platform::Space::World);
            if (old) platform::Object::Destroy(old);
            backgroundObject = Ref<GameObject>(bg);
        }
    }
    if (!foregroundPrefab.empty()) {
        GameObject* old = GameObject::FindWithTag("Foreground");
        if (GameObject* fg = instantiate(foregroundPrefab)) {
            fg->name = fg->tag = "Foreground";
            stage(fg);
            foregroundBounds = boundsOf(fg, true);
            hasForegroundBounds = true;
            if (game) {
                // Moves an edge outwards by half its collider's width, so that its inner face, not
                // its centre, falls on the end of the foreground. With the foreground starting at
                // -20 and a collider 2 wide, the left edge is centred on -21. The absolute scale
                // keeps the half width positive for a mirrored object.
                auto place = [](GameObject* edge, float x, bool leftSide) {
                    if (!edge) return;
                    auto* box = edge->GetComponent<platform::BoxCollider2D>();
                    float half = box ? box->size.x * 0.5f * std::fabs(edge->transform()->lossyScale().x) : 0.0f;
                    Vector3 p = edge->transform()->position();
                    p.x = leftSide ? x - half : x + half;
                    edge->transform()->SetPosition(p);
                };
                place(game->screenEdgeLeft.get(), foregroundBounds.xMin(), true);
                place(game->screenEdgeRight.get(), foregroundBounds.xMax(), false);
            }
            if (old) platform::Object::Destroy(old);
            foregroundObject = Ref<GameObject>(fg);
        }
    }
    if (!middlegroundPrefab.empty()) {
        GameObject* old = GameObject::FindWithTag("Middleground");
        if (GameObject* mg = instantiate(middlegroundPrefab)) {
            mg->name = mg->tag = "Middleground";
            stage(mg);
            middlegroundBounds = boundsOf(mg, false);
            hasMiddlegroundBounds = true;
            if (old) platform::Object::Destroy(old);
            middlegroundObject = Ref<GameObject>(mg);
        }
    }
    if (foregroundObject && middlegroundObject) {
        // Lines up the left ends of both layers, moving the stored rect along with the object so
        // the two still agree.
        float shift = foregroundBounds.xMin() - middlegroundBounds.xMin();
        middlegroundBounds.x += shift;
        middlegroundObject->transform()->Translate({shift, 0, 0}, platform::Space::World);
        float mx = middlegroundObject->transform()->position().x;
        // The range of x positions for the parallax, widened by 0.05 at either end. With a
        // foreground 60 wide and a middleground 40 wide the object can travel 20.1, which takes it
        // from left ends aligned to right ends aligned.
        middlegroundMovingArea = platform::Rect(mx - 0.05f, 0,
                                                foregroundBounds.width - middlegroundBounds.width + 0.1f, 0);
    }
}

void Level::DestroyBackground() {
    for (const char* tag : {"Background", "Middleground", "Foreground"})
        for (GameObject* go : GameObject::FindGameObjectsWithTag(tag)) platform::Object::DestroyImmediate(go);
}

// Maps the camera's place in the level to the middleground's place in its moving area. With the
// foreground from -20 to 40 and a screen 20 wide, the camera runs from -10 to 30; at x = 10 it is
// halfway, t is 0.5 and the middleground sits in the middle of its range. Clamping holds the layer
// at its ends when the camera goes beyond them.
void Level::UpdateBackgroundParallax() {
    if (!foregroundObject || !middlegroundObject) return;
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    float screen = Game::ScreenWidth();
    float span = foregroundBounds.width - screen;
    // A level no wider than the screen has nothing to slide across.
    float t = span > 0 ? (cam->transform()->position().x - (foregroundBounds.xMin() + screen / 2.0f)) / span : 0.0f;
    t = platform::Mathf::Clamp01(t);
    Vector3 p = middlegroundObject->transform()->position();
    p.x = middlegroundMovingArea.x + t * middlegroundMovingArea.width;
    middlegroundObject->transform()->SetPosition(p);
}

void Level::LoadAi() {
    Game* game = Game::instance();
    if (!game || !game->friendlyTeam || !game->enemyTeam) return;
    // The second argument is false only in the sandbox. The friendly side gets no AI here, which
    // is why BaseUpdate tests each AI before stepping it.
    enemyAi = std::make_unique<TeamAi>(game->enemyTeam.get(), GetGameType() != GAME_TYPE::SAND_BOX);
    game->friendlyTeam->gold = friendlyTeam.startingGold;
    game->enemyTeam->gold = enemyTeam.startingGold;
    if (levelType == LEVEL_TYPE::DEFENCE) {
        // The enemy has no statue here: every reference to it goes before the object does, so
        // the rules that read the statue see none.
        Statue* s = game->enemyStatue.get();
        game->enemyTeam->ForgetStatue();
        game->enemyStatue = nullptr;
        if (s) platform::Object::DestroyImmediate(s->gameObject());
    }
    game->enemyTeam->Attack();
}

// True for the beaten attackers of a defence level, where the friendly team has won.
// ShouldUnitBeDepressedForLosing can be true for the same unit, so a caller using both has to
// decide which comes first.
bool Level::ShouldRunHome(Unit* unit) {
    // Every test is pure; the level's own kind first (most levels are no defence).
    if (levelType != LEVEL_TYPE::DEFENCE) return false;
    Game* game = Game::instance();
    return game && unit && unit->team == game->enemyTeam.get() && game->winningTeam &&
           game->winningTeam == game->friendlyTeam.get();
}

bool Level::ShouldUnitCheer(Unit* unit) {
    Game* game = Game::instance();
    if (!game || !unit || !game->winningTeam) return false;
    // In endless mode only a friendly victory is cheered.
    if (EndlessMode::Current() && game->winningTeam != game->friendlyTeam.get()) return false;
    if (unit->team != game->winningTeam) return false;
    // Giants, zombies and the other kinds listed do not cheer; a kind added later will, unless it
    // is listed here too.
    switch (unit->type) {
        case UnitTypes::GIANT:
        case UnitTypes::GIANT_LEADER:
        case UnitTypes::THANOS_LEADER:
        case UnitTypes::GIANT_BOSS:
        case UnitTypes::ZOMBIE:
        case UnitTypes::ZOMBIE_RISER:
        case UnitTypes::ZOMBIE_TANK:
        case UnitTypes::ZOMBIE_THROWER:
        case UnitTypes::ZOMBIE_KAI:
        case UnitTypes::OLMIRA: return false;
        default: return true;
    }
}

bool Level::ShouldUnitBeDepressedForLosing(Unit* unit) {
    Game* game = Game::instance();
    return game && unit && unit->team && game->winningTeam && game->winningTeam == unit->team->enemyTeam;
}

bool Level::IsPersonalityType(PersonalityType type) const {
    const Personality* p = personality.get();
    return p && p->type == type;
}

bool Level::HasProOpponent() {
    // The cheapest test first: most battles have no opponent personality.
    const Personality* opponent = personality.get();
    if (!opponent || opponent->userControlSkill != Personality::UserControlSkill::PRO) return false;
    return GetGameType() == GAME_TYPE::TOURNAMENT;
}

void Level::Update() { BaseUpdate(); }

// The order matters. A decided battle stops the timer, AIs and spawns from the next frame on; in
// the frame that decides it, the steps after UpdateWinCondition still run. The spawn timer also
// counts before the battle has started, while the AIs wait for hasStarted.
void Level::BaseUpdate() {
    Game* game = Game::instance();
    if (game && game->winningTeam) {
        EndOfGameCheeringAndStatueFall();
        return;
    }
    if (!pauseSpawnGroups) spawnGroupTimer += platform::Time::deltaTime();
    if (game && game->hasStarted) {
        if (enemyAi) enemyAi->Update();
        if (friendlyAi) friendlyAi->Update();
    }
    UpdateWinCondition();
    UpdateSpawnGroups();
    CheckForStanceTips();
}

// Late update comes after the frame's Update calls, so the layer follows a camera moved there in
// the same frame instead of trailing by one.
void Level::LateUpdate() { UpdateBackgroundParallax(); }

void Level::UpdateWinCondition() {
    Game* game = Game::instance();
    if (!game || !game->friendlyTeam || !game->enemyTeam) return;
    if (levelType == LEVEL_TYPE::LAST_MAN_STANDING) {
        // Nobody can have lost before the starting units are built.
        if (!game->hasStarted || platform::Time::timeSinceLevelLoad() < 1.0f) return;
        // The friendly side is tested first, so if both armies are gone at once the player loses.
        // The statue test below settles a tie the same way.
        if (game->friendlyTeam->GetPopulation() == 0)
            game->Lose();
        else if (game->enemyTeam->GetPopulation() == 0)
            game->Win();
        return;
    }
    if (game->friendlyTeam->IsStatueDead())
        game->Lose();
    else if (game->enemyTeam->IsStatueDead())
        game->Win();
}

// Passes -1 where SpawnUnit passes a level, so no particular level is asked for. Units of a group
// do not get the DayScaling multipliers that SpawnUnit applies.
void Level::SpawnGroupUnits(const SpawnGroup& group, Team* team) {
    for (UnitTypes::Type t : group.units) team->BuildUnit(t, true, false, -1);
}

// Spawns each group once, when the timer has passed its time: a group at 30 appears in the first
// frame where the timer is above 30. hasSpawned is what keeps it from being built again in every
// later frame.
void Level::UpdateSpawnGroups() {
    Game* game = Game::instance();
    if (!game || !game->friendlyTeam || !game->enemyTeam) return;
    for (SpawnGroup& g : enemyTeam.spawnGroups)
        if (!g.hasSpawned && g.time < spawnGroupTimer) {
            SpawnGroupUnits(g, game->enemyTeam.get());
            g.hasSpawned = true;
        }
    for (SpawnGroup& g : friendlyTeam.spawnGroups)
        if (!g.hasSpawned && g.time < spawnGroupTimer) {
            SpawnGroupUnits(g, game->friendlyTeam.get());
            g.hasSpawned = true;
        }
    Unit* statue = game->enemyTeam->unitStatue.get();
    // Despite its name the threshold is a fraction, not a percentage: at 0.3 and a maximum health
    // of 1000 the group comes when health drops below 300, whereas a value of 30 would be met at
    // full health. A level whose enemy has no statue never gets this group.
    if (statue && !desperationSpawnGroup.hasSpawned &&
        statue->health < castleHealthPercentageToSpawnDesperationSpawnGroup * statue->maxHealth) {
        if (!CampaignData::IsInTournamentMode()) ShowReinforcementsTip();
        SpawnGroupUnits(desperationSpawnGroup, game->enemyTeam.get());
        desperationSpawnGroup.hasSpawned = true;
    }
    OnUpdateSpawnGroups();
}

float Level::DayScaling() const {
    if (currentDay <= 4) return 1.0f;
    // The integer division makes the scaling rise in steps. With a period of 3 and a factor of
    // 1.1, day 6 gives 2 / 3 = 0 and a scale of 1, and day 10 gives 6 / 3 = 2 and a scale of 1.21.
    // A period of 0 means no scaling and avoids dividing by zero.
    int power = scalingPeriod == 0 ? 0 : (currentDay - 4) / scalingPeriod;
    return std::pow(scalingFactor, static_cast<float>(power));
}

Unit* Level::SpawnUnit(UnitTypes::Type type, Team* team, int level) {
    if (!team) return nullptr;
    Unit* u = team->BuildUnit(type, true, false, level);
    // In an online battle the unit keeps the strength of its level; the day scaling is for the
    // other modes.
    if (!u || BattleConfig::IsBattleGameType()) return u;
    float m = DayScaling();
    u->SetMultipliers(m, m);
    return u;
}

// Builds for the enemy team without asking for a level, and applies the day scaling in each mode,
// unlike the overload above.
Unit* Level::SpawnUnit(UnitTypes::Type type) {
    Game* game = Game::instance();
    if (!game || !game->enemyTeam) return nullptr;
    Unit* u = game->enemyTeam->BuildUnit(type, true, false, -1);
    if (!u) return nullptr;
    float m = DayScaling();
    u->SetMultipliers(m, m);
    return u;
}

// The team's own targets come first, and the first entry for the kind wins even when its number is
// 0. The defaults below serve kinds without an entry, or a null team; kinds not listed there get
// 0.
int Level::GetTeamAiBuildTargetForUnit(Team* team, UnitTypes::Type unitType) {
    if (team)
        for (const AiBuildTarget& t : team->teamVariables.buildTargets)
            if (t.unitType == unitType) return t.numberOfUnit;
    switch (unitType) {
        case UnitTypes::MINER: return MINER_BUILD_TARGET;
        case UnitTypes::ZEDUVUDURI: return ZEDUVUDURI_BUILD_TARGET;
        case UnitTypes::ARCHER: return PELTHAR_BUILD_TARGET;
        case UnitTypes::VEZUZIDA: return VEZUZIDA_BUILD_TARGET;
        case UnitTypes::VORAKEL: return VORAKEL_BUILD_TARGET;
        case UnitTypes::GIANT: return GIANT_BUILD_TARGET;
        default: return 0;
    }
}

void Level::FixCameraToPosition(float targetX) {
    platform::Camera* cam = platform::Camera::main();
    Game* game = Game::instance();
    if (!cam || !game) return;
    float x = cam->transform()->position().x;
    // Covers a tenth of the remaining distance per call, so the camera eases in when this runs
    // each frame: from 0 towards 100 it goes to 10, 19, 27.1 and so on.
    game->SetCameraPosition(x + (targetX - x) * 0.1f, 1);
}

// Blocks input by clearing interactable and leaves the widgets visible. Without a Hud it returns
// before the inventory toggle is reached; EnableAllInteractions does likewise.
void Level::DisableAllInteractions() {
    Hud* hud = Hud::instance();
    if (!hud) return;
    for (auto* t : {hud->attackButton.get(), hud->defendButton.get(), hud->garrisonButton.get()})
        if (t) t->interactable = false;
    for (auto& b : hud->unitBuildButtons)
        if (b) b->interactable = false;
    if (HudInventory* inv = HudInventory::instance(); inv && inv->toggle) inv->toggle->interactable = false;
}

void Level::EnableAllInteractions() {
    Hud* hud = Hud::instance();
    if (!hud) return;
    for (auto* t : {hud->attackButton.get(), hud->defendButton.get(), hud->garrisonButton.get()})
        if (t) t->interactable = true;
    for (auto& b : hud->unitBuildButtons)
        if (b) {
            b->interactable = true;
            // Goes further than undoing DisableAllInteractions: a build button whose component was
            // switched off elsewhere is switched on again too.
            b->SetEnabled(true);
        }
    if (HudInventory* inv = HudInventory::instance(); inv && inv->toggle) inv->toggle->interactable = true;
}

void Level::EndOfGameCheeringAndStatueFall() {
    Game* game = Game::instance();
    if (!game || !game->winningTeam) return;
    Team* loser = game->winningTeam->enemyTeam;
    const Unit* statue = loser ? loser->unitStatue.get() : nullptr;
    // The camera goes to the loser's statue, or to the winner's when the loser has none, as after
    // a won defence level.
    if (!statue) statue = game->winningTeam->unitStatue.get();
    if (!statue) return;
    float target = statue->transform()->position().x;
    float half = Game::ScreenWidth() / 2.0f;
    auto edgeX = [](GameObject* e, bool right) {
        if (!e) return 0.0f;
        auto* box = e->GetComponent<platform::BoxCollider2D>();
        return box ? (right ? box->bounds().max().x : box->bounds().min().x) : e->transform()->position().x;
    };
    // Keeps the view inside the level. With inner faces at -20 and 40 and a screen 20 wide, the
    // camera stays between -10 and 30, so a statue at 33 is viewed from 30. The right limit is
    // applied last and wins if the level is narrower than the screen.
    target = std::max(target, edgeX(game->screenEdgeLeft.get(), true) + half);
    target = std::min(target, edgeX(game->screenEdgeRight.get(), false) - half);
    FixCameraToPosition(target);
}

bool Level::ShouldLoadRetina() {
    // Taking the longer side makes the answer the same in portrait and landscape.
    return std::max(platform::Screen::width(), platform::Screen::height()) >= 2048;
}

void Level::ShowTutorialMessage(const std::string& key) {
    // Lets a caller ask for the same message repeatedly without restarting it. HideTutorialMessage
    // clears the key, after which the same message can be shown again.
    if (key == currentMessage) return;
    Game* game = Game::instance();
    platform::Text* text = game ? game->tutorialMessage.get() : nullptr;
    if (text) {
        // Switching the object off and on makes its components go through OnEnable again, even if
        // an earlier message is still showing.
        text->gameObject()->SetActive(false);
        text->gameObject()->SetActive(true);
        text->text = platform::Localization::Translate(key);
    }
    // Recorded even when there is no text widget, so currentMessage follows what was asked for,
    // not what is on screen.
    currentMessage = key;
}

void Level::HideTutorialMessage() {
    Game* game = Game::instance();
    if (platform::Text* text = game ? game->tutorialMessage.get() : nullptr) text->gameObject()->SetActive(false);
    currentMessage.clear();
}

void Level::DelayedHideTutorialMessage() { Invoke([this] { HideTutorialMessage(); }, 4.0f); }

void Level::ShowAttackTip() {
    ShowTutorialMessage("tip_attack");
    Invoke([this] { HideTips(); }, 4.0f);
}

void Level::ShowDefendTip() {
    ShowTutorialMessage("tip_defend");
    Invoke([this] { HideTips(); }, 4.0f);
}

void Level::ShowReinforcementsTip() {
    ShowTutorialMessage("tip_reinforcements");
    Invoke([this] { HideTips(); }, 4.0f);
}

void Level::ShowPoisonTip() {
    ShowTutorialMessage("tip_poison");
    Invoke([this] { HideTips(); }, 4.0f);
}

void Level::HideTips() { HideTutorialMessage(); }

// Offers each tip once: the flag is set and saved before the tip appears. One stance cannot meet
// both conditions, so the two tips do not compete in the same frame.
void Level::CheckForStanceTips() {
    if (isInRailsTutorial) return;
    Game* game = Game::instance();
    if (!game || !game->friendlyTeam || !game->enemyTeam) return;
    Team* f = game->friendlyTeam.get();
    float sinceChange = platform::Time::time() - f->timeOfStanceChange;
    // The attack tip is for a player who has been on DEFEND for over 60 s with more than 10
    // soldiers and an army not far behind the enemy's: 12 count as 18, so it shows against 17 but
    // not against 18. Defence levels are left out.
    if (!CampaignData::hasShownAttackTip && levelType != LEVEL_TYPE::DEFENCE && f->militaryPopulation > 10 &&
        1.5f * f->militaryPopulation > game->enemyTeam->militaryPopulation && f->stance == Team::Stance::DEFEND &&
        sinceChange > 60.0f) {
        CampaignData::hasShownAttackTip = true;
        CampaignData::Save();
        ShowAttackTip();
    }
    if (!CampaignData::hasShownDefendTip && f->stance == Team::Stance::GARRISON && sinceChange > 30.0f) {
        CampaignData::hasShownDefendTip = true;
        CampaignData::Save();
        ShowDefendTip();
    }
}
