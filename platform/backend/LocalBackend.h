#pragma once
// LocalBackend: the game's backend on this machine. Every call runs through the server layer
// (`LocalServer`) at once, inside the call, against the SQLite database in the data folder; its
// answer reaches the caller on a later frame through the main-thread queue, in the order the
// calls were made. The session's player id, set by the login's answer, is the only identity the
// server is given.
//
// Tests script faults per operation (or per server function): fail with an error (the server is
// then not asked), delay the answer by N frames, or hold answers until released, in any order.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/LocalServer.h"

namespace platform {

class LocalBackend final : public Backend {
public:
    struct Fault {
        std::optional<BackendError> fail;  // answer this error; the server is not asked
        int delayFrames = 0;               // extra frames before the answer arrives
        bool hold = false;                 // keep the answer until ReleaseHeld
        int times = -1;                    // how many calls it applies to (-1: all)
    };

    // The database beside the preferences: <data folder>/backend.db.
    static std::string DefaultDatabasePath();
    // The setting assets/Config/backend.json {"backend": "unreachable"} switches the game to
    // the embedded backend that cannot be reached.
    static bool SettingWantsUnreachable();

    // Opens (or makes) the database at `databasePath` with the shipped tables.
    explicit LocalBackend(const std::string& databasePath);
    // A server made by the caller (tests: in-memory database, own clock, own tables).
    explicit LocalBackend(LocalServer::Config config);

    void LoginWithCustomId(const BackendLoginRequest& request, std::function<void(const BackendLoginResult&)> onSuccess,
                           ErrorCallback onError) override;
    bool HasLogin() const override { return !session_->empty(); }
    void UpdateDisplayName(std::string_view displayName, std::function<void()> onSuccess,
                           ErrorCallback onError) override;
    void ExecuteFunction(std::string_view name, std::string_view arguments,
                         std::function<void(const std::optional<std::string>& result)> onSuccess,
                         ErrorCallback onError) override;

    const std::string& SessionPlayerId() const { return *session_; }
    LocalServer& server() { return *server_; }

    // ---- faults (tests) ----
    // `key` is an operation ("Login", "GetLeaderboard", ...) or a server function's name.
    void ScriptFault(std::string key, Fault fault);
    void ClearFaults() { faults_.clear(); }
    std::size_t HeldCount() const { return held_.size(); }
    // Posts the held answers in the order they were held, or in the order given (indexes into
    // the held list; those not named stay held).
    void ReleaseHeld();
    void ReleaseHeld(const std::vector<std::size_t>& order);

protected:
    void Send(const ServerCall& call, AnswerCallback onAnswer) override;

private:
    void Deliver(std::function<void()> answer, int delayFrames);
    std::optional<Fault> TakeFault(const ServerCall& call);

    std::unique_ptr<LocalServer> server_;
    // Shared with the pending login answers, which may outlive this object.
    std::shared_ptr<std::string> session_ = std::make_shared<std::string>();
    std::map<std::string, Fault, std::less<>> faults_;
    std::vector<std::function<void()>> held_;
};

}  // namespace platform
