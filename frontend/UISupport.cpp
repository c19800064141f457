/*
 * Supports the popups with a cache of loaded templates, placement and initialisation of new
 * popups, the login popup and a file download. ResourceAssetManager builds a key from folder and
 * name, and its load and release methods share that key and the allAssets map. UISupport downloads
 * in a coroutine, so CopyFile returns before the file exists, and the outcome is reported in the
 * log alone.
 */
#include "frontend/UISupport.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "ads/AnalyticsController.h"
#include "core/WebPaths.h"
#include "frontend/PopupUIV2.h"
#include "frontend/boards/ProfilePopups.h"
#include "platform/app/App.h"
#include "platform/http/Http.h"
#include "platform/json/Fields.h"

namespace {
constexpr const char* kLog = "popup";
}

// ---------------------------------------------------------------- ResourceAssetManager

void ResourceAssetManager::Awake() {
    Singleton<ResourceAssetManager>::Awake();
    // A component that is not the singleton's instance stops here, so it does not empty the cache
    // that is in use.
    if (instance() != this) return;
    initialized = true;
    _assetsPath = "Data";
    allAssets.clear();
}

// Key("popup", "NoticeV2") gives "Data/popup/NoticeV2", both before and after Awake has set the
// root.
std::string ResourceAssetManager::Key(std::string_view assetPath, std::string_view assetName) {
    // Before the manager exists the keys have no root folder, as they always had.
    const std::string root = _assetsPath.empty() ? std::string("Data") : _assetsPath;
    return root + "/" + std::string(assetPath) + "/" + std::string(assetName);
}

const platform::Template* ResourceAssetManager::Load(std::string_view assetPath, std::string_view assetName) {
    const std::string key = Key(assetPath, assetName);
    if (auto it = allAssets.find(key); it != allAssets.end()) return it->second;
    const platform::Template* loaded = platform::Resources::Load(key);
    // Whatever the loader returned is stored, a null pointer included, so the same key is not
    // looked up again until it is released.
    allAssets.emplace(key, loaded);
    return loaded;
}

void ResourceAssetManager::Release(std::string_view assetPath, std::string_view assetName) {
    ReleaseKey(Key(assetPath, assetName));
}

void ResourceAssetManager::ReleaseKey(std::string_view key) {
    if (auto it = allAssets.find(key); it != allAssets.end()) allAssets.erase(it);
}

// Drops the entries with this name in whatever folder they are. The leading slash makes the whole
// name match: "NoticeV2" removes "Data/popup/NoticeV2" but not "Data/popup/MyNoticeV2".
void ResourceAssetManager::ReleasePrefab(std::string_view name) {
    const std::string suffix = "/" + std::string(name);
    std::erase_if(allAssets, [&suffix](const auto& entry) { return entry.first.ends_with(suffix); });
}

// A currency without an entry gives an empty sprite name.
std::string ResourceAssetManager::GetSpCurrency(Currency currency) const {
    auto it = spCurrency.find(currency);
    return it == spCurrency.end() ? std::string() : it->second;
}

void ResourceAssetManager::ResetForTests() {
    Singleton<ResourceAssetManager>::ResetForTests();
    initialized = false;
    _assetsPath.clear();
    allAssets.clear();
}

void ResourceAssetManager::VisitFields(platform::FieldVisitor& v) {
    Singleton<ResourceAssetManager>::VisitFields(v);
    v.Visit("spCurrency", spCurrency);
}

// ---------------------------------------------------------------- UISupport

void UISupport::Place(platform::Transform* popup) {
    if (auto* rt = popup->gameObject()->GetComponent<platform::RectTransform>()) rt->anchoredPosition = {0.0f, 0.0f};
    popup->SetLocalPosition(platform::Vector3(0, 0, 0));
    popup->SetLocalScale(platform::Vector3(1, 1, 1));
}

void UISupport::InitPopup(platform::Component* popup) {
    // Components that are not popups are passed over. For a popup this is where showOnLoad takes
    // effect.
    if (auto* p = dynamic_cast<PopupBase*>(popup)) p->Init();
}

void UISupport::LoginV2() {
    // Reported on each request, even if the popup is already open. The leading :: below names the
    // class, since inside UISupport the plain name means this method.
    AnalyticsController::ShowLoginV2();
    // One login popup at a time: an open one is shown again.
    ::LoginV2* popup = ::LoginV2::instance();
    if (!popup) popup = CreatePopup<::LoginV2>("popup");
    if (popup) popup->Show();
}

std::string UISupport::GetStreamingPath() { return WebPaths::StreamingPath(); }

// Ends in a slash, so a file name can be appended directly.
std::string UISupport::GetPersistentPath() { return platform::Application::persistentDataPath() + "/"; }

std::string UISupport::GetWebRequestUrl(std::string_view path) { return WebPaths::WebRequestUrl(path); }

void UISupport::CopyFile(const std::string& sourcePath, const std::string& desPath) {
    const std::string url = GetWebRequestUrl(sourcePath);
    // Checked on the finished address, so a path that resolves to plain http or a local file is
    // refused before any request is made.
    if (!url.starts_with("https://")) {
        platform::Log::Error(kLog, "CopyFile: only https addresses are fetched, not '%s'", url.c_str());
        return;
    }
    StartCoroutine(CopyFileRoutine(url, desPath));
}

// Takes its strings by value because the coroutine goes on after CopyFile has returned and the
// caller's strings may be gone.
platform::Routine UISupport::CopyFileRoutine(std::string url, std::string destination) {
    platform::HttpRequest request;
    request.url = url;
    // 64 << 20 is 67,108,864 bytes, or 64 MiB. The limit matters because the whole body is held in
    // memory before it is written.
    request.maxResponseBytes = 64u << 20;
    std::shared_ptr<platform::HttpOperation> op = platform::Http::Send(std::move(request));
    while (!op->IsDone()) co_await platform::NextFrame();
    const platform::HttpResponse& answer = op->response();
    // Success means a status from 200 to 299; a 304, for example, is logged as an error and
    // nothing is written.
    if (answer.transportError || answer.statusCode < 200 || answer.statusCode >= 300) {
        platform::Log::Error(kLog, "CopyFile: %s",
                             answer.transportError ? answer.error.c_str()
                                                   : ("HTTP status " + std::to_string(answer.statusCode)).c_str());
        co_return;
    }
    platform::Log::Info(kLog, "Copy file from %s to %s", url.c_str(), destination.c_str());
    // The data goes to a ".part" file first and is renamed at the end, so a failed write leaves an
    // existing destination file as it was.
    const std::string temporary = destination + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(answer.body.data(), static_cast<std::streamsize>(answer.body.size()));
        // Closing flushes the buffered data, so testing the stream afterwards also catches a disk
        // that filled up at the last moment.
        out.close();
        if (!out) {
            platform::Log::Error(kLog, "CopyFile: cannot write '%s'", temporary.c_str());
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            co_return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, destination, ec);
    if (ec) {
        // Logged before the clean-up, because remove reuses ec and would overwrite the reason for
        // the failed rename.
        platform::Log::Error(kLog, "CopyFile: cannot move the file into '%s': %s", destination.c_str(),
                             ec.message().c_str());
        std::filesystem::remove(temporary, ec);
    }
}

void UISupport::VisitFields(platform::FieldVisitor& v) {
    Singleton<UISupport>::VisitFields(v);
    v.Visit("transPopup", transPopup);
    v.Visit("_canvasRect", _canvasRect);
}
