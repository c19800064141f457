// The cross-promotion tile of the campaign map shows on even campaign levels only.
#include <gtest/gtest.h>

#include "modes/classic/CampaignData.h"
#include "platform/object/GameObject.h"
#include "platform/ui/UI.h"
#include "tests/frontend/FrontEndFixture.h"

namespace {

class BrackenmoorsAdTest : public testing_support::FrontEndTest {};

TEST_F(BrackenmoorsAdTest, TheMapShowsItOnEvenCampaignLevelsAndHidesItOnOddOnes) {
    for (int level : {4, 5}) {
        CampaignData::level = level;
        Open("Map");
        EXPECT_EQ(platform::UI::Find("Canvas/BrackenmoorsAd/OpenBrackenmoors") != nullptr, level % 2 == 0)
            << "level " << level;
    }
}

}  // namespace
