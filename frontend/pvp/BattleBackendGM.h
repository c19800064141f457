#pragma once
// BattleBackendGM: the army screen's client of the backend for PvP. This side reads another
// player's saved army and unit levels (the per-player data "Teams" and the unit-kind keys),
// fetches the opponents around the player on the "Elo" board ("GetAroundPlayer"), pushes the
// "Player_Gem" statistic and starts the PvP battle. The army-saving side of the same screen
// (the empty-army start and "SaveTeam") belongs to the army editor.
//
// A scene manager (first instance wins); answers for a destroyed manager are dropped.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "services/UserEntry.h"

namespace platform {
class ComponentRegistry;
}

class BattleBackendGM : public Singleton<BattleBackendGM> {
public:
    using ListCallback = std::function<void(const std::vector<UserEntry>& list, bool)>;
    using TeamCallback = std::function<void(const std::string& teams)>;

    // The scene the PvP battle is played in and its level template.
    static constexpr const char* kPvPLevel = "Battle/PvP";

    std::string _playerId;            // the player's own backend id, copied at each list answer
    std::vector<UserEntry> globalList;  // the last parsed opponent list

    // The opponents around the player on a board: onCompleted(list, false); an error, or no
    // login, gives the empty list.
    void GetRankFromServer(std::string_view boardBattle, ListCallback onCompleted);
    // Fight: the opponent's army and levels, then the battle.
    void LoadEnemyTeamData(std::string_view otherID);
    // One player's army text (empty when absent or on error) after its levels were written to
    // the player's own table (the own id) or the opponent's (any other id). Logged out: nothing.
    void GetUserData(std::string_view playerId, TeamCallback onLoadedTeamData);
    // Starts the PvP battle against the army text.
    void LoadedEnemyTeamData(const std::string& teams);
    // The statistic "Player_Gem" = the server-held PvP gold.
    void UpdateUserStatisticsData();

    // The rows of a "GetAroundPlayer" answer in board order: rows without "Profile" are
    // dropped, and on the "Elo" board the player's own row too. Text that is no such answer
    // gives no rows (logged).
    static std::vector<UserEntry> ParseAroundPlayer(std::string_view result, std::string_view board,
                                                    std::string_view ownId);
    // Writes the unit levels of one player's per-player data to the player's table (isFriend)
    // or, after resetting it, to the opponent's; returns the army text ("" without "Teams").
    static std::string ApplyUserData(const std::map<std::string, std::string, std::less<>>& data, bool isFriend);

    std::string TypeName() const override { return "BattleBackendGM"; }
    void VisitState(platform::FieldVisitor& v) override;
};

void RegisterBattleBackendComponents(platform::ComponentRegistry& registry);
