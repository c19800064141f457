#pragma once
// HealthTick: the number that rises from a unit when it takes damage or heals (the pooled effect
// "HealthTick"). Unit.Damage and Unit.Heal place it with init; it drifts in the blow's
// direction, falls back (damage) or slows (healing), and fades during the last fifth of its
// life. Its template's own timed deactivation returns it to the pool after lifeTime.
#include <cstdint>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Text.h"

class HealthTick : public platform::Component {
public:
    enum class DisplayType : int { NORMAL = 0, FIRE = 1, POISON = 2, CRIT = 3, HEALING = 4 };

    // Template fields.
    platform::ObjectLink<platform::Text> text;  // the number
    platform::Vector3 velocity;                 // world units per second
    platform::Color normalColor{0, 0, 0, 1};    // display types outside 0 to 4
    platform::Color healingColor{0, 1, 0, 1};
    DisplayType displayType = DisplayType::NORMAL;  // set by init for types 0 to 4
    float initialUpSpeed = 6;                   // world units per second, before the 0.8 factor
    float minSize = 25;                         // smallest font size
    std::int32_t maxSize = 40;                  // largest regular font size
    float maxPercent = 0.5f;                    // share of full health that reaches maxSize
    float lifeTime = 0.7f;                      // seconds; fades during its last fifth
    float elapsedTime = 0;                      // seconds since init

    HealthTick() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "HealthTick"; }
    void VisitFields(platform::FieldVisitor& v) override;

    // The text form: message as given (a leading "+" for healing), the template's font size.
    void init(int direction, const platform::Vector3& position, const std::string& message, int type, bool isCrit,
              float percentOfTotal);
    void init(int direction, const platform::Vector3& position, const std::string& message, DisplayType type,
              float percentOfTotal = 0);
    // The number form: the amount with group separators ("#,###": 0 gives an empty text), then
    // the text form, then AdjustSize.
    void init(int direction, const platform::Vector3& position, int amount, int type, bool isCrit,
              float percentOfTotal);
    void init(int direction, const platform::Vector3& position, int amount, DisplayType type, bool isCrit,
              float percentOfTotal);
    // Font size from the blow's share of the target's full health; nothing when that share is
    // at most 0.
    void AdjustSize(int amount, bool isCrit, float percentOfTotal);

    // "#,###" with "," between groups of three digits, whatever the device's locale.
    static std::string FormatAmount(int amount);
    // The colour of a display type (healing and unknown types use the template's colours).
    platform::Color ColorFor(int type) const;

protected:
    void Awake() override;
    void Update() override;

private:
    std::int32_t originalFontSize_ = 0;  // the template's, restored by every text-form init
};
