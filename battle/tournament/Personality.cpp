/*
 * Plays the opponent in a tournament battle: it adds its set-up to the level, casts its special
 * abilities, takes control of single units and comments on the fight. Init must run first, since
 * it merges the set-up and starts the ability and unit-selection timers that Update works from.
 * Update steers, then speaks, then casts, and Say puts a random line into the Hud's bubble.
 * PersonalityMessage is the bubble's side: enabling it picks the opponent's portrait and restarts
 * the clock that later closes it.
 */
#include "battle/tournament/Personality.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "battle/spells/Spell.h"
#include "core/EnumText.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

using platform::GameObject;
using platform::Log;
using platform::Time;

namespace {

constexpr const char* kLog = "tournament";

// PortraitName turns these into object and resource names, and IsFiller tests their beginning, so
// a changed spelling affects both.
constexpr std::array<const char*, Personality::TypeCount> kTypeNames = {
    "FILLER",   "PLAYER",   "GRANDMA",  "CHEERLEADER", "FOOTBALLER", "CLIMBER",  "BIKER",    "GOTH",
    "BRO",      "SKATER",   "NERD",     "GAMER",       "VELTRIX",    "PRO",      "FILLER1",  "FILLER2",
    "FILLER3",  "FILLER4",  "FILLER5",  "FILLER6",     "FILLER7",    "FILLER8",  "FILLER9",  "FILLER10",
    "FILLER11", "FILLER12", "FILLER13", "FILLER14",    "FILLER15",   "FILLER16", "FILLER17", "FILLER18",
};

// The statue's health over its maximum (1 without a statue).
float HealthFraction(const Team* team) {
    const Unit* statue = team ? team->unitStatue.get() : nullptr;
    // Full health is the answer when there is nothing to measure, which keeps Update from
    // announcing a statue in trouble.
    if (!statue || statue->maxHealth <= 0) return 1.0f;
    return statue->health / statue->maxHealth;
}

bool TutorialMessageShown() {
    Game* game = Game::instance();
    platform::Text* text = game ? game->tutorialMessage.get() : nullptr;
    // The whole parent chain must be active, so a message inside a hidden panel does not count as
    // shown.
    return text && text->gameObject()->activeInHierarchy();
}

}  // namespace

void Personality::SpecialAbilityConfig::VisitFields(platform::FieldVisitor& v) {
    v.Visit("spell", spell);
    v.Visit("timeToWaitBetweenCasts", timeToWaitBetweenCasts);
    v.Visit("lastCastTime", lastCastTime);
}

const char* Personality::TypeName(Type type) { return enum_text::Name(kTypeNames, type); }

Personality::Type Personality::TypeFromName(const std::string& name) {
    // FILLER is the result whenever Parse leaves out untouched.
    Type out = Type::FILLER;
    enum_text::Parse(kTypeNames, name, out);
    return out;
}

std::string Personality::PortraitName(Type type) {
    std::string n = TypeName(type);
    // Only the first letter stays upper case: GRANDMA becomes Grandma and FILLER12 becomes
    // Filler12. The casts to unsigned char are needed because toupper and tolower are undefined
    // for negative values.
    for (std::size_t i = 0; i < n.size(); ++i)
        n[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(n[i]))
                                        : std::tolower(static_cast<unsigned char>(n[i])));
    return n;
}

// rfind with position 0 can match only at the start, so this is a prefix test that covers FILLER
// and the numbered fillers alike.
bool Personality::IsFiller(Type type) { return std::string(TypeName(type)).rfind("FILLER", 0) == 0; }

void Personality::VisitFields(platform::FieldVisitor& v) {
    v.Visit("type", type);
    v.Visit("userControlSkill", userControlSkill);
    v.Visit("tier", tier);
    v.Visit("rating", rating);
    v.Visit("name", name);
    v.Visit("description", description);
    v.Visit("statue", statue);
    v.Visit("statueHealth", statueHealth);
    v.Visit("startingGold", startingGold);
    v.Visit("aiAttackMilitaryPopulationTarget", aiAttackMilitaryPopulationTarget);
    v.Visit("startingUnits", startingUnits);
    v.Visit("customUnits", customUnits);
    v.Visit("buildTargets", buildTargets);
    v.Visit("spawnGroups", spawnGroups);
    v.Visit("desperationSpawnGroup", desperationSpawnGroup);
    v.Visit("startOfBattle", startOfBattle);
    v.Visit("whenUsingGlobalSpells", whenUsingGlobalSpells);
    v.Visit("aiHasAdvantage", aiHasAdvantage);
    v.Visit("aiHasJustLostAFairBitOfStatueHealth", aiHasJustLostAFairBitOfStatueHealth);
    v.Visit("aiWon", aiWon);
    v.Visit("aiLost", aiLost);
    v.Visit("specialAbilities", specialAbilities);
    v.Visit("smallProfilePicture", smallProfilePicture);
    v.Visit("largeProfilePicture", largeProfilePicture);
}

void Personality::VisitState(platform::FieldVisitor& v) {
    v.Visit("hasSaidStartOfBattle", hasSaidStartOfBattle);
    v.Visit("hasSaidAiWinning", hasSaidAiWinning);
    v.Visit("hasSaidAiLosing", hasSaidAiLosing);
    v.Visit("timeBetweenUnitSelections", timeBetweenUnitSelections);
    v.Visit("timeOfNextUserControlAction", timeOfNextUserControlAction);
    v.Visit("wasInPassiveMode", wasInPassiveMode);
    v.Visit("linesSaid", linesSaid);
    v.Visit("lastSaying", lastSaying);
    Game* game = Game::instance();
    Unit* steered = game && game->enemyTeam ? game->enemyTeam->UnitSelected() : nullptr;
    // The visitor gets a local copy of the name, empty when no unit is steered, so writing to it
    // through the visitor changes no selection.
    std::string steeredName = steered ? steered->gameObject()->name : std::string();
    v.Field("unitSelected", steeredName);
}

// Merges the personality into the level's enemy set-up. Health and gold are added and the starting
// units and spawn groups appended, while the attack target, custom units and build targets replace
// the level's. Because of the additions a second call on the same level would count them twice. A
// null level leaves everything as it was, timers included.
void Personality::Init(Level* level) {
    Log::Info(kLog, "Init the personality");
    if (!level) return;
    Level::TeamVariables& enemy = level->enemyTeam;
    enemy.statueHealth += statueHealth;
    enemy.startingGold += startingGold;
    enemy.aiAttackMilitaryPopulationTarget = aiAttackMilitaryPopulationTarget;
    enemy.startingUnits.insert(enemy.startingUnits.end(), startingUnits.begin(), startingUnits.end());
    enemy.customUnits = customUnits;
    enemy.buildTargets = buildTargets;
    enemy.spawnGroups.insert(enemy.spawnGroups.end(), spawnGroups.begin(), spawnGroups.end());
    level->desperationSpawnGroup.units.insert(level->desperationSpawnGroup.units.end(),
                                              desperationSpawnGroup.units.begin(), desperationSpawnGroup.units.end());
    // The army took its copy of the set-up when the battle was laid out; the commander's rules
    // read the targets and overrides from that copy.
    if (Game* game = Game::instance(); game && game->enemyTeam) {
        Level::TeamVariables& own = game->enemyTeam->teamVariables;
        own.aiAttackMilitaryPopulationTarget = enemy.aiAttackMilitaryPopulationTarget;
        own.customUnits = enemy.customUnits;
        own.buildTargets = enemy.buildTargets;
        own.startingUnits = enemy.startingUnits;
        own.spawnGroups = enemy.spawnGroups;
    }
    const float now = Time::time();
    // Counting starts now, so an ability with a wait of 30 cannot be cast in the first 30 seconds
    // after Init.
    for (SpecialAbilityConfig& a : specialAbilities) a.lastCastTime = now;
    // Skill sets the average time between unit picks; a lower value means the opponent changes its
    // steered unit more often.
    switch (userControlSkill) {
        case UserControlSkill::LIMITED: timeBetweenUnitSelections = 60.0f; break;
        case UserControlSkill::USES_IT_BUT_NOT_WELL: timeBetweenUnitSelections = 30.0f; break;
        case UserControlSkill::PRO: timeBetweenUnitSelections = 10.0f; break;
    }
}

void Personality::Update() {
    Game* game = Game::instance();
    // Nothing happens while the game is paused, after a winner is known or when an army is
    // missing. The code below relies on both armies being there.
    if (Time::timeScale() == 0.0f || !game || game->winningTeam || !game->friendlyTeam || !game->enemyTeam) return;
    UpdateUserControl();
    // The greeting waits until no tutorial message is on screen, as the bubble's contents are
    // hidden during one.
    if (!hasSaidStartOfBattle && !TutorialMessageShown()) {
        hasSaidStartOfBattle = true;
        Say(startOfBattle);
    }
    if (!hasSaidAiWinning && HealthFraction(game->friendlyTeam.get()) < 0.4f) {
        // The flag is set before speaking, so the remark is used up even if Say finds no line or
        // no bubble. A statue that heals and drops below 0.4 again does not bring it back.
        hasSaidAiWinning = true;
        Say(aiHasAdvantage);
    }
    if (!hasSaidAiLosing && HealthFraction(game->enemyTeam.get()) < 0.4f) {
        hasSaidAiLosing = true;
        Say(aiHasJustLostAFairBitOfStatueHealth);
    }
    CastSpecialAbilities();
}

void Personality::CastSpecialAbilities() {
    Game* game = Game::instance();
    Team* enemy = game ? game->enemyTeam.get() : nullptr;
    if (!enemy) return;
    const float now = Time::time();
    for (SpecialAbilityConfig& a : specialAbilities) {
        if (now - a.lastCastTime <= a.timeToWaitBetweenCasts) continue;
        // A refused cast leaves lastCastTime alone, so the ability is tried again at the next
        // Update and goes out as soon as its conditions hold.
        if (!Spell::AiCast(a.spell, enemy)) continue;
        a.lastCastTime = now;
        Log::Info(kLog, "%s casts %s", name.c_str(), ShopItemNames::Name(a.spell));
        // Several abilities can go out in one pass; the bubble then shows the line of the last
        // one.
        Say(whenUsingGlobalSpells);
    }
}

void Personality::Say(const std::vector<std::string>& sayings) {
    // A personality without lines for an occasion stays silent, and the random pick below needs at
    // least one entry.
    if (sayings.empty()) return;
    Hud* hud = Hud::instance();
    GameObject* bubble = hud ? hud->personalityMessage.get() : nullptr;
    if (!bubble) return;
    const std::string& line = sayings[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(sayings.size())))];
    platform::Text* text = bubble->GetComponentInChildren<platform::Text>(true);
    if (!text) {
        Log::Error(kLog, "Personality saying messed up");
        return;
    }
    // Off and on again, so the bubble's clock starts over.
    bubble->SetActive(false);
    bubble->SetActive(true);
    text->text = line;
    ++linesSaid;
    // Like linesSaid, this changes only when a line has really been put into the bubble.
    lastSaying = line;
    Log::Info(kLog, "%s says: %s", name.c_str(), line.c_str());
}

// Detects a change of mode, which is passive while the battle has barricades. The mode is kept in
// wasInPassiveMode, and callers read it there. A change in either direction also pulls the next
// unit pick closer.
bool Personality::IsInPassiveMode() {
    Game* game = Game::instance();
    const bool passive = game && !game->barricades.empty();
    if (passive != wasInPassiveMode) {
        RefreshAiTimer();
        wasInPassiveMode = passive;
    }
    return false;
}

void Personality::RefreshAiTimer() {
    const float now = Time::time();
    // Can only bring the next pick forward, to within half the usual interval. At time 100 with an
    // interval of 10, a draw of 0.6 gives 103: a pick due at 108 moves to 103, while one due at
    // 101 stays.
    timeOfNextUserControlAction =
        std::min(timeOfNextUserControlAction, now + 0.5f * timeBetweenUnitSelections * platform::Random::value());
}

void Personality::UpdateUserControl() {
    Game* game = Game::instance();
    Team* enemy = game ? game->enemyTeam.get() : nullptr;
    if (!enemy) return;
    // Release comes before the timer check, so a dead or weakened unit is let go in the same frame
    // and not at the next pick.
    if (Unit* steered = enemy->UnitSelected()) {
        // The unit's own skirmish threshold is a fraction of its maximum: at 0.25, a unit with 20
        // of 100 health is weak. Weak units are kept while the army attacks.
        const bool weak = steered->maxHealth > 0 && steered->health / steered->maxHealth < steered->healthPercentageToSkirmishUntil;
        if (steered->IsDead() || (enemy->stance != Team::Stance::ATTACK && weak)) enemy->SetUnitSelected(nullptr);
    }
    // Called for its effect on wasInPassiveMode and the timer; it has to come before both are read
    // below.
    IsInPassiveMode();
    const bool passive = wasInPassiveMode;
    const float now = Time::time();
    if (enemy->units.empty() || now < timeOfNextUserControlAction) return;
    if (passive) {
        // Returns without moving the timer, so it stays due. Once the barricades are gone, the
        // first step picks an attacker at once.
        if (userControlSkill == UserControlSkill::LIMITED) return;
        PickAMinerToControl();
    } else {
        PickAnAttackingUnitToControl();
    }
    // Spreads picks between half and one and a half intervals: an interval of 10 gives 5 to 15
    // seconds. The timer moves on even if no suitable unit was found, so the search does not
    // repeat every frame.
    timeOfNextUserControlAction = now + timeBetweenUnitSelections * (0.5f + platform::Random::value());
}

void Personality::PickAMinerToControl() {
    Game* game = Game::instance();
    Team* enemy = game ? game->enemyTeam.get() : nullptr;
    if (!enemy) return;
    // The list is a member that both pickers reuse, so it must be emptied before each search.
    listOfEligableUnits.clear();
    for (const platform::Ref<Unit>& ref : enemy->units)
        if (Unit* u = ref.get(); u && !u->IsDead() && u->type == UnitTypes::MINER) listOfEligableUnits.push_back(ref);
    // With no living miner the current selection is left as it is.
    if (listOfEligableUnits.empty()) return;
    Unit* pick = listOfEligableUnits[static_cast<std::size_t>(
                                         platform::Random::Range(0, static_cast<int>(listOfEligableUnits.size())))]
                     .get();
    enemy->SetUnitSelected(pick);
    if (pick) Log::Info(kLog, "%s steers a miner", name.c_str());
}

// Steers a random fighter near the army's front, so that control goes to a unit close to the
// action and not to one still walking up. The front unit itself can be picked.
void Personality::PickAnAttackingUnitToControl() {
    Game* game = Game::instance();
    Team* enemy = game ? game->enemyTeam.get() : nullptr;
    if (!enemy) return;
    Unit* front = enemy->mostForwardUnit.get();
    if (!front) return;
    const float frontX = front->transform()->position().x;
    listOfEligableUnits.clear();
    for (const platform::Ref<Unit>& ref : enemy->units) {
        Unit* u = ref.get();
        // Miners and the statue are not fighters, so they are left out even when they stand near
        // the front.
        if (!u || u->IsDead() || u->type == UnitTypes::MINER || u->type == UnitTypes::STATUE) continue;
        // Reaches to both sides and excludes the limit: with the front at x = 20, a unit at 14 is
        // eligible and one at 13 is not.
        if (std::abs(u->transform()->position().x - frontX) < 7.0f) listOfEligableUnits.push_back(ref);
    }
    if (listOfEligableUnits.empty()) return;
    Unit* pick = listOfEligableUnits[static_cast<std::size_t>(
                                         platform::Random::Range(0, static_cast<int>(listOfEligableUnits.size())))]
                     .get();
    enemy->SetUnitSelected(pick);
    if (pick) Log::Info(kLog, "%s steers %s", name.c_str(), pick->gameObject()->name.c_str());
}

// ---------------------------------------------------------------- PersonalityMessage

void PersonalityMessage::VisitFields(platform::FieldVisitor& v) {
    v.Visit("personalityImages", personalityImages);
    v.Visit("contents", contents);
}

void PersonalityMessage::VisitState(platform::FieldVisitor& v) { v.Visit("t", t); }

// Prepares the bubble each time it is switched on: shows the portrait that belongs to the level's
// opponent, hides the others and restarts the display time. Say triggers this by turning the
// bubble off and on.
void PersonalityMessage::OnEnable() {
    Level* level = Level::instance();
    if (GameObject* images = personalityImages.get(); images && level) {
        Personality* opponent = level->personality.get();
        std::string wanted = opponent ? Personality::PortraitName(opponent->type) : std::string();
        // Both names are compared in lower case, so a portrait object may be spelled in any mix of
        // cases.
        for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bool found = false;
        for (platform::Transform* child : images->transform()->children()) {
            std::string n = child->gameObject()->name;
            for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Without an opponent no child matches, and all portraits are hidden.
            const bool shown = opponent && n == wanted;
            found = found || shown;
            child->gameObject()->SetActive(shown);
        }
        // The portrait of this opponent is made the first time its bubble opens.
        if (opponent && !found) {
            const std::string path = "Tournament/Profiles/" + Personality::PortraitName(opponent->type);
            // With no resource for this opponent the bubble opens without a portrait, and the
            // lookup runs again the next time.
            if (platform::Resources::Exists(path))
                if (GameObject* portrait = platform::Resources::Instantiate(platform::Resources::Load(path), images->transform()))
                    portrait->name = Personality::PortraitName(opponent->type);
        }
    }
    // Outside the portrait block on purpose of order: the clock restarts even without a level or
    // an images object.
    t = 0.0f;
}

// Closes the bubble after five seconds of display. A tutorial message hides the contents and stops
// the clock: if it appears after 3 seconds, the line still gets its remaining 2 once the message
// is gone.
void PersonalityMessage::Update() {
    const bool tutorial = TutorialMessageShown();
    if (!tutorial) {
        t += Time::deltaTime();
        if (t > 5.0f) {
            // Switching off the whole object ends the display until Say enables it again, so there
            // is no need to update the contents after this.
            gameObject()->SetActive(false);
            return;
        }
    }
    // Only the contents are hidden during a tutorial; the object itself stays active so that
    // Update keeps running and can show them again.
    if (GameObject* c = contents.get()) c->SetActive(!tutorial);
}
