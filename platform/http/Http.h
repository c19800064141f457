#pragma once
// Asynchronous HTTP requests (GET and POST, http and https only).
//
//     HttpRequest request;
//     request.method = HttpMethod::Post;
//     request.url = "https://example.org/api";
//     request.headers = {{"Content-Type", "application/json"}};
//     request.body = text;
//     std::shared_ptr<HttpOperation> op = Http::Send(std::move(request));
//     while (!op->IsDone()) co_await NextFrame();
//     if (!op->response().transportError && op->response().statusCode == 200) ...
//
// A request runs on the engine's HTTP worker thread; its answer is handed to the main thread
// through the main-thread queue, so IsDone turns true at the start of a frame (the queue drain)
// and never in the middle of one. Every request has a connect and a total timeout, so a dead
// host costs at most those seconds. Destroying the engine aborts what is still in flight.
//
// Send, IsDone and response are main-thread calls. In a routine, wait with the loop above or a
// WaitUntil whose lambda captures by reference: g++ 12 destroys a closure captured by value in
// a co_await temporary twice, which would release the operation while it is still in use.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class HttpMethod { Get, Post };

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;  // http:// or https://; any other scheme is refused without a connection
    std::vector<HttpHeader> headers;
    std::string body;  // sent as is with a POST; ignored by a GET
    double connectTimeoutSeconds = 10.0;
    double timeoutSeconds = 30.0;  // the whole exchange, connection included
    // A longer answer is cut off and reported as a transport error (a hostile or broken host
    // cannot fill the memory).
    std::size_t maxResponseBytes = 1 << 20;
};

struct HttpResponse {
    long statusCode = 0;  // the HTTP status; 0 when no answer came
    std::string body;
    // No complete answer: bad or refused URL, refused connection, unreachable host, timeout,
    // broken transfer, oversized answer, or aborted at shutdown. An HTTP error status (404,
    // 500) is an answer, not a transport error.
    bool transportError = false;
    std::string error;  // what went wrong, for the log; empty on an answer
};

// One request. Shared by the sender and the worker, so either may let go first.
class HttpOperation {
public:
    // Main thread: the answer (or failure) has been handed over.
    bool IsDone() const { return done_; }
    // Main thread: meaningful once IsDone.
    const HttpResponse& response() const { return response_; }

private:
    friend class HttpClient;
    bool done_ = false;
    HttpResponse response_;
};

namespace Http {

// Starts the request. Without a running engine, or with a URL that is not http or https, the
// operation is done at once with a transport error.
std::shared_ptr<HttpOperation> Send(HttpRequest request);

// Blocks the calling thread until every request sent so far has finished on the worker (its
// answer then waits in the main-thread queue for the next frame), or `maxSeconds` pass; true
// when idle. A barrier for tests and tools; never call it from a frame step.
bool WaitIdle(double maxSeconds);

// True for an absolute http:// or https:// URL with a host (scheme compared without case).
bool IsAllowedUrl(const std::string& url);

}  // namespace Http

}  // namespace platform
