#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// Options of the simulated instrument.
struct SimOptions {
    QString model =
        QStringLiteral("7660"); // "*IDN?" model code: one of meterModelCodes() or any other
    QString variant;            // "*IDN?" variant field ("0" when empty); "16" with 7660 is model 4
    QString dut = QStringLiteral("capacitor"); // a preset: resistor, cell or a fit preset
    bool pace = false;        // pace every byte at 9600 baud 8N1 (about 1.04 ms a byte)
    bool noise = false;       // add a little noise to measured values
    bool measureTime = false; // spend a measurement time per speed setting
    // Short: a measurement reply loses its last field. Flood: every reply is sent twice, so a
    // stale copy waits on the line at the next query. OutOfStep: each reply comes after the
    // previous reply sent again, as from a meter one line out of step. Formula: the first two
    // fields of a measurement reply are spreadsheet formulas (=1+1 and a WEBSERVICE call), as a
    // faulty meter or a line bridged from elsewhere might send.
    enum class Fault { None, Silent, Garbage, HangUp, Slow, Short, Flood, Formula, OutOfStep };
    Fault fault = Fault::None;
    int slowMs = 2000;   // reply delay of Fault::Slow
    int faultAfter = -1; // 0 or more: the fault starts after this many measurement replies

    // Names accepted on command lines: "resistor", "capacitor", "inductor", "cell",
    // "resonator".
    static QStringList dutPresets();
    // Names of the fault modes: "none", "silent", "garbage", "hangup", "slow", "short", "flood",
    // "formula", "outofstep".
    static QStringList faultNames();
    // The fault of a name of faultNames(); false when the name is unknown.
    static bool faultFromName(const QString &name, Fault *fault);
};

// The instrument's command interpreter and state: lines split at ";" into commands,
// case-insensitive, optional leading ":", short and long forms. Replies end with LF.
class SimInstrument
{
public:
    explicit SimInstrument(const SimOptions &options = {});
    ~SimInstrument();

    // One command line (without CR LF) in; the reply bytes out (empty when nothing answers).
    // Several queries on one line answer on one line, separated by ";".
    QByteArray handleLine(const QString &line);
    // Measurement time the last line took (with SimOptions::measureTime), in milliseconds.
    int busyMs() const;

    const SimOptions &options() const;

private:
    struct State;
    std::unique_ptr<State> d;
};
