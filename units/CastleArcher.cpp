/*
 * Keeps up to four archers at a wall and moves them between a waiting place and a firing post. The
 * constructor builds and places them, and the list it fills is what the step methods and Remove
 * walk through. On each physics step FixedUpdate counts the garrisoned soldiers anew, turns that
 * count into a number of active archers through ActiveCount, and gives each archer its waypoint.
 * Nothing is remembered between steps except each archer's own flag and waypoint, so a falling
 * garrison sends archers back by the same path.
 */
#include "units/CastleArcher.h"

#include <algorithm>

#include "battle/Game.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "units/Archer.h"

using platform::Vector2;

// The half step puts each archer in the middle of its row: with four rows, i = 0 lies 1/8 of the
// way up the field and i = 3 lies 7/8 up.
float CastleArchers::RowY(int i) {
    return Game::BATTLEFIELD_BOTTOM + (Game::BATTLEFIELD_TOP - Game::BATTLEFIELD_BOTTOM) *
                                          (static_cast<float>(i) + 0.5f) / static_cast<float>(NUM_CASTLE_ARCHERS);
}

int CastleArchers::ActiveCount(int garrisoned) {
    if (garrisoned <= 0) return 0;
    // Adding ARMY_PER_ARCHER - 1 rounds the division up: 3 soldiers give 5 / 3 = 1, 4 give 6 / 3 =
    // 2, and 12 or more stay at the cap of 4.
    return std::min(NUM_CASTLE_ARCHERS, (garrisoned + ARMY_PER_ARCHER - 1) / ARMY_PER_ARCHER);
}

CastleArchers::CastleArchers(Team* owner) : team(owner) {
    if (!team) return;
    const float d = static_cast<float>(team->direction);
    const float wallX = team->wall ? team->wall->transform()->position().x : 0.0f;
    for (int i = 0; i < NUM_CASTLE_ARCHERS; ++i) {
        platform::GameObject* go = Unit::CreateUnit(UnitTypes::ARCHER);
        Archer* archer = go ? go->GetComponent<Archer>() : nullptr;
        if (!archer) {
            // Battles without the archer template (or with a plain one) have no wall archers.
            if (go) go->SetActive(false);
            if (i == 0 && go) platform::Log::Warning("battle", "the archer template has no Archer: no wall archers");
            return;
        }
        archer->transform()->SetPosition({wallX - 3.0f * d, RowY(i), 0.0f});
        if (platform::SkeletonAnimation* s = archer->skeletonAnimation.get(); s && s->skeleton()) {
            // The side facing -1 prefers enemySkin and falls back to the ordinary skin when that
            // is empty.
            const std::string& skinName = team->direction == -1 && !archer->enemySkin.empty() ? archer->enemySkin : archer->skin;
            if (!skinName.empty()) s->skeleton()->SetSkin(skinName);
        }
        archer->Init(team);
        archers.emplace_back(archer);
        archer->Garrison();
        archer->isCastleArcher = true;
        if (archer->ai) {
            archer->ai->unitsInColumn = Formation::UNITS_PER_COLUMN;
            archer->ai->rowInFormation = i;
        }
        // Set again after Init and Garrison, so the start place holds whatever those calls did to
        // the position.
        archer->transform()->SetPosition({wallX - 3.0f * d, RowY(i), 0.0f});
        if (team->direction == 1) archer->SetSlotsFromCampaignData(archer->skeletonAnimation.get());
    }
}

CastleArchers::~CastleArchers() = default;

CastleArchers* CastleArchers::Of(Team* team) {
    return team ? dynamic_cast<CastleArchers*>(team->castleArchers.get()) : nullptr;
}

void CastleArchers::Update() {
    // The size and the handle are read afresh on each pass, so a list emptied in mid-loop just
    // ends the walk.
    for (std::size_t i = 0; i < archers.size(); ++i)
        if (Archer* a = archers[i].get()) a->DoUpdate();
}

void CastleArchers::LateUpdate() {
    for (std::size_t i = 0; i < archers.size(); ++i)
        if (Archer* a = archers[i].get()) a->DoLateUpdate();
}

void CastleArchers::FixedUpdate() {
    if (!team || archers.empty()) return;
    int garrisoned = 0;
    for (const platform::Ref<Unit>& r : team->units)
        if (Unit* u = r.get(); u && u->isGarrisoned && u->IsGarrisoned()) ++garrisoned;  // the flag first: the call asks it again
    Level* level = Level::instance();
    // In ENDLESS_DEADS the side facing -1 gets no active archers however many garrison, and its
    // archers wait 20 behind the wall instead of 3.
    const bool endlessNight = team->direction == -1 && level && level->GetGameType() == Level::GAME_TYPE::ENDLESS_DEADS;
    const int active = endlessNight ? 0 : ActiveCount(garrisoned);

    const float d = static_cast<float>(team->direction);
    const float wallX = team->wall ? team->wall->transform()->position().x : 0.0f;
    for (std::size_t i = 0; i < archers.size(); ++i) {
        Archer* a = archers[i].get();
        if (!a) continue;
        a->DoFixedUpdate();
        const bool still = level && (level->ShouldUnitCheer(a) || level->ShouldUnitStandStill(a));
        // The Ai runs before the waypoint below is set, so it acts on the one from the step
        // before. An archer that cheers or stands still skips its Ai but still gets its new
        // waypoint and flag.
        if (!still && a->ai) a->ai->Update();
        const float y = RowY(static_cast<int>(i));
        if (static_cast<int>(i) < active) {
            a->isCastleArcherActivated = true;
            // The post is one unit behind the wall, shifted by the team's offset for this row's
            // depth.
            const float x = wallX - d + team->GetXOffsetFromY(wallX - d, y);
            if (a->ai) a->ai->SetWaypoint(Vector2(x, y));
        } else {
            a->isCastleArcherActivated = false;
            const float away = endlessNight ? 20.0f : 3.0f;
            if (a->ai) a->ai->SetWaypoint(Vector2(wallX - away * d, y));
        }
    }
}

void CastleArchers::Remove() {
    for (platform::Ref<Archer>& r : archers)
        if (Archer* a = r.get()) {
            // Not a member of the army's list: leaving must not count against its population.
            a->team = nullptr;
            a->RemoveWithoutKilling();
        }
    archers.clear();
}
