#pragma once
// The summons: at their start they build soldiers for their army, counted in its population
// but not held to its limit; then they only wait out their time. A kind the battle has no
// template for is logged by the army and nothing is built.
#include <string>
#include <utility>
#include <vector>

#include "core/UnitType.h"
#include "battle/spells/Spell.h"

class SummonSpell : public Spell {
public:
    void Start() override;

protected:
    // What to build, in order: (kind, how many).
    virtual std::vector<std::pair<UnitTypes::Type, int>> Kinds() const = 0;
    // The sound played at the camera when the summon starts; empty for none.
    virtual const char* StartSound() const { return ""; }
};

class SpawnOlmira : public SummonSpell {
public:
    std::string TypeName() const override { return "SpawnOlmira"; }

protected:
    std::vector<std::pair<UnitTypes::Type, int>> Kinds() const override { return {{UnitTypes::OLMIRA, 1}}; }
};

class SummonElite : public SummonSpell {
public:
    std::string TypeName() const override { return "SummonElite"; }

protected:
    std::vector<std::pair<UnitTypes::Type, int>> Kinds() const override {
        return {{UnitTypes::VEZUZIDA_ELITE, 4}, {UnitTypes::ARCHER_ELITE, 4}};
    }
    const char* StartSound() const override { return "SummonElite"; }
};

class SummonGoldenVezuzida : public SummonSpell {
public:
    std::string TypeName() const override { return "SummonGoldenVezuzida"; }

protected:
    std::vector<std::pair<UnitTypes::Type, int>> Kinds() const override { return {{UnitTypes::VEZUZIDA_GOLD, 1}}; }
    const char* StartSound() const override { return "GoldenVezuzida"; }
};

class SummonGiant : public SummonSpell {
public:
    std::string TypeName() const override { return "SummonGiant"; }

protected:
    std::vector<std::pair<UnitTypes::Type, int>> Kinds() const override { return {{UnitTypes::GIANT_LEADER, 1}}; }
};

class SummonThanos : public SummonSpell {
public:
    std::string TypeName() const override { return "SummonThanos"; }

protected:
    std::vector<std::pair<UnitTypes::Type, int>> Kinds() const override { return {{UnitTypes::THANOS_LEADER, 1}}; }
};

class SummonZombieRider : public SummonSpell {
public:
    std::string TypeName() const override { return "SummonZombieRider"; }

protected:
    std::vector<std::pair<UnitTypes::Type, int>> Kinds() const override { return {{UnitTypes::ZOMBIE_RIDER, 1}}; }
};

class SummonZombieTank : public SummonSpell {
public:
    std::string TypeName() const override { return "SummonZombieTank"; }

protected:
    std::vector<std::pair<UnitTypes::Type, int>> Kinds() const override {
        return {{UnitTypes::ZOMBIE_TANK_SUMMON, 1}};
    }
};
