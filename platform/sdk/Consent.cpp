/*
 * Picks the consent service in force and implements an embedded one with scripted answers.
 * Requests are answered through the service's own SDK thread, except that a held form keeps its
 * callback until DismissForm posts it. The TCF values live apart from this, in a map with its own
 * mutex.
 */
#include "platform/sdk/Consent.h"

#include <atomic>
#include <utility>

#include "platform/sdk/detail/SdkThread.h"

namespace platform {

namespace {
std::atomic<ConsentService*> g_consent{nullptr};
}

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "UNKNOWN";
        case ConsentStatus::NotRequired: return "NOT_REQUIRED";
        case ConsentStatus::Required: return "REQUIRED";
        case ConsentStatus::Obtained: return "OBTAINED";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "UNKNOWN";
}

ConsentService& ConsentService::Current() {
    if (ConsentService* s = g_consent.load()) return *s;
    static EmbeddedConsent embedded;
    return embedded;
}

void ConsentService::Install(ConsentService* service) { g_consent.store(service); }

EmbeddedConsent::EmbeddedConsent() : thread_(std::make_unique<detail::SdkThread>("consent")) {}
EmbeddedConsent::~EmbeddedConsent() = default;

void EmbeddedConsent::RequestConsentInfoUpdate(const ConsentRequest&, ConsentCallback done) {
    // The error is copied when the request is made, so changing it later does not alter an answer
    // already queued.
    if (done) thread_->Post([done = std::move(done), error = updateError_] { done(error); });
}

void EmbeddedConsent::LoadConsentForm(ConsentCallback done) {
    ++formLoads_;
    if (done) thread_->Post([done = std::move(done), error = loadError_] { done(error); });
}

void EmbeddedConsent::ShowConsentForm(ConsentCallback dismissed) {
    ++formShows_;
    // A held form parks its callback for DismissForm. Otherwise the dismissal is posted at once
    // without an error, and status_ stays as it was.
    if (holdForm_) {
        shown_ = std::move(dismissed);
        return;
    }
    if (dismissed) thread_->Post([dismissed = std::move(dismissed)] { dismissed(std::nullopt); });
}

void EmbeddedConsent::DismissForm(std::optional<ConsentError> error, ConsentStatus status) {
    // With no callback parked, the call does nothing and the status is not changed either.
    if (!shown_) return;
    // Set before the post, so a callback that looks at the status finds the new one; a dismissal
    // with an error keeps the old.
    if (!error) status_ = status;
    // The exchange empties shown_, so a second dismissal cannot run the same callback again.
    thread_->Post([done = std::exchange(shown_, nullptr), error] { done(error); });
}

void EmbeddedConsent::WaitIdle() { thread_->WaitIdle(); }

void EmbeddedConsent::SetTcfValue(const std::string& key, std::variant<std::string, int, float> value) {
    std::lock_guard<std::mutex> lock(tcfMutex_);
    tcf_[key] = std::move(value);
}

std::string EmbeddedConsent::TcfString(std::string_view key, const std::string& fallback) {
    std::lock_guard<std::mutex> lock(tcfMutex_);
    auto it = tcf_.find(key);
    const std::string* text = it == tcf_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return text ? *text : fallback;
}

int EmbeddedConsent::TcfInt(std::string_view key, int fallback) {
    std::lock_guard<std::mutex> lock(tcfMutex_);
    auto it = tcf_.find(key);
    // A missing key and a value of another type both give the fallback. Nothing is converted: a
    // key holding the float 1.0 reads here as the fallback, not as 1.
    const int* number = it == tcf_.end() ? nullptr : std::get_if<int>(&it->second);
    return number ? *number : fallback;
}

float EmbeddedConsent::TcfFloat(std::string_view key, float fallback) {
    std::lock_guard<std::mutex> lock(tcfMutex_);
    auto it = tcf_.find(key);
    const float* number = it == tcf_.end() ? nullptr : std::get_if<float>(&it->second);
    return number ? *number : fallback;
}

}  // namespace platform
