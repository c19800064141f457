/*
 * Keeps registered UI rectangles inside the screen's safe area and reports changes of orientation
 * and resolution. Helpers enter a shared list in Awake, the first Start records the screen's
 * state, and each Start fits its own rectangles. From then on the helper at the front of the list
 * polls for all of them, comparing the screen with the recorded state. A new safe area is applied
 * to the whole list, while the other two changes are emitted as events. The anchor and pivot
 * functions at the top are independent of this.
 */
#include "frontend/CanvasHelper.h"

#include <cfloat>
#include <cmath>

#include "frontend/UISupport.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"

namespace {
constexpr const char* kLog = "canvas";

// Null while there is no UISupport instance, so callers need a fallback size.
platform::RectTransform* PopupCanvasRect() {
    UISupport* support = UISupport::instance();
    return support ? support->GetCanvasRect() : nullptr;
}

bool IsLandscapeOrientation(platform::ScreenOrientation o) {
    return o == platform::ScreenOrientation::LandscapeLeft || o == platform::ScreenOrientation::LandscapeRight;
}
}  // namespace

// ---------------------------------------------------------------- RectTransformExtensions

void RectTransformExtensions::SetAnchor(platform::RectTransform* source, AnchorPresets allign, int offsetX, int offsetY) {
    if (!source) return;
    // The move comes before the switch because BottomStretch and unknown presets return from it
    // with the anchors untouched.
    source->anchoredPosition = {static_cast<float>(offsetX), static_cast<float>(offsetY)};
    struct Anchors {
        float minX, minY, maxX, maxY;
    };
    Anchors a{};
    switch (allign) {
        case AnchorPresets::TopLeft: a = {0, 1, 0, 1}; break;
        case AnchorPresets::TopCenter: a = {0.5f, 1, 0.5f, 1}; break;
        case AnchorPresets::TopRight: a = {1, 1, 1, 1}; break;
        case AnchorPresets::MiddleLeft: a = {0, 0.5f, 0, 0.5f}; break;
        case AnchorPresets::MiddleCenter: a = {0.5f, 0.5f, 0.5f, 0.5f}; break;
        case AnchorPresets::MiddleRight: a = {1, 0.5f, 1, 0.5f}; break;
        case AnchorPresets::BottomLeft: a = {0, 0, 0, 0}; break;
        case AnchorPresets::BottonCenter: a = {0.5f, 0, 0.5f, 0}; break;
        case AnchorPresets::BottomRight: a = {1, 0, 1, 0}; break;
        case AnchorPresets::BottomStretch: return;  // only moved
        case AnchorPresets::VertStretchLeft: a = {0, 0, 0, 1}; break;
        case AnchorPresets::VertStretchRight: a = {1, 0, 1, 1}; break;
        case AnchorPresets::VertStretchCenter: a = {0.5f, 0, 0.5f, 1}; break;
        case AnchorPresets::HorStretchTop: a = {0, 1, 1, 1}; break;
        case AnchorPresets::HorStretchMiddle: a = {0, 0.5f, 1, 0.5f}; break;
        case AnchorPresets::HorStretchBottom: a = {0, 0, 1, 0}; break;
        case AnchorPresets::StretchAll: a = {0, 0, 1, 1}; break;
        default: return;
    }
    source->anchorMin = {a.minX, a.minY};
    source->anchorMax = {a.maxX, a.maxY};
}

// An unknown preset leaves the pivot as it was.
void RectTransformExtensions::SetPivot(platform::RectTransform* source, PivotPresets preset) {
    if (!source) return;
    switch (preset) {
        case PivotPresets::TopLeft: source->pivot = {0, 1}; break;
        case PivotPresets::TopCenter: source->pivot = {0.5f, 1}; break;
        case PivotPresets::TopRight: source->pivot = {1, 1}; break;
        case PivotPresets::MiddleLeft: source->pivot = {0, 0.5f}; break;
        case PivotPresets::MiddleCenter: source->pivot = {0.5f, 0.5f}; break;
        case PivotPresets::MiddleRight: source->pivot = {1, 0.5f}; break;
        case PivotPresets::BottomLeft: source->pivot = {0, 0}; break;
        case PivotPresets::BottomCenter: source->pivot = {0.5f, 0}; break;
        case PivotPresets::BottomRight: source->pivot = {1, 0}; break;
        default: break;
    }
}

// ---------------------------------------------------------------- CanvasHelper

void CanvasHelper::Awake() {
    // FLT_MIN is the smallest normal positive float, so a difference of even one pixel counts as a
    // change, while equal sizes (difference 0) do not.
    EPSILON = FLT_MIN;
    // A second Awake must not add the helper twice, or it would be fitted twice in each pass.
    for (auto& h : helpers)
        if (h.get() == this) return;
    helpers.emplace_back(this);
}

void CanvasHelper::Start() {
    _canvasRect = PopupCanvasRect();
    _rectTransform = GetComponent<platform::RectTransform>();
    // Only the first helper to start records the baseline. A later one that overwrote it could
    // hide a change the poll had not yet seen.
    if (!screenChangeVarsInitialized) {
        lastOrientation = platform::Screen::orientation();
        lastResolution = {static_cast<float>(platform::Screen::width()), static_cast<float>(platform::Screen::height())};
        lastSafeArea = GetSafeArea();
        screenChangeVarsInitialized = true;
    }
    ApplySafeArea();
}

void CanvasHelper::OnDestroy() {
    // Dead references go too. If this helper was at the front, the next one in the list takes over
    // the polling.
    std::erase_if(helpers, [this](const platform::Ref<CanvasHelper>& h) { return !h || h.get() == this; });
}

platform::Rect CanvasHelper::GetSafeArea() { return platform::Screen::safeArea(); }

platform::Rect CanvasHelper::GetSafeAreaEditor() const {
    platform::RectTransform* canvas = _canvasRect.get();
    const platform::Rect r = canvas ? canvas->rect() : platform::Rect(0, 0, 1280, 720);
    // Cuts 5% of the height off at the low y end: a 1280x720 canvas gives y 36 and height 684.
    return {0.0f, 0.05f * r.height, r.width, 0.95f * r.height};
}

platform::Vector2 CanvasHelper::GetCanvasSize() {
    // The first helper with a living canvas answers; the size is zero until one has fetched its
    // canvas in Start or ApplySafeArea.
    for (auto& h : helpers)
        if (CanvasHelper* helper = h.get())
            if (platform::RectTransform* c = helper->_canvasRect.get()) return c->rect().size();
    return {0.0f, 0.0f};
}

void CanvasHelper::ApplySafeArea() {
    // Must come before the loop below, which uses each reference without a null test.
    std::erase_if(safeAreaTransforms, [](const platform::Ref<platform::RectTransform>& r) { return !r; });
    if (safeAreaTransforms.empty()) return;
    // Fetched again on each pass, so a canvas that was missing or has been replaced since Start is
    // picked up.
    _canvasRect = PopupCanvasRect();
    platform::RectTransform* canvas = _canvasRect.get();
    const platform::Rect safe = GetSafeArea();
    const platform::Vector2 size = canvas ? canvas->rect().size() : platform::Vector2{1280.0f, 720.0f};
    // Safe-area pixels to canvas units across the width, in both cases.
    const float toCanvas = safe.width > 0.0f ? size.x / safe.width : 1.0f;
    // With a canvas 1280 wide and a safe area 2560 wide the factor is 0.5, so a safe.y of 60 gives
    // a margin of 30.
    marginTop = safe.y * toCanvas;
    // With safe.y at 0 the margin comes from the height the safe area leaves free. For a 1280x640
    // canvas and a 2000x900 safe area, s = 900 * 1280 / 2000 = 576 and the margin is 640 - 576 =
    // 64. If s fills the canvas height, the margin stays 0.
    if (safe.y == 0.0f && safe.width > 0.0f) {
        const float s = safe.height * size.x / safe.width;
        if (size.y > s) marginTop = size.y - s;
    }
    marginBottom = 0.0f;
    for (auto& r : safeAreaTransforms) {
        platform::RectTransform* rt = r.get();
        // Both offsets are overwritten, x included, so offsets set elsewhere on these rectangles
        // do not survive a pass.
        rt->SetOffsetMax({0.0f, -marginTop});
        rt->SetOffsetMin({0.0f, marginBottom});
    }
}

void CanvasHelper::ForceChangeSafeArea() {
    // Walks a copy, so a helper added or removed during the pass can't invalidate the loop.
    for (auto& h : std::vector<platform::Ref<CanvasHelper>>(helpers))
        if (CanvasHelper* helper = h.get()) helper->ApplySafeArea();
}

void CanvasHelper::Update() {
    std::erase_if(helpers, [](const platform::Ref<CanvasHelper>& h) { return !h; });
    // Only the front helper polls; otherwise several would compare and update the same recorded
    // state. Dead entries are erased first, since one at the front would stop the polling for all.
    if (helpers.empty() || helpers.front().get() != this) return;
    _checkTimer += platform::Time::deltaTime();
    // Screen changes are noticed at most about half a second late, in exchange for not asking the
    // platform every frame.
    if (_checkTimer < 0.5f) return;
    _checkTimer = 0.0f;
    if (platform::Application::isMobilePlatform()) {
        // Both tests run in the same poll, because a rotation can change the safe area as well.
        if (platform::Screen::orientation() != lastOrientation) OrientationChanged();
        const platform::Rect safe = GetSafeArea();
        if (!(safe == lastSafeArea)) SafeAreaChanged(safe);
    } else {
        const float w = static_cast<float>(platform::Screen::width());
        const float h = static_cast<float>(platform::Screen::height());
        if (std::fabs(w - lastResolution.x) > EPSILON || std::fabs(h - lastResolution.y) > EPSILON) ResolutionChanged();
    }
}

void CanvasHelper::OrientationChanged() {
    const platform::ScreenOrientation now = platform::Screen::orientation();
    platform::Log::Info(kLog, "Orientation changed from %d to %d at %.2f", static_cast<int>(lastOrientation),
                        static_cast<int>(now), platform::Time::time());
    lastOrientation = now;
    // The resolution is recorded here too, so a later ResolutionChanged call for the same size
    // returns early.
    lastResolution = {static_cast<float>(platform::Screen::width()), static_cast<float>(platform::Screen::height())};
    isLandscape = IsLandscapeOrientation(now);
    onOrientationChange.Emit();
}

void CanvasHelper::SafeAreaChanged(const platform::Rect& safeAreaNew) {
    // Recorded before it is applied, so the next poll finds no difference and does not repeat the
    // pass.
    lastSafeArea = safeAreaNew;
    ForceChangeSafeArea();
}

void CanvasHelper::ResolutionChanged() {
    const float w = static_cast<float>(platform::Screen::width());
    const float h = static_cast<float>(platform::Screen::height());
    // Tested again here, so a call made without Update's check emits nothing when the size is
    // unchanged.
    if (std::fabs(w - lastResolution.x) < EPSILON && std::fabs(h - lastResolution.y) < EPSILON) return;
    platform::Log::Info(kLog, "Resolution changed from %.0fx%.0f to %.0fx%.0f at %.2f", lastResolution.x,
                        lastResolution.y, w, h, platform::Time::time());
    // State is updated before the event, so listeners already see the new size and `isLandscape`.
    // A square screen counts as not landscape.
    lastResolution = {w, h};
    isLandscape = w > h;
    onResolutionChange.Emit();
}

void CanvasHelper::ResetForTests() {
    onOrientationChange.Clear();
    onResolutionChange.Clear();
    onSafeAreChange.Clear();
    isLandscape = false;
    EPSILON = 0.00001f;
    // Helpers still alive drop out as well: their Update returns at once until an Awake adds a
    // helper again.
    helpers.clear();
    screenChangeVarsInitialized = false;
    lastOrientation = platform::ScreenOrientation::Portrait;
    lastResolution = {0.0f, 0.0f};
    lastSafeArea = {0.0f, 0.0f, 0.0f, 0.0f};
    marginTop = 0.0f;
    marginBottom = 0.0f;
}

void CanvasHelper::VisitState(platform::FieldVisitor& v) {
    v.Visit("marginTop", marginTop);
    v.Visit("_checkTimer", _checkTimer);
}

void RegisterCanvasHelperComponents(platform::ComponentRegistry& registry) {
    registry.Register<CanvasHelper>("CanvasHelper");
}
