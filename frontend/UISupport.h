#pragma once
// The popup layer and its helpers.
//
// UISupport: the singleton of the popup canvas. It creates popups from the templates named
// after their classes ("Data/popup/NoticeV2"), and it is the persistent owner that scene loads
// run on (its object is kept across scenes), so a load outlives the screen that asked for it.
//
// ResourceAssetManager: the cache of templates and assets by key ("Data/popup/NoticeV2"), and
// the currency icon table.
//
// Creating a popup is synchronous here: CreatePopup returns the initialised popup, or null with
// a log line when its template is missing or lacks the popup's component (a missing template is
// cached as empty, and later requests fail the same way without another read).
#include <map>
#include <string>
#include <string_view>

#include "core/SerializableDictionary.h"
#include "core/Singleton.h"
#include "core/Currency.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/resources/ObjectLink.h"
#include "platform/resources/Resources.h"
#include "platform/ui/RectTransform.h"

class CurrencyIconDictionary : public EngineSerializedDictionary<Currency, std::string> {};

class ResourceAssetManager : public Singleton<ResourceAssetManager> {
public:
    CurrencyIconDictionary spCurrency;

    static inline bool initialized = false;
    static inline std::string _assetsPath;
    // By key; a null entry is a load that failed.
    static inline std::map<std::string, const platform::Template*, std::less<>> allAssets;

    static std::string Key(std::string_view assetPath, std::string_view assetName);
    // The cached template (read once on a miss); null when it is missing.
    static const platform::Template* Load(std::string_view assetPath, std::string_view assetName);
    // A copy of the template under `parent`, as its component T; null when the template is
    // missing or its root lacks T (the copy is then removed).
    template <typename T>
    static T* CreatePrefab(std::string_view assetPath, std::string_view assetName, platform::Transform* parent);
    static void Release(std::string_view assetPath, std::string_view assetName);
    static void ReleaseKey(std::string_view key);
    // Removes the entries of that asset name in any folder: keys whose last part is the whole
    // name ("Notice" leaves "NoticeV2" alone).
    static void ReleasePrefab(std::string_view name);
    // The icon of a currency; empty when the table has none.
    std::string GetSpCurrency(Currency currency) const;

    static void ResetForTests();

    std::string TypeName() const override { return "ResourceAssetManager"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
};

class UISupport : public Singleton<UISupport> {
public:
    platform::ObjectLink<platform::Transform> transPopup;
    platform::ObjectLink<platform::RectTransform> _canvasRect;

    // A popup of class T from the template named after T in `assetPath` under "Data" (every
    // caller passes "popup"), under `parent` or the popup layer, at local position 0 and scale
    // 1, initialised. Null (logged) when it cannot be made.
    template <typename T>
    static T* CreatePopup(std::string_view assetPath, platform::Transform* parent = nullptr);
    template <typename T>
    static T* CreatePopup(std::string_view assetPath, std::string_view name, platform::Transform* parent);

    // Logs the login popup's analytics event and opens the "LoginV2" popup on the popup layer.
    void LoginV2();
    platform::RectTransform* GetCanvasRect() const { return _canvasRect.get(); }

    static std::string GetStreamingPath();
    static std::string GetPersistentPath();
    static std::string GetWebRequestUrl(std::string_view path);
    // Copies an https address to a file: fetched over frames; on success the bytes go to a
    // temporary file beside the destination, which then replaces it in one move. Any other
    // address, a failed request or an HTTP error status is logged and writes nothing.
    void CopyFile(const std::string& sourcePath, const std::string& desPath);

    std::string TypeName() const override { return "UISupport"; }
    void VisitFields(platform::FieldVisitor& v) override;

private:
    platform::Routine CopyFileRoutine(std::string url, std::string destination);
    static void Place(platform::Transform* popup);
    static void InitPopup(platform::Component* popup);
};

// ---------------------------------------------------------------- templates

template <typename T>
T* ResourceAssetManager::CreatePrefab(std::string_view assetPath, std::string_view assetName, platform::Transform* parent) {
    const platform::Template* source = Load(assetPath, assetName);
    if (!source) return nullptr;
    platform::GameObject* copy = platform::Resources::Instantiate(source, parent);
    if (!copy) return nullptr;
    if (T* t = copy->GetComponent<T>()) return t;
    platform::Log::Error("popup", "the template '%s' has no %s", Key(assetPath, assetName).c_str(),
                         SystemTypeName<T>().c_str());
    platform::Object::Destroy(copy);
    return nullptr;
}

template <typename T>
T* UISupport::CreatePopup(std::string_view assetPath, std::string_view name, platform::Transform* parent) {
    if (!parent) {
        UISupport* support = instance();
        parent = support ? support->transPopup.get() : nullptr;
    }
    T* popup = ResourceAssetManager::CreatePrefab<T>(assetPath, name, parent);
    if (!popup) {
        platform::Log::Error("popup", "cannot create the popup '%.*s'", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    Place(popup->transform());
    InitPopup(popup);
    return popup;
}

template <typename T>
T* UISupport::CreatePopup(std::string_view assetPath, platform::Transform* parent) {
    const std::string name = SystemTypeName<T>();
    return CreatePopup<T>(assetPath, name, parent);
}
