#pragma once
// Mine: a gold deposit between the castles (the template "Mine", placed by the battle
// controller and listed in Game::mines). Miners reserve one of its two working spots, one on
// each side, and take its gold a pickaxe hit at a time; the gold visual shrinks with what is
// left and the mine disappears once it is empty.
#include <vector>

#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/render/Render.h"
#include "platform/resources/ObjectLink.h"

class Unit;

class Mine : public platform::Component {
public:
    static constexpr int MAX_MINERS_PER_MINE = 2;  // working spots
    static constexpr float MINING_OFFSET = 1.0f;   // x distance of a spot from the mine

    int gold = 2500;         // gold left
    int startingGold = 0;    // gold when the mine started
    float startingScale = 1; // x scale of the gold visual when the mine started
    platform::ObjectLink<platform::SpriteRenderer> rocksSprite;
    platform::ObjectLink<platform::SpriteRenderer> goldSprite;
    platform::ObjectLink<platform::GameObject> goldToScale;  // shrinks as gold is taken
    std::vector<platform::Ref<Unit>> miners;                // spot holders, in reservation order

    std::string TypeName() const override { return "Mine"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // Fewer than MAX_MINERS_PER_MINE hold a spot, or the miner holds one; false before the mine
    // has started.
    bool HasSpaceForMiner(Unit* miner);
    // Drops spot holders that are gone, have no Ai, are inactive or dead, or whose Ai now
    // heads for another mine.
    void UpdateMiners();
    bool MinerAlreadyHasSpot(const Unit* miner) const;
    // True when the miner was given a spot.
    bool ReserveSpotForMiner(Unit* miner);
    // The first holder works on its own castle's side (x - direction), everyone else on the far
    // side.
    platform::Vector3 GetMiningSpotForMiner(const Unit* miner) const;
    void RelinquishSpotForMiner(Unit* miner);
    // Takes up to `amount` (what is left at most, nothing for an amount below 1); returns what
    // was taken. The mine hides itself once empty.
    int ExtractGold(int amount);
    bool HasGold() const { return gold > 0; }

protected:
    // Placement: sorting layer "Stage" for the visuals, depth and scale from the mine's height.
    void Start() override;
};
