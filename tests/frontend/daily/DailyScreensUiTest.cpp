// The daily screens in process: what the rows show, and the popups' own rules (the rarity
// labels, the ads pass's first row, a box opened from its button).
#include <gtest/gtest.h>

#include "economy/HiddenBoxConfig.h"
#include "economy/ShopData.h"
#include "frontend/SharedPopups.h"
#include "frontend/daily/DailyPopups.h"
#include "frontend/daily/MissionsScreen.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/WallClock.h"
#include "platform/ui/UI.h"
#include "services/RemoteData.h"
#include "tests/frontend/FrontEndFixture.h"

using platform::Prefs;

namespace {

// Drives the missions list and the hidden box popup through taps on real screen positions, then
// compares their texts, stored preferences and gem totals. Inputs are written to Prefs and
// RemoteData before the screen that shows them is opened, and frames are stepped after opening so
// that rows and panels exist when looked up by path. The rarity label and the ads pass start row
// are checked as plain static functions, without a screen.
class DailyScreensUiTest : public testing_support::FrontEndTest {
protected:
    platform::ManualWallClock clock{1767225600.0, 3600};
    // Declared after the clock it refers to: members are destroyed in reverse order, so the guard
    // goes while the clock still exists.
    platform::ScopedWallClock clockGuard{clock};

    platform::Text* TextAt(const std::string& path) {
        platform::GameObject* go = platform::UI::Find(path);
        return go ? go->GetComponent<platform::Text>() : nullptr;
    }
    // False for a wrong path as well as for a hidden object, so a check for false means something
    // only beside a check for true on the same kind of object.
    bool Active(const std::string& path) {
        platform::GameObject* go = platform::UI::Find(path);
        return go && go->activeInHierarchy();
    }
};

TEST_F(DailyScreensUiTest, AMissionRowShowsItsCappedProgressAndItsClaimMovesItToTheEnd) {
    // One counter feeds both missions looked at here: 7 kills overshoot the goal of 5 and show as
    // 5/5, but leave the goal of 20 at 7/20.
    Prefs::SetInt("KILL_ENEMY", 7);
    Open("Missions");
    Frames(2);
    const std::string row = "MissionsCanvas/List/Content/Item 0/";
    ASSERT_NE(TextAt(row + "Progress"), nullptr);
    EXPECT_EQ(TextAt(row + "Progress")->text, "5/5");
    EXPECT_EQ(TextAt(row + "Title")->text, "Kill <color=yellow><b>5</b></color>  Enemy");
    EXPECT_EQ(TextAt(row + "Reward")->text, "+2");
    // The capped 5/5 fills the bar to exactly 1; an uncapped 7/5 would give 1.4.
    EXPECT_EQ(platform::UI::Find(row + "Bar/Fill")->GetComponent<platform::Image>()->fillAmount, 1.0f);
    EXPECT_TRUE(Active(row + "BtnClaim"));
    EXPECT_FALSE(Active(row + "BtnClaim/Lock"));
    EXPECT_EQ(TextAt("MissionsCanvas/List/Content/Item 1/Progress")->text, "7/20");
    EXPECT_TRUE(Active("MissionsCanvas/List/Content/Item 1/BtnClaim/Lock"));

    ShopData::Load();
    const int gems = ShopData::gems;
    Tap(ScreenOf(row + "BtnClaim"));
    Frames(2);
    EXPECT_EQ(ShopData::gems, gems + 2);
    EXPECT_EQ(Prefs::GetInt("mission_KILL_ENEMY_5"), 1);
    ASSERT_FALSE(MissionsScrollView::data.empty());
    EXPECT_EQ(MissionsScrollView::data.back().GetId(), "mission_KILL_ENEMY_5");
    // The path names a position, not a mission. Once the claimed mission has gone to the end, Item
    // 0 shows the one that was Item 1, so the next tap lands on a locked button.
    EXPECT_EQ(TextAt(row + "Progress")->text, "7/20");
    Tap(ScreenOf(row + "BtnClaim"));  // locked: nothing
    Frames(1);
    EXPECT_EQ(ShopData::gems, gems + 2);
}

TEST_F(DailyScreensUiTest, TheRarityLabelsCountOpenAndTotalBoxes) {
    struct Case {
        HiddenBoxType type;
        int open, total;
        const char* text;
    } cases[] = {
        {HiddenBoxType::COMMON, 0, 1, "<color=grey>0/1 Common box</color>"},
        {HiddenBoxType::RACE, 1, 2, "<color=green>1/2 Race boxes</color>"},
        {HiddenBoxType::EPIC, 0, 0, "<color=yellow>0/0 Epic boxes</color>"},
        {HiddenBoxType::LEGENDARY, 1, 1, "<color=red>1/1 Legendary box</color>"},
    };
    // The plural follows the total, not the open count: 0/1 and 1/1 say "box", while 1/2 and 0/0
    // say "boxes".
    for (const Case& c : cases) EXPECT_EQ(HiddenBoxV2::RarityLabel(c.type, c.open, c.total), c.text);
}

TEST_F(DailyScreensUiTest, TheAdsPassListStartsTwoRowsBeforeTheFirstTierNotReached) {
    const auto tiers = AdsPassUltils::ParseList(RemoteData::AdsPass_1);
    struct Case {
        int count, row;
    } cases[] = {{0, -2}, {1, -1}, {12, 8}, {200, 40}};
    // The row is the index of the first tier not reached, minus two, and is not clamped at zero:
    // tier 0 gives -2, tier 1 gives -1 and tier 10 gives 8.
    for (const Case& c : cases) EXPECT_EQ(AdsPassV2::JumpRow(tiers, c.count), c.row) << c.count;
    // An empty list gives -3, one below the lowest row a real tier can give (0 - 2), so the two
    // cases stay distinct.
    EXPECT_EQ(AdsPassV2::JumpRow({}, 5), -3);
    EXPECT_TRUE(AdsPassUltils::ParseList("not json").empty());
}

TEST_F(DailyScreensUiTest, ABoxOpensFromItsButtonWithAKeyAndWithoutOneOnlyTellsSo) {
    // A board without gold, so every box opens at once.
    RemoteData::HiddenBoxRw = R"({"Datas":[{"ID":0,"type":0,"reward":{"currency":0,"reward":100}}]})";
    Open("MainMenu");
    HiddenBoxV2* popup = DailyFeatures::OpenHiddenBox();
    ASSERT_NE(popup, nullptr);
    Frames(30);
    const std::string box = "UISupport (Clone)/PopupCanvas/Popups/HiddenBoxV2 (Clone)/Window/Panel/Box0";
    ASSERT_TRUE(Active(box));
    Tap(ScreenOf(box));
    EXPECT_EQ(HiddenBoxConfig::Key(), 0);
    ASSERT_NE(NoticeV2::instance(), nullptr);
    EXPECT_EQ(NoticeV2::instance()->txtNotice->text, "You don't have enough box");
    EXPECT_TRUE(Active(box + "/Lock"));

    // The key arrives while the popup is already open; the next tap must find it without the popup
    // being opened again.
    HiddenBoxConfig::SetKey(1);
    ShopData::Load();
    const int gems = ShopData::gems;
    Tap(ScreenOf(box));
    EXPECT_EQ(HiddenBoxConfig::Key(), 0);
    EXPECT_FALSE(Active(box + "/Lock"));
    EXPECT_TRUE(Active(box + "/Clear"));
    EXPECT_EQ(ShopData::gems, gems + popup->s_Datas[0].reward.reward);
    EXPECT_EQ(TextAt("UISupport (Clone)/PopupCanvas/Popups/HiddenBoxV2 (Clone)/Window/Panel/Keys")->text, "0 keys");
    Tap(ScreenOf(box));  // open already: nothing
    EXPECT_EQ(ShopData::gems, gems + popup->s_Datas[0].reward.reward);
}

}  // namespace
