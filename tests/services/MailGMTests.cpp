// The update notice: the record read from "mails", the version rule and what the panel shows.
#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/MailGM.h"
#include "services/RemoteData.h"
#include "tests/services/ServicesFixture.h"

namespace {

class MailGMTest : public services_test::ServicesTest {};

// Messages are cut at the commas and not trimmed. The space before "two" therefore stays, and the
// two commas in a row give an empty piece, which makes four pieces. Empty text and text that is
// not JSON leave the members empty instead of throwing.
TEST_F(MailGMTest, TheRecordKeepsEveryMessagePieceAsWritten) {
    FetchMailData data(R"({"ID":3,"Version":"5.0.0.1","Messages":"One, two,,three","Link":"https://x"})");
    EXPECT_EQ(data.ID, 3);
    EXPECT_EQ(data.version, "5.0.0.1");
    EXPECT_EQ(data.link, "https://x");
    EXPECT_EQ(data.messages, (std::vector<std::string>{"One", " two", "", "three"}));
    EXPECT_TRUE(FetchMailData("").version.empty());
    EXPECT_TRUE(FetchMailData("not json").messages.empty());
}

TEST_F(MailGMTest, VersionsCompareAsTheIntegersOfTheirDigits) {
    struct Case {
        const char* remote;
        const char* app;
        bool newer;
    } cases[] = {{"5.0.0.1", "5.0.0", true}, {"1.0.0", "1.0.0", false}, {"0.9", "1.0.0", false},
                 {"1.0a", "1.0.0", false}, {"1.1.0", "", false},
                 // 2 against 19: the digits decide, not the parts
                 {"2", "1.9", false}};
    for (const Case& c : cases) EXPECT_EQ(MailGM::IsNewer(c.remote, c.app), c.newer) << c.remote << " vs " << c.app;
}

TEST_F(MailGMTest, TheAlertShowsOnlyForANewerVersionAndTheNotesFillTheLabels) {
    auto* root = platform::GameObject::Create("Mail");
    MailUI* ui = root->AddComponent<MailUI>();
    ui->btnAlert = platform::Ref<platform::Button>(platform::GameObject::Create("MailAlertButton")->AddComponent<platform::Button>());
    for (int i = 0; i < 2; ++i)
        ui->txtMess.emplace_back(platform::GameObject::Create("Note")->AddComponent<platform::Text>());
    ui->txtVersions = platform::Ref<platform::Text>(platform::GameObject::Create("Version")->AddComponent<platform::Text>());
    MailGM* gm = root->AddComponent<MailGM>();
    gm->ui = platform::Ref<MailUI>(ui);

    // The record is set after the components exist and before the first frame, because the panel
    // is filled during that frame. There are three notes for two labels, so "c" is dropped. The
    // record has no link, so the update link is built from the application's own identifier.
    RemoteData::mails = R"({"Version":"99.0","Messages":"a,b,c"})";
    Frames(1);
    EXPECT_TRUE(ui->btnAlert->gameObject()->activeSelf());
    EXPECT_EQ(ui->txtVersions->text, "99.0");
    EXPECT_EQ(ui->txtMess[0]->text, "a");
    EXPECT_EQ(ui->txtMess[1]->text, "b");
    EXPECT_EQ(ui->linkUpdate, "market://details?id=" + platform::Application::identifier());

    // The alert is showing at this point, so this checks that SetData switches it off, not just
    // that it starts hidden.
    ui->SetData(false, FetchMailData(R"({"Version":"0.1"})"));
    EXPECT_FALSE(ui->btnAlert->gameObject()->activeSelf());
}

}  // namespace
