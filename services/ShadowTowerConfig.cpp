#include "services/ShadowTowerConfig.h"

#include "services/BackendGM.h"

void ShadowTowerConfig::PassFloor() {
    floor += 1;
    if (BackendGM* backend = BackendGM::instance()) backend->PassFloor();
}

void SurvivalConFig::PassSurvival() {
    survival += 1;
    if (BackendGM* backend = BackendGM::instance()) backend->PassSurvival();
}
