#include "platform/random/Random.h"

#include <cmath>

#include "platform/log/Log.h"

namespace platform {

void RandomSource::InitState(int seed) {
    constexpr std::uint32_t kMultiplier = 1812433253u;
    state_.x = static_cast<std::uint32_t>(seed);
    state_.y = state_.x * kMultiplier + 1u;
    state_.z = state_.y * kMultiplier + 1u;
    state_.w = state_.z * kMultiplier + 1u;
}

void RandomSource::SetState(const RandomState& state) {
    if (state == RandomState{}) {
        Log::Warning("random", "all-zero random state rejected; reseeding with the default seed %d", kDefaultSeed);
        InitState(kDefaultSeed);
        return;
    }
    state_ = state;
}

std::uint32_t RandomSource::NextUInt() {
    std::uint32_t t = state_.x ^ (state_.x << 11);
    state_.x = state_.y;
    state_.y = state_.z;
    state_.z = state_.w;
    state_.w = state_.w ^ (state_.w >> 19) ^ t ^ (t >> 8);
    return state_.w;
}

float RandomSource::value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f; }

int RandomSource::Range(int min, int max) {
    // Unsigned widths and offsets: no overflow for any pair, the result converts back exactly.
    if (min < max) {
        std::uint32_t width = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
        return static_cast<int>(static_cast<std::uint32_t>(min) + NextUInt() % width);
    }
    if (min > max) {
        std::uint32_t width = static_cast<std::uint32_t>(min) - static_cast<std::uint32_t>(max);
        return static_cast<int>(static_cast<std::uint32_t>(min) - NextUInt() % width);
    }
    return min;
}

float RandomSource::Range(float min, float max) {
    float result = min + (max - min) * value();
    // Rounding of min + (max - min) may step just past an end; the ends are part of the contract.
    float lo = Mathf::Min(min, max);
    float hi = Mathf::Max(min, max);
    return Mathf::Clamp(result, lo, hi);
}

Vector2 RandomSource::insideUnitCircle() {
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    // sqrt makes the points uniform over the area, not crowded at the centre.
    float radius = std::sqrt(value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Vector2 RandomSource::onUnitCircle() {
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    return {std::cos(angle), std::sin(angle)};
}

Vector3 RandomSource::onUnitSphere() {
    // Uniform height and azimuth give a uniform sphere (Archimedes).
    float height = Range(-1.0f, 1.0f);
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    float ring = std::sqrt(Mathf::Max(0.0f, 1.0f - height * height));
    return {std::cos(angle) * ring, std::sin(angle) * ring, height};
}

Vector3 RandomSource::insideUnitSphere() {
    Vector3 direction = onUnitSphere();
    return direction * std::cbrt(value());
}

RandomSource& Random::Source() {
    static RandomSource source;
    return source;
}

RandomSource& Random::Cosmetic() {
    static RandomSource source;
    return source;
}

}  // namespace platform
