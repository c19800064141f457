#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests of the HTTP client and its users: it listens on
// a free port, records every request it reads and gives every request the scripted answer.
// Plain POSIX sockets, one connection at a time, each closed after its answer. It serves until
// it is destroyed; nothing outside this machine is ever reached.
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testing_support {

struct ReceivedRequest {
    std::string method;
    std::string path;  // the request target as sent ("/reward/add")
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The value of the first header of that name (compared without case), or empty.
    std::string Header(std::string_view name) const;
    bool HasHeader(std::string_view name) const;
};

struct ScriptedAnswer {
    enum class Kind {
        Answer,              // a complete answer with the status and body below
        CloseWithoutAnswer,  // reads the request and closes the connection
        Stall,               // reads the request and never answers (until the client gives up)
    };
    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    std::string contentType = "application/json";

    static ScriptedAnswer Reply(int status, std::string body, std::string contentType = "application/json") {
        return {Kind::Answer, status, std::move(body), std::move(contentType)};
    }
    static ScriptedAnswer Close() { return {Kind::CloseWithoutAnswer, 0, {}, {}}; }
    static ScriptedAnswer Stalled() { return {Kind::Stall, 0, {}, {}}; }
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(std::string_view path = {}) const;
    // The answer to every request from now on (default: 200 with an empty JSON object).
    void SetAnswer(ScriptedAnswer answer);
    std::vector<ReceivedRequest> Requests() const;

private:
    void Serve();
    void ServeConnection(int fd);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    ScriptedAnswer answer_;
    std::vector<ReceivedRequest> requests_;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens: the socket is bound (so no one else takes the port)
// but not listening, so every connection to it is refused.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }
    std::string Url(std::string_view path = {}) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace testing_support
