#pragma once

#include "analysis/adaptive/AdaptiveRun.h"
#include "core/settings/InstrumentSettings.h"
#include "core/sweep/SettingListCheck.h"

#include <QCommandLineParser>
#include <QStringList>

#include <memory>

// sweep --adaptive FMIN,FMAX,MAXPOINTS [--tolerance PERCENT]: an adaptive frequency sweep.
namespace Cli {

void addAdaptiveOptions(QCommandLineParser &parser);

struct AdaptiveRequest {
    QStringList fields; // FMIN, FMAX, MAXPOINTS, trimmed
    double tolerancePercent = 0.5;
};

// The option's fields as plain numbers and MAXPOINTS within 2 to the most a sweep takes.
// False after printing what is wrong.
bool readAdaptiveOption(const QCommandLineParser &parser, AdaptiveRequest *request);

// The sweep's frequencies once the model and its settings are known.
struct AdaptivePlan {
    std::shared_ptr<AdaptiveRun> run;
    SettingListCheck band; // the band as a checked list of its two ends (for the charts)
};

// The band checked against the model's limits and the present settings, and the captions for
// a pair of parameters that gives the impedance. False after printing what is wrong.
bool planAdaptiveSweep(const AdaptiveRequest &request, ModelIndex model,
                       const InstrumentSettings &settings, const QStringList &captions,
                       AdaptivePlan *plan);

} // namespace Cli
