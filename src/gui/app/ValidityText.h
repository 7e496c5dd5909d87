#pragma once

#include "analysis/KramersKronig.h"

#include <QString>

// The Kramers-Kronig check of a spectrum for a status line: the verdict in words ("valid: noise
// 0.9 %, no systematic residual", drift, a systematic residual and where, or not testable and
// why), the representation and the number of elements (or of the rational fit's poles).
QString validityText(const ValidityCheck &check);

// Points a spectrum needs for the check (three per element of the smallest chain).
constexpr std::size_t ValidityMinimumPoints = 9;
