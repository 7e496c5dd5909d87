#pragma once

#include "core/instrument/MeasuredReading.h"
#include "core/types/SweepMode.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// A sweep or interval result file of this program, read back as the rows its run reported.
struct ResultTable {
    enum class Kind { Sweep, Interval };
    Kind kind = Kind::Sweep;
    SweepMode sweepMode = SweepMode::Frequency; // a "Voltage" file reads as a voltage sweep
    QStringList captions;                       // the measured parameters, in file order
    QVector<MeasuredReading>
        rows; // sweeps: pass and setting value; intervals: time since the first
    int passes = 1;
};

// Why a text is no result file, or a faulty one: the line (1 = first; 0 for the text as a whole).
struct ResultFileFault {
    int line = 0;
    QString reason;
    bool noHeader = false;   // no header line at all: the text may be a file of another kind
    QString message() const; // "line 12: ..." or the reason alone
};

// Reads a result file's text. Monitor columns (Vmoni, Imoni) are left out; value fields stay
// as written (an overflow reply, or a value after the instrument's header, is the graph's to
// read or leave out); an empty field is kept empty, a field that holds no number is a fault.
std::optional<ResultTable> readResultText(const QString &text, ResultFileFault *fault);
