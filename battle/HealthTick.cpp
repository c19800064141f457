/*
 * Launches a floating number, then moves and fades it frame by frame. The init overloads all end
 * in the text form with an int type, which resets velocity, position, age, colour and font size so
 * that the object can be reused; the number forms then scale the font. Awake must have stored the
 * template's font size before the first init, because each init restores it.
 */
#include "battle/HealthTick.h"

#include <cstdlib>

#include "platform/json/Fields.h"
#include "platform/math/Mathf.h"
#include "platform/object/Transform.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"

void HealthTick::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("text", text);
    v.Visit("velocity", velocity);
    v.Visit("normalColor", normalColor);
    v.Visit("healingColor", healingColor);
    v.Visit("displayType", displayType);
    v.Visit("initialUpSpeed", initialUpSpeed);
    v.Visit("minSize", minSize);
    v.Visit("maxSize", maxSize);
    v.Visit("maxPercent", maxPercent);
    v.Visit("lifeTime", lifeTime);
    v.Visit("elapsedTime", elapsedTime);
}

void HealthTick::Awake() {
    if (platform::Text* label = text.get()) originalFontSize_ = label->fontSize;
}

std::string HealthTick::FormatAmount(int amount) {
    if (amount == 0) return {};
    // Widened before abs because the lowest int has no positive int counterpart.
    std::string digits = std::to_string(std::abs(static_cast<long long>(amount)));
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes where the count of digits left is a multiple of three: 1234567 has n = 7,
        // so commas precede i = 1 and i = 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return amount < 0 ? "-" + out : out;
}

platform::Color HealthTick::ColorFor(int type) const {
    switch (type) {
        case 0: return {1, 0, 0, 1};
        case 1: return {1, 0.64705884f, 0, 1};
        case 2: return {0, 1, 0, 1};
        case 3: return {1, 0.92156863f, 0.015686275f, 1};
        case 4: return healingColor;
        default: return normalColor;
    }
}

void HealthTick::init(int direction, const platform::Vector3& position, const std::string& message, int type,
                      bool /*isCrit*/, float /*percentOfTotal*/) {
    // Two independent draws: sideways in the blow's direction, up at 4.8 to 5.6.
    const float sideways = platform::Random::value();
    // Direction -1 gives 0 to -1.2 sideways; direction 0 sends the number straight up.
    velocity.x = sideways * 1.5f * static_cast<float>(direction) * 0.8f;
    const float up = platform::Random::value();
    velocity.y = (initialUpSpeed + up) * 0.8f;
    velocity.z = 0;

    platform::Vector3 p = position;
    p.z -= 5;  // in front of the units
    transform()->SetPosition(p);
    elapsedTime = 0;

    platform::Text* label = text.get();
    if (label) {
        label->text = type == 4 ? "+" + message : message;
        // Assigning the whole colour also brings back the alpha that Update faded during the
        // previous use.
        label->color = ColorFor(type);
        label->fontSize = originalFontSize_;
    }
    // Other types are drawn in normalColor but keep the earlier displayType, and so its motion.
    if (type >= 0 && type <= 4) displayType = static_cast<DisplayType>(type);
}

void HealthTick::init(int direction, const platform::Vector3& position, const std::string& message, DisplayType type,
                      float percentOfTotal) {
    init(direction, position, message, static_cast<int>(type), false, percentOfTotal);
}

void HealthTick::init(int direction, const platform::Vector3& position, int amount, int type, bool isCrit,
                      float percentOfTotal) {
    // The text form must come first: it resets the font size and would undo AdjustSize.
    init(direction, position, FormatAmount(amount), type, false, percentOfTotal);
    AdjustSize(amount, isCrit, percentOfTotal);
}

void HealthTick::init(int direction, const platform::Vector3& position, int amount, DisplayType type, bool isCrit,
                      float percentOfTotal) {
    // The cast picks the int overload; without it this call would recurse into itself.
    init(direction, position, amount, static_cast<int>(type), isCrit, percentOfTotal);
}

void HealthTick::AdjustSize(int amount, bool isCrit, float percentOfTotal) {
    if (percentOfTotal <= 0) return;
    float size;
    // With the default fields, a share of 0.25 and an amount of 150 give 25 + 15 * 0.5 + 2 = 34.5,
    // stored as 34, or 39 for a crit. A share above 0.5 gives a flat 50, or 55 for a crit. A
    // maxPercent of 0 also takes this branch, so the division below never sees it.
    if (percentOfTotal > maxPercent)
        size = static_cast<float>(maxSize) + 10;
    else
        size = minSize + (static_cast<float>(maxSize) - minSize) * platform::Mathf::Clamp01(percentOfTotal / maxPercent) +
               static_cast<float>(amount / 75);
    if (isCrit) size += 5;
    if (platform::Text* label = text.get()) label->fontSize = static_cast<std::int32_t>(size);
}

void HealthTick::Update() {
    const float dt = platform::Time::deltaTime();
    elapsedTime += dt;
    platform::Text* label = text.get();
    // With lifeTime 0.7 the fade begins at 0.56 s. Each frame removes the fraction 3 * dt of the
    // remaining alpha, 6% at dt = 0.02, so it falls quickly at first and then ever more slowly.
    if (label && elapsedTime >= 0.8f * lifeTime) {
        const float t = platform::Mathf::Clamp01(3 * dt);
        label->color.a += t * (0 - label->color.a);
    }
    switch (displayType) {
        case DisplayType::NORMAL:
        case DisplayType::FIRE:
        case DisplayType::POISON:
        case DisplayType::CRIT:
            velocity.y -= 6 * dt;  // it falls back after rising
            velocity = velocity * 0.98f;
            break;
        case DisplayType::HEALING:
            velocity = velocity * 0.95f;  // it rises and slows, without falling
            break;
        default:
            // Skips the move below; age and fade have already been applied.
            return;  // unknown types stand still
    }
    transform()->SetPosition(transform()->position() + velocity * dt);
}
