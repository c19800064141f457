// A process killed while it saves must leave a file that loads whole: every key from one
// complete save, never a mix of two and never a torn file.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "tests/platform/prefs/PrefsTestSupport.h"

namespace platform {
namespace {

// Enough data (about 300 KB) that a save takes a while, so kills land inside saves.
constexpr int kKeys = 1500;

std::string TextFor(int generation, int key) {
    return "generation " + std::to_string(generation) + " key " + std::to_string(key) + " " +
           std::string(90, static_cast<char>('a' + key % 26));
}

float FloatFor(int generation) { return static_cast<float>(generation) + 0.5f; }

// The child: continues from the generation in the file, writes generation g into every key and
// saves, over and over until killed. It reports -g on the pipe as a save of g begins and g once
// it has returned.
[[noreturn]] void RunWriter(const std::filesystem::path& folder, int reportFd) {
    Log::SetConsoleOutput(false);
    const auto report = [reportFd](int value) {
        if (::write(reportFd, &value, sizeof value) != sizeof value) ::_exit(4);
    };
    PreferenceStore store(folder);
    store.Open();
    for (int g = store.GetInt("gen") + 1;; ++g) {
        for (int k = 0; k < kKeys; ++k) {
            const std::string n = std::to_string(k);
            store.SetInt("i" + n, g);
            store.SetFloat("f" + n, FloatFor(g));
            store.SetString("s" + n, TextFor(g, k));
        }
        store.SetInt("gen", g);
        report(-g);
        if (!store.Flush()) ::_exit(3);
        report(g);
    }
}

// The next report from the child; false when none comes within `timeoutMs` or the pipe closed.
bool ReadReport(int fd, int& value, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) != 1) return false;
    return ::read(fd, &value, sizeof value) == sizeof value;
}

TEST(PrefsCrash, KilledWhileSavingLeavesOneWholeGeneration) {
    prefs_test::TempFolder folder;
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> killDelayUs(0, 6000);
    int fileGeneration = 0;

    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunWriter(folder.Path(), fds[1]);
        }
        ::close(fds[1]);

        // Once it has finished a save this round, kill it at a random moment inside the next one.
        int lastSaved = 0, report = 0;
        bool ready = false;
        while (!ready && ReadReport(fds[0], report, 30000)) {
            if (report > 0) lastSaved = report;
            ready = lastSaved > 0 && report < 0;
        }
        if (ready) std::this_thread::sleep_for(std::chrono::microseconds(killDelayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        while (ReadReport(fds[0], report, 0))
            if (report > 0) lastSaved = report;
        ::close(fds[0]);
        ASSERT_TRUE(ready) << "the writer never finished a save";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        ASSERT_GT(lastSaved, fileGeneration);

        LogCapture log;
        PreferenceStore store(folder.Path());
        ASSERT_TRUE(store.Open());
        EXPECT_FALSE(log.Contains("corrupt", LogLevel::Warning));
        EXPECT_FALSE(log.Contains("skipped", LogLevel::Warning));
        // Every save that returned was reported; the one killed may or may not have landed.
        const int gen = store.GetInt("gen");
        EXPECT_TRUE(gen == lastSaved || gen == lastSaved + 1) << gen << " vs " << lastSaved;
        int mismatches = 0;
        for (int k = 0; k < kKeys; ++k) {
            const std::string n = std::to_string(k);
            if (store.GetInt("i" + n, -1) != gen || store.GetFloat("f" + n, -1.0f) != FloatFor(gen) ||
                store.GetString("s" + n) != TextFor(gen, k))
                ++mismatches;
        }
        EXPECT_EQ(mismatches, 0) << "keys not from generation " << gen;
        // Temp files of the killed save are cleared by the open; nothing was set aside.
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"prefs.json"});
        fileGeneration = gen;
    }
}

// The same without timing: the child is killed by SIGKILL exactly when its save's write reaches
// byte `limit` (the file-size limit raises SIGXFSZ there, whose handler kills the process), for
// limits spread over the whole new file, from the first byte to the last.
void KillSelf(int) { ::kill(::getpid(), SIGKILL); }

TEST(PrefsCrash, KilledAtAnyByteOfTheWriteLeavesTheOldOrTheNewFileWhole) {
    prefs_test::TempFolder folder;
    constexpr int kSmallKeys = 200;
    auto fill = [](PreferenceStore& store, int g) {
        for (int k = 0; k < kSmallKeys; ++k) store.SetString("s" + std::to_string(k), TextFor(g, k));
        store.SetInt("gen", g);
    };
    {
        PreferenceStore first(folder.Path());
        fill(first, 1);
        ASSERT_TRUE(first.Flush());
    }
    const auto size = static_cast<long>(std::filesystem::file_size(folder.Path() / PreferenceStore::kFileName));
    int gen = 1, killed = 0;
    for (long limit = 0; limit <= size + 64; limit += size / 9) {
        SCOPED_TRACE("killed at byte " + std::to_string(limit));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetConsoleOutput(false);
            PreferenceStore store(folder.Path());
            store.Open();
            fill(store, store.GetInt("gen") + 1);
            std::signal(SIGXFSZ, KillSelf);
            const rlimit cap{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            ::_exit(store.Flush() ? 0 : 3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool wasKilled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(wasKilled || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "the writer stopped otherwise, status " << status;
        killed += wasKilled;

        LogCapture log;
        PreferenceStore store(folder.Path());
        ASSERT_TRUE(store.Open());
        EXPECT_FALSE(log.Contains("corrupt", LogLevel::Warning));
        const int now = store.GetInt("gen");
        EXPECT_EQ(now, wasKilled ? gen : gen + 1) << "a killed save changes nothing; a finished one everything";
        for (int k = 0; k < kSmallKeys; ++k) EXPECT_EQ(store.GetString("s" + std::to_string(k)), TextFor(now, k));
        EXPECT_EQ(folder.Files(), std::vector<std::string>{"prefs.json"});
        gen = now;
    }
    EXPECT_GE(killed, 9) << "most limits fall inside the write";
}

}  // namespace
}  // namespace platform
