/*
 * Checks when an asynchronous template load completes and what it yields, for a template that
 * loads and for one that is missing.
 */
#include <gtest/gtest.h>

#include "platform/resources/Resources.h"
#include "tests/support/EngineFixture.h"

using namespace platform;

namespace {

class LoadAsyncTest : public testing_support::EngineTest {};

TEST_F(LoadAsyncTest, ALoadCompletesOnTheFrameAfterItsRequest) {
    Frames(1);
    auto request = Resources::LoadAsync("Mine");
    // The request stays pending until the next frame runs.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->asset(), nullptr);
    EXPECT_EQ(request->progress(), 0.0f);
    Frames(1);
    ASSERT_TRUE(request->isDone());
    ASSERT_NE(request->asset(), nullptr);
    // Both ways of loading return the same Template pointer.
    EXPECT_EQ(request->asset(), Resources::Load("Mine"));
}

// A failed load still becomes done, so code waiting on isDone() does not wait forever.
TEST_F(LoadAsyncTest, AMissingTemplateCompletesEmptyAndIsLogged) {
    auto request = Resources::LoadAsync("No/Such/Template");
    Frames(1);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->asset(), nullptr);
    EXPECT_TRUE(log.Contains("No/Such/Template"));
}

}  // namespace
