#pragma once
// The one seedable random source of the game: the engine's xorshift128 generator, its seeding
// and its mappings (Range(int, int) excludes max, Range(float, float) includes both ends,
// value in [0, 1]). `Random` is the process-wide façade every draw goes through; a
// `RandomSource` can also be used on its own. Main thread only.
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "platform/math/Vector.h"

namespace platform {

// The generator's four words. A caller saves and restores it to replay a sequence.
struct RandomState {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t z = 0;
    std::uint32_t w = 0;

    friend constexpr bool operator==(const RandomState&, const RandomState&) = default;
};

class RandomSource {
public:
    // The seed used when nobody seeds (the app seeds from the clock; tests seed explicitly).
    static constexpr int kDefaultSeed = 0;

    explicit RandomSource(int seed = kDefaultSeed) { InitState(seed); }

    // x = seed, then each next word = previous * 1812433253 + 1 (32-bit wrap-around).
    void InitState(int seed);
    RandomState state() const { return state_; }
    // An all-zero state would repeat 0 for ever: it is logged and replaced by the default seed.
    void SetState(const RandomState& state);

    // The next raw 32-bit word.
    std::uint32_t NextUInt();

    // Uniform in [0, 1], both ends included (23 random bits).
    float value();
    // min <= result < max. min == max gives min. When max < min the range mirrors:
    // max < result <= min. Works across the whole int range (the width is taken unsigned).
    int Range(int min, int max);
    // Between min and max, both included (either order).
    float Range(float min, float max);
    // Any other mix of numbers with a floating one draws as floats (Range(0, 1.5f)).
    template <typename A, typename B>
        requires detail::MixedFloatArgs<A, B>
    float Range(A min, B max) {
        return Range(static_cast<float>(min), static_cast<float>(max));
    }

    // Uniform over the disc of radius 1 (two draws).
    Vector2 insideUnitCircle();
    // Uniform on the circle of radius 1 (one draw).
    Vector2 onUnitCircle();
    // Uniform over the ball of radius 1 (three draws).
    Vector3 insideUnitSphere();
    // Uniform on the sphere of radius 1 (two draws).
    Vector3 onUnitSphere();

private:
    RandomState state_;
};

// The process-wide source.
class Random {
public:
    Random() = delete;

    static RandomSource& Source();
    // The source of draws that change only what is seen or heard (a sound's clip, an effect's
    // starting frame). Kept apart so a seed replays the same battle whatever is shown or played:
    // headless or in a window, zoomed or not, with sound on or off.
    static RandomSource& Cosmetic();

    static void InitState(int seed) { Source().InitState(seed); }
    static RandomState state() { return Source().state(); }
    static void SetState(const RandomState& state) { Source().SetState(state); }

    static float value() { return Source().value(); }
    static int Range(int min, int max) { return Source().Range(min, max); }
    static float Range(float min, float max) { return Source().Range(min, max); }
    template <typename A, typename B>
        requires detail::MixedFloatArgs<A, B>
    static float Range(A min, B max) {
        return Source().Range(static_cast<float>(min), static_cast<float>(max));
    }
    static Vector2 insideUnitCircle() { return Source().insideUnitCircle(); }
    static Vector2 onUnitCircle() { return Source().onUnitCircle(); }
    static Vector3 insideUnitSphere() { return Source().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return Source().onUnitSphere(); }
};

}  // namespace platform
