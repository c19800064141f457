/*
 * Implements the state a presenter reads to draw a frame: the sorting layer table, the renderers'
 * geometry and world boxes, the camera's coordinate conversions and the sorted list of visible
 * renderers. Layers are stored by name on each renderer and turned into a number through the
 * shared table when the list is built, so replacing the table reorders existing renderers. Cameras
 * add themselves to a shared list on waking, and Camera::main searches that list. World and screen
 * points convert by way of viewport points, which are relative to the camera's rectangle.
 */
#include "platform/render/Render.h"

#include <algorithm>
#include <cmath>

#include "platform/app/App.h"
#include "platform/handles/Ref.h"
#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/render/Particles.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace platform {

// ---- sorting layers ----

namespace {
std::vector<std::string> DefaultLayers() { return {"Default", "Background", "Middleground", "Stage", "Foreground", "UI"}; }

// The one mutable table behind SortingLayer, built on first use. A reference obtained from
// layers() shows later replacements too.
std::vector<std::string>& LayerTable() {
    static std::vector<std::string> table = DefaultLayers();
    return table;
}

Bounds BoundsOf(const std::vector<Vector3>& points, float pad) {
    if (points.empty()) return Bounds();
    // Starts from the first point rather than an empty box, which would wrongly pull the origin
    // in. The pad widens x and y on both sides, so callers pass half a line's width.
    Bounds b(points.front(), Vector3::zero);
    for (const Vector3& p : points) b.Encapsulate(p);
    b.extents += Vector3(pad, pad, 0.0f);
    return b;
}
}  // namespace

const std::vector<std::string>& SortingLayer::layers() { return LayerTable(); }

void SortingLayer::SetLayers(std::vector<std::string> names) {
    // Built aside and then moved in. The first of equal names keeps its place: {"A", "B", "A"}
    // becomes {"Default", "A", "B"}, where adding "Default" moves the others up by one.
    std::vector<std::string> table;
    for (auto& n : names)
        if (std::find(table.begin(), table.end(), n) == table.end()) table.push_back(std::move(n));
    if (std::find(table.begin(), table.end(), "Default") == table.end()) table.insert(table.begin(), "Default");
    LayerTable() = std::move(table);
}

void SortingLayer::ResetLayers() { LayerTable() = DefaultLayers(); }

int SortingLayer::GetLayerValueFromName(std::string_view name) {
    const auto& table = LayerTable();
    // One pass looks for the name and notes where "Default" stands, as it need not be first. In
    // the standard table "Stage" gives 3 and an unknown name gives 0.
    int fallback = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == name) return static_cast<int>(i);
        if (table[i] == "Default") fallback = static_cast<int>(i);
    }
    return fallback;
}

bool SortingLayer::Exists(std::string_view name) {
    const auto& table = LayerTable();
    return std::find(table.begin(), table.end(), name) != table.end();
}

// ---- renderers ----

Bounds Renderer::bounds() const { return Bounds(transform()->position(), Vector3::zero); }

void Renderer::VisitFields(FieldVisitor& v) {
    v.Visit("sortingLayerName", sortingLayerName);
    v.Visit("sortingOrder", sortingOrder);
}

std::array<Vector3, 4> SpriteRenderer::WorldCorners() const {
    const Transform* t = transform();
    float left = -0.5f * size.x, right = 0.5f * size.x;
    float bottom = -0.5f * size.y, top = 0.5f * size.y;
    // Flipping swaps the local edges while the corner order stays tied to the texture. With size
    // (2, 1) and flipX, the first corner is (1, -0.5) instead of (-1, -0.5). A single flip
    // therefore also reverses the winding of the quad.
    if (flipX) std::swap(left, right);
    if (flipY) std::swap(bottom, top);
    return {t->TransformPoint(Vector3(left, bottom, 0.0f)), t->TransformPoint(Vector3(right, bottom, 0.0f)),
            t->TransformPoint(Vector3(right, top, 0.0f)), t->TransformPoint(Vector3(left, top, 0.0f))};
}

Bounds SpriteRenderer::bounds() const {
    auto corners = WorldCorners();
    // The box is aligned to the world axes, so a rotated sprite gets a larger one: a 1 by 1 sprite
    // turned 45 degrees about z is about 1.41 across.
    return BoundsOf(std::vector<Vector3>(corners.begin(), corners.end()), 0.0f);
}

void SpriteRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Visit("sprite", sprite);
    v.Visit("color", color);
    v.Visit("flipX", flipX);
    v.Visit("flipY", flipY);
    v.Visit("size", size);
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the line. The last point is then gone, so growing it again fills
    // with zeros.
    count = std::max(0, count);
    Vector3 fill = positions.empty() ? Vector3::zero : positions.back();
    positions.resize(static_cast<std::size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    // The sign is tested before the cast below, which would turn -1 into a huge index. Writing
    // never grows the line; SetPositionCount does that.
    if (index < 0 || index >= positionCount()) {
        Log::Error("render", "line position %d out of range on '%s' (%d points)", index, name().c_str(), positionCount());
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::Error("render", "line position %d out of range on '%s' (%d points)", index, name().c_str(), positionCount());
        return Vector3::zero;
    }
    return positions[static_cast<std::size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    // Both branches return a copy, so changing the result leaves the line as it was.
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (const Vector3& p : positions) out.push_back(transform()->TransformPoint(p));
    return out;
}

Bounds LineRenderer::bounds() const {
    auto points = WorldPositions();
    if (points.empty()) return Renderer::bounds();
    // Padded by half the wider end over the whole length: widths 0.2 and 0.6 give 0.3. The widths
    // are taken as world units, without the transform's scale.
    return BoundsOf(points, 0.5f * std::max(std::fabs(startWidth), std::fabs(endWidth)));
}

void LineRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Visit("positions", positions);
    v.Visit("useWorldSpace", useWorldSpace);
    v.Visit("loop", loop);
    v.Visit("startWidth", startWidth);
    v.Visit("endWidth", endWidth);
    v.Visit("startColor", startColor);
    v.Visit("endColor", endColor);
}

Vector3 TrailRenderer::GetPosition(int index) const {
    // Unlike LineRenderer, an index out of range is not logged here.
    if (index < 0 || index >= positionCount()) return Vector3::zero;
    return points_[static_cast<std::size_t>(index)].position;
}

// Appends without looking at `emitting` or minVertexDistance. Stamping with the current time keeps
// the points ordered from oldest to newest.
void TrailRenderer::AddPosition(const Vector3& position) { points_.push_back({position, Time::time()}); }

void TrailRenderer::LateUpdate() {
    float now = Time::time();
    // Noted before old points are dropped, so that autodestruct can tell a trail that has just
    // faded from one that never had a point.
    bool hadPoints = !points_.empty();
    points_.erase(std::remove_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.time > time; }),
                  points_.end());
    if (emitting) {
        Vector3 here = transform()->position();
        // The distance is measured from the last point laid, so slow movement adds up: at 0.04
        // units a frame and a minimum of 0.1, every third frame lays a point. An emitting trail
        // left empty gets a point at once.
        if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
            AddPosition(here);
    }
    // Since an emitting trail was refilled above, this is reached with no points only when
    // `emitting` is off.
    if (autodestruct && hadPoints && points_.empty()) Object::Destroy(gameObject());
}

Bounds TrailRenderer::bounds() const {
    if (points_.empty()) return Renderer::bounds();
    std::vector<Vector3> positions;
    positions.reserve(points_.size());
    for (const Point& p : points_) positions.push_back(p.position);
    return BoundsOf(positions, 0.5f * std::max(std::fabs(startWidth), std::fabs(endWidth)));
}

void TrailRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Visit("time", time);
    v.Visit("minVertexDistance", minVertexDistance);
    v.Visit("emitting", emitting);
    v.Visit("autodestruct", autodestruct);
    v.Visit("startWidth", startWidth);
    v.Visit("endWidth", endWidth);
    v.Visit("startColor", startColor);
    v.Visit("endColor", endColor);
}

// ---- camera ----

namespace {

// The cameras in the order they woke; a handle of a destroyed camera no longer resolves.
std::vector<Ref<Camera>>& Cameras() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

}  // namespace

// The order of waking decides which camera main() prefers when several qualify. Destroyed cameras
// stay listed until main() next drops them.
void Camera::Awake() { Cameras().emplace_back(this); }

Camera* Camera::main() {
    auto& cameras = Cameras();
    Camera* found = nullptr;
    // Live handles are moved forward over dead ones during the search: [A, dead, B] becomes [A,
    // B]. The loop goes on after a match so that the whole list is compacted before the resize
    // cuts its tail.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        Camera* c = cameras[i].get();
        if (!c) continue;
        cameras[kept++] = cameras[i];
        if (!found && c->gameObject()->tag == "MainCamera" && c->isActiveAndEnabled()) found = c;
    }
    cameras.resize(kept);
    return found;
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // On a 1920 by 1080 screen, a rect with x 0.5, y 0, width 0.5 and height 1 gives (960, 0, 960,
    // 1080).
    return Rect(rect.x * w, rect.y * h, rect.width * w, rect.height * h);
}

int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }

int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

float Camera::aspect() const {
    Rect r = pixelRect();
    // A rectangle without height counts as square, which avoids dividing by zero.
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform* t = transform();
    // Moves the point into the camera's axes: first relative to its position, then with its
    // rotation undone. The camera's scale plays no part.
    Vector3 local = Quaternion::Inverse(t->rotation()) * (world - t->position());
    float height = 2.0f * orthographicSize;
    float width = height * aspect();
    // With orthographicSize 5 and aspect 1.6 the view is 16 by 10, so a point 4 units to the right
    // of the centre lands at 4 / 16 + 0.5 = 0.75. Points outside the view are not clamped.
    return {local.x / width + 0.5f, local.y / height + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform* t = transform();
    float height = 2.0f * orthographicSize;
    float width = height * aspect();
    // Reverses WorldToViewportPoint step by step: 0.75 across a view 16 wide gives back 4 units to
    // the right.
    Vector3 local((viewport.x - 0.5f) * width, (viewport.y - 0.5f) * height, viewport.z);
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    Rect r = pixelRect();
    // An empty rectangle divides by 1, so the result stays finite.
    float w = r.width > 0.0f ? r.width : 1.0f, h = r.height > 0.0f ? r.height : 1.0f;
    return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

void Camera::VisitFields(FieldVisitor& v) {
    v.Visit("orthographic", orthographic);
    v.Visit("orthographicSize", orthographicSize);
    v.Visit("backgroundColor", backgroundColor);
    v.Visit("nearClipPlane", nearClipPlane);
    v.Visit("farClipPlane", farClipPlane);
    if (v.BeginObject("rect")) {
        v.Visit("x", rect.x);
        v.Visit("y", rect.y);
        v.Visit("width", rect.width);
        v.Visit("height", rect.height);
        v.EndObject();
    }
}

// ---- render state ----

std::vector<Renderer*> RenderState::Visible() {
    // The sort keys are read once per renderer, since finding the layer value searches the table
    // by name and would otherwise be repeated in every comparison.
    struct Entry {
        Renderer* renderer;
        int layer;
        int order;
        float depth;
    };
    std::vector<Entry> entries;
    Engine* e = Engine::Current();
    if (!e) return {};
    for (Scene* s : e->scenes().AllScenes())
        for (auto& go : s->objects()) {
            if (go->IsDestroying() || !go->activeInHierarchy()) continue;
            // The cast picks up any type derived from Renderer, including those of other modules,
            // and an object with several renderers gives one entry for each.
            for (auto& c : go->components())
                if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->isActiveAndEnabled() && !r->IsDestroying())
                    entries.push_back({r, r->sortingLayerValue(), r->sortingOrder, r->transform()->position().z});
        }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        // Reversed on purpose: z 5 is drawn before z 2, so the nearer one covers it.
        if (a.depth != b.depth) return a.depth > b.depth;
        // std::sort does not keep the order of equal elements, so creation order settles ties and
        // stops them from swapping between frames.
        return a.renderer->creationOrder() < b.renderer->creationOrder();
    });
    std::vector<Renderer*> out;
    out.reserve(entries.size());
    for (auto& entry : entries) out.push_back(entry.renderer);
    return out;
}

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register<SpriteRenderer>("SpriteRenderer");
    registry.Register<LineRenderer>("LineRenderer");
    registry.Register<TrailRenderer>("TrailRenderer");
    registry.Register<Camera>("Camera");
    RegisterParticleComponents(registry);
}

}  // namespace platform
