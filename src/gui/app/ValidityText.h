#pragma once

#include "analysis/KramersKronig.h"

#include <QString>

// The Kramers-Kronig check of a spectrum for a status line: "valid" or "not valid" with the
// largest residual, the representation and the number of elements (or of the rational fit's
// poles), or "not testable".
QString validityText(const ValidityCheck &check, double limit);

// Points a spectrum needs for the check (three per element of the smallest chain).
constexpr std::size_t ValidityMinimumPoints = 9;
