#pragma once

#include "analysis/ImpedanceSweep.h"
#include "core/circuit/Circuit.h"

#include <atomic>
#include <optional>
#include <vector>

// Weighted least squares of a circuit's impedance against a measured spectrum: the real and
// imaginary residuals of each point, divided by the measured |Z| (modulus: spectra span
// decades, so every point counts alike) or not (unit). Every parameter stays above 0 (the
// search runs on their logarithms).
enum class FitWeight { Modulus, Unit };

struct FitOptions {
    FitWeight weight = FitWeight::Modulus;
    // One entry per circuit parameter: a value keeps it fixed; empty entries are fitted.
    std::vector<std::optional<double>> fixed;
    // Starting values of every parameter: one local fit from there. Empty: the global search
    // (starts derived from the data and spread over the plausible range, the best one kept).
    std::vector<double> guess;
    // Starts of the global search; 0 chooses by the number of free parameters.
    int starts = 0;
    // Set from any thread to end the fit early: it is checked between the solver's
    // iterations and between starts, and the fit returns at once with `cancelled` set.
    const std::atomic<bool> *cancel = nullptr;
};

// How the solver ended the fit that gave the result.
enum class FitSolverEnd {
    Converged,      // no step improved the cost any more
    IterationLimit, // ran out of evaluations while it still improved
    Stopped,        // cancelled, or the solver refused the problem
};
// "converged", "iteration limit", "stopped": for the text and JSON outputs.
const char *solverEndName(FitSolverEnd end);

struct FitResult {
    std::vector<double> values;
    // Standard error relative to the value (0.01 is 1 %), from the covariance at the optimum;
    // not a number for fixed parameters and those the data cannot determine.
    std::vector<double> relativeError;
    std::vector<bool> fixed;
    std::vector<bool> determined;
    double cost = 0; // sum of the squared weighted residuals
    double rmse = 0; // sqrt(cost / (2 points)): relative to |Z|, or in ohm with unit weight
    int starts = 0;  // local fits run
    int freeCount = 0;
    bool cancelled = false; // stopped through FitOptions::cancel: the values are not a result
    // No start gave a finite residual (the circuit's impedance overflows at every value the
    // search tried, as with a fixed value far out of range): the values are not a result.
    bool noFiniteCost = false;
    FitSolverEnd solver = FitSolverEnd::Converged;
};

// The fit; the spectrum must hold at least as many points as free parameters.
FitResult fitCircuit(const Circuit &circuit, const ImpedanceSweep &spectrum,
                     const FitOptions &options);
