/*
 * Keeps the books of one gold deposit: who holds a working spot and how much gold is left. A miner
 * reserves a spot, asks where to stand and then draws gold. Stale holders are cleared when space
 * is checked or a spot is given up, so a miner that dies need not sign off. The gold and scale
 * noted at the start are the base from which the visual shrinks.
 */
#include "battle/Mine.h"

#include <algorithm>

#include "battle/Game.h"
#include "battle/Team.h"
#include "battle/Ai.h"
#include "battle/Unit.h"
#include "platform/json/Fields.h"
#include "platform/render/Render.h"

void Mine::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("gold", gold);
    v.Visit("rocksSprite", rocksSprite);
    v.Visit("goldSprite", goldSprite);
    v.Visit("goldToScale", goldToScale);
}

void Mine::VisitState(platform::FieldVisitor& v) {
    Component::VisitState(v);
    v.Visit("startingGold", startingGold);
    // The list itself is not passed on, just its size, through a local copy that never changes the
    // holders.
    int holders = static_cast<int>(miners.size());
    v.Visit("miners", holders);
}

void Mine::Start() {
    if (platform::SpriteRenderer* r = goldSprite.get()) r->sortingLayerName = "Stage";
    if (platform::SpriteRenderer* r = rocksSprite.get()) r->sortingLayerName = "Stage";
    const float y = transform()->position().y;
    Game::SetRenderLayer(gameObject(), y);
    startingGold = gold;
    if (platform::GameObject* g = goldToScale.get()) startingScale = g->transform()->localScale().x;
    miners.clear();
    const float s = Game::BattlefieldScale(y);
    transform()->SetLocalScale(transform()->localScale() * s);
}

void Mine::UpdateMiners() {
    miners.erase(std::remove_if(miners.begin(), miners.end(),
                                [this](const platform::Ref<Unit>& m) {
                                    Unit* u = m.get();
                                    if (!u || !u->ai || !u->gameObject()->activeInHierarchy() || u->IsDead()) return true;
                                    // A miner's Ai must already point at this mine when it
                                    // reserves, or the next clean-up takes the spot away again.
                                    return u->ai->CurrentMine() != this;
                                }),
                 miners.end());
}

bool Mine::HasSpaceForMiner(Unit* miner) {
    if (!hasStarted()) return false;
    UpdateMiners();
    return static_cast<int>(miners.size()) < MAX_MINERS_PER_MINE || MinerAlreadyHasSpot(miner);
}

bool Mine::MinerAlreadyHasSpot(const Unit* miner) const {
    return std::any_of(miners.begin(), miners.end(), [miner](const platform::Ref<Unit>& m) { return m.get() == miner; });
}

bool Mine::ReserveSpotForMiner(Unit* miner) {
    // False also for a miner that already holds a spot, so one miner cannot fill both.
    if (!miner || !HasSpaceForMiner(miner) || MinerAlreadyHasSpot(miner)) return false;
    miners.emplace_back(miner);
    return true;
}

platform::Vector3 Mine::GetMiningSpotForMiner(const Unit* miner) const {
    const float direction = miner && miner->team ? static_cast<float>(miner->team->direction) : 1.0f;
    // The side follows the place in the list: when the front holder leaves, the second moves up
    // and its spot changes sides. With direction 1 and the mine at x 10, the front holder gets 9,
    // others 11.
    const bool first = !miners.empty() && miners.front().get() == miner;
    platform::Vector3 spot = transform()->position();
    spot.x += first ? -direction * MINING_OFFSET : direction * MINING_OFFSET;
    return spot;
}

void Mine::RelinquishSpotForMiner(Unit* miner) {
    UpdateMiners();
    miners.erase(std::remove_if(miners.begin(), miners.end(), [miner](const platform::Ref<Unit>& m) { return m.get() == miner; }),
                 miners.end());
}

int Mine::ExtractGold(int amount) {
    // A negative request would put gold back into the mine; it takes nothing instead.
    const int taken = std::max(0, std::min(amount, gold));
    gold -= taken;
    if (platform::GameObject* g = goldToScale.get()) {
        // With 1000 of 2500 left the ratio is 0.4, applied to the starting scale and not the
        // current one, so hits do not compound.
        const float ratio = startingGold > 0 ? static_cast<float>(gold) / static_cast<float>(startingGold) : 0.0f;
        g->transform()->SetLocalScale({ratio * startingScale, ratio * startingScale, 1.0f});
    }
    if (gold <= 0) gameObject()->SetActive(false);
    return taken;
}
