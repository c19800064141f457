#pragma once
// The local backend's server side: a pure layer that takes (the session's player id, one call,
// the database, the clock) and gives one answer. It keeps no state of its own between calls:
// everything lives in the SQLite database, so the same code could serve many players behind a
// network front on a shared database.
//
// A call is an operation name and a JSON argument object (text); the answer is a JSON result
// (text) or an error. The operations are the typed ones of `Backend` ("Login",
// "UpdateDisplayName", "UpdateAvatarUrl", "UpdatePlayerStatistics", "GetLeaderboard",
// "GetLeaderboardAroundPlayer", "GetUserData", "UpdateUserData", "GetTitleData") and
// "ExecuteFunction" with the server function's name. docs/backend.md lists every argument,
// answer and rule.
//
// The rules (prices, Elo, rewards, caps) come from the table assets/Config/OnlineRules.json,
// which the client reads too; the seeded players and title data from assets/Backend/.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend/Backend.h"

namespace platform {

class LocalServer {
public:
    // Seconds since 1970 (UTC); the server's only clock.
    using Clock = std::function<std::int64_t()>;

    struct Config {
        std::string databasePath;  // a file, or ":memory:"
        std::string rulesJson;     // the OnlineRules table
        std::string seedJson;      // seeded players (empty: none)
        std::string titleDataJson; // title data seeded at creation (empty: none)
        Clock clock;
    };

    // Reads the shipped tables from the game's data folder (Config/OnlineRules.json,
    // Backend/SeedPlayers.json, Backend/TitleData.json); a missing table is logged and empty.
    static Config ShippedConfig(std::string databasePath, Clock clock);

    explicit LocalServer(Config config);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // False when no database could be opened or made (every call then answers an error).
    bool IsOpen() const;
    // The path a damaged or newer database was moved to at opening (empty when none).
    const std::string& KeptAsidePath() const;

    // `sessionPlayerId` is empty before login; only "Login" is served then.
    ServerAnswer Handle(std::string_view sessionPlayerId, const ServerCall& call);

    static constexpr int kSchemaVersion = 1;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
