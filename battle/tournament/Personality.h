#pragma once
// Personality: a named tournament opponent. Its template (under "Personalities/") carries the
// opponent's look and story for the ladder (name, description, pictures, tier, rating) and its
// battle behaviour: the tournament level merges its army into the enemy set-up (Init); every
// frame it steers one of its own soldiers as a human would, with more or less skill, casts its
// battle items on their timers and taunts in the HUD's speech bubble (PersonalityMessage).
//
// It lives with the battle (not with the soldier kinds) because the battle's own rules ask for
// it directly: the level keeps it, the unit AI reads its skill, the result screens its lines.
#include <string>
#include <vector>

#include "battle/Level.h"
#include "battle/tournament/PersonalityType.h"
#include "core/ShopItem.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"

class Unit;

class Personality : public platform::Component {
public:
    using Type = PersonalityType;
    static constexpr int TypeCount = 32;
    enum class Tier : int { BOTTOM = 0, MID = 1, TOP = 2 };
    enum class UserControlSkill : int { LIMITED = 0, USES_IT_BUT_NOT_WELL = 1, PRO = 2 };

    // A battle item the opponent casts, at most once per wait.
    struct SpecialAbilityConfig {
        ShopItem spell = ShopItem::MINER_GOLD_RUSH;
        float timeToWaitBetweenCasts = 30.0f;  // s
        float lastCastTime = 0.0f;             // game time
        void VisitFields(platform::FieldVisitor& v);
    };

    // "GRANDMA"; "" outside the enumeration.
    static const char* TypeName(Type type);
    // The member named exactly `name`; FILLER when none is.
    static Type TypeFromName(const std::string& name);
    // The member name in lower case with its first letter upper-cased ("Grandma", "Filler3").
    static std::string PortraitName(Type type);
    static bool IsFiller(Type type);

    // Template data.
    Type type = Type::FILLER;
    UserControlSkill userControlSkill = UserControlSkill::USES_IT_BUT_NOT_WELL;
    Tier tier = Tier::BOTTOM;
    float rating = 0.0f;
    std::string name, description;
    std::string statue;  // the opponent's statue template (the enemy statue of its battles)
    int statueHealth = 0;
    int startingGold = 0;
    int aiAttackMilitaryPopulationTarget = 0;
    std::vector<UnitTypes::Type> startingUnits;
    std::vector<Level::UnitOverrides> customUnits;
    std::vector<Level::AiBuildTarget> buildTargets;
    std::vector<Level::SpawnGroup> spawnGroups;
    Level::SpawnGroup desperationSpawnGroup;
    std::vector<std::string> startOfBattle, whenUsingGlobalSpells, aiHasAdvantage,
        aiHasJustLostAFairBitOfStatueHealth, aiWon, aiLost;
    std::vector<SpecialAbilityConfig> specialAbilities;
    std::string smallProfilePicture, largeProfilePicture;  // portrait templates

    // Run-time state.
    bool hasSaidStartOfBattle = false;
    bool hasSaidAiWinning = false;
    bool hasSaidAiLosing = false;
    bool hasSaidWon = false;  // kept for the record; nothing reads it
    float timeBetweenUnitSelections = 20.0f;
    float timeOfNextUserControlAction = 5.0f;
    bool wasInPassiveMode = true;
    std::vector<platform::Ref<Unit>> listOfEligableUnits;
    // Lines said so far, for the dump and the tests (the bubble shows only the last).
    int linesSaid = 0;
    std::string lastSaying;

    Personality() { UseSteps(platform::kStepUpdate); }

    // Merges the opponent into the level's enemy set-up and sets its timers.
    void Init(Level* level);
    // Shows one random line in the HUD's bubble; nothing for an empty list or without the bubble.
    void Say(const std::vector<std::string>& sayings);
    void UpdateUserControl();
    // Always false; it only notes whether the battle has barricades (and moves the next pick
    // earlier when that changes).
    bool IsInPassiveMode();
    void PickAMinerToControl();
    void PickAnAttackingUnitToControl();
    // Moves the next pick earlier: min(current, now + 0.5 x interval x a random number).
    void RefreshAiTimer();

    std::string TypeName() const override { return "Personality"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    void CastSpecialAbilities();
};

// The HUD's taunt bubble: shows the portrait of the level's opponent and hides itself 5 s of
// unpaused game time after it was (re)opened, not counting time while a tutorial message shows.
class PersonalityMessage : public platform::Component {
public:
    platform::ObjectLink<platform::GameObject> personalityImages;  // one portrait child per type
    platform::ObjectLink<platform::GameObject> contents;           // the visible bubble
    float t = 0.0f;                                                // s shown

    PersonalityMessage() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "PersonalityMessage"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void Update() override;
};
