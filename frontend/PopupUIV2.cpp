/*
 * Takes a popup from set-up to removal. Awake finds the window and measures the canvas, Init wires
 * the close button and shows or hides the window, and Show and Hide choose an animation by animIn
 * and animOut. The move animations get their distance from Travel through initPos and moveOutPos,
 * while scaling and fading act on the window as a whole. Closing runs through Close, IEClose,
 * Hide, a wait and OnClosePopup. _isShowing changes when an animation starts, not when it ends.
 * Awake has to run before Init, since the other steps work on the window it stores.
 */
#include "frontend/PopupUIV2.h"

#include <algorithm>

#include "frontend/UISupport.h"
#include "platform/app/App.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

using platform::Vector2;
using platform::Vector3;

namespace {
constexpr const char* kLog = "popup";

platform::RectTransform* RectOf(platform::Transform* t) {
    return t ? t->gameObject()->GetComponent<platform::RectTransform>() : nullptr;
}

// Sets the anchored position, so z is dropped, and an object without a rect transform stays where
// it is.
void SetLocalPosition(platform::Transform* t, const Vector3& p) {
    if (platform::RectTransform* rt = RectOf(t)) rt->anchoredPosition = {p.x, p.y};
}

void SetShown(platform::Transform* t, bool shown) {
    if (t) t->gameObject()->SetActive(shown);
}
}  // namespace

// Without a "Window" child the window reference stays null; Show then returns before doing
// anything, and the other helpers skip the null window.
void PopupBase::Awake() {
    platform::Transform* w = transform()->Find("Window");
    if (!w) {
        platform::Log::Error(kLog, "the popup '%s' has no child \"Window\"", name().c_str());
        return;
    }
    window = w;
    auto* group = w->gameObject()->GetComponent<platform::CanvasGroup>();
    if (!group) group = w->gameObject()->AddComponent<platform::CanvasGroup>();
    windowCanvasGroup = group;
    rootRect = GetComponent<platform::RectTransform>();
    UISupport* support = UISupport::instance();
    if (!support) platform::Log::Error(kLog, "the popup '%s' needs a UISupport", name().c_str());
    // With no canvas rect, _screenWidth and _screenHeight keep their defaults of 1280 and 720, and
    // SetFullCanvas leaves the root's size alone.
    parentRect = support ? support->GetCanvasRect() : nullptr;
    if (platform::RectTransform* parent = parentRect.get()) {
        const platform::Rect r = parent->rect();
        _screenWidth = r.width;
        _screenHeight = r.height;
    }
    SetFullCanvas();
    if (haveBlackBackground) {
        const auto& children = w->children();
        // The order of the children matters: index 0 is taken as the background image and index 1
        // as the panel that moves. With fewer than two, popup stays null and the move animations
        // return early.
        if (children.size() >= 2) {
            popup = children[1];
            popupBackground = children[0]->gameObject()->GetComponent<platform::Image>();
        } else {
            platform::Log::Error(kLog, "the popup '%s' has a black background but fewer than two children in its window",
                                 name().c_str());
        }
    }
}

void PopupBase::SetFullCanvas() {
    platform::RectTransform* parent = parentRect.get();
    platform::RectTransform* root = rootRect.get();
    if (!parent || !root) return;
    root->SetSizeWithCurrentAnchors(true, parent->rect().width);
    root->SetSizeWithCurrentAnchors(false, parent->rect().height);
}

// Show is virtual, so with showOnLoad a derived popup's own Show runs here, with its sounds and
// timers. Otherwise the window is hidden until somebody calls Show.
void PopupBase::Init() {
    if (platform::Button* close = btnClose.get()) close->onClick.Connect(this, [this] { Close(); });
    if (showOnLoad)
        Show();
    else
        SetShown(window.get(), false);
}

// Gives the distance a panel moves to get off the screen: the canvas size, with one side replaced
// when the background has a fixed 9:16 shape. A 1920x1080 screen has a ratio of 0.5625, below
// 16/9, so the height becomes 1920 / 9 * 16, about 3413. A 1080x2400 screen has 2.22, so the width
// becomes 2400 / 16 * 9 = 1350.
Vector2 PopupBase::Travel() const {
    float h = _screenHeight;
    float w = _screenWidth;
    if (haveFHDBackground) {
        const float sw = static_cast<float>(platform::Screen::width());
        const float sh = static_cast<float>(platform::Screen::height());
        const float r = sw > 0 ? sh / sw : 0.0f;
        if (r < 16.0f / 9.0f)
            h = sw / 9.0f * 16.0f;
        else
            w = sh / 16.0f * 9.0f;
    }
    return {w, h};
}

void PopupBase::Show() {
    if (_isShowing) return;
    platform::Transform* w = window.get();
    if (!w) return;
    const Vector2 travel = Travel();
    // The positions are worked out before the second switch starts the animation, because MoveIn
    // reads initPos and moveInPos. On a canvas 720 high, TOP_DOWN starts at y = 720 and ends at 0.
    switch (animIn) {
        case PopupAnimation::FADE_IN:
        case PopupAnimation::SCALE_IN:
            if (platform::RectTransform* rt = rootRect.get()) rt->anchoredPosition = {0.0f, 0.0f};
            break;
        case PopupAnimation::TOP_DOWN: initPos = Vector3(0, travel.y, 0); moveInPos = Vector3(0, 0, 0); break;
        case PopupAnimation::BOTTOM_UP: initPos = Vector3(0, -travel.y, 0); moveInPos = Vector3(0, 0, 0); break;
        case PopupAnimation::LEFT_IN: initPos = Vector3(-travel.x, 0, 0); moveInPos = Vector3(0, 0, 0); break;
        case PopupAnimation::RIGHT_IN: initPos = Vector3(travel.x, 0, 0); moveInPos = Vector3(0, 0, 0); break;
        default: break;
    }
    switch (animIn) {
        case PopupAnimation::NONE: SetShown(w, true); break;
        case PopupAnimation::FADE_IN:
            // The alpha drops to 0 before the window is activated, so the window does not appear
            // at full strength ahead of the fade.
            if (platform::CanvasGroup* g = windowCanvasGroup.get()) g->alpha = 0.0f;
            SetShown(w, true);
            StartCoroutine(IEFade({}, true));
            break;
        case PopupAnimation::SCALE_IN: ScaleIn(); break;
        case PopupAnimation::TOP_DOWN:
        case PopupAnimation::BOTTOM_UP:
        case PopupAnimation::LEFT_IN:
        case PopupAnimation::RIGHT_IN: MoveIn(); break;
        default: SetShown(w, true); break;  // a hide member as the show animation: shown as is
    }
    // Emitted as soon as the animation has been started; Showed is the hook for the end of a fade
    // in.
    OnShowed.Emit();
    _isShowing = true;
}

void PopupBase::Hide() {
    const Vector2 travel = Travel();
    switch (animOut) {
        case PopupAnimation::TOP_UP: moveOutPos = Vector3(0, travel.y, 0); break;
        case PopupAnimation::BOTTOM_DOWN: moveOutPos = Vector3(0, -travel.y, 0); break;
        case PopupAnimation::RIGHT_OUT: moveOutPos = Vector3(travel.x, 0, 0); break;
        case PopupAnimation::LEFT_OUT: moveOutPos = Vector3(-travel.x, 0, 0); break;
        default: break;
    }
    switch (animOut) {
        case PopupAnimation::NONE: SetShown(window.get(), false); break;
        case PopupAnimation::FADE_OUT: StartCoroutine(IEFade({}, false)); break;
        case PopupAnimation::SCALE_OUT: ScaleOut(); break;
        // The four move-out members share this branch, as MoveOut needs nothing but the moveOutPos
        // set above.
        default: MoveOut(); break;
    }
    _isShowing = false;
}

void PopupBase::MoveIn() {
    platform::Transform* w = window.get();
    platform::Transform* moving = haveBlackBackground ? popup.get() : w;
    if (!w || !moving) return;
    // With a black background the window is centred and activated at once, so the background
    // covers the screen while the panel alone travels.
    if (haveBlackBackground) {
        SetLocalPosition(w, Vector3(0, 0, 0));
        SetShown(w, true);
    }
    // movingSize scales the starting offset: with a travel of 720 and a movingSize of 0.5 the
    // panel starts 360 away from the centre.
    SetLocalPosition(moving, initPos * movingSize);
    SetShown(moving, true);
    if (platform::RectTransform* rt = RectOf(moving))
        platform::DOAnchorPos(rt, {moveInPos.x, moveInPos.y}, animationTime).SetOwner(this);
}

void PopupBase::MoveOut() {
    platform::Transform* moving = haveBlackBackground ? popup.get() : window.get();
    if (!moving) return;
    // Starts from the resting position even if a move in was still under way.
    SetLocalPosition(moving, moveInPos);
    platform::RectTransform* rt = RectOf(moving);
    if (!rt) return;
    const Vector3 to = moveOutPos * movingSize;
    // The callback holds a Ref instead of a raw pointer, and SetShown skips a null one, so a
    // target destroyed in the meantime is ignored. With a black background this hides just the
    // panel; the background stays until OnClosePopup.
    platform::Ref<platform::Transform> target(moving);
    platform::DOAnchorPos(rt, {to.x, to.y}, animationTime).SetOwner(this).OnComplete([target] {
        SetShown(target.get(), false);
    });
}

// Grows the window from nothing to slightly over full size, then settles it. With animationTime
// 0.3 and bonusScale 0.05 it reaches 1.05 after 0.3 s and 1.0 after 0.4 s.
void PopupBase::ScaleIn() {
    platform::Transform* w = window.get();
    if (!w) return;
    w->SetLocalScale(Vector3(0, 0, 0));
    SetShown(w, true);
    platform::Ref<platform::Transform> target(w);
    platform::Sequence seq = platform::DOTween::MakeSequence(this);
    seq.Append(platform::DOScale(w, 1.0f + bonusScale, animationTime))
        .Append(platform::DOScale(w, 1.0f, animationTime / 3.0f))
        .AppendCallback([target] {
            if (platform::Transform* t = target.get()) t->SetLocalScale(Vector3(1, 1, 1));
        });
}

// Mirrors ScaleIn: a short swell, then a shrink to nothing, 4/3 of animationTime in all. That fits
// inside the wait of twice animationTime in IEClose.
void PopupBase::ScaleOut() {
    platform::Transform* w = window.get();
    if (!w) return;
    w->SetLocalScale(Vector3(1, 1, 1));
    platform::Ref<platform::Transform> target(w);
    platform::Sequence seq = platform::DOTween::MakeSequence(this);
    seq.Append(platform::DOScale(w, 1.0f + bonusScale, animationTime / 3.0f))
        .Append(platform::DOScale(w, 0.0f, animationTime))
        .AppendCallback([target] {
            if (platform::Transform* t = target.get()) {
                t->SetLocalScale(Vector3(0, 0, 0));
                t->gameObject()->SetActive(false);
            }
        });
}

// Fades the background image (to 0.7 black) or, without one, the window's group, in or out
// over animationTime; a fade in ends with Showed.
platform::Routine PopupBase::IEFade(platform::Ref<platform::Image> target, bool fadeIn) {
    // Decided once, so that a target image destroyed during the fade does not switch the fade over
    // to the window's group.
    const bool withTarget = static_cast<bool>(target);
    auto apply = [&](float t) {
        const float shown = fadeIn ? platform::Mathf::Clamp01(t) : 1.0f - platform::Mathf::Clamp01(t);
        if (withTarget) {
            if (platform::Image* img = target.get()) img->color = platform::Color{0, 0, 0, 0.7f * shown};
        } else if (platform::CanvasGroup* g = windowCanvasGroup.get()) {
            g->alpha = shown;
        }
    };
    if (animationTime > 0.0f) {
        float t = 0.0f;
        while (t < 1.0f) {
            // Progress is a share of animationTime: at 0.4 s and frames of 0.1 s, t goes 0.25,
            // 0.5, 0.75, 1.0.
            t += platform::Time::deltaTime() / animationTime;
            apply(t);
            co_await platform::NextFrame();
        }
    }
    // Sets the exact end value, and is the whole fade when animationTime is 0. A fade out leaves
    // the window active at alpha 0; OnClosePopup then removes or deactivates it.
    apply(1.0f);
    if (fadeIn) Showed();
}

void PopupBase::Close() {
    // The close button and a derived popup's timer can both ask to close; closing_ lets the first
    // request through and stays set until OnClosePopup.
    if (closing_) return;
    closing_ = true;
    StartCoroutine(IEClose());
}

platform::Routine PopupBase::IEClose() {
    Hide();
    co_await platform::WaitForSeconds(2.0f * animationTime);
    OnClosePopup();
}

void PopupBase::OnClosePopup() {
    // Cleared first so that a popup kept for reuse can be closed again. Closed runs before
    // Destroy, while an override can still use the object.
    closing_ = false;
    Closed();
    if (destroyOnClose) {
        platform::Object::Destroy(gameObject());
        return;
    }
    // Kept for reuse: hidden whole, background included, so it catches no touches.
    SetShown(window.get(), false);
}

// The window, popup and rect references are left out because Awake finds them itself.
void PopupBase::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("haveInstance", haveInstance);
    v.Visit("showOnLoad", showOnLoad);
    v.Visit("destroyOnClose", destroyOnClose);
    v.Visit("haveFHDBackground", haveFHDBackground);
    v.Visit("haveBlackBackground", haveBlackBackground);
    v.Visit("animIn", animIn);
    v.Visit("animOut", animOut);
    v.Visit("animationTime", animationTime);
    v.Visit("movingSize", movingSize);
    v.Visit("bonusScale", bonusScale);
    v.Visit("btnClose", btnClose);
}

void PopupBase::VisitState(platform::FieldVisitor& v) { v.Visit("_isShowing", _isShowing); }
