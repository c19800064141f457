#pragma once
// Minion: the wizard's summoned soldier, a plain fighter with the plain Ai. It differs from the
// base only in its drag: it keeps its running drag while blocking, and a fall keeps the
// animation's time scale.
#include "battle/Unit.h"

class Minion : public Unit {
public:
    std::string TypeName() const override { return "Minion"; }

    void UpdateDrag() override;
};
