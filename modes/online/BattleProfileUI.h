#pragma once
// BattleProfileUI: the local player's battle-profile panel (name, avatar, Elo, league,
// victories, defeats, optionally the shadow-tower floor). It sits on the opponent board and on
// the result screens of the army battles; after a PvP battle it counts the Elo from its value
// before the battle up to (or down to) the new one, then shows the league of the new Elo.
#include <string>
#include <vector>

#include "core/EloSupport.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
class GameObject;
}  // namespace platform

class BattleProfileUI : public platform::Component {
public:
    platform::ObjectLink<platform::Image> imgAvatar;
    platform::ObjectLink<platform::Image> imgRank;
    platform::ObjectLink<platform::Text> txtUsername;
    platform::ObjectLink<platform::Text> txtElo;  // also the label that pulses during the count
    platform::ObjectLink<platform::Text> txtRank;
    std::vector<platform::ObjectLink<platform::Text>> txtVictory;  // each shows the victories
    std::vector<platform::ObjectLink<platform::Text>> txtDefeat;   // each shows the defeats
    platform::ObjectLink<platform::Text> txtFloor;                 // optional

    // Fills the panel from the profile: the league the backend last reported, not one computed
    // from the Elo.
    void ShowData();
    // Fills the panel and counts the Elo change of the battle just ended: the profile already
    // holds the result, so the count starts at Elo - bonusVictory after a win and at
    // Elo + subDefeat after a defeat.
    void EndGame(bool isVictory);

    // Seconds of the count and of the settle after it.
    static constexpr float kCountSeconds = 1.0f;
    static constexpr float kSettleSeconds = 1.0f;

    std::string TypeName() const override { return "BattleProfileUI"; }
    void VisitFields(platform::FieldVisitor& v) override;

private:
    void ShowRank(RANK_TYPE rank);
    platform::Routine CountElo(int start, int end);

    platform::RoutineHandle count_;  // the running count; a new result replaces it
};

void RegisterBattleProfileComponents(platform::ComponentRegistry& registry);
