/*
 * Serves scripted HTTP answers from a background thread, so that a test can use a real client
 * against it. The thread waits for a connection, reads one whole request, records it, and then
 * answers, closes or stalls as the script says. The test thread sets the answer and reads the
 * records, both guarded by one mutex. Waits are short polls rather than blocking calls, because
 * the stop flag is the only signal that ends the thread. A second small class only reserves a
 * port, using the same bind helper.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include <gtest/gtest.h>

namespace testing_support {

namespace {

// Each wait is short so the server notices its stop quickly; a connection is given up after
// this many waits without progress.
constexpr int kPollMs = 20;
constexpr int kIdleWaits = 500;  // 10 s

// The casts to unsigned char in the loop matter: tolower is undefined for negative values, which a
// plain char above 127 can give.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

// A socket bound to 127.0.0.1 on a free port; -1 on failure.
int BindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then tells which one it was.
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

std::string LoopbackUrl(int port, std::string_view path) {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

std::string ReceivedRequest::Header(std::string_view name) const {
    // Headers keep the order in which they arrived, so with duplicates the first one wins.
    for (const auto& [key, value] : headers)
        if (SameText(key, name)) return value;
    return {};
}

bool ReceivedRequest::HasHeader(std::string_view name) const {
    for (const auto& h : headers)
        if (SameText(h.first, name)) return true;
    return false;
}

LocalHttpServer::LocalHttpServer() {
    answer_.body = "{}";
    listenFd_ = BindLoopback(port_);
    // On failure the thread is never started, which is why the destructor asks whether it is
    // joinable.
    if (listenFd_ < 0 || ::listen(listenFd_, 8) != 0) {
        ADD_FAILURE() << "the local test server could not listen on 127.0.0.1";
        return;
    }
    // Started last, when the socket and the default answer are in place, so neither needs the lock
    // here.
    thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    stop_ = true;
    // The socket is closed only after the join, since the thread still polls it until it sees the
    // flag.
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string LocalHttpServer::Url(std::string_view path) const { return LoopbackUrl(port_, path); }

void LocalHttpServer::SetAnswer(ScriptedAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = std::move(answer);
}

std::vector<ReceivedRequest> LocalHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void LocalHttpServer::Serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // A timeout or an error goes back to the loop condition, so a stop is seen within about 20
        // ms while no client is connected.
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ServeConnection(fd);
        ::close(fd);
    }
}

void LocalHttpServer::ServeConnection(int fd) {
    // Read the head, then as many body bytes as Content-Length names.
    std::string data;
    std::size_t headEnd = std::string::npos;
    std::size_t wanted = 0;
    int idle = 0;
    ReceivedRequest request;
    for (;;) {
        // The 4 is the blank line's "\r\n\r\n": a head of 100 bytes with Content-Length 20 is
        // complete at 124 bytes.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
        if (stop_ || idle > kIdleWaits) return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) {
            ++idle;
            continue;
        }
        char buffer[4096];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;  // the client went away before a whole request
        // Any progress restarts the count, so a slow client is dropped only after a silence of
        // about 10 s.
        idle = 0;
        data.append(buffer, static_cast<std::size_t>(n));
        // The search covers all data so far, so an end mark split over two reads is still found.
        // It succeeds once, and the head is parsed only then.
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            std::string_view head(data.data(), headEnd);
            std::size_t lineEnd = head.find("\r\n");
            std::string_view first = head.substr(0, lineEnd);
            std::size_t a = first.find(' ');
            // In "POST /reward/add HTTP/1.1" the spaces are at 4 and 16, so the path is the 11
            // characters from 5.
            std::size_t b = first.find(' ', a + 1);
            request.method = std::string(first.substr(0, a));
            request.path = std::string(first.substr(a + 1, b - a - 1));
            // lineEnd is the end of the previous line and moves on before the colon test, so
            // skipping a line without a colon cannot loop forever.
            while (lineEnd != std::string_view::npos) {
                std::size_t start = lineEnd + 2;
                lineEnd = head.find("\r\n", start);
                std::string_view line = head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
                std::size_t colon = line.find(':');
                if (colon == std::string_view::npos) continue;
                request.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
            }
            std::string length = request.Header("Content-Length");
            // Without Content-Length the body counts as empty and the request ends with its head.
            wanted = length.empty() ? 0 : std::strtoul(length.c_str(), nullptr, 10);
        }
    }
    // Bytes beyond the announced length are left out of the record.
    request.body = data.substr(headEnd + 4, wanted);

    ScriptedAnswer answer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before anything is sent, so a client that has its answer will find its request
        // in Requests().
        requests_.push_back(request);
        // A copy taken under the lock lets the sending run without it; a later SetAnswer affects
        // only later requests.
        answer = answer_;
    }
    if (answer.kind == ScriptedAnswer::Kind::CloseWithoutAnswer) return;
    if (answer.kind == ScriptedAnswer::Kind::Stall) {
        // Hold the connection until the client closes it or the server stops.
        for (int waits = 0; !stop_ && waits <= kIdleWaits; ++waits) {
            pollfd p{fd, POLLIN, 0};
            char buffer[256];
            // Further bytes from the client are read and dropped; a result of 0 or less means it
            // closed or failed.
            if (::poll(&p, 1, kPollMs) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
        }
        return;
    }
    std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
    reply += "Content-Type: " + answer.contentType + "\r\n";
    // Built from the body's real size in bytes, so the client knows where the answer ends.
    reply += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    reply += answer.body;
    std::size_t sent = 0;
    while (sent < reply.size()) {
        // send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a client that
        // has gone into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

RefusingPort::RefusingPort() {
    // listen is deliberately not called: the port stays taken while connections to it are refused.
    fd_ = BindLoopback(port_);
    if (fd_ < 0) ADD_FAILURE() << "could not reserve a port on 127.0.0.1";
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0) ::close(fd_);
}

std::string RefusingPort::Url(std::string_view path) const { return LoopbackUrl(port_, path); }

}  // namespace testing_support
