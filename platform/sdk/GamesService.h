#pragma once
// The platform games service: achievement progress and leaderboard scores, reported while its local user is signed
// in. The embedded implementation (the game's default) is inactive and signed out; tests sign
// a user in and read the reports back.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GamesService {
public:
    virtual ~GamesService() = default;
    virtual bool IsActive() = 0;
    virtual bool IsSignedIn() = 0;
    // Progress in percent; `done(ok)` may run on another thread.
    virtual void ReportProgress(std::string_view achievementId, double progress, std::function<void(bool ok)> done) = 0;
    // A score on a leaderboard; `done(ok)` may run on another thread.
    virtual void ReportScore(std::string_view leaderboardId, long long score, std::function<void(bool ok)> done) = 0;

    static GamesService& Current();
    // The caller keeps ownership; null restores the embedded one.
    static void Install(GamesService* service);
};

class EmbeddedGamesService final : public GamesService {
public:
    struct Report {
        std::string id;
        double progress;
    };

    bool IsActive() override;
    bool IsSignedIn() override;
    void ReportProgress(std::string_view achievementId, double progress, std::function<void(bool ok)> done) override;
    void ReportScore(std::string_view leaderboardId, long long score, std::function<void(bool ok)> done) override;

    // ---- tests ----
    void SignIn(bool signedIn);
    std::vector<Report> Reports() const;
    struct Score {
        std::string leaderboard;
        long long score;
    };
    std::vector<Score> Scores() const;

private:
    mutable std::mutex mutex_;
    bool signedIn_ = false;
    std::vector<Report> reports_;
    std::vector<Score> scores_;
};

}  // namespace platform
