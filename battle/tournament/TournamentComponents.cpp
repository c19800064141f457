/*
 * Ties the tournament's component classes to registry names; Personality and TournamentData are
 * registered under the same strings that their TypeName() returns and that TournamentData's
 * template loading asks for.
 */
#include "battle/tournament/TournamentComponents.h"

#include "battle/tournament/Personality.h"
#include "battle/tournament/TournamentData.h"
#include "battle/tournament/TournamentLevel.h"
#include "platform/resources/Registry.h"

void RegisterTournamentComponents(platform::ComponentRegistry& registry) {
    registry.Register<Personality>("Personality");
    registry.Register<PersonalityMessage>("PersonalityMessage");
    registry.Register<TournamentLevel>("TournamentLevel");
    registry.Register<SuperDeathMatchLevel>("SuperDeathMatchLevel");
    registry.Register<TournamentData>("TournamentData");
}
