/*
 * Draws a jagged, branching bolt between two points and lets it flicker and fade. Starting a bolt
 * builds chains of segments by repeated random midpoint displacement, then instantiates one
 * template copy per chain as a child of the bolt and passes it the chain's points, colour and
 * widths. The bolt's fixed step rebuilds the whole shape at intervals until its lifetime ends,
 * while each chain object fades and destroys itself on its own clock, so older shapes can linger
 * under newer ones. A chain consists of a core and a glow, each with a middle line and two end
 * caps.
 */
#include "battle/LightningBolt.h"

#include "battle/AssetCache.h"

#include <cmath>

#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/object/GameObject.h"
#include "platform/random/Random.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"

using platform::Color;
using platform::Quaternion;
using platform::Vector3;

namespace {

constexpr const char* kLog = "Lightning";

// The direction of a segment; zero for a segment too short to have one.
Vector3 DirectionOf(const Vector3& from, const Vector3& to) {
    // The length check avoids a division by zero. With a zero direction the midpoint offset in
    // BuildChains is zero too, so such a segment is halved without a kink.
    const Vector3 d = to - from;
    const float length = d.magnitude();
    if (length <= 0.00001f) return {0, 0, 0};
    return d / length;
}

// The angle of a segment against the x axis in degrees, negative when it points down.
float AngleToXAxis(const Vector3& from, const Vector3& to) {
    const Vector3 d = to - from;
    // Vector3::Angle is unsigned, 0 to 180 degrees, so the sign has to come from y: a segment
    // going (1, -1) measures 45 and returns -45.
    const float angle = Vector3::Angle(d, Vector3{1, 0, 0});
    return d.y < 0.0f ? -angle : angle;
}

void SetTwoPoints(platform::LineRenderer* line, const Vector3& a, const Vector3& b) {
    if (!line) return;
    // Local space lets the position and rotation of the line's own transform place and turn it,
    // which the end caps depend on.
    line->useWorldSpace = false;
    line->SetPositions({a, b});
}

void Style(platform::LineRenderer* line, const std::string& layer, int order, float width) {
    if (!line) return;
    line->sortingLayerName = layer;
    line->sortingOrder = order;
    line->startWidth = width;
    line->endWidth = width;
}

void Paint(platform::LineRenderer* line, const Color& color) {
    if (!line) return;
    line->startColor = color;
    line->endColor = color;
}

// Null when either the transform or its line is missing; the helpers above accept that null, so an
// incomplete template still draws the lines it has.
platform::LineRenderer* LineOf(platform::Transform* t) {
    return t ? t->gameObject()->GetComponent<platform::LineRenderer>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- LineSubLightning

void LineSubLightning::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("StartPointSp", StartPointSp);
    v.Visit("CenterPointSp", CenterPointSp);
    v.Visit("EndPointSp", EndPointSp);
    v.Visit("StartPointSp_glow", StartPointSp_glow);
    v.Visit("CenterPointSp_glow", CenterPointSp_glow);
    v.Visit("EndPointSp_glow", EndPointSp_glow);
    v.Visit("color_glow", color_glow);
    v.Visit("color_center", color_center);
    v.Visit("MaxTimeLife", MaxTimeLife);
}

void LineSubLightning::VisitState(platform::FieldVisitor& v) {
    Component::VisitState(v);
    v.Visit("isStart", isStart);
    v.Visit("IsEnd", IsEnd);
    v.Visit("t", t);
    v.Visit("start_a", start_a);
}

void LineSubLightning::CreateSubLightning(const std::vector<Vector3>& points, const Color& color, float a,
                                          float sizeLine, float sizeLine_glow, float maxTimeLife,
                                          const std::string& nameLayer, int sortLayer) {
    // The renderers are looked up from the template's transforms here, before any step below uses
    // them.
    startRend = LineOf(StartPointSp.get());
    centerRend = LineOf(CenterPointSp.get());
    endRend = LineOf(EndPointSp.get());
    startRend_glow = LineOf(StartPointSp_glow.get());
    centerRend_glow = LineOf(CenterPointSp_glow.get());
    endRend_glow = LineOf(EndPointSp_glow.get());
    if (!startRend || !centerRend || !endRend || !startRend_glow || !centerRend_glow || !endRend_glow)
        platform::Log::Warning(kLog, "a lightning chain without its six lines; the missing ones are not drawn");
    isStart = true;
    MaxTimeLife = maxTimeLife;

    // The middle lines take the whole polyline; the caps get their own short lines below.
    for (platform::LineRenderer* line : {centerRend.get(), centerRend_glow.get()}) {
        if (!line) continue;
        line->useWorldSpace = false;
        line->SetPositions(points);
    }

    if (!points.empty()) {
        for (platform::Transform* cap : {StartPointSp.get(), StartPointSp_glow.get()})
            if (cap) cap->SetLocalPosition(points.front());
        for (platform::Transform* cap : {EndPointSp.get(), EndPointSp_glow.get()})
            if (cap) cap->SetLocalPosition(points.back());
        // Each cap is a strip half a line width long that sticks out past its end of the chain:
        // with sizeLine 0.2 the start cap runs from x = -0.1 to 0 and the end cap from 0 to 0.1,
        // in the cap's own space.
        SetTwoPoints(startRend.get(), {-sizeLine / 2.0f, 0, 0}, {0, 0, 0});
        SetTwoPoints(startRend_glow.get(), {-sizeLine_glow / 2.0f, 0, 0}, {0, 0, 0});
        SetTwoPoints(endRend.get(), {0, 0, 0}, {sizeLine / 2.0f, 0, 0});
        SetTwoPoints(endRend_glow.get(), {0, 0, 0}, {sizeLine_glow / 2.0f, 0, 0});
    }
    // A direction needs two points. The start cap is turned along the first segment and the end
    // cap along the last, so both continue the line instead of lying flat on the x axis.
    if (points.size() >= 2) {
        const Quaternion first = Quaternion::Euler(0, 0, AngleToXAxis(points[0], points[1]));
        const Quaternion last = Quaternion::Euler(0, 0, AngleToXAxis(points[points.size() - 2], points.back()));
        for (platform::Transform* cap : {StartPointSp.get(), StartPointSp_glow.get()})
            if (cap) cap->SetLocalRotation(first);
        for (platform::Transform* cap : {EndPointSp.get(), EndPointSp_glow.get()})
            if (cap) cap->SetLocalRotation(last);
    }

    for (platform::LineRenderer* line : {startRend.get(), centerRend.get(), endRend.get()})
        Style(line, nameLayer, sortLayer, sizeLine);
    // The glow sits one sorting order lower, so the core is drawn over it.
    for (platform::LineRenderer* line : {startRend_glow.get(), centerRend_glow.get(), endRend_glow.get()})
        Style(line, nameLayer, sortLayer - 1, sizeLine_glow);

    // SetColor reads the start alpha, the glow colour and the lifetime, so all three must be set
    // before it runs. A branch with a = 0.5 and a lifetime of 0.6 s lasts 0.3 s.
    start_a = a;
    color_glow = color;
    MaxTimeLife = maxTimeLife * a;  // branches fade sooner
    SetColor();
}

void LineSubLightning::SetColor() {
    // Linear fade from start_a to 0 over the lifetime; a lifetime of zero gives an invisible line
    // instead of a division by zero. The core gets twice the alpha: with start_a = 1 it begins at
    // 2 and drops below 1 only after half the lifetime, so it stays solid while the glow is
    // already fading.
    const float fade = MaxTimeLife > 0.0f ? start_a * (MaxTimeLife - t) / MaxTimeLife : 0.0f;
    color_glow.a = fade;
    color_center.a = 2.0f * fade;
    for (platform::LineRenderer* line : {startRend_glow.get(), centerRend_glow.get(), endRend_glow.get()})
        Paint(line, color_glow);
    for (platform::LineRenderer* line : {startRend.get(), centerRend.get(), endRend.get()}) Paint(line, color_center);
}

void LineSubLightning::FixedUpdate() {
    // The end takes two steps: the step that reaches the lifetime paints alpha 0 and sets IsEnd,
    // and the following one destroys the object.
    if (IsEnd) {
        // The lines belong to the chain object and go with it.
        platform::Object::Destroy(gameObject());
        isStart = false;
        return;
    }
    if (!isStart) return;
    t += platform::Time::fixedDeltaTime();
    if (t >= MaxTimeLife) {
        // Clamped so that the fade ends at exactly 0 and does not turn negative.
        t = MaxTimeLife;
        IsEnd = true;
    }
    SetColor();
}

// ---------------------------------------------------------------- Lightning

void Lightning::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("MolniyaLych", MolniyaLych);
    v.Visit("TypeModeLightning", TypeModeLightning);
    v.Visit("SortingLayer", SortingLayer);
    v.Visit("OrderLayer", OrderLayer);
    v.Visit("MaxTimeLifeLightning", MaxTimeLifeLightning);
    v.Visit("DeltaTimeNextSubLightning", DeltaTimeNextSubLightning);
    v.Visit("MaxTimeLifeSubLightning", MaxTimeLifeSubLightning);
    v.Visit("HasLoop", HasLoop);
    v.Visit("ColorLightning", ColorLightning);
    v.Visit("QuantityIterations", QuantityIterations);
    v.Visit("OffsetLine", OffsetLine);
    v.Visit("OffsetPlusDistanseLine", OffsetPlusDistanseLine);
    v.Visit("AngleAdditionalLightning", AngleAdditionalLightning);
    v.Visit("LengthScaleAdditionalLightning", LengthScaleAdditionalLightning);
    v.Visit("ProbabilityAdditionalLightning", ProbabilityAdditionalLightning);
    v.Visit("WidthLightning", WidthLightning);
    v.Visit("WidthLightningGlow", WidthLightningGlow);
}

void Lightning::VisitState(platform::FieldVisitor& v) {
    Component::VisitState(v);
    v.Visit("HasStart", HasStart);
    v.Visit("HasEnd", HasEnd);
    v.Visit("time", time);
    v.Visit("deltaTime", deltaTime);
    v.Visit("StartPos", StartPos);
    v.Visit("EndPos", EndPos);
    // Only a local copy of the count is visited, so a visitor that writes to it does not change
    // the chain list.
    std::int32_t chains = static_cast<std::int32_t>(molniya2.size());
    v.Visit("chains", chains);
}

void Lightning::Create(const Vector3& start, const Vector3& end) {
    StartPos = start;
    EndPos = end;
    // Resetting the flags and both clocks lets the same object be started again, as happens with a
    // pooled bolt. The first shape is drawn at once, without waiting for a fixed step.
    HasStart = true;
    HasEnd = false;
    time = 0.0f;
    deltaTime = 0.0f;
    CreateM(start, end);
}

void Lightning::BuildChains(const Vector3& start, const Vector3& end) {
    molniya2.clear();
    // Chain 0 is the main bolt, starting as one straight segment with full alpha and widths;
    // branches are appended after it.
    molniya2.push_back({ListLineSubLightning{start, end, 1.0f, WidthLightning, WidthLightningGlow}});
    // The largest sideways shift grows with the bolt's length: OffsetLine 0.2, length 10 and an
    // added distance of 1 give 0.2 * (5 + 1) = 1.2, then 0.6 and 0.3 in the next passes.
    float maxOffset = OffsetLine * ((end - start).magnitude() * 0.5f + OffsetPlusDistanseLine);
    const bool flat = TypeModeLightning == TypeMode::_2D;

    // Each pass splits every segment in two, so the main chain ends with 2^QuantityIterations
    // segments, 32 for five passes. Branches multiply the work further, so raising the count gets
    // expensive quickly.
    for (int pass = 0; pass < QuantityIterations; ++pass) {
        // The count is fixed before the loop so that branches born in this pass wait for the next
        // one to be split.
        const std::size_t chainsAtStart = molniya2.size();
        for (std::size_t c = 0; c < chainsAtStart; ++c) {
            // A copy: branches appended below may move the chain list.
            const std::vector<ListLineSubLightning> before = molniya2[c];
            std::vector<ListLineSubLightning> after;
            after.reserve(before.size() * 2);
            for (const ListLineSubLightning& seg : before) {
                const Vector3 p = seg.startP, q = seg.endP;
                const Vector3 dir = DirectionOf(p, q);
                Vector3 offset;
                if (flat) {
                    const float r = platform::Random::Range(-maxOffset, maxOffset);
                    // (dir.y, -dir.x) is perpendicular to the segment in the xy plane: for a
                    // direction of (1, 0) the midpoint moves by (0, -r).
                    offset = {dir.y * r, -dir.x * r, 0.0f};
                } else {
                    const float ax = static_cast<float>(platform::Random::Range(0, 360));
                    const float ay = static_cast<float>(platform::Random::Range(0, 360));
                    const float az = static_cast<float>(platform::Random::Range(0, 360));
                    // The sideways vector is then turned by random angles about all three axes, so
                    // in this mode the shift can also have a part along the segment.
                    const Vector3 side = Quaternion::Euler(0, 0, 90) * dir;
                    offset = Quaternion::Euler(ax, ay, az) * side * platform::Random::Range(-maxOffset, maxOffset);
                }
                const Vector3 m = p + (q - p) * 0.5f + offset;
                // Both halves inherit alpha and widths and share the point m. DrawChains relies on
                // this: it reads one start point and then only end points, and takes the style
                // from the first segment.
                ListLineSubLightning first = seg, second = seg;
                first.endP = m;
                second.startP = m;
                after.push_back(first);
                after.push_back(second);

                if (platform::Random::value() <= ProbabilityAdditionalLightning) {
                    const float angle = platform::Random::Range(-AngleAdditionalLightning, AngleAdditionalLightning);
                    const Quaternion turn = flat ? Quaternion::Euler(0, 0, angle) : Quaternion::Euler(angle, angle, angle);
                    // The branch follows the first half of the segment, turned by the random
                    // angle, and its length is that half's length times the scale. Its start m
                    // remains a point of the parent chain, since later passes only insert points
                    // between existing ones, so the branch stays attached.
                    const Vector3 direction = turn * (m - p);
                    // Branches of branches weaken step by step: alpha goes from 1 to about 0.67
                    // and then 0.44, while a core width of 0.5 becomes 0.2 and then 0.08.
                    molniya2.push_back({ListLineSubLightning{m, m + direction * LengthScaleAdditionalLightning,
                                                             seg.a / 1.5f, seg.widthLightning / 2.5f,
                                                             seg.widthLightning_glow / 1.5f}});
                }
            }
            // Written back by index, because appending branches may have moved the list's storage.
            molniya2[c] = std::move(after);
        }
        // Halved along with the segments, so later passes add finer detail and keep the overall
        // shape.
        maxOffset *= 0.5f;
    }
}

void Lightning::CreateM(const Vector3& start, const Vector3& end) {
    // Restarts the redraw interval. The end points stay the same on a redraw, but new random
    // numbers give a new shape.
    deltaTime = 0.0f;
    BuildChains(start, end);
    DrawChains();
}

void Lightning::DrawChains() {
    const platform::Template* chainTemplate = platform::Resources::Load(MolniyaLych);
    if (!chainTemplate) {
        platform::Log::Warning(kLog, "no lightning chain template '%s'; the bolt is not drawn", MolniyaLych.c_str());
        return;
    }
    std::vector<Vector3> points;
    for (const std::vector<ListLineSubLightning>& chain : molniya2) {
        if (chain.empty()) continue;
        points.clear();
        points.reserve(chain.size() + 1);
        // A chain of n segments yields n + 1 points.
        points.push_back(chain.front().startP);
        for (const ListLineSubLightning& seg : chain) points.push_back(seg.endP);
        platform::GameObject* copy = platform::Resources::Instantiate(chainTemplate, transform());
        if (!copy) continue;
        // With the copy at the bolt's origin, the points count as positions in the bolt's own
        // space.
        copy->transform()->SetLocalPosition({0, 0, 0});
        LineSubLightning* lines = copy->GetComponent<LineSubLightning>();
        if (!lines) {
            platform::Log::Warning(kLog, "lightning chain template '%s' has no LineSubLightning", MolniyaLych.c_str());
            platform::Object::Destroy(copy);
            // Stops altogether, since every chain uses this same template and would fail in the
            // same way.
            return;
        }
        const ListLineSubLightning& first = chain.front();
        lines->CreateSubLightning(points, ColorLightning, first.a, first.widthLightning, first.widthLightning_glow,
                                  MaxTimeLifeSubLightning, SortingLayer, OrderLayer);
    }
}

void Lightning::FixedUpdate() {
    if (!HasStart) return;
    const float step = platform::Time::fixedDeltaTime();
    time += step;
    deltaTime += step;
    if (time >= MaxTimeLifeLightning) {
        if (!HasLoop) {
            // Gone with its chains; nothing more is drawn. A bolt of the asset cache's pool is
            // only deactivated (the pool never shrinks and hands it out again); its chains go.
            HasStart = false;
            if (AssetCache::IsPooledEffect(gameObject())) {
                // The fade runs in the chains' own fixed step, which stops while the bolt is
                // inactive; chains left here would reappear half faded when the pool hands the
                // bolt out again.
                for (platform::Transform* child : transform()->children())
                    if (child->gameObject()->GetComponent<LineSubLightning>()) platform::Object::Destroy(child->gameObject());
                gameObject()->SetActive(false);
            } else {
                platform::Object::Destroy(gameObject());
            }
            return;
        }
        // A looping bolt only restarts its lifetime; the redraw interval runs on undisturbed.
        time = 0.0f;
    }
    // Tested after the lifetime, so a bolt that has just ended draws no further shape.
    if (!HasEnd && deltaTime >= DeltaTimeNextSubLightning) CreateM(StartPos, EndPos);
}

void RegisterLightningComponents(platform::ComponentRegistry& registry) {
    registry.Register<Lightning>("Lightning");
    registry.Register<LineSubLightning>("LineSubLightning");
}
