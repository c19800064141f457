#pragma once
// CastleArchers: the four archers on an army's castle wall. The army (Team) makes them with
// itself and steps them with its units. They are pooled ARCHER units marked as wall archers,
// kept out of the army's unit list, so enemy soldiers never pick them as targets. Once enough
// of the army has garrisoned behind the wall (one archer per ARMY_PER_ARCHER soldiers, rounded
// up), the first archers walk to their posts one behind the wall and shoot from there.
#include <vector>

#include "battle/Team.h"
#include "platform/handles/Ref.h"

class Archer;
class Team;

class CastleArchers : public TeamWallArchers {
public:
    static constexpr int NUM_CASTLE_ARCHERS = 4;
    static constexpr int ARMY_PER_ARCHER = 3;  // garrisoned soldiers that bring one archer out

    explicit CastleArchers(Team* team);
    // The army's wall archers (null when it has none).
    static CastleArchers* Of(Team* team);
    ~CastleArchers();
    CastleArchers(const CastleArchers&) = delete;
    CastleArchers& operator=(const CastleArchers&) = delete;

    // Frame, after-frame and physics steps, called by the army.
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    // Every archer leaves play without dying; the list is emptied.
    void Remove();

    // Depth of the wall row i (0 lowest): the four rows split the battlefield evenly.
    static float RowY(int i);
    // Archers shooting with `garrisoned` soldiers behind the wall (before the endless-night rule).
    static int ActiveCount(int garrisoned);

    std::vector<platform::Ref<Archer>> archers;
    Team* team = nullptr;
};
