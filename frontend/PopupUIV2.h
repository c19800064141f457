#pragma once
// The base of the newer popups: X : PopupUIV2<X>. A popup template has a child "Window" (with
// a canvas group, added when missing) under which everything visible hangs; with a black
// background the window holds the background image (child 0) and the moving panel (child 1).
// The popup sizes itself to the popup canvas of UISupport, shows and hides with the animations
// its template picks, and closes by hiding, waiting twice the animation time and then being
// destroyed (or hidden for reuse when destroyOnClose is off).
//
// Positions are the rect transforms' anchored positions (the UI's local positions); all tweens
// and waits follow the game clock, so nothing moves at time scale 0.
//
// Departures from the older behaviour, each a fault: Show on a popup that already shows does
// nothing (a show-on-load popup that its feature then shows again used to open twice, with two
// sounds, two auto-closes and two Closed calls); a FADE_IN show activates the window (a window
// hidden by Init stayed invisible); Close on a closing popup does nothing; and a popup kept
// after closing deactivates its window, background included, so it no longer catches touches.
#include <string>

#include "platform/event/Event.h"
#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"


enum class PopupAnimation {
    NONE = 0, FADE_IN = 1, SCALE_IN = 2, TOP_DOWN = 3, BOTTOM_UP = 4, LEFT_IN = 5, RIGHT_IN = 6,
    FADE_OUT = 7, SCALE_OUT = 8, TOP_UP = 9, BOTTOM_DOWN = 10, RIGHT_OUT = 11, LEFT_OUT = 12,
};

class IBackHandler {
public:
    virtual ~IBackHandler() = default;
    virtual void ClosePopUp() = 0;
};

class PopupBase : public platform::Component, public IBackHandler {
public:
    platform::Ref<platform::Transform> window;
    platform::Ref<platform::Transform> popup;
    platform::Ref<platform::Image> popupBackground;
    platform::Ref<platform::RectTransform> rootRect;
    platform::Ref<platform::RectTransform> parentRect;
    bool haveInstance = true;
    bool showOnLoad = false;
    bool destroyOnClose = true;
    bool haveFHDBackground = false;
    bool haveBlackBackground = false;
    PopupAnimation animIn = PopupAnimation::NONE;
    PopupAnimation animOut = PopupAnimation::NONE;
    float animationTime = 0.0f;
    platform::Vector3 initPos;
    platform::Vector3 moveInPos;
    platform::Vector3 moveOutPos;
    float movingSize = 1.0f;
    float bonusScale = 0.05f;
    platform::Ref<platform::CanvasGroup> windowCanvasGroup;
    platform::ObjectLink<platform::Button> btnClose;
    platform::Event<> OnShowed;
    bool _isShowing = false;
    float _screenWidth = 1280.0f;
    float _screenHeight = 720.0f;

    virtual void Init();
    virtual void Show();
    virtual void Showed() {}
    virtual void Hide();
    virtual void Close();
    virtual void Closed() {}

    void SetFullCanvas();
    bool IsShowing() const { return _isShowing; }
    bool IsClosing() const { return closing_; }
    void SetAnimationTime(float time) { animationTime = time; }

    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;

    platform::Routine IEFade(platform::Ref<platform::Image> target, bool fadeIn);
    void MoveIn();
    void MoveOut();
    void ScaleIn();
    void ScaleOut();
    platform::Routine IEClose();
    void OnClosePopup();

private:
    // Travel distances H and W of the move animations.
    platform::Vector2 Travel() const;
    bool closing_ = false;
};

template <typename T>
class PopupUIV2 : public PopupBase {
public:
    // The class's first live popup; null once it is destroyed.
    static T* instance() { return s_instance.get(); }
    static void SetInstance(T* value) { s_instance = platform::Ref<T>(value); }
    static void ResetForTests() { s_instance.Reset(); }

protected:
    void Awake() override {
        if (!s_instance && haveInstance) s_instance = platform::Ref<T>(static_cast<T*>(this));
        PopupBase::Awake();
    }
    void OnDestroy() override {
        if (s_instance.get() == this) s_instance.Reset();
    }

private:
    static inline platform::Ref<T> s_instance;
};
