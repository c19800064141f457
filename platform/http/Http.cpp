/*
 * Sends HTTP requests off the main thread and brings their answers back to it. Http::Send checks
 * the URL and passes the request to HttpClient, which queues it under `mutex_` and wakes the
 * worker. The worker loop in Run moves queued requests into libcurl, drives them and posts each
 * result to the engine's dispatch queue, where the operation's fields are filled in. `mutex_`
 * guards the queue, the in-flight count and the stop flag; Transfer objects belong to the worker
 * and are used without it.
 */
#include "platform/http/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace platform {

namespace {

constexpr const char* kLog = "http";

// Loopback addresses never go through a proxy: no proxy can reach this machine's own servers.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    // The first non-empty variable wins, lower case before upper; the two are not merged.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value && *value) {
            list += ',';
            list += value;
            break;
        }
    }
    return list;
}

long Milliseconds(double seconds, double fallback) {
    // Zero would mean "no limit" to libcurl; a bad value takes the default instead.
    if (!std::isfinite(seconds) || seconds <= 0) seconds = fallback;
    // Rounds to whole milliseconds within 1 ms and one day: 2.5 gives 2500, 0.0001 rounds to 0 and
    // is raised to 1 so it cannot mean "no limit", and 1e9 is cut to 86400000, which fits a 32-bit
    // long.
    return std::max(1L, static_cast<long>(std::lround(std::min(seconds, 86400.0) * 1000.0)));
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A header name is an HTTP token: letters, digits and !#$%&'*+-.^_`|~, nothing else (no space,
// colon or tab, through which a name could carry a header of its own).
bool IsHeaderName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        // isalnum is undefined for negative values, which a plain char above 0x7F can be; hence
        // the cast.
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos) return false;
    }
    return true;
}

// A header value holds no control character but the tab: a line break would start another
// header and a NUL would cut the value short.
bool IsHeaderValue(const std::string& value) {
    for (char c : value) {
        const unsigned char u = static_cast<unsigned char>(c);
        // 0x7F is DEL. Bytes from 0x80 up pass, so UTF-8 text is accepted.
        if ((u < 0x20 && c != '\t') || u == 0x7F) return false;
    }
    return true;
}

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::Error(kLog, "libcurl did not initialise");
    });
}

}  // namespace

// The engine's HTTP worker: one thread driving every transfer through a libcurl multi handle.
// Created on the first request; destroyed with the engine, which aborts what is in flight.
class HttpClient final : public EngineService {
public:
    // The proxy exceptions are read once, here; later changes to the environment have no effect on
    // this client. The global set-up must come before the multi handle is made.
    HttpClient() : engine_(Engine::Current()), noProxy_(NoProxyList()) {
        InitCurlOnce();
        multi_ = curl_multi_init();
    }

    // The order matters: the flag is set under the lock, the wake-up cuts the worker's poll short,
    // and the multi handle is freed only after the join, when the worker no longer uses it. The
    // lock is released before the join because the worker needs it to see the flag and to leave.
    ~HttpClient() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        if (multi_) curl_multi_wakeup(multi_);
        if (thread_.joinable()) thread_.join();
        if (multi_) curl_multi_cleanup(multi_);
    }

    void Start(std::shared_ptr<HttpOperation> op, HttpRequest request) {
        if (!multi_ || !engine_) {
            Fail(*op, "the HTTP client is not available");
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            incoming_.push_back({std::move(op), std::move(request)});
            // Counted under the same lock as the push, so a WaitIdle that follows Start cannot see
            // zero while the request is still queued.
            ++inFlight_;
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        // curl_multi_wakeup may be called from another thread. If the worker is not polling yet,
        // its next poll returns at once, so the wake-up is not lost.
        curl_multi_wakeup(multi_);
    }

    bool WaitIdle(double maxSeconds) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate is tested before sleeping, so a zero or negative limit just reports
        // whether the client is idle now.
        return idle_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, maxSeconds)),
                              [this] { return inFlight_ == 0; });
    }

    // A failure known before any transfer: done at once, on the calling (main) thread.
    static void Fail(HttpOperation& op, std::string error) {
        op.response_ = HttpResponse{};
        op.response_.transportError = true;
        op.response_.error = std::move(error);
        op.done_ = true;
    }

private:
    struct Pending {
        std::shared_ptr<HttpOperation> op;
        HttpRequest request;
    };

    // Worker-thread state of one transfer.
    struct Transfer {
        std::shared_ptr<HttpOperation> op;
        HttpRequest request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string received;
        // Set by OnData, so that Complete can tell this abort from a write error of libcurl's own.
        bool tooLarge = false;
        char errorText[CURL_ERROR_SIZE] = {};
    };

    static size_t OnData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        // The limit is inclusive: with a limit of 10 and 6 bytes received, a block of 4 is taken
        // and one of 5 aborts the transfer.
        if (t->received.size() + bytes > t->request.maxResponseBytes) {
            t->tooLarge = true;
            return 0;  // makes libcurl abort the transfer
        }
        t->received.append(data, bytes);
        return bytes;
    }

    // False (with the reason in `error`) when the transfer could not be set up.
    bool Configure(Transfer& t, std::string& error) {
        // The early returns below free nothing: on false, Run calls Release, which copes with a
        // half-built transfer.
        t.easy = curl_easy_init();
        if (!t.easy) {
            error = "could not create a transfer";
            return false;
        }
        for (const HttpHeader& h : t.request.headers) {
            if (!IsHeaderName(h.name)) {
                error = "a header name is empty or holds a character other than letters, digits and !#$%&'*+-.^_`|~";
                return false;
            }
            if (!IsHeaderValue(h.value)) {
                error = "a header value holds a line break, a NUL or another control character";
                return false;
            }
            std::string line = h.name + ": " + h.value;
            // curl_slist_append copies the text, so `line` may go out of scope.
            t.headers = curl_slist_append(t.headers, line.c_str());
        }
        CURL* e = t.easy;
        // Gives Run the way back from a finished easy handle to its Transfer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
        // Holds libcurl itself to the two schemes IsAllowedUrl accepts. Redirect following is not
        // turned on, so a 3xx status comes back as an ordinary answer.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for its timeouts, which would not suit a transfer run
        // on a worker thread.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy_.c_str());
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(t.request.connectTimeoutSeconds, 10.0));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(t.request.timeoutSeconds, 30.0));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpClient::OnData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
        curl_easy_setopt(e, CURLOPT_USERAGENT, "BattleArmies/" GAME_VERSION);
        if (t.request.method == HttpMethod::Post) {
            // No "Expect: 100-continue" round trip before larger bodies.
            t.headers = curl_slist_append(t.headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // libcurl keeps this pointer without copying the body, so the Transfer must outlive
            // the exchange. The explicit size lets a body with NUL bytes go out whole.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        // Set after the last append, because the first append to an empty list is what creates its
        // head.
        if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        // Last step, once every option is set. If it fails, the handle is not in the multi handle,
        // so Release alone is enough.
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            error = "could not start the transfer";
            return false;
        }
        return true;
    }

    static void Release(Transfer& t) {
        // The easy handle refers to the header list, so it goes first. A handle that was added to
        // `multi_` must be removed from it before this call.
        if (t.easy) curl_easy_cleanup(t.easy);
        if (t.headers) curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    // Hands the result to the main thread and counts the request as finished.
    void Finish(std::shared_ptr<HttpOperation> op, HttpResponse response) {
        // Posted before the count drops, so once WaitIdle reports idle, every answer is already in
        // the queue. The operation's fields are written when the main thread runs the task, which
        // is why IsDone needs no lock.
        engine_->dispatch().Post([op = std::move(op), response = std::move(response)]() mutable {
            op->response_ = std::move(response);
            op->done_ = true;
        });
        std::lock_guard<std::mutex> lock(mutex_);
        if (--inFlight_ == 0) idle_.notify_all();
    }

    void Complete(Transfer& t, CURLcode code) {
        HttpResponse response;
        if (code == CURLE_OK) {
            // Any HTTP status arrives here, 404 and 500 included, since libcurl is not told to
            // fail on them.
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
            response.body = std::move(t.received);
        } else {
            response.transportError = true;
            // Tested first, because libcurl would describe this abort only as a failed write.
            // Whatever part of the body had arrived is not passed on.
            if (t.tooLarge)
                response.error = "the answer is longer than " + std::to_string(t.request.maxResponseBytes) + " bytes";
            else
                response.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
        }
        // The status and error text are read above because Release ends the easy handle.
        curl_multi_remove_handle(multi_, t.easy);
        Release(t);
        Finish(std::move(t.op), std::move(response));
    }

    void Run() {
        std::vector<std::unique_ptr<Transfer>> active;
        for (;;) {
            std::vector<Pending> arrived;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_) break;
                // Takes the whole queue in one swap, so the transfers are set up without holding
                // the lock and Start is not kept waiting.
                arrived.swap(incoming_);
            }
            for (Pending& p : arrived) {
                // On the heap because libcurl holds pointers to the Transfer, its error buffer and
                // its body; they must not move when `active` grows.
                auto t = std::make_unique<Transfer>();
                t->op = std::move(p.op);
                t->request = std::move(p.request);
                std::string error;
                if (!Configure(*t, error)) {
                    Release(*t);
                    HttpResponse failed;
                    failed.transportError = true;
                    failed.error = std::move(error);
                    // A failed set-up goes through Finish too, so the count falls and the sender
                    // gets its answer on the main thread.
                    Finish(std::move(t->op), std::move(failed));
                    continue;
                }
                active.push_back(std::move(t));
            }

            int running = 0;
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                if (!t) continue;
                // Copied out first: the message does not survive the curl_multi_remove_handle call
                // in Complete.
                const CURLcode code = msg->data.result;
                Complete(*t, code);
                // Erased only now, as Complete still works on the Transfer; this destroys it.
                active.erase(std::remove_if(active.begin(), active.end(),
                                            [t](const std::unique_ptr<Transfer>& a) { return a.get() == t; }),
                             active.end());
            }
            // Sleeps until a socket is ready, a timeout of libcurl falls due, or Start/stop wakes it.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        // Shutting down: what is still in flight is dropped; its operations never complete,
        // and their holders go away with the engine.
        for (auto& t : active) {
            curl_multi_remove_handle(multi_, t->easy);
            Release(*t);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // Also covers requests that were queued but never picked up; the zero count releases a
        // waiting WaitIdle.
        incoming_.clear();
        inFlight_ = 0;
        idle_.notify_all();
    }

    Engine* engine_;
    std::string noProxy_;
    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::vector<Pending> incoming_;
    int inFlight_ = 0;  // sent and not yet handed to the main-thread queue
    bool stop_ = false;
    std::thread thread_;
};

namespace Http {

bool IsAllowedUrl(const std::string& url) {
    auto startsWith = [&url](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    std::size_t hostStart = 0;
    if (startsWith("http://"))
        hostStart = 7;
    else if (startsWith("https://"))
        hostStart = 8;
    else
        return false;
    const char first = url[hostStart];
    return first != '/' && first != '?' && first != '#' && !HasLineBreak(url) &&
           url.find_first_of(" \t") == std::string::npos;
}

// The result is never null: a refused request returns an operation that is already done, so
// callers need a single path for failures.
std::shared_ptr<HttpOperation> Send(HttpRequest request) {
    auto op = std::make_shared<HttpOperation>();
    if (!IsAllowedUrl(request.url)) {
        HttpClient::Fail(*op, "only http and https URLs are sent");
        return op;
    }
    Engine* engine = Engine::Current();
    if (!engine) {
        HttpClient::Fail(*op, "no engine runs to deliver the answer");
        return op;
    }
    engine->Service<HttpClient>().Start(op, std::move(request));
    return op;
}

bool WaitIdle(double maxSeconds) {
    Engine* engine = Engine::Current();
    // Looks the client up without asking for a new one; with no engine or no client there is
    // nothing to wait for, hence true.
    HttpClient* client = engine ? engine->FindService<HttpClient>() : nullptr;
    return client ? client->WaitIdle(maxSeconds) : true;
}

}  // namespace Http

}  // namespace platform
