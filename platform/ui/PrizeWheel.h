#pragma once
// PrizeWheel: a wheel of pieces that spins and stops on one of them. Spin() chooses the piece
// at once, with a probability proportional to its weight (one draw of the random source), then
// turns the wheel's own object about z over `spinSeconds` of game time, easing out, and stops
// with the chosen piece at the pointer (angle 0 is piece 0; pieces run anticlockwise, each
// 360 / count degrees wide). When it stops, `onSpinEnd` gets the chosen index; it is read at
// that moment, so the caller sets it before each spin.
#include <functional>
#include <string>
#include <vector>

#include "platform/object/Component.h"

namespace platform {

class PrizeWheel final : public Component {
public:
    PrizeWheel() { UseSteps(kStepUpdate); }

    std::vector<float> weights;  // one per piece; negative counts as 0
    float spinSeconds = 3.0f;
    int turns = 4;  // whole turns before the chosen piece comes round
    std::function<void(int index)> onSpinEnd;

    // The chosen index; -1 while spinning already or when every weight is 0 (nothing turns).
    int Spin();
    bool IsSpinning() const { return spinning_; }
    float angle() const { return angle_; }  // degrees
    // The index a draw of `roll` in [0, sum of weights] picks (the first whose running sum
    // reaches it); -1 without a positive weight.
    int PieceFor(float roll) const;

    std::string TypeName() const override { return "PrizeWheel"; }
    void VisitFields(FieldVisitor& v) override;
    void VisitState(FieldVisitor& v) override;

protected:
    void Update() override;

private:
    void Apply();
    bool spinning_ = false;
    int chosen_ = -1;
    float elapsed_ = 0;
    float from_ = 0, to_ = 0, angle_ = 0;
};

}  // namespace platform
