#pragma once

// Why an adaptive sweep ended, or that it goes on.
enum class AdaptiveEnd {
    Running,
    ToleranceMet,    // the curve between the points is known within the tolerance
    NoiseLevel,      // what is left to resolve is below the scatter of the readings
    NoFrequencyLeft, // every frequency the instrument can set in the band is measured
    BudgetSpent,     // the most points allowed are measured
    Stopped,         // the operator stopped, or the run ended early
};

// The choice after a point: the next frequency (Hz) while running.
struct AdaptiveStep {
    double frequency = 0;
    AdaptiveEnd end = AdaptiveEnd::Running;
};
