#pragma once

#include "core/types/ModelIndex.h"
#include "core/types/SweepMode.h"

#include <array>
#include <cstddef>

// Long tables of cases name models and sweep modes by number (models 0 7610, 1 7640, 2 7660,
// 3 7680, 4 7660 variant 16, 5 other; modes 0 frequency, 1 V, 2 CV, 3 CC, the order of the
// Measure menu); these give the type behind a number.
inline ModelIndex modelNo(int n)
{
    static constexpr std::array<ModelIndex, 6> models{ModelIndex::M7610,    ModelIndex::M7640,
                                                      ModelIndex::M7660,    ModelIndex::M7680,
                                                      ModelIndex::M7660v16, ModelIndex::Other};
    return models.at(std::size_t(n));
}

inline SweepMode modeNo(int n) { return AllSweepModes.at(std::size_t(n)); }
