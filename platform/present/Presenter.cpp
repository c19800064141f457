#include "platform/present/Presenter.h"

#include <algorithm>
#include <cmath>

#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/present/TextRenderer.h"
#include "platform/render/Particles.h"
#include "platform/render/Render.h"
#include "platform/scene/Scene.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/UI.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265f;

std::vector<Vector2> Circle(float radius, int segments) {
    std::vector<Vector2> out;
    out.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        float t = 2.0f * kPi * i / segments;
        out.push_back({0.5f + radius * std::cos(t), 0.5f + radius * std::sin(t)});
    }
    return out;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The first renderer of the object, which gives a skeleton or particle system its place.
const Renderer* OwnRenderer(const GameObject& go) {
    for (const auto& c : go.components())
        if (auto* r = dynamic_cast<const Renderer*>(c.get()); r && !r->IsDestroying()) return r;
    return nullptr;
}

}  // namespace

std::vector<std::vector<Vector2>> Presenter::ShapeContours(SpriteShape shape) {
    switch (shape) {
        case SpriteShape::Rect: return {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        case SpriteShape::Triangle: return {{{0, 0}, {1, 0}, {0.5f, 1}}};
        case SpriteShape::Diamond: return {{{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}}};
        case SpriteShape::Ellipse: return {Circle(0.5f, 32)};
        case SpriteShape::Ring: return {Circle(0.5f, 32), Circle(0.38f, 32)};
        case SpriteShape::Star: {
            std::vector<Vector2> star;
            for (int i = 0; i < 10; ++i) {
                float r = i % 2 == 0 ? 0.5f : 0.2f;
                float t = 0.5f * kPi + kPi * i / 5.0f;
                star.push_back({0.5f + r * std::cos(t), 0.5f + r * std::sin(t)});
            }
            return {star};
        }
        case SpriteShape::None: break;
    }
    return {};
}

Presenter::Presenter(SpriteLooks looks, std::unique_ptr<TextRenderer> text)
    : looks_(std::move(looks)), text_(std::move(text)) {
    for (int s = 0; s < 7; ++s) shapes_[s] = ShapeContours(static_cast<SpriteShape>(s));
}

Presenter::~Presenter() = default;

Vector2 Presenter::ToPixel(const Vector3& screen) const {
    return {screen.x * scaleX_, static_cast<float>(target_->height()) - screen.y * scaleY_};
}

Vector2 Presenter::WorldToPixel(const Vector3& world) const { return ToPixel(camera_->WorldToScreenPoint(world)); }

float Presenter::PixelsPerUnit() const {
    float size = camera_->orthographicSize;
    return size > 0.0f ? camera_->pixelRect().height * scaleY_ / (2.0f * size) : 0.0f;
}

void Presenter::Render(FrameBuffer& target) {
    target_ = &target;
    scaleX_ = Screen::width() > 0 ? static_cast<float>(target.width()) / Screen::width() : 1.0f;
    scaleY_ = Screen::height() > 0 ? static_cast<float>(target.height()) / Screen::height() : 1.0f;
    camera_ = Camera::main();
    Color background = camera_ ? camera_->backgroundColor : Color::black;
    background.a = 1.0f;
    target.Clear(background);
    if (!Engine::Current()) return;

    if (camera_) {
        DrawBackdrop();
        CollectWorld();
        for (const Item& item : items_) {
            Component* c = item.component;
            if (auto* s = dynamic_cast<SpriteRenderer*>(c)) DrawSprite(*s);
            else if (auto* k = dynamic_cast<SkeletonAnimation*>(c)) DrawSkeleton(*k);
            else if (auto* l = dynamic_cast<LineRenderer*>(c)) DrawLine(*l);
            else if (auto* t = dynamic_cast<TrailRenderer*>(c)) DrawTrail(*t);
            else if (auto* p = dynamic_cast<ParticleSystem*>(c)) DrawParticles(*p);
        }
    }

    // Canvases on top of the world, each from its own root (nested canvases draw with their parent).
    canvases_.clear();
    for (Scene* s : Engine::Current()->scenes().AllScenes())
        for (const auto& go : s->objects()) {
            if (go->IsDestroying() || !go->activeInHierarchy()) continue;
            const Canvas* canvas = go->GetComponent<Canvas>();
            if (!canvas || !canvas->enabled()) continue;
            const Transform* parent = go->transform()->parent();
            bool nested = false;
            for (; parent && !nested; parent = parent->parent())
                nested = parent->gameObject()->GetComponent<Canvas>() != nullptr;
            if (!nested) canvases_.push_back(canvas);
        }
    std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationOrder() < b->creationOrder();
    });
    for (const Canvas* canvas : canvases_) DrawCanvas(*canvas);
    target_ = nullptr;
    camera_ = nullptr;
}

void Presenter::CollectWorld() {
    items_.clear();
    for (Renderer* r : RenderState::Visible())
        items_.push_back({r->sortingLayerValue(), r->sortingOrder, r->transform()->position().z, r->creationOrder(), r});
    int defaultLayer = SortingLayer::GetLayerValueFromName(looks_.skeletonSortingLayer());
    for (Scene* s : Engine::Current()->scenes().AllScenes())
        for (const auto& go : s->objects()) {
            if (go->IsDestroying() || !go->activeInHierarchy()) continue;
            const Renderer* own = nullptr;
            bool looked = false;
            for (const auto& c : go->components()) {
                bool skeleton = dynamic_cast<SkeletonAnimation*>(c.get()) != nullptr;
                if (!skeleton && !dynamic_cast<ParticleSystem*>(c.get())) continue;
                if (!c->isActiveAndEnabled() || c->IsDestroying()) continue;
                if (!looked) {
                    own = OwnRenderer(*go);
                    looked = true;
                }
                int layer = own ? own->sortingLayerValue() : defaultLayer;
                int order = own ? own->sortingOrder : 0;
                items_.push_back({layer, order, go->transform()->position().z, c->creationOrder(), c.get()});
            }
        }
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.creation < b.creation;
    });
}

void Presenter::DrawBackdrop() {
    float w = static_cast<float>(target_->width());
    Vector3 at = camera_->transform()->position();
    for (const BackdropBand& band : looks_.backdrop()) {
        float y0 = WorldToPixel(Vector3(at.x, band.yMin, 0.0f)).y;
        float y1 = WorldToPixel(Vector3(at.x, band.yMax, 0.0f)).y;
        target_->FillRect(0.0f, y0, w, y1, band.color);
    }
}

void Presenter::DrawShape(const SpriteLook& look, const Vector2 (&quad)[4], const Color& color) {
    if (look.shape == SpriteShape::None || color.a <= 0.0f) return;
    // Shrink the unit square to the look's size about its centre, then map it onto the quad.
    Vector2 o = quad[0];
    Vector2 du = quad[1] - quad[0], dv = quad[3] - quad[0];
    auto map = [&](Vector2 p) {
        float u = 0.5f + (p.x - 0.5f) * look.size.x, v = 0.5f + (p.y - 0.5f) * look.size.y;
        return Vector2(o.x + du.x * u + dv.x * v, o.y + du.y * u + dv.y * v);
    };
    if (look.shape == SpriteShape::Ellipse)
        target_->FillEllipse(map({0.5f, 0.5f}), du * (0.5f * look.size.x), dv * (0.5f * look.size.y), color);
    if (look.shape == SpriteShape::Ellipse && !look.outline) return;
    const auto& unit = shapes_[static_cast<int>(look.shape)];
    scratch_.resize(unit.size());
    for (std::size_t i = 0; i < unit.size(); ++i) {
        scratch_[i].clear();
        for (const Vector2& p : unit[i]) scratch_[i].push_back(map(p));
    }
    if (look.shape != SpriteShape::Ellipse) target_->FillContours(scratch_, color);
    if (!look.outline) return;
    Color edge = look.OutlineColor(color);
    for (const auto& contour : scratch_)
        for (std::size_t i = 0; i < contour.size(); ++i)
            target_->DrawLine(contour[i], contour[(i + 1) % contour.size()], 1.0f, edge);
}

void Presenter::DrawSprite(const SpriteRenderer& sprite) {
    if (sprite.sprite.empty()) return;
    auto corners = sprite.WorldCorners();
    const Vector2 quad[4] = {WorldToPixel(corners[0]), WorldToPixel(corners[1]), WorldToPixel(corners[2]),
                             WorldToPixel(corners[3])};
    const SpriteLook& look = looks_.Find(sprite.sprite);
    DrawShape(look, quad, look.DrawColor(sprite.color));
}

void Presenter::DrawSkeleton(const SkeletonAnimation& animation) {
    const Skeleton* skeleton = animation.skeleton();
    if (!skeleton) return;
    // The object's transform as a 2D affine map of skeleton space into pixels.
    const Transform* t = animation.transform();
    Vector2 origin = WorldToPixel(t->TransformPoint(Vector3::zero));
    Vector2 ex = WorldToPixel(t->TransformPoint(Vector3(1, 0, 0))) - origin;
    Vector2 ey = WorldToPixel(t->TransformPoint(Vector3(0, 1, 0))) - origin;
    DrawSkeletonSlots(*skeleton, origin, ex, ey, 1.0f);
}

void Presenter::DrawSkeletonGraphic(const SkeletonGraphic& graphic, const Canvas& canvas) {
    const Skeleton* skeleton = graphic.skeleton();
    const RectTransform* rt = graphic.rectTransform();
    if (!skeleton || !rt) return;
    // The rect's pivot is the skeleton's origin; a skeleton unit is pixelsPerUnit canvas units.
    const Rect r = rt->canvasRect();
    const Vector2 pivot(r.x + r.width * rt->pivot.x, r.y + r.height * rt->pivot.y);
    const Vector2 lo = canvas.CanvasToScreenPoint(pivot);
    const Vector2 hi = canvas.CanvasToScreenPoint(pivot + Vector2(graphic.pixelsPerUnit, graphic.pixelsPerUnit));
    const Vector2 origin = ToPixel(Vector3(lo.x, lo.y, 0.0f));
    const Vector2 unit = ToPixel(Vector3(hi.x, hi.y, 0.0f)) - origin;
    DrawSkeletonSlots(*skeleton, origin, Vector2(unit.x, 0), Vector2(0, unit.y), graphic.drawnAlpha());
}

void Presenter::DrawSkeletonSlots(const Skeleton& skeletonRef, Vector2 origin, Vector2 ex, Vector2 ey, float alpha) {
    const Skeleton* skeleton = &skeletonRef;
    auto toPixel = [&](float x, float y) { return Vector2(origin.x + ex.x * x + ey.x * y, origin.y + ex.y * x + ey.y * y); };
    for (const Slot& slot : skeleton->slots()) {
        const Attachment* a = slot.attachment();
        if (!a || a->type != AttachmentType::Region || a->width <= 0.0f || a->height <= 0.0f) continue;
        const Bone& bone = slot.bone();
        float rad = a->rotation * kPi / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        float hw = 0.5f * a->width * a->scaleX, hh = 0.5f * a->height * a->scaleY;
        const float cx[4] = {-hw, hw, hw, -hw}, cy[4] = {-hh, -hh, hh, hh};
        Vector2 quad[4];
        for (int i = 0; i < 4; ++i) {
            // Attachment space -> bone space -> skeleton space -> pixels.
            float lx = a->x + cx[i] * cs - cy[i] * sn, ly = a->y + cx[i] * sn + cy[i] * cs;
            float sx = bone.a() * lx + bone.b() * ly + bone.worldX(), sy = bone.c() * lx + bone.d() * ly + bone.worldY();
            quad[i] = toPixel(sx, sy);
        }
        Color tint = Multiply(Multiply(skeleton->color, slot.color), a->color);
        tint.a *= alpha;
        const SpriteLook& look = looks_.Find(a->sprite.empty() ? a->name : a->sprite);
        DrawShape(look, quad, look.DrawColor(tint));
    }
}

void Presenter::DrawLine(const LineRenderer& line) {
    std::vector<Vector3> points = line.WorldPositions();
    std::size_t n = points.size();
    if (n < 2) return;
    float ppu = PixelsPerUnit();
    std::size_t segments = line.loop ? n : n - 1;
    for (std::size_t i = 0; i < segments; ++i) {
        float f = static_cast<float>(i) / static_cast<float>(segments);
        float width = (line.startWidth + (line.endWidth - line.startWidth) * f) * ppu;
        Color color = Color::LerpUnclamped(line.startColor, line.endColor, f);
        target_->DrawLine(WorldToPixel(points[i]), WorldToPixel(points[(i + 1) % n]), width, color);
    }
}

void Presenter::DrawTrail(const TrailRenderer& trail) {
    const auto& points = trail.points();
    std::size_t n = points.size();
    if (n < 2) return;
    float ppu = PixelsPerUnit();
    // The newest point (at the object) has the start width and colour.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        float f = 1.0f - static_cast<float>(i + 1) / static_cast<float>(n - 1);
        float width = (trail.startWidth + (trail.endWidth - trail.startWidth) * f) * ppu;
        Color color = Color::LerpUnclamped(trail.startColor, trail.endColor, f);
        target_->DrawLine(WorldToPixel(points[i].position), WorldToPixel(points[i + 1].position), width, color);
    }
}

void Presenter::DrawParticles(const ParticleSystem& particles) {
    float half = 0.5f * std::max(2.0f, particles.startSize * PixelsPerUnit());
    for (const auto& p : particles.particles()) {
        Color c = particles.startColor;
        if (particles.startLifetime > 0.0f) c.a *= std::clamp(1.0f - p.age / particles.startLifetime, 0.0f, 1.0f);
        Vector2 at = WorldToPixel(p.position);
        target_->FillRect(at.x - half, at.y - half, at.x + half, at.y + half, c);
    }
}

void Presenter::DrawCanvas(const Canvas& canvas) { DrawUiNode(*canvas.transform(), canvas); }

void Presenter::DrawUiNode(const Transform& node, const Canvas& canvas) {
    const GameObject* go = node.gameObject();
    if (!go || go->IsDestroying() || !go->activeSelf()) return;
    if (const RectTransform* rt = go->GetComponent<RectTransform>()) {
        Rect r = rt->canvasRect();
        Vector2 lo = canvas.CanvasToScreenPoint({r.x, r.y});
        Vector2 hi = canvas.CanvasToScreenPoint({r.x + r.width, r.y + r.height});
        Vector2 p0 = ToPixel(Vector3(lo.x, lo.y, 0.0f)), p1 = ToPixel(Vector3(hi.x, hi.y, 0.0f));
        for (const auto& c : go->components()) {
            if (c->IsDestroying() || !c->enabled()) continue;
            if (const auto* image = dynamic_cast<const Image*>(c.get())) {
                if (const Mask* m = go->GetComponent<Mask>(); m && m->enabled() && !m->showMaskGraphic) continue;
                Color color = image->color;
                color.a = image->drawnAlpha();
                const SpriteLook& look = image->sprite.empty() ? looks_.Find({}) : looks_.Find(image->sprite);
                Color drawn = look.DrawColor(color);
                if (image->type == Image::Type::Filled && image->fillAmount < 1.0f) {
                    target_->FillRectWhere(p0.x, p1.y, p1.x, p0.y, drawn,
                                           [image](float u, float v) { return image->FilledAt({u, v}); });
                } else {
                    const Vector2 quad[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
                    DrawShape(look, quad, drawn);
                }
            } else if (const auto* graphic = dynamic_cast<const SkeletonGraphic*>(c.get())) {
                DrawSkeletonGraphic(*graphic, canvas);
            } else if (const auto* text = dynamic_cast<const Text*>(c.get()); text && text_) {
                TextStyle style;
                style.color = text->color;
                style.color.a = text->drawnAlpha();
                float scale = canvas.scaleFactor() * scaleY_;
                style.pixelSize = static_cast<int>(std::lround(text->fontSize * scale));
                style.minSize = static_cast<int>(std::lround(text->resizeTextMinSize * scale));
                style.bestFit = text->resizeTextForBestFit;
                if (style.bestFit) style.pixelSize = static_cast<int>(std::lround(text->resizeTextMaxSize * scale));
                style.alignment = text->alignment;
                style.richText = text->supportRichText;
                style.pixelsPerPoint = scale;
                Rect pixels(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y));
                text_->Draw(*target_, text->text, pixels, style);
            }
        }
    }
    // A mask clips its children to its rect (within any clip already set by a mask above).
    const Mask* mask = go->GetComponent<Mask>();
    const RectTransform* maskRect = mask && mask->enabled() ? go->GetComponent<RectTransform>() : nullptr;
    const Clip outer = clip_;
    if (maskRect) {
        const Rect r = maskRect->canvasRect();
        const Vector2 lo = canvas.CanvasToScreenPoint({r.x, r.y});
        const Vector2 hi = canvas.CanvasToScreenPoint({r.x + r.width, r.y + r.height});
        const Vector2 a = ToPixel(Vector3(lo.x, lo.y, 0.0f)), b = ToPixel(Vector3(hi.x, hi.y, 0.0f));
        Clip inner{static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
                   static_cast<int>(std::ceil(std::max(a.x, b.x))), static_cast<int>(std::ceil(std::max(a.y, b.y))), true};
        if (outer.on) {
            inner.x0 = std::max(inner.x0, outer.x0);
            inner.y0 = std::max(inner.y0, outer.y0);
            inner.x1 = std::min(inner.x1, outer.x1);
            inner.y1 = std::min(inner.y1, outer.y1);
        }
        clip_ = inner;
        target_->SetClip(inner.x0, inner.y0, inner.x1, inner.y1);
    }
    for (const Transform* child : node.children()) DrawUiNode(*child, canvas);
    if (maskRect) {
        clip_ = outer;
        if (outer.on)
            target_->SetClip(outer.x0, outer.y0, outer.x1, outer.y1);
        else
            target_->ClearClip();
    }
}

}  // namespace platform
