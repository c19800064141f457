/*
 * Sends real requests to a local server and checks what arrives there and what the caller gets
 * back. Send returns an operation at once; a worker does the transfer, and a later engine frame
 * hands the answer to the main thread, so the tests wait for the worker and then run a frame. An
 * answer with any status the tests script counts as a response, while a request without a usable
 * answer ends as a transport error with status 0. Requests with a bad URL, or made without an
 * engine, are done as soon as Send returns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/http/Http.h"
#include "platform/routines/Routine.h"
#include "tests/support/CaseNames.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LocalHttpServer.h"

using platform::Http::Send;
using platform::HttpMethod;
using platform::HttpOperation;
using platform::HttpRequest;
using testing_support::LocalHttpServer;
using testing_support::ScriptedAnswer;

namespace {

constexpr double kWaitLimit = 20.0;  // seconds; far above any case, so only a hang reaches it

class HttpTest : public testing_support::EngineTest {
protected:
    // The worker finishes, then one frame hands the answer to the main thread.
    void Deliver() {
        // A failed ASSERT leaves only this helper, not the test that called it, so callers still
        // assert IsDone before they read the response.
        ASSERT_TRUE(platform::Http::WaitIdle(kWaitLimit)) << "a request did not finish";
        Frames(1);
    }
    // Made anew with the fixture, so its list of received requests starts empty in each test.
    LocalHttpServer server;
};

TEST_F(HttpTest, APostCarriesItsMethodPathHeadersAndExactBody) {
    server.SetAnswer(ScriptedAnswer::Reply(200, R"({"ok":true})"));
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = server.Url("/reward/add");
    request.headers = {{"Content-Type", "application/json"}, {"X-Game", "battle armies"}};
    // Longer than the size past which clients ask "Expect: 100-continue" by default.
    request.body = R"({"note":")" + std::string(3000, 'x') + R"(","n":1})";
    // Even a very fast transfer cannot make the next check fail, because the operation becomes
    // done only in a frame and none has run yet.
    std::shared_ptr<HttpOperation> op = Send(request);
    EXPECT_FALSE(op->IsDone());

    ASSERT_TRUE(platform::Http::WaitIdle(kWaitLimit));
    EXPECT_FALSE(op->IsDone()) << "the answer is handed over in a frame, not on the worker";
    Frames(1);
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(op->response().transportError) << op->response().error;
    EXPECT_EQ(op->response().statusCode, 200);
    EXPECT_EQ(op->response().body, R"({"ok":true})");

    std::vector<testing_support::ReceivedRequest> received = server.Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/reward/add");
    EXPECT_EQ(received[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(received[0].Header("X-Game"), "battle armies");
    EXPECT_FALSE(received[0].HasHeader("Expect"));
    EXPECT_EQ(received[0].body, request.body);
}

TEST_F(HttpTest, AGetCarriesItsHeadersAndAnErrorStatusIsAnAnswer) {
    server.SetAnswer(ScriptedAnswer::Reply(404, "missing", "text/plain"));
    HttpRequest request;
    request.url = server.Url("/files/a.txt?v=2");
    request.headers = {{"Accept", "text/plain"}};
    std::shared_ptr<HttpOperation> op = Send(request);
    Deliver();
    ASSERT_TRUE(op->IsDone());
    // A 404 came from the server, so it is not a transport error; callers must look at the status
    // code as well.
    EXPECT_FALSE(op->response().transportError);
    EXPECT_EQ(op->response().statusCode, 404);
    EXPECT_EQ(op->response().body, "missing");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    // The query is part of the path the server sees. The method was left unset and defaults to
    // GET.
    EXPECT_EQ(server.Requests()[0].path, "/files/a.txt?v=2");
    EXPECT_EQ(server.Requests()[0].Header("Accept"), "text/plain");
    EXPECT_TRUE(server.Requests()[0].body.empty());
}

// Every way a request can end without an answer.
struct FailureCase {
    const char* what;
    enum class Target { Server, RefusedPort, Url } target;
    // Matters only when the request goes to the scripted server.
    ScriptedAnswer::Kind serverDoes = ScriptedAnswer::Kind::Answer;
    std::string url;               // for Target::Url
    std::size_t maxResponseBytes = 1 << 20;
    // Can be true for a failure too: a stalled, closed or overlong answer fails after the request
    // has arrived.
    bool reachesServer = true;     // the server saw the request
    bool doneAtOnce = false;       // refused before any transfer
    // Sent as X-Value in each case; the default is a valid value, so only a case that sets another
    // one tests the header check.
    std::string headerValue = "1";
};

class HttpFailureTest : public HttpTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(HttpFailureTest, EndsAsATransportErrorWithoutHanging) {
    const FailureCase& c = GetParam();
    SCOPED_TRACE(c.what);
    // Made for every case and kept to the end of the test, so its address stays valid while the
    // request runs.
    testing_support::RefusingPort refusing;
    // 4096 bytes exceed the 100-byte limit of the overlong case and stay far below the limit of
    // the others.
    ScriptedAnswer answer{c.serverDoes, 200, std::string(4096, 'a'), "text/plain"};
    server.SetAnswer(answer);
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.body = "{}";
    request.headers = {{"X-Value", c.headerValue}};
    request.url = c.target == FailureCase::Target::Server        ? server.Url("/x")
                  : c.target == FailureCase::Target::RefusedPort ? refusing.Url("/x")
                                                                 : c.url;
    request.connectTimeoutSeconds = 0.5;
    request.timeoutSeconds = 0.5;  // a stalled host is given up quickly
    request.maxResponseBytes = c.maxResponseBytes;
    std::shared_ptr<HttpOperation> op = Send(request);
    // Not a race for cases that reach the worker: however soon they fail, the result waits for the
    // frame that Deliver runs.
    EXPECT_EQ(op->IsDone(), c.doneAtOnce);
    Deliver();
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(op->response().transportError);
    EXPECT_EQ(op->response().statusCode, 0);
    EXPECT_TRUE(op->response().body.empty());
    EXPECT_FALSE(op->response().error.empty());
    // Checking for exactly one request also catches a request that is silently sent again after a
    // failure.
    EXPECT_EQ(server.Requests().size(), c.reachesServer ? 1u : 0u);
}

using Target = FailureCase::Target;
using Kind = ScriptedAnswer::Kind;
// 1,048,576 bytes, the same as the default in FailureCase. The cases below are filled by position,
// so a new field in the middle of the struct would shift their values.
constexpr std::size_t kLimit = 1 << 20;

INSTANTIATE_TEST_SUITE_P(
    Http, HttpFailureTest,
    testing::Values(
        // what, target, server does, URL, answer limit, reaches the server, done at once, header value
        FailureCase{"connection refused", Target::RefusedPort, Kind::Answer, "", kLimit, false, false, "1"},
        FailureCase{"closed without an answer", Target::Server, Kind::CloseWithoutAnswer, "", kLimit, true, false, "1"},
        FailureCase{"host never answers: total timeout", Target::Server, Kind::Stall, "", kLimit, true, false, "1"},
        FailureCase{"answer longer than the limit", Target::Server, Kind::Answer, "", 100, true, false, "1"},
        FailureCase{"ftp scheme", Target::Url, Kind::Answer, "ftp://127.0.0.1/x", kLimit, false, true, "1"},
        FailureCase{"file scheme", Target::Url, Kind::Answer, "file:///etc/hostname", kLimit, false, true, "1"},
        FailureCase{"no host", Target::Url, Kind::Answer, "http:///x", kLimit, false, true, "1"},
        FailureCase{"not a URL", Target::Url, Kind::Answer, "127.0.0.1/x", kLimit, false, true, "1"},
        FailureCase{"header value with a line break", Target::Server, Kind::Answer, "", kLimit, false, false,
                    "1\r\nX-Injected: 2"}),
    testing_support::CaseIndexName());

TEST_F(HttpTest, HeaderNamesAreTokensAndValuesHoldNoNulOrLineBreak) {
    server.SetAnswer(ScriptedAnswer::Reply(200, "{}"));
    struct Row {
        // Strings that carry their length, so that a NUL inside a value reaches Send. The row with
        // "cut" passes the length 9 for the same reason: without it the value would end after
        // three characters.
        std::string name;
        std::string value;
        bool sent;
    } rows[] = {
        {"X-Custom_1.a~!#$%&'*+^`|", "plain value\twith a tab", true},
        {"X-Injected: yes\tX-A", "1", false},
        {"X Space", "1", false},
        {"X:Colon", "1", false},
        {"", "1", false},
        {"X-\x01", "1", false},
        {"X-\xC3\xA9", "1", false},
        {"X-Value", std::string("cut\0short", 9), false},
        {"X-Value", "1\rX-Injected: 2", false},
        {"X-Value", "1\nX-Injected: 2", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.name) + " = " + testing::PrintToString(r.value));
        // One server takes the requests of all rows, so each row is judged by how far the count
        // grows: by one if sent, by none if refused.
        const std::size_t before = server.Requests().size();
        HttpRequest request;
        request.url = server.Url("/h");
        request.headers = {{r.name, r.value}};
        std::shared_ptr<HttpOperation> op = Send(request);
        Deliver();
        ASSERT_TRUE(op->IsDone());
        EXPECT_EQ(op->response().transportError, !r.sent);
        ASSERT_EQ(server.Requests().size(), before + (r.sent ? 1 : 0));
        if (r.sent) {
            // The tab inside the value must arrive unchanged.
            EXPECT_EQ(server.Requests().back().Header(r.name), r.value);
        }
    }
}

TEST(HttpUrlTest, OnlyAbsoluteHttpAndHttpsUrlsWithAHostAreAllowed) {
    struct Row {
        const char* url;
        bool allowed;
    } rows[] = {
        {"http://127.0.0.1:8080/a", true}, {"HTTPS://example.org", true}, {"https://example.org/a?b=c", true},
        {"http://", false},               {"https://", false},           {"http:///a", false},
        {"ftp://example.org", false},     {"example.org", false},        {"", false},
        {"http://a b/", false},           {"http://a\n/", false},        {"javascript:alert(1)", false},
    };
    for (const Row& r : rows) EXPECT_EQ(platform::Http::IsAllowedUrl(r.url), r.allowed) << r.url;
}

TEST(HttpNoEngineTest, WithoutAnEngineARequestFailsAtOnce) {
    // This test has no fixture, and so must start with no engine left over from an earlier one.
    // The URL has an allowed form, so the failure comes from the missing engine, with no frame
    // needed to deliver it.
    ASSERT_EQ(platform::Engine::Current(), nullptr);
    HttpRequest request;
    request.url = "http://127.0.0.1:1/";
    std::shared_ptr<HttpOperation> op = Send(request);
    ASSERT_TRUE(op->IsDone());
    EXPECT_TRUE(op->response().transportError);
}

// The operation is taken by value, so the coroutine's own copy keeps it alive across waits. The
// two pointers refer to the caller's variables, which must outlive the routine.
platform::Routine AwaitAnswer(std::shared_ptr<HttpOperation> op, int* framesWaited, std::optional<long>* status) {
    // The operation is looked at before the first wait, so one that is already done costs no
    // frame.
    while (!op->IsDone()) {
        ++*framesWaited;
        co_await platform::NextFrame();
    }
    *status = op->response().statusCode;
}

platform::Routine AwaitWithWaitUntil(std::shared_ptr<HttpOperation> op, std::optional<long>* status) {
    // The reference is to this coroutine's own parameter, which lives until the routine ends.
    co_await platform::WaitUntil([&op] { return op->IsDone(); });  // by reference: see Http.h
    *status = op->response().statusCode;
}

TEST_F(HttpTest, ARoutineWaitsFrameByFrameForTheAnswer) {
    server.SetAnswer(ScriptedAnswer::Reply(200, "{}"));
    HttpRequest request;
    request.url = server.Url("/");
    std::shared_ptr<HttpOperation> op = Send(request);
    int framesWaited = 0;
    std::optional<long> first;
    std::optional<long> second;
    // Started with no owning component. Both routines run to their first wait here and find the
    // operation not yet done, even if the worker has finished.
    engine().routines().Start(nullptr, AwaitAnswer(op, &framesWaited, &first));
    engine().routines().Start(nullptr, AwaitWithWaitUntil(op, &second));
    // The answer has come back but waits for a frame to hand it over.
    ASSERT_TRUE(platform::Http::WaitIdle(kWaitLimit));
    EXPECT_FALSE(op->IsDone());
    EXPECT_FALSE(first.has_value());
    EXPECT_FALSE(second.has_value());
    // Gives up to three frames, since the test does not fix whether a routine resumes before or
    // after the handover within a frame.
    for (int frame = 0; frame < 3 && !(first && second); ++frame) Frames(1);
    EXPECT_EQ(first, 200);
    EXPECT_EQ(second, 200);
    EXPECT_GE(framesWaited, 1);
}

// Owns its engine instead of using the fixture, so that it can destroy it midway. The server is
// declared first and so still stalls while the engine shuts down.
TEST(HttpShutdownTest, DestroyingTheEngineAbortsARequestInFlight) {
    LocalHttpServer server;
    server.SetAnswer(ScriptedAnswer::Stalled());
    auto engine = std::make_unique<platform::Engine>();
    HttpRequest request;
    request.url = server.Url("/slow");
    // Far above the 10 s bound below, so a quick shutdown must come from aborting the request and
    // not from its timeout.
    request.timeoutSeconds = 120;
    std::shared_ptr<HttpOperation> op = Send(request);
    // Waiting idle must give up at its limit while the host stalls.
    EXPECT_FALSE(platform::Http::WaitIdle(0.2));
    auto start = std::chrono::steady_clock::now();
    engine.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
        << "the engine waited for the stalled request";
    // No frame ran to hand over a result, so the operation stays undone; the shared pointer keeps
    // it readable after the engine is gone.
    EXPECT_FALSE(op->IsDone());
}

}  // namespace
