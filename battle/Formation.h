#pragma once
// One formation group of an army: an ordered list of units laid out in columns of four rows,
// front column first (index i stands in row i mod 4, column i div 4).
#include <vector>

#include "platform/handles/Ref.h"

class Team;
class Unit;

class Formation {
public:
    enum Group : int { GIANTS = 0, MEELEE = 1, CASTERS = 2, ARCHERS = 3, MINERS = 4, GENERALS = 5 };
    static constexpr int GroupCount = 6;

    static constexpr int UNITS_PER_COLUMN = 4;
    static constexpr float ROW_GAP = 0.9f;          // x gap between groups, per column in front
    static constexpr float BOTTOM_X_OFFSET = 1.0f;  // how far the top of a line stands ahead
    // Front to back.
    static constexpr Group formationOrder[GroupCount] = {GENERALS, GIANTS, MEELEE, CASTERS, ARCHERS, MINERS};

    explicit Formation(Team* team = nullptr) : team_(team) {}

    // Inserts by kind order, pushing the displaced units one column back in their rows.
    void Add(Unit* unit);
    // Closes the gap: units behind in the same row move up one column.
    void Remove(Unit* unit);
    // One swap pass per row: a unit that has overtaken the one ahead of it moves up a column.
    void FilterDownARandomRow();
    int FormationCols() const;
    int Count() const { return static_cast<int>(units.size()); }
    bool Contains(const Unit* unit) const;

    std::vector<platform::Ref<Unit>> units;

private:
    Team* team_;
};
