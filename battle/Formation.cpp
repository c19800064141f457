#include "battle/Formation.h"

#include <algorithm>
#include <limits>

#include "battle/Team.h"
#include "battle/Unit.h"

namespace {
// The kind's place in the formation order; kinds not listed come before all others.
int KindPosition(const Unit* u) {
    if (!u) return -1;
    for (std::size_t i = 0; i < Unit::formationOrder.size(); ++i)
        if (Unit::formationOrder[i] == u->type) return static_cast<int>(i);
    return -1;
}
}  // namespace

bool Formation::Contains(const Unit* unit) const {
    for (auto& r : units)
        if (r.get() == unit) return true;
    return false;
}

void Formation::Add(Unit* unit) {
    units.emplace_back(unit);
    int last = static_cast<int>(units.size()) - 1;
    int a = KindPosition(unit);
    int c = last;
    for (int i = 0; i < last; ++i)
        if (KindPosition(units[i].get()) > a) {
            c = i;
            break;
        }
    // The new unit takes index c; the one there moves a column back (c + 4), and so on until
    // the next index would reach or pass the last one, where the carried unit lands.
    platform::Ref<Unit> carried(unit);
    int index = c;
    while (true) {
        if (index >= last) {
            units[last] = carried;
            break;
        }
        std::swap(units[index], carried);
        index += UNITS_PER_COLUMN;
    }
}

void Formation::Remove(Unit* unit) {
    int index = -1;
    for (int i = 0; i < Count(); ++i)
        if (units[i].get() == unit) {
            index = i;
            break;
        }
    if (index < 0) return;
    // Pull each unit behind in the same row one column forward; the last emptied place goes.
    while (index + UNITS_PER_COLUMN < Count()) {
        units[index] = units[index + UNITS_PER_COLUMN];
        index += UNITS_PER_COLUMN;
    }
    units.erase(units.begin() + index);
}

void Formation::FilterDownARandomRow() {
    if (!team_) return;
    const int n = Count();
    if (n <= UNITS_PER_COLUMN) return;
    const float direction = static_cast<float>(team_->direction);
    // The pass only reorders the list and nothing moves meanwhile, so each unit's x times the
    // direction is read once, when the pass first reaches its place. The rows are apart, and in a
    // row the value compared at a place is the one carried there: the one that swapped forward
    // into it, else the one read for it. An empty place gets NaN, which is never ahead nor behind:
    // no swap, as with a missing unit.
    auto aheadX = [direction](const platform::Ref<Unit>& r) {
        const Unit* u = r.get();
        return u ? u->transform()->position().x * direction : std::numeric_limits<float>::quiet_NaN();
    };
    for (int r = 0; r < UNITS_PER_COLUMN; ++r) {
        float carried = aheadX(units[r]);
        for (int i = r; i < n - UNITS_PER_COLUMN; i += UNITS_PER_COLUMN) {
            const int j = i + UNITS_PER_COLUMN;
            const float next = aheadX(units[j]);
            if (next > carried)
                std::swap(units[i], units[j]);
            else
                carried = next;
        }
    }
}

int Formation::FormationCols() const { return (Count() + UNITS_PER_COLUMN - 1) / UNITS_PER_COLUMN; }
