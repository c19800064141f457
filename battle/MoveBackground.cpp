/*
 * Turns the two screen edges into a camera range and keeps camera, scroll view and middleground in
 * step with it. Control comes from two sides: code calls SetCameraPosition, which writes the
 * scroll position back, while a drag arrives through ScrollRectMove, which moves the camera and
 * then the middleground. Both convert between camera x and a 0..1 scroll position through
 * cameraBounds, so that box must be set up first. The parallax rests on the boxes and the moving
 * area measured at the start.
 */
#include "battle/MoveBackground.h"

#include <algorithm>
#include <vector>

#include "platform/animator/Animator.h"
#include "platform/json/Fields.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "core/Battlefield.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/render/Particles.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"

using platform::GameObject;
using platform::Vector3;

namespace {

using Battlefield::EdgeLeft;
using Battlefield::EdgeRight;

// Grows `bounds` by every renderer under `root` that the rule lets in.
template <typename Keep>
void TakeIn(platform::Bounds& bounds, GameObject* root, Keep keep) {
    for (platform::Renderer* r : root->GetComponentsInChildren<platform::Renderer>(true))
        if (keep(r->gameObject())) bounds.Encapsulate(r->bounds());
}

}  // namespace

float MoveBackground::ScreenWidth() { return Battlefield::ScreenWidth(); }

void MoveBackground::Start() {
    // The order matters: the camera is clamped to the range set here, and the parallax at the end
    // needs both the camera's place and the measured moving area.
    SetUpScrollRect();
    if (GameObject* left = screenEdgeLeft.get()) SetCameraPosition(left->transform()->position().x, 1);
    MeasureBackgrounds();
    UpdateBackgroundParallax();
}

void MoveBackground::SetUpScrollRect() {
    // The inner sides are the right side of the left edge object and the left side of the right
    // one.
    const float L = EdgeRight(screenEdgeLeft.get());
    const float R = EdgeLeft(screenEdgeRight.get());
    const float screen = ScreenWidth();
    const Battlefield::CameraRange range = Battlefield::CameraRangeBetween(L, R, screen);
    cameraBounds = platform::Bounds({range.centre, 0, 0}, {range.width, 0, 0});

    platform::RectTransform* view = backgroundViewPort.get();
    if (!view) {
        platform::ScrollRect* scroll = backgroundScrollRect.get();
        view = scroll ? scroll->GetComponent<platform::RectTransform>() : nullptr;
    }
    if (platform::RectTransform* content = backgroundContent.get(); content && view) {
        const platform::Vector2 viewport = view->rect().size();
        // For a battlefield 40 wide, a screen of 20 and a viewport of 800, the content is 1600
        // wide. Without a screen width it is one viewport, which avoids dividing by zero.
        const float contentWidth = screen > 0 ? (R - L) * viewport.x / screen : viewport.x;
        content->sizeDelta = {contentWidth, viewport.y};
    }
    if (platform::ScrollRect* scroll = backgroundScrollRect.get()) {
        // The handler holds a Ref and checks it on each event instead of relying on a raw pointer.
        platform::Ref<MoveBackground> self(this);
        scroll->onValueChanged.Connect(this, [self](platform::Vector2 position) {
            if (MoveBackground* m = self.get(); m && !m->settingScroll_) m->ScrollRectMove(position);
        });
    }
}

// Does not move the middleground itself; Start follows it with UpdateBackgroundParallax.
void MoveBackground::SetCameraPosition(float position, float lerp) {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    Vector3 p = cam->transform()->position();
    // From x 0 towards 10 with lerp 0.25 this gives 2.5; the clamp to the range comes after, so a
    // target outside it ends at the border.
    float x = p.x + platform::Mathf::Clamp01(lerp) * (position - p.x);
    x = platform::Mathf::Clamp(x, cameraBounds.min().x, cameraBounds.max().x);
    p.x = x;
    cam->transform()->SetPosition(p);
    if (platform::ScrollRect* scroll = backgroundScrollRect.get()) {
        const float width = cameraBounds.size().x;
        settingScroll_ = true;
        // The reverse of the sum in ScrollRectMove: in a range of -10..10, x 5 becomes 0.75. A
        // range without width gets the middle, 0.5.
        scroll->SetHorizontalNormalizedPosition(width > 0 ? (x - cameraBounds.min().x) / width : 0.5f);
        settingScroll_ = false;
    }
}

void MoveBackground::ScrollRectMove(platform::Vector2 position) {
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    Vector3 p = cam->transform()->position();
    p.x = cameraBounds.min().x + position.x * cameraBounds.size().x;
    // Sets the camera directly, since SetCameraPosition would write to the scroll view that has
    // just reported this position.
    cam->transform()->SetPosition(p);
    UpdateBackgroundParallax();
}

void MoveBackground::MeasureBackgrounds() {
    // Animated and particle parts move on their own; they say nothing of the art's extent.
    const auto still = [](GameObject* go) { return go->GetComponent<platform::Animator>() == nullptr; };
    middlegroundBounds = platform::Bounds();
    foregroundBounds = platform::Bounds();
    GameObject* middle = middlegroundObject.get();
    GameObject* fore = foregroundObject.get();
    if (middle) {
        bool first = true;
        for (platform::Renderer* r : middle->GetComponentsInChildren<platform::Renderer>(true)) {
            if (!still(r->gameObject())) continue;
            if (first) middlegroundBounds = r->bounds();
            else middlegroundBounds.Encapsulate(r->bounds());
            first = false;
        }
    }
    // The foreground also leaves out particles and whatever is tagged "NotInBounds", so such
    // objects do not stretch the area the parallax spans.
    if (fore)
        TakeIn(foregroundBounds, fore, [&](GameObject* go) {
            return still(go) && !go->GetComponent<platform::ParticleSystem>() && !go->CompareTag("NotInBounds");
        });
    // With one of the two missing there is no moving area to work out, and
    // UpdateBackgroundParallax returns early in the same case.
    if (!middle || !fore) return;
    // The middleground starts at the foreground's left edge and may slide by the difference of
    // their widths (a little more either side, so its edges never show).
    const float shift = foregroundBounds.min().x - middlegroundBounds.min().x;
    // The stored box is moved by hand along with the object, so it still matches the art after the
    // Translate.
    middlegroundBounds.center.x += shift;
    middle->transform()->Translate({shift, 0, 0}, platform::Space::World);
    // Read after the shift, so the area starts from the aligned place. With x 5, a foreground of
    // 60 and a middleground of 40, it starts at 4.95 and is 20.1 wide.
    const float mx = middle->transform()->position().x;
    middlegroundMovingArea =
        platform::Rect(mx - 0.05f, 0, foregroundBounds.size().x - middlegroundBounds.size().x + 0.1f, 0);
}

void MoveBackground::UpdateBackgroundParallax() {
    GameObject* middle = middlegroundObject.get();
    if (!foregroundObject || !middle) return;
    platform::Camera* cam = platform::Camera::main();
    if (!cam) return;
    const float screen = ScreenWidth();
    // How far the camera's centre can travel with the view inside the foreground. For a foreground
    // of -30..30 and a screen of 20 it is 40, starting at x -20, so a camera at 0 gives t 0.5.
    const float span = foregroundBounds.size().x - screen;
    // A foreground no wider than the screen has nothing to slide across.
    float t = span > 0 ? (cam->transform()->position().x - (foregroundBounds.min().x + screen / 2.0f)) / span : 0.0f;
    t = platform::Mathf::Clamp01(t);
    Vector3 p = middle->transform()->position();
    p.x = middlegroundMovingArea.x + t * middlegroundMovingArea.width;
    middle->transform()->SetPosition(p);
}

void MoveBackground::VisitState(platform::FieldVisitor& v) {
    Component::VisitState(v);
    // The boxes are derived from the scene, so they are written out and not read back.
    if (v.IsReading()) return;
    // Each box as its x range, the axis the view scrolls along.
    const auto range = [&](const char* name, float lo, float hi) {
        std::vector<float> xs{lo, hi};
        v.Visit(name, xs);
    };
    range("cameraBounds", cameraBounds.min().x, cameraBounds.max().x);
    range("foregroundBounds", foregroundBounds.min().x, foregroundBounds.max().x);
    range("middlegroundBounds", middlegroundBounds.min().x, middlegroundBounds.max().x);
    range("middlegroundMovingArea", middlegroundMovingArea.xMin(), middlegroundMovingArea.xMax());
}
