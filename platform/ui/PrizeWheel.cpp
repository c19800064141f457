/*
 * Draws a weighted random piece and then turns the wheel to it. Spin settles the result and the
 * start and end angles up front, and Update merely animates between them, so frame timing cannot
 * alter the outcome. At the end the angle is reduced to a single turn, which is where the next
 * spin starts from.
 */
#include "platform/ui/PrizeWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/json/Fields.h"
#include "platform/math/Quaternion.h"
#include "platform/object/Transform.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"

namespace platform {

void PrizeWheel::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("weights", weights);
    v.Visit("spinSeconds", spinSeconds);
    v.Visit("turns", turns);
}

void PrizeWheel::VisitState(FieldVisitor& v) {
    // The visitor gets copies, so visiting cannot change a running spin.
    bool spinning = spinning_;
    int chosen = chosen_;
    float angle = angle_;
    v.Visit("spinning", spinning);
    v.Visit("chosen", chosen);
    v.Visit("angle", angle);
}

int PrizeWheel::PieceFor(float roll) const {
    float running = 0;
    int last = -1;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const float w = std::max(0.0f, weights[i]);
        // Skipping zero weights keeps them from being picked even by a roll of 0. With weights 1,
        // 0, 3, a roll of 1 picks piece 0 and 1.5 picks piece 2.
        if (w <= 0) continue;
        running += w;
        last = static_cast<int>(i);
        if (roll <= running) return last;
    }
    // Reached when the roll exceeds the running sum; the last piece with a positive weight takes
    // it.
    return last;
}

int PrizeWheel::Spin() {
    if (spinning_ || weights.empty()) return -1;
    float sum = 0;
    for (float w : weights) sum += std::max(0.0f, w);
    if (sum <= 0) return -1;
    chosen_ = PieceFor(Random::Range(0.0f, sum));
    if (chosen_ < 0) return -1;
    const float width = 360.0f / static_cast<float>(weights.size());
    from_ = std::fmod(angle_, 360.0f);
    // With 8 pieces, 4 turns and piece 3 this is 1440 + 135 = 1575 degrees, which comes to rest at
    // 135. Slices are equally wide whatever their weights.
    to_ = 360.0f * static_cast<float>(std::max(1, turns)) + width * static_cast<float>(chosen_);
    elapsed_ = 0;
    spinning_ = true;
    // Without a duration the spin finishes here, so onSpinEnd runs before Spin returns.
    if (spinSeconds <= 0) Update();
    return chosen_;
}

void PrizeWheel::Update() {
    if (!spinning_) return;
    elapsed_ += Time::deltaTime();
    const float t = spinSeconds > 0 ? std::min(1.0f, elapsed_ / spinSeconds) : 1.0f;
    // Fast at first, then slowing: half the time covers 1 - 0.125 = 0.875 of the way.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);  // out-cubic
    angle_ = from_ + (to_ - from_) * eased;
    Apply();
    if (t < 1.0f) return;
    spinning_ = false;
    angle_ = std::fmod(to_, 360.0f);
    Apply();
    // Runs last, with spinning_ already false, so the callback may start another spin. Calling a
    // copy lets it replace onSpinEnd while it runs.
    if (auto done = onSpinEnd) done(chosen_);
}

void PrizeWheel::Apply() { transform()->SetLocalRotation(Quaternion::Euler(0, 0, angle_)); }

}  // namespace platform
