#pragma once
// The storm decoration of the night and side-mode levels: a jagged, branching lightning bolt
// between a point in the sky and a point on the ground. It deals no damage.
//
// Lightning (on a bolt object) builds the bolt by repeated midpoint displacement with random
// side branches and redraws it every DeltaTimeNextSubLightning for MaxTimeLifeLightning; each
// drawing is a set of chains, each drawn by a copy of the chain template (MolniyaLych, holding a
// LineSubLightning) that fades out and destroys itself on its own. Earlier drawings stay while
// they fade, so overlapping bolts flicker. Everything runs in physics steps.
#include <string>
#include <vector>

#include "platform/handles/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"

namespace platform {
class LineRenderer;
class Transform;
}  // namespace platform

// One segment of a chain.
struct ListLineSubLightning {
    platform::Vector3 startP{0, 0, 0};
    platform::Vector3 endP{0, 0, 0};
    float a = 1.0f;  // alpha and life factor (branches fade sooner)
    float widthLightning = 0.0f;
    float widthLightning_glow = 0.0f;
};

// Draws one chain with six lines: start cap, centre line and end cap, each with a glow twin.
class LineSubLightning : public platform::Component {
public:
    LineSubLightning() { UseSteps(platform::kStepFixedUpdate); }

    platform::ObjectLink<platform::Transform> StartPointSp, CenterPointSp, EndPointSp;
    platform::ObjectLink<platform::Transform> StartPointSp_glow, CenterPointSp_glow, EndPointSp_glow;
    platform::Ref<platform::LineRenderer> startRend, centerRend, endRend;
    platform::Ref<platform::LineRenderer> startRend_glow, centerRend_glow, endRend_glow;
    platform::Color color_glow = platform::Color::white;
    platform::Color color_center = platform::Color::white;
    bool isStart = false;
    bool IsEnd = false;
    float MaxTimeLife = 0.6f;
    float t = 0.0f;
    float start_a = 0.0f;

    std::string TypeName() const override { return "LineSubLightning"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // Draws the chain through `points` (in the chain object's space) and starts its fade.
    void CreateSubLightning(const std::vector<platform::Vector3>& points, const platform::Color& color, float a,
                            float sizeLine, float sizeLine_glow, float maxTimeLife, const std::string& nameLayer,
                            int sortLayer);
    // Applies the current fade to the six lines.
    void SetColor();

protected:
    void FixedUpdate() override;
};

class Lightning : public platform::Component {
public:
    enum class TypeMode : int { _2D = 0, _3D = 1 };

    Lightning() { UseSteps(platform::kStepFixedUpdate); }

    // ---- settings ----
    std::string MolniyaLych = "Lightning/LightningChain";  // template path of one drawn chain
    TypeMode TypeModeLightning = TypeMode::_2D;
    std::string SortingLayer = "Default";
    int OrderLayer = 0;
    float MaxTimeLifeLightning = 1.0f;
    float DeltaTimeNextSubLightning = 0.11f;
    float MaxTimeLifeSubLightning = 0.6f;
    bool HasLoop = false;
    platform::Color ColorLightning{0.0f, 0.0f, 1.0f, 1.0f};
    int QuantityIterations = 5;
    float OffsetLine = 0.8f;
    float OffsetPlusDistanseLine = 0.0f;
    float AngleAdditionalLightning = 10.0f;
    float LengthScaleAdditionalLightning = 0.7f;
    float ProbabilityAdditionalLightning = 0.25f;
    float WidthLightning = 0.148f;
    float WidthLightningGlow = 0.148f;

    // ---- run-time state ----
    bool HasStart = false;
    bool HasEnd = false;
    float time = 0.0f;       // s since Create
    float deltaTime = 0.0f;  // s since the last drawing
    platform::Vector3 StartPos{0, 0, 0};
    platform::Vector3 EndPos{0, 0, 0};
    std::vector<std::vector<ListLineSubLightning>> molniya2;  // the last drawing's chains

    std::string TypeName() const override { return "Lightning"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // Starts a bolt between the two points.
    void Create(const platform::Vector3& start, const platform::Vector3& end);
    void SetStartPos(const platform::Vector3& point) { StartPos = point; }
    void SetEndPos(const platform::Vector3& point) { EndPos = point; }
    // Draws one bolt: builds molniya2 and a chain object for each of its chains.
    void CreateM(const platform::Vector3& start, const platform::Vector3& end);
    // Builds the chains of one bolt into molniya2 (no drawing).
    void BuildChains(const platform::Vector3& start, const platform::Vector3& end);

protected:
    void FixedUpdate() override;

private:
    void DrawChains();
};

namespace platform {
class ComponentRegistry;
}

// Registers Lightning and LineSubLightning by those names.
void RegisterLightningComponents(platform::ComponentRegistry& registry);
