/*
 * Holds the process-wide games service and an in-memory one that records progress and scores while
 * a user is signed in. One mutex guards the sign-in flag and both lists. Reports and Scores return
 * copies, so a caller can walk them without the lock.
 */
#include "platform/sdk/GamesService.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<GamesService*> g_games{nullptr};
}

GamesService& GamesService::Current() {
    if (GamesService* s = g_games.load()) return *s;
    static EmbeddedGamesService embedded;
    return embedded;
}

void GamesService::Install(GamesService* service) { g_games.store(service); }

bool EmbeddedGamesService::IsActive() {
    std::lock_guard<std::mutex> lock(mutex_);
    return signedIn_;
}

bool EmbeddedGamesService::IsSignedIn() {
    std::lock_guard<std::mutex> lock(mutex_);
    return signedIn_;
}

void EmbeddedGamesService::ReportProgress(std::string_view achievementId, double progress,
                                          std::function<void(bool ok)> done) {
    // Declared outside the block so the lock is released before `done` runs. The mutex is not
    // recursive, and a callback that called Reports would otherwise deadlock. A report made while
    // signed out is dropped, not queued, and answers false.
    bool ok;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ok = signedIn_;
        if (ok) reports_.push_back({std::string(achievementId), progress});
    }
    if (done) done(ok);
}

void EmbeddedGamesService::ReportScore(std::string_view leaderboardId, long long score, std::function<void(bool ok)> done) {
    bool ok;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ok = signedIn_;
        if (ok) scores_.push_back({std::string(leaderboardId), score});
    }
    if (done) done(ok);
}

std::vector<EmbeddedGamesService::Score> EmbeddedGamesService::Scores() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return scores_;
}

void EmbeddedGamesService::SignIn(bool signedIn) {
    std::lock_guard<std::mutex> lock(mutex_);
    signedIn_ = signedIn;
}

std::vector<EmbeddedGamesService::Report> EmbeddedGamesService::Reports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
}

}  // namespace platform
