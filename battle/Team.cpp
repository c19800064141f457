/*
 * Runs one army: it charges for and queues units, builds them at the castle, gives them places in
 * formation and steps them. Gold and population are taken when a unit is queued, so BuildUnit adds
 * population only when asked to. BuildUnit also keeps the shared units list sorted by kind, which
 * makes counting cheap. A new stance, a new unit or a loss recomputes the waypoints through
 * UpdateFormation, and FixedUpdate repeats that as the goal moves. An attacking team aims at the
 * average position the enemy team last worked out.
 */
#include "battle/Team.h"

#include "core/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Unit.h"
#include "economy/AchievementsData.h"
#include "modes/classic/CampaignData.h"
#include "modes/online/BattleConfig.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/time/Time.h"
#include "battle/Ai.h"
#include "battle/Statue.h"

using platform::Ref;

Team::Team(platform::GameObject* castle_, platform::GameObject* wall_, int direction_, Statue* statue_,
           const Level::TeamVariables& variables)
    : castle(castle_), wall(wall_), direction(direction_), statue(statue_) {
    nextFormationUpdateDelay = 1;
    gold = Game::STARTING_GOLD;
    if (statue_) unitStatue = Ref<Unit>(static_cast<Unit*>(statue_));
    if (statue_) {
        // Init reads the team's direction, which the initialiser list has set by now. The statue
        // goes straight into the list, not through BuildUnit, so it joins no formation and takes
        // no population.
        statue_->Init(this);
        units.emplace_back(static_cast<Unit*>(statue_));
    }
    teamVariables = variables;
    unitsLost = 0;
    for (int t = 0; t < UnitTypes::Count; ++t) numberOfUnitsInBuildQueues[static_cast<UnitTypes::Type>(t)] = 0;
    // Each group gets its formation here, because BuildUnit and MoveInFormation look groups up
    // with at(), which throws on a missing one.
    for (Formation::Group g : Formation::formationOrder) formations.emplace(g, Formation(this));
    // The gold drop-off label lives on a canvas under the wall; hidden until a miner shows it.
    if (wall_) {
        for (platform::Transform* child : wall_->transform()->children())
            if (child->name() == "DropOffGoldCanvas") {
                dropOffGoldCanvas = Ref<platform::GameObject>(child->gameObject());
                child->gameObject()->SetActive(false);
                break;
            }
    }
    SetWallRenderOrders();
    if (makeCastleArchers) castleArchers = makeCastleArchers(this);
}

Team::~Team() = default;

bool Team::IsFriendly() const { return Game::instance() && Game::instance()->friendlyTeam.get() == this; }

void Team::SetWallRenderOrders() {
    platform::GameObject* w = wall.get();
    if (!w) return;
    for (platform::SpriteRenderer* r : w->GetComponentsInChildren<platform::SpriteRenderer>(true)) {
        Game::SetRenderLayer(r->gameObject(), r->transform()->position().y);
        r->sortingLayerName = "Stage";
    }
}

// A refused order changes no gold, population or queue. The player also hears a sound and gets a
// HUD message, gold coming first when both gold and room are short; the enemy's order fails
// silently.
void Team::QueueUnit(UnitTypes::Type type) {
    Unit* d = Unit::GetUnitData(type);
    if (!d) return;
    Game* game = Game::instance();
    bool friendly = IsFriendly();
    // Army-battle levels build every kind in one second; the time is kept on the queue entry,
    // not written onto the kind's template, so it does not leak into later battles.
    float b = BattleConfig::IsBattleGameType() ? 1.0f : static_cast<float>(d->buildTime);
    // The price is compared unrounded but paid rounded down: a cost of 125 at an enemy factor of
    // 0.5 is 62.5, which 62 gold cannot buy and 63 can, leaving 1.
    float cost = static_cast<float>(d->GetCost(friendly)) *
                 (friendly || !game ? 1.0f : game->difficultyModifers.unitCost);
    bool tooDear = cost > gold;
    bool noRoom = population + d->population > Game::POPULATION_LIMIT;
    if (friendly && (tooDear || noRoom)) {
        if (game && game->hud) {
            if (tooDear)
                game->hud->NotEnoughGold();
            else
                game->hud->NotEnoughPopulation();
        }
        platform::Camera* camera = platform::Camera::main();
        SoundManager::PlayRandomSound("Error", camera ? camera->transform()->position() : platform::Vector3(0, 0, 0),
                                      0.25f, false, 0, SoundManager::MIXER_GROUP::UI);
    }
    if (tooDear || noRoom) return;
    gold -= static_cast<int>(std::floor(cost));
    population += d->population;
    if (friendly && population == Game::POPULATION_LIMIT)
        AchievementsData::Unlock(AchievementsData::AchievementType::MAX_POPULATION);
    if (friendly) {
        // The factors multiply: a giant of 10 s with both the skin's bonus and the avatar's perk
        // takes 10 x 0.5 x 0.5 = 2.5 s.
        if (const auto* skin = d->GetCurrentSkin(); skin && skin->hasIncreasedBuildSpeed) b *= 0.5f;
        // The tournament avatar's perk: its own kind builds faster.
        if (type == UnitTypes::GIANT && Unit::TournamentAvatarIs(UnitTypes::GIANT)) b *= 0.5f;
        if (type == UnitTypes::ZEDUVUDURI && Unit::TournamentAvatarIs(UnitTypes::ZEDUVUDURI)) b *= 0.8f;
    }
    buildQueue.push_back({type, b, b});
    numberOfUnitsInBuildQueues[type] += 1;
}

void Team::DeQueueUnit(UnitTypes::Type type) {
    // Searched from the back, so of several units of a kind the one queued last is cancelled
    // first.
    for (int i = static_cast<int>(buildQueue.size()) - 1; i >= 0; --i) {
        Unit* d = Unit::GetUnitData(buildQueue[i].type);
        if (!d || d->type != type) continue;
        gold += d->GetCost(IsFriendly());
        population -= d->population;
        numberOfUnitsInBuildQueues[buildQueue[i].type] -= 1;
        buildQueue.erase(buildQueue.begin() + i);
        return;
    }
}

void Team::UpdateBuildQueues() {
    if (buildQueue.empty()) return;
    Level* level = Level::instance();
    UnitBuildQueue& head = buildQueue.front();
    float step = platform::Time::deltaTime();
    // Only the head of the queue advances. Instant build means five times the speed: a 10 s unit
    // takes 2 s.
    head.timeRemaining -= step * (level && level->hasInstantBuild ? 5.0f : 1.0f);
    if (head.timeRemaining < 0 || (level && level->isDebugLevel)) {
        // Copied out because head refers to the entry that is erased below.
        UnitTypes::Type type = head.type;
        numberOfUnitsInBuildQueues[type] -= 1;
        buildQueue.erase(buildQueue.begin());
        // The population was added when the unit was queued.
        BuildUnit(type, false, false, -1);
    }
}

// Returns null, with the team unchanged, when no unit of the kind can be had.
Unit* Team::BuildUnit(UnitTypes::Type unitType, bool includePopulation, bool /*isSummon*/, int cfLevel) {
    platform::GameObject* go = Unit::CreateUnit(unitType);
    Unit* unit = go ? go->GetComponent<Unit>() : nullptr;
    if (!unit) {
        platform::Log::Error("battle", "cannot build a %s: no pooled unit of that kind", UnitTypes::Name(unitType));
        return nullptr;
    }
    unit->cfLevel = cfLevel;
    units.emplace_back(unit);
    formations.at(unit->formationGroup).Add(unit);

    platform::Vector2 r = platform::Random::insideUnitCircle();
    float mid = (Game::BATTLEFIELD_TOP + Game::BATTLEFIELD_BOTTOM) / 2.0f;
    float castleX = castle ? castle->transform()->position().x : 0.0f;
    // A random point within 2 of a centre half a unit behind the castle: for direction 1 and a
    // castle at x = -20, x lies between -22.5 and -18.5.
    unit->transform()->SetPosition({castleX + 2.0f * r.x - 0.5f * direction, mid + 2.0f * r.y, 0.0f});

    bool friendly = IsFriendly();
    if (platform::SkeletonAnimation* s = unit->skeletonAnimation.get()) {
        const std::string& skinName = !friendly && !unit->enemySkin.empty() ? unit->enemySkin : unit->skin;
        if (!skinName.empty() && s->skeleton()) s->skeleton()->SetSkin(skinName);
    }

    unit->Init(this);
    platform::Vector3 p = unit->transform()->position();
    if (unit->ai) unit->ai->SetWaypoint({p.x + 3.0f * direction, p.y});

    if (Game* game = Game::instance()) {
        unit->id = game->unitId++;
        std::string& name = go->name;
        auto at = name.find("Clone");
        // The five letters of "Clone" give way to the id: a name "Archer(Clone)" with id 17
        // becomes "Archer(17)".
        if (at != std::string::npos) name.replace(at, 5, std::to_string(unit->id));
    }
    // Keeps units of one kind together, so that the ranges IndexKinds makes stay short. The sort
    // is stable, so units of a kind stay in order of arrival; a handle whose unit is gone sorts as
    // kind 0.
    std::stable_sort(units.begin(), units.end(), [](const Ref<Unit>& a, const Ref<Unit>& b) {
        return static_cast<int>(a ? a->type : 0) < static_cast<int>(b ? b->type : 0);
    });
    UpdateFormation();

    if (includePopulation) population += unit->population;
    if (unit->type != UnitTypes::MINER) militaryPopulation += unit->population;

    if (!friendly) {
        if (Level* level = Level::instance())
            for (const Level::UnitOverrides& o : level->enemyTeam.customUnits)
                if (o.unit == unitType) {
                    unit->SetCustomSlots(unit->skeletonAnimation.get(), o);
                    unit->SetMultipliers(o.healthMultiplier, o.damageMultiplier);
                }
    } else {
        unit->SetMultipliers(1, 1);
        // The new unit is already in the list and counts itself.
        int count = NumberOfUnitsOfType(unit->type);
        if (unit->type == UnitTypes::ARCHER && count == 12)
            AchievementsData::Unlock(AchievementsData::AchievementType::ARCHER_CLAN);
        if (unit->type == UnitTypes::VEZUZIDA && count == 8)
            AchievementsData::Unlock(AchievementsData::AchievementType::PHALANX);
        if (unit->type == UnitTypes::MINER && count == 8)
            AchievementsData::Unlock(AchievementsData::AchievementType::EIGHT_MINERS);
    }
    return unit;
}

// Call it once per unit: a second call would lower the populations and raise unitsLost again. The
// unit is still read after it leaves the list, so the object must outlive this call.
void Team::RemoveUnit(Unit* unit) {
    units.erase(std::remove_if(units.begin(), units.end(), [unit](const Ref<Unit>& r) { return r.get() == unit; }),
                units.end());
    auto it = formations.find(unit->formationGroup);
    if (it != formations.end()) it->second.Remove(unit);
    UpdateFormation();
    population -= unit->population;
    if (unit->type != UnitTypes::MINER) militaryPopulation -= unit->population;
    UpdateFormation();
    unitsLost += 1;
}

void Team::ForgetStatue() {
    Unit* s = unitStatue.get();
    if (s)
        units.erase(std::remove_if(units.begin(), units.end(), [s](const Ref<Unit>& r) { return r.get() == s; }),
                    units.end());
    statue = nullptr;
    unitStatue = nullptr;
}

// Returns true only on a real change of stance. Repeating the current order leaves
// timeOfStanceChange alone and does not re-form the army; Defend and Garrison work the same way.
bool Team::Attack() {
    if (stance == Stance::ATTACK) return false;
    stance = Stance::ATTACK;
    timeOfStanceChange = platform::Time::time();
    UpdateFormation();
    return true;
}

bool Team::Defend() {
    if (stance == Stance::DEFEND) return false;
    stance = Stance::DEFEND;
    timeOfStanceChange = platform::Time::time();
    UpdateFormation();
    return true;
}

bool Team::Garrison() {
    if (stance == Stance::GARRISON) return false;
    stance = Stance::GARRISON;
    timeOfStanceChange = platform::Time::time();
    UpdateFormation();
    return true;
}

float Team::GetFormationPositionX() {
    if (stance == Stance::ATTACK && enemyTeam) return enemyTeam->averageMilitaryPositionX;
    return GetDefendPositionX();
}

float Team::GetDefendPositionX() {
    Level* level = Level::instance();
    Game* game = Game::instance();
    // In a gold rush the line stands 10 short of the statue midpoint, seen from this team: with
    // the midpoint at 0, x is -10 for direction 1 and 10 for direction -1.
    if (level && game && level->goldDistrubtionType == Level::GOLD_DISTRIBUTION_TYPE::GOLD_RUSH)
        return game->StatueMidpointX() - 10.0f * direction;
    return (castle ? castle->transform()->position().x : 0.0f) + 15.0f * direction;
}

void Team::UpdateFormation() {
    if (stance == Stance::DEFEND || stance == Stance::ATTACK) {
        float goal = GetFormationPositionX();
        MoveInFormation(goal, false);
        // Kept so that FixedUpdate can tell how far the goal has moved since the army was last
        // formed.
        lastAttackX = goal;
    } else {
        MoveInFormation((castle ? castle->transform()->position().x : 0.0f) - direction, true);
    }
    lastFormationUpdate = platform::Time::time();
}

// Slants the columns: no shift at the bottom of the field, half of BOTTOM_X_OFFSET at mid-height
// and the whole of it at the top, turned with the team's direction.
float Team::GetXOffsetFromY(float /*x*/, float y) const {
    return ((y - Game::BATTLEFIELD_BOTTOM) / (Game::BATTLEFIELD_TOP - Game::BATTLEFIELD_BOTTOM)) *
           Formation::BOTTOM_X_OFFSET * direction;
}

// Splits the field's height into equal bands and returns the middle of the row's band, row 0
// nearest the top. With 4 units the rows lie 1/8, 3/8, 5/8 and 7/8 of the way down. unitsInColumn
// must not be 0.
float Team::GetYPositionFromRow(int row, int unitsInColumn) {
    float n = static_cast<float>(unitsInColumn);
    float span = Game::BATTLEFIELD_BOTTOM - Game::BATTLEFIELD_TOP;
    return Game::BATTLEFIELD_TOP + span * row / n + span * 0.5f / n;
}

// Walks the groups from front to back. Units fill one column row by row before the next begins,
// each column 1 behind the last, and goalX moves back after each group to make room for the one
// that follows.
void Team::MoveInFormation(float goalX, bool garrison, bool /*isFollowTheLeader*/) {
    for (auto& r : rowLeaders) r = nullptr;
    int colOffset = 0;
    Ref<Unit> previousArrived;
    bool generalsSeen = false;
    float castleX = castle ? castle->transform()->position().x : 0.0f;
    for (Formation::Group group : Formation::formationOrder) {
        Formation& f = formations.at(group);
        int cols = f.FormationCols();
        Ref<Unit> lastArrived;
        for (int k = 0; k < f.Count(); ++k) {
            Unit* unit = f.units[k].get();
            if (!unit) continue;
            // Giants are not sent inside; while the rest garrison they line up from 15 in front of
            // the castle.
            if (garrison && group != Formation::GIANTS)
                unit->Garrison();
            else
                unit->UnGarrison();
            Ai* ai = unit->ai.get();
            if (ai && ai->hasMadeItToFormationAfterSpawn) lastArrived = Ref<Unit>(unit);
            int column = k / Formation::UNITS_PER_COLUMN;
            int row = k % Formation::UNITS_PER_COLUMN;
            int n = Formation::UNITS_PER_COLUMN;
            // The last column may be short and spreads its units over the full height. If
            // UNITS_PER_COLUMN were 4, 10 units would leave 2 in it; 8 leave a remainder of 0,
            // which means a full column of 4.
            if (column == cols - 1) {
                n = f.Count() % Formation::UNITS_PER_COLUMN;
                if (n == 0) n = Formation::UNITS_PER_COLUMN;
            }
            float y = GetYPositionFromRow(row, n);
            float s = GetXOffsetFromY(unit->transform()->position().x, y);
            float x = goalX - column * direction + s;
            if (group == Formation::GIANTS && garrison) x = castleX + 15.0f * direction - column * direction + s;
            if (ai) {
                // The unit with the same row number one column ahead; a group's front column
                // follows nobody.
                ai->unitToFollowInFormation = column > 0 ? f.units[k - Formation::UNITS_PER_COLUMN] : Ref<Unit>();
                ai->rowInFormation = row;
                ai->formationY = y;
                ai->colInFormation = column + colOffset;
                ai->unitsInColumn = n;
                // True while no earlier unit, of this group or one before it, has taken this row.
                // It must be read before rowLeaders is updated below.
                ai->isAtFrontOfFormation = !rowLeaders[row];
                ai->SetWaypoint(generalsSeen ? platform::Vector2(x - 2.0f * direction, y) : platform::Vector2(x, y));
                // The last unit of the group just ahead that has reached its place, or nobody if
                // none of that group has.
                ai->unitToStayBehind = previousArrived;
            }
            rowLeaders[row] = Ref<Unit>(unit);
            if (group == Formation::GENERALS) generalsSeen = true;
        }
        colOffset += cols;
        goalX -= Formation::ROW_GAP * cols * direction;
        previousArrived = lastArrived;
    }
}

Spell* Team::FindSpell(ShopItem item) const {
    auto it = spells.find(item);
    return it == spells.end() ? nullptr : it->second.get();
}

bool Team::IsStatueDead() const {
    const Unit* s = unitStatue.get();
    return s && s->IsDead();
}

static_assert(sizeof(Ref<Unit>) == sizeof(platform::ObjectId) && std::is_trivially_copyable_v<Ref<Unit>>,
              "a unit handle is its id alone, so the list of handles compares as a list of ids");

// Records the list's ids and, for each kind, the range from its first unit to just past its last:
// kinds A, A, B, B, B give A 0 to 2 and B 2 to 5. In an unsorted list a range can hold other
// kinds, so readers must check the type again.
void Team::IndexKinds() const {
    const std::size_t n = units.size();
    kindIndexIds_.resize(n);
    kindSpans_.fill({});
    for (std::size_t i = 0; i < n; ++i) {
        kindIndexIds_[i] = units[i].Identity();
        const Unit* u = units[i].get();
        if (!u || !UnitTypes::IsDefined(u->type)) continue;
        KindSpan& s = kindSpans_[static_cast<std::size_t>(u->type)];
        if (s.begin == s.end) s.begin = static_cast<int>(i);
        s.end = static_cast<int>(i) + 1;
    }
}

int Team::NumberOfUnitsOfType(UnitTypes::Type type) const {
    int n = 0;
    if (!UnitTypes::IsDefined(type)) {
        for (auto& r : units)
            if (const Unit* u = r.get(); u && u->type == type && !u->IsDead()) ++n;
        return n;
    }
    const std::size_t size = units.size();
    // The ids are compared with the list itself, so adding, removing or reordering units rebuilds
    // the index without being reported. A death alone does not alter the ids, which is why IsDead
    // is asked in each count.
    if (kindIndexIds_.size() != size ||
        (size > 0 && std::memcmp(kindIndexIds_.data(), units.data(), size * sizeof(platform::ObjectId)) != 0))
        IndexKinds();
    const KindSpan s = kindSpans_[static_cast<std::size_t>(type)];
    for (int i = s.begin; i < s.end; ++i)
        if (const Unit* u = units[static_cast<std::size_t>(i)].get(); u && u->type == type && !u->IsDead()) ++n;
    return n;
}

Unit* Team::UnitSelected() const { return unitSelected_.get(); }

// The old star goes off first, so selecting the same unit again leaves it lit. Null just clears
// the selection.
void Team::SetUnitSelected(Unit* unit) {
    if (Unit* previous = unitSelected_.get()) previous->SetStar(false);
    unitSelected_ = Ref<Unit>(unit);
    if (unit) unit->SetStar(true);
}

// The mean x of living military units: at 4 and 10 it is 7. With none left the wall's x is used,
// or 0 without a wall, so an attacking enemy still has a goal.
void Team::UpdateAverageMilitaryUnitPosition() {
    float sum = 0;
    int n = 0;
    for (auto& r : units) {
        const Unit* u = r.get();
        if (!u || u->IsDead() || !u->IsMilitaryUnit()) continue;
        sum += u->transform()->position().x;
        ++n;
    }
    averageMilitaryPositionX = n > 0 ? sum / n : (wall ? wall->transform()->position().x : 0.0f);
}

// Goes by index and reads the size each time, because a list that changes during a unit's step
// could break an iterator.
void Team::Update() {
    for (std::size_t i = 0; i < units.size(); ++i)
        if (Unit* u = units[i].get()) u->DoUpdate();
    if (castleArchers) castleArchers->Update();
}

void Team::LateUpdate() {
    for (std::size_t i = 0; i < units.size(); ++i)
        if (Unit* u = units[i].get()) u->DoLateUpdate();
    if (castleArchers) castleArchers->LateUpdate();
}

// The build queue comes before the brains, so a unit built in this step can already get its first
// brain step here.
void Team::FixedUpdate() {
    for (std::size_t i = 0; i < units.size(); ++i)
        if (Unit* u = units[i].get()) u->DoFixedUpdate();
    for (auto& [group, formation] : formations) formation.FilterDownARandomRow();
    UpdateAverageMilitaryUnitPosition();
    UpdateBuildQueues();
    if (castleArchers) castleArchers->FixedUpdate();
    mostForwardUnit = nullptr;
    Game* game = Game::instance();
    Level* level = Level::instance();
    if (game && !game->winningTeam) {
        // The most forward unit so far and its x times the direction, as read when it took the
        // lead. A brain's step never moves another unit (a run order only pushes its own body;
        // a summoned unit is placed before it is reached here) and destruction waits for the
        // frame's end, so reading that unit again would find the same.
        Unit* front = nullptr;
        float frontX = 0.0f;
        const platform::GameObject* w = wall.get();
        // Values shared by all the units in the loop are read once here. They hold for this loop
        // only, so valid is cleared after it.
        brainLoop.valid = true;
        brainLoop.hasWall = w != nullptr;
        brainLoop.wallX = w ? w->transform()->position().x : 0.0f;
        brainLoop.proOpponent = level && level->HasProOpponent();
        brainLoop.game = game;
        for (std::size_t i = 0; i < units.size(); ++i) {
            Unit* u = units[i].get();
            if (!u) continue;
            // ShouldUnitCheer answers false while nobody has won (the base rule and every level's own),
            // so it is asked only once somebody has.
            bool skipAi = u->IsUserControlled() ||
                          (level && ((game->winningTeam && level->ShouldUnitCheer(u)) || level->ShouldUnitStandStill(u)));
            if (!skipAi && u->ai) u->ai->Update();
            // Multiplying by direction makes larger mean further forward for both teams: with
            // direction -1, x = -8 gives 8 and beats x = -3. Units whose brain is skipped take
            // part too.
            const float x = u->transform()->position().x * direction;
            if (!front || x > frontX) {
                mostForwardUnit = Ref<Unit>(u);
                front = u;
                frontX = x;
            }
        }
        brainLoop.valid = false;
    }
    if (stance == Stance::DEFEND || stance == Stance::ATTACK) {
        float now = platform::Time::time();
        // Re-forms when the wait is over or as soon as the goal has moved more than 2. The next
        // wait is 1 s plus 5 s times a random draw, so 0.4 gives 3 s. A garrisoned army is not
        // re-formed here.
        if (now - lastFormationUpdate > nextFormationUpdateDelay || std::fabs(GetFormationPositionX() - lastAttackX) > 2.0f) {
            UpdateFormation();
            nextFormationUpdateDelay = 1.0f + 5.0f * platform::Random::value();
        }
    }
}
