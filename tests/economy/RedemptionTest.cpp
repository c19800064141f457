/*
 * Runs the reward-redemption request against a local HTTP server and checks what is sent, what is
 * stored and what reaches the log. The fixture prepares a pending record and a settings file;
 * RunRequest then drives the routine from start to answer. A record becomes redeemed only through
 * a good answer with a confirmation id that belongs to that same record, and other outcomes leave
 * it pending. The token and the e-mail must not show up in the log in clear, which
 * ExpectNoLineHolds checks by searching its lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "economy/ShopData.h"
#include "platform/http/Http.h"
#include "platform/json/Json.h"
#include "platform/routines/Routine.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/LocalHttpServer.h"

using platform::LogLevel;
using testing_support::LocalHttpServer;
using testing_support::ScriptedAnswer;

namespace {

// The length matters: settings whose token is not 60 letters and digits are refused, so the
// fixture checks it at compile time.
constexpr const char* kToken = "T0ken0f60LettersAndDigitsForTheLocalPartnerServerOnly0123456";
constexpr const char* kEmail = "player.one@example.org";
constexpr double kWaitLimit = 20.0;  // seconds; only a hang reaches it

// Gives each test a pending record for item-7 and a settings file that points at its own server.
class RedemptionTest : public services_test::ServicesTest {
protected:
    RedemptionTest() {
        static_assert(std::char_traits<char>::length(kToken) == 60);
        WriteResource("ShopData", R"({"components":[{"type":"ShopData","fields":{}}]})");
        WritePartner(server.Url());
        // Load has to come before the record is made, since it fills the same static field from
        // the store. The settings file is not tied to Load: tests rewrite it later and the next
        // request uses the new one.
        ShopData::Load();
        ShopData::OstravelRedeemItem("item-7", "tx-1");
        ShopData::OstravelSetEmail(kEmail);
    }

    // Replaces the whole file on each call, with one timeout used for both connecting and the full
    // request. The values are pasted into the JSON without escaping, so they must hold no quotes
    // or backslashes. The stream is a temporary and closes at the end of the statement, so the
    // file is complete before a request can read it.
    void WritePartner(const std::string& host, const std::string& token = kToken, double timeout = 5.0) {
        std::ofstream(PartnerFile()) << R"({"rewardRedemptionHost":")" << host << R"(","authtoken":")" << token
                                     << R"(","connectTimeoutSeconds":)" << timeout << R"(,"timeoutSeconds":)"
                                     << timeout << "}";
    }
    std::filesystem::path PartnerFile() const { return dataDir.path() / "data" / ShopData::kPartnerConfigFile; }

    // Starts the request, lets the worker finish and steps a frame for the answer; true when the
    // routine has ended.
    bool RunRequest() {
        platform::RoutineHandle handle = engine().routines().Start(nullptr, ShopData::OstravelRequest());
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns bool.
        EXPECT_TRUE(platform::Http::WaitIdle(kWaitLimit)) << "the request did not finish";
        Frames(1);
        // Also true when the routine gave up before sending, so callers check the server's
        // requests or the log to tell the two apart.
        return !engine().routines().IsRunning(handle);
    }

    // Reads through a reopened store, so it shows what was flushed and not what is only in memory.
    std::string StoredRecord() { return ReopenedStore()->GetString("ostravelItemToRedeem"); }

    void ExpectNoLineHolds(const std::string& text) {
        for (const platform::LogLine& line : log.Lines())
            EXPECT_EQ(line.message.find(text), std::string::npos) << "logged: " << line.message;
    }

    // As a member it is built before the constructor body runs, so its Url is ready for
    // WritePartner. Each test gets a new one, with no earlier requests in its list.
    LocalHttpServer server;
};

// A reply that must confirm the record, and the id as the log must print it.
struct ConfirmedCase {
    std::string answer;
    std::string loggedId;
};

class RedemptionConfirmedTest : public RedemptionTest, public testing::WithParamInterface<ConfirmedCase> {};

TEST_P(RedemptionConfirmedTest, SendsTheRecordAndAConfirmationMarksItRedeemedAndSaved) {
    // The answer is set before the request starts, as the server may reply at once.
    server.SetAnswer(ScriptedAnswer::Reply(200, GetParam().answer));
    ASSERT_TRUE(RunRequest());

    std::vector<testing_support::ReceivedRequest> received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/reward/add");
    EXPECT_EQ(received[0].Header("Content-Type"), "application/json");
    // Compared as whole text, so the order of the keys and the absence of extra fields are checked
    // too.
    EXPECT_EQ(received[0].body, std::string(R"({"authtoken":")") + kToken + R"(","email":")" + kEmail +
                                    R"(","transaction_id":"tx-1","transaction_platform":"android"})");

    ASSERT_TRUE(ShopData::ostravelItemToRedeem.has_value());
    EXPECT_TRUE(ShopData::ostravelItemToRedeem->hasBeenRedeemed);
    EXPECT_EQ(StoredRecord(), std::string(R"({"email":")") + kEmail +
                                  R"(","transactionId":"tx-1","itemId":"item-7","hasBeenRedeemed":true})");
    EXPECT_TRUE(log.Contains("Send request to ostravel"));
    // The Info line gives only the status and the size; the body has a line of its own.
    EXPECT_TRUE(log.Contains("Reply: HTTP 200, " + std::to_string(GetParam().answer.size()) + " bytes",
                             LogLevel::Info));
    EXPECT_TRUE(log.Contains("Reply body: " + GetParam().answer));
    EXPECT_TRUE(log.Contains("Sucess!! Transaction complete - " + GetParam().loggedId));

    // Reading the record back after a restart shows that the mark was saved and that Load restores
    // it.
    Restart();
    ShopData::Load();
    ASSERT_TRUE(ShopData::ostravelItemToRedeem.has_value());
    EXPECT_TRUE(ShopData::ostravelItemToRedeem->hasBeenRedeemed);
    EXPECT_TRUE(log.Contains("p***@example.org")) << "the record is logged with the e-mail masked";
    // Checked after the reload because loading logs the record as well.
    ExpectNoLineHolds(kEmail);
    ExpectNoLineHolds(kToken);
}

// The id may be a string or a number, and may stand before or after the other fields; a number is
// logged as its digits.
INSTANTIATE_TEST_SUITE_P(Redemption, RedemptionConfirmedTest,
                         testing::Values(ConfirmedCase{R"({"confirmation_id":"C-42","status":"ok"})", "C-42"},
                                         ConfirmedCase{R"({"status":"ok","confirmation_id":12345})", "12345"}),
                         testing_support::CaseIndexName());

// Answers and failures that must leave the record pending.
struct PendingCase {
    const char* what;
    ScriptedAnswer answer;
    std::string loggedReason;
    bool refusedPort = false;
};

class RedemptionPendingTest : public RedemptionTest, public testing::WithParamInterface<PendingCase> {};

TEST_P(RedemptionPendingTest, LeavesTheRecordPending) {
    const PendingCase& c = GetParam();
    SCOPED_TRACE(c.what);
    testing_support::RefusingPort refusing;
    // A short timeout, so a stalled partner is given up quickly.
    WritePartner(c.refusedPort ? refusing.Url() : server.Url(), kToken, 0.5);
    server.SetAnswer(c.answer);
    ASSERT_TRUE(RunRequest());

    // One request even when it fails: closing, stalling or a server error does not lead to a retry
    // within the routine.
    EXPECT_EQ(server.Requests().size(), c.refusedPort ? 0u : 1u);
    ASSERT_TRUE(ShopData::ostravelItemToRedeem.has_value());
    EXPECT_FALSE(ShopData::ostravelItemToRedeem->hasBeenRedeemed);
    // The stored copy is checked as well as the one in memory, since a mark written only to the
    // store would come back with the next Load.
    EXPECT_NE(StoredRecord().find(R"("hasBeenRedeemed":false)"), std::string::npos) << StoredRecord();
    EXPECT_TRUE(log.Contains(c.loggedReason)) << "expected a line with: " << c.loggedReason;
    EXPECT_FALSE(log.Contains("Sucess!!"));
    ExpectNoLineHolds(kEmail);
}

using Kind = ScriptedAnswer::Kind;

// The cases fall into three groups: a JSON object without the id, a body that is no object, and a
// failed status or connection. The HTTP 500 case carries a valid confirmation_id, so the status
// alone has to keep the record pending. The array case contains the right word but is still
// refused for its type.
INSTANTIATE_TEST_SUITE_P(
    Redemption, RedemptionPendingTest,
    testing::Values(
        PendingCase{"no confirmation_id", ScriptedAnswer::Reply(200, R"({"status":"unknown transaction"})"),
                    "confirmation_id was not in return json"},
        PendingCase{"not JSON", ScriptedAnswer::Reply(200, "<html>busy</html>", "text/html"), "no JSON object"},
        PendingCase{"an array, not an object", ScriptedAnswer::Reply(200, R"(["confirmation_id"])"), "no JSON object"},
        PendingCase{"an empty answer", ScriptedAnswer::Reply(200, ""), "no JSON object"},
        PendingCase{"a server error, whatever its body", ScriptedAnswer::Reply(500, R"({"confirmation_id":"C-1"})"),
                    "HTTP 500"},
        PendingCase{"closed without an answer", ScriptedAnswer::Close(), "request failed", false},
        PendingCase{"the partner never answers", ScriptedAnswer::Stalled(), "request failed", false},
        PendingCase{"connection refused", ScriptedAnswer::Reply(200, "{}"), "request failed", true}),
    testing_support::CaseIndexName());

TEST_F(RedemptionTest, AnEmailPastAsciiArrivesIntactInAnAsciiBody) {
    const std::string email = "j\xC3\xBCrgen\xF0\x9F\x98\x80@example.org";  // "jürgen😀@example.org"
    ShopData::OstravelSetEmail(email);
    server.SetAnswer(ScriptedAnswer::Reply(200, R"({"confirmation_id":"C-7"})"));
    ASSERT_TRUE(RunRequest());
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string body = server.Requests()[0].body;
    // The cast is needed because char may be signed: a byte from 0x80 up would then be negative
    // and pass the comparison.
    for (char c : body) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << body;
    // U+00FC fits in one escape. U+1F600 lies above U+FFFF and needs a surrogate pair: 0x1F600 -
    // 0x10000 = 0xF600, whose upper ten bits 0x3D give d83d and lower ten bits 0x200 give de00.
    EXPECT_NE(body.find(R"("email":"j\u00fcrgen\ud83d\ude00@example.org")"), std::string::npos) << body;
    std::optional<platform::JsonValue> parsed = platform::Json::Parse(body);
    ASSERT_TRUE(parsed.has_value());
    // Parsing the body again shows that the escapes stand for the same UTF-8 text that was set.
    EXPECT_EQ(parsed->Get("email").AsString(), email);
    EXPECT_TRUE(ShopData::ostravelItemToRedeem->hasBeenRedeemed);
}

TEST_F(RedemptionTest, APartnerThatEchoesTheRequestNeverPutsTheTokenOrTheEmailInTheLog) {
    // The reply repeats both values and also uses the token as the confirmation id, so the success
    // line has to be masked as well as the line with the body.
    const std::string echo = std::string(R"({"request":{"authtoken":")") + kToken + R"(","email":")" + kEmail +
                             R"("},"confirmation_id":")" + kToken + R"("})";
    server.SetAnswer(ScriptedAnswer::Reply(200, echo));
    ASSERT_TRUE(RunRequest());
    EXPECT_TRUE(ShopData::ostravelItemToRedeem->hasBeenRedeemed);
    EXPECT_TRUE(log.Contains("Sucess!! Transaction complete - ***", LogLevel::Info));
    EXPECT_TRUE(log.Contains(R"("authtoken":"***","email":"p***@example.org")"));
    ExpectNoLineHolds(kToken);
    ExpectNoLineHolds(kEmail);
    // Info carries no part of the answer at all.
    for (const platform::LogLine& line : log.Lines())
        if (line.level >= LogLevel::Info) {
            EXPECT_EQ(line.message.find("authtoken"), std::string::npos) << line.message;
        }
}

TEST_F(RedemptionTest, ARecordReplacedDuringTheRequestIsNotTheOneConfirmed) {
    server.SetAnswer(ScriptedAnswer::Reply(200, R"({"confirmation_id":"C-1"})"));
    // Started by hand and not through RunRequest, so that the record can be swapped between the
    // sending for tx-1 and the arrival of its answer.
    platform::RoutineHandle handle = engine().routines().Start(nullptr, ShopData::OstravelRequest());
    ShopData::OstravelRedeemItem("item-8", "tx-2");
    ASSERT_TRUE(platform::Http::WaitIdle(kWaitLimit));
    Frames(1);
    EXPECT_FALSE(engine().routines().IsRunning(handle));
    ASSERT_TRUE(ShopData::ostravelItemToRedeem.has_value());
    EXPECT_EQ(ShopData::ostravelItemToRedeem->transactionId, "tx-2");
    // The answer confirms tx-1. Marking whatever record is current would make item-8 count as
    // redeemed although no request was sent for it.
    EXPECT_FALSE(ShopData::ostravelItemToRedeem->hasBeenRedeemed);
    EXPECT_NE(StoredRecord().find(R"("hasBeenRedeemed":false)"), std::string::npos);
}

TEST_F(RedemptionTest, NothingIsSentWithoutARecordOrWithUnusableSettings) {
    // The settings column is mostly a keyword for the chain below: an empty string writes good
    // settings, nullptr leaves no file, and short, bad, ftp and nohost each spoil one value. Other
    // text, such as the broken JSON, is written to the file as it stands.
    struct Row {
        const char* what;
        const char* settings;  // nullptr: no file
        bool hasRecord;
        const char* logged;
    } rows[] = {
        {"no pending record", "", false, "no reward-redemption record is pending"},
        {"no settings file", nullptr, true, "no partner settings"},
        {"settings not JSON", "{host", true, "is not a JSON object"},
        {"token too short", "short", true, "\"authtoken\" must be 60 letters and digits"},
        {"token with other characters", "bad", true, "\"authtoken\" must be 60 letters and digits"},
        {"host of another scheme", "ftp", true, "\"rewardRedemptionHost\" must be an http or https host"},
        {"no host", "nohost", true, "\"rewardRedemptionHost\" must be an http or https host"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Cleared for each row, so that an expected warning cannot come from an earlier one.
        log.Clear();
        if (r.hasRecord)
            ShopData::OstravelRedeemItem("item-7", "tx-1");
        else
            ShopData::ostravelItemToRedeem.reset();
        std::string settings = r.settings ? r.settings : "";
        // Removed in each round, since the file from the constructor or the previous row would
        // otherwise serve the row that needs none.
        std::filesystem::remove(PartnerFile());
        // Dropping the first character leaves 59. The bad token gets a hyphen in its place and is
        // 60 long again, so only the rule on characters can refuse it.
        if (settings == "short")
            WritePartner(server.Url(), std::string(kToken).substr(1));
        else if (settings == "bad")
            WritePartner(server.Url(), std::string(kToken).substr(1) + "-");
        else if (settings == "ftp")
            WritePartner("ftp://127.0.0.1:1");
        else if (settings == "nohost")
            WritePartner("");
        else if (r.settings && settings.empty())
            WritePartner(server.Url());
        else if (r.settings)
            std::ofstream(PartnerFile()) << settings;
        // The routine must end by itself here too, though nothing was sent.
        ASSERT_TRUE(RunRequest());
        EXPECT_TRUE(log.Contains("Send request to ostravel"));
        EXPECT_TRUE(log.Contains(r.logged, LogLevel::Warning)) << "expected a line with: " << r.logged;
        if (r.hasRecord) {
            EXPECT_FALSE(ShopData::ostravelItemToRedeem->hasBeenRedeemed);
        }
        ExpectNoLineHolds(kToken);
    }
    // The server is shared by the rows, so one check at the end covers them together.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(RedemptionTest, AStoredRecordThatIsNoJsonIsLoggedWithoutItsTextAndNotLoaded) {
    // The text breaks off after a comma, so it cannot be parsed, yet it holds a full e-mail
    // address that an error message quoting it would reveal.
    platform::Prefs::SetString("ostravelItemToRedeem", std::string(R"({"email":")") + kEmail + R"(",)");
    platform::Prefs::Save();
    // The restart makes Load start from the stored text and not from the record that the fixture
    // left in memory.
    Restart();
    log.Clear();
    ShopData::Load();
    EXPECT_FALSE(ShopData::ostravelItemToRedeem.has_value());
    EXPECT_TRUE(log.Contains("stored reward-redemption record", LogLevel::Error));
    ExpectNoLineHolds(kEmail);
    EXPECT_EQ(StoredRecord(), std::string(R"({"email":")") + kEmail + R"(",)") << "left as stored";
}

}  // namespace
