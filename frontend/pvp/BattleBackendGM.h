#pragma once
// BattleBackendGM: the army screen's client of the backend for PvP. It saves the player's own
// army (the empty-army start and "SaveTeam", for the army editor) and reads another player's
// saved army and unit levels (the per-player data "Teams" and the unit-kind keys), fetches the
// opponents around the player on the "Elo" board ("GetAroundPlayer"), pushes the "Player_Gem"
// statistic and starts the PvP battle.
//
// A scene manager of the scene "Battle" (first instance wins); answers for a destroyed manager
// are dropped.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "platform/event/Event.h"
#include "services/UserEntry.h"

namespace platform {
class ComponentRegistry;
}

class BattleBackendGM : public Singleton<BattleBackendGM> {
public:
    using ListCallback = std::function<void(const std::vector<UserEntry>& list, bool)>;
    using TeamCallback = std::function<void(const std::string& teams)>;
    using SaveCallback = std::function<void(bool saved, int gold)>;

    // The scene the PvP battle is played in and its level template.
    static constexpr const char* kPvPLevel = "Battle/PvP";

    std::string _playerId;            // the player's own backend id, copied at each list answer
    std::vector<UserEntry> globalList;  // the last parsed opponent list

    // The gold or the army changed: screens redraw.
    static inline platform::Event<> OnGetUserData;
    // Show (true) or hide the editor's hints.
    static inline platform::Event<bool> OnHelp;

    // A player without a saved army: hints on ("cf_IsShowHelp" 1), OnHelp(true), then
    // OnGetUserData. The gold is left as the server sent it (the server grants the start gold
    // when it accepts the first army).
    void InitBattle();
    // Saves the army text with "SaveTeam"; saveDone(saved, gold) with the server's gold, or the
    // gold at sending when the answer has none. Logged out: a login starts and the save fails.
    // "cf_IsSaveTeam" becomes 1 only when the server accepted the army.
    void SetUserData(const std::string& json, SaveCallback saveDone);
    // The server's gold changed outside the editor (an upgrade bought): raises OnGetUserData.
    static void CallLoadData() { OnGetUserData.Emit(); }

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

    // Tests: the registration and the two events' subscribers.
    static void ResetForTests();
};

void RegisterBattleBackendComponents(platform::ComponentRegistry& registry);
