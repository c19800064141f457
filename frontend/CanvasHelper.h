#pragma once
// Keeps screen content out of the display's unsafe area. Each canvas that carries a helper
// lists the rectangles to inset; the first live helper watches the orientation, safe area and
// resolution twice a second, and a change re-applies the insets of every helper.
//
// marginTop is in canvas units: the safe area's offset from the top, scaled from screen pixels
// to the popup canvas, in both of its cases (one used to take raw pixels).
#include "platform/resources/Registry.h"
#include <vector>

#include "platform/app/App.h"
#include "platform/event/Event.h"
#include "platform/handles/Ref.h"
#include "platform/math/Rect.h"
#include "platform/object/Component.h"
#include "platform/ui/RectTransform.h"

enum class AnchorPresets {
    TopLeft = 0, TopCenter = 1, TopRight = 2, MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    BottomLeft = 6, BottonCenter = 7, BottomRight = 8, BottomStretch = 9, VertStretchLeft = 10,
    VertStretchRight = 11, VertStretchCenter = 12, HorStretchTop = 13, HorStretchMiddle = 14,
    HorStretchBottom = 15, StretchAll = 16,
};

enum class PivotPresets {
    TopLeft = 0, TopCenter = 1, TopRight = 2, MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    BottomLeft = 6, BottomCenter = 7, BottomRight = 8,
};

class RectTransformExtensions {
public:
    RectTransformExtensions() = delete;
    static void SetAnchor(platform::RectTransform* source, AnchorPresets allign, int offsetX = 0, int offsetY = 0);
    static void SetPivot(platform::RectTransform* source, PivotPresets preset);
};

class CanvasHelper : public platform::Component {
public:
    CanvasHelper() { UseSteps(platform::kStepUpdate); }

    static inline platform::Event<> onOrientationChange;
    static inline platform::Event<> onResolutionChange;
    static inline platform::Event<> onSafeAreChange;
    static inline bool isLandscape = false;
    static inline float EPSILON = 0.00001f;
    static inline std::vector<platform::Ref<CanvasHelper>> helpers;
    static inline bool screenChangeVarsInitialized = false;
    static inline platform::ScreenOrientation lastOrientation = platform::ScreenOrientation::Portrait;
    static inline platform::Vector2 lastResolution{0.0f, 0.0f};
    static inline platform::Rect lastSafeArea{0.0f, 0.0f, 0.0f, 0.0f};
    static inline float marginTop = 0.0f;
    static inline float marginBottom = 0.0f;

    platform::Ref<platform::RectTransform> _canvasRect;
    platform::Ref<platform::RectTransform> _rectTransform;
    std::vector<platform::Ref<platform::RectTransform>> safeAreaTransforms;
    float _checkTimer = 0.0f;

    void ApplySafeArea();
    static void ForceChangeSafeArea();
    static platform::Rect GetSafeArea();
    platform::Rect GetSafeAreaEditor() const;
    static platform::Vector2 GetCanvasSize();

    static void ResetForTests();

    std::string TypeName() const override { return "CanvasHelper"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void OrientationChanged();
    static void SafeAreaChanged(const platform::Rect& safeAreaNew);
    static void ResolutionChanged();
};

void RegisterCanvasHelperComponents(platform::ComponentRegistry& registry);
