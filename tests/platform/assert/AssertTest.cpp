// The contract check: a replaceable handler; the default traps in debug and test builds and, in
// release, logs each failing check once and lets the caller go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assert/Assert.h"
#include "platform/handles/Ref.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace contract = platform::contract;

// Shared by the tests of ContractTest; the fixture's constructor empties it, so one test's
// failures are not counted in the next.
std::vector<contract::Failure> g_failures;
void Record(const contract::Failure& f) { g_failures.push_back(f); }

// Restores the handler and mode a test changes.
class ContractTest : public testing_support::EngineTest {
protected:
    ContractTest() {
        g_failures.clear();
        // SetHandler hands back the handler it replaces, which the destructor puts back together
        // with the mode.
        previous_ = contract::SetHandler(&Record);
        mode_ = contract::GetMode();
    }
    ~ContractTest() override {
        contract::SetHandler(previous_);
        contract::SetMode(mode_);
    }
    contract::Handler previous_ = nullptr;
    contract::Mode mode_ = contract::Mode::Trap;
};

// Returns n even after a failed check, provided the handler returns. The release test relies on
// this to see that the caller goes on.
int CheckPositive(int n) {
    CONTRACT_ASSERT(n > 0, "a positive count");
    return n;
}

TEST_F(ContractTest, TheHandlerHearsOfABrokenContractOnly) {
    CheckPositive(3);
    EXPECT_TRUE(g_failures.empty());
    CheckPositive(0);
    ASSERT_EQ(g_failures.size(), 1u);
    EXPECT_EQ(std::string(g_failures[0].condition), "n > 0");
    EXPECT_EQ(std::string(g_failures[0].message), "a positive count");
    EXPECT_NE(std::string(g_failures[0].file).find("AssertTest.cpp"), std::string::npos);
    EXPECT_GT(g_failures[0].line, 0);
}

TEST_F(ContractTest, ReachingThroughADestroyedRefBreaksTheContract) {
    platform::GameObject* go = platform::GameObject::Create("a");
    platform::Ref<platform::GameObject> ref(go);
    EXPECT_EQ(ref->name, "a");
    EXPECT_TRUE(g_failures.empty());
    platform::Object::DestroyImmediate(go);
    EXPECT_EQ(ref.get(), nullptr);  // asking is fine
    EXPECT_TRUE(g_failures.empty());
    (void)ref.operator->();
    // Exactly one failure: get() on the destroyed object answered null without a report, and only
    // the arrow operator reached the handler.
    ASSERT_EQ(g_failures.size(), 1u);
    EXPECT_NE(std::string(g_failures[0].message).find("Ref"), std::string::npos);
}

TEST_F(ContractTest, InReleaseEachFailingCheckIsLoggedOnceAndTheCallerGoesOn) {
    contract::SetHandler(nullptr);  // the default
    contract::SetMode(contract::Mode::LogOnce);
    // The same check fails three times but is logged once. The count is kept per check, so the
    // different one below still gets its own log line.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CheckPositive(-1), -1);
    EXPECT_EQ(log.Count("a positive count", platform::LogLevel::Error), 1);
    CONTRACT_ASSERT(1 + 1 == 3, "another check");
    EXPECT_EQ(log.Count("another check", platform::LogLevel::Error), 1);
}

TEST(ContractDeathTest, InTestsAndDebugBuildsTheDefaultTraps) {
    // This style runs the test binary anew for the child instead of only forking, which matters
    // once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifndef NDEBUG
    EXPECT_EQ(contract::GetMode(), contract::Mode::Trap);
#endif
    // The handler and mode are set inside the statement, so they change in the child process only
    // and need no restoring here. The empty pattern accepts whatever the child prints.
    EXPECT_DEATH(
        {
            contract::SetHandler(nullptr);
            contract::SetMode(contract::Mode::Trap);
            CheckPositive(0);
        },
        "");
}

}  // namespace
