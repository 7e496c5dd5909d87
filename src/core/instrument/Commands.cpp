/*
 * Builds the command lines for the instrument as text; sending them and reading replies is left to
 * the callers. Several commands exist in more than one wording, with or without a leading colon or
 * in a longer form, and each wording has its own function. The level functions share one mode
 * number (0, 1, 2), and the sweep functions translate a SweepMode into it. A mode without a
 * command gives an empty text.
 */
#include "core/instrument/Commands.h"

#include "core/instrument/Model.h"
#include "core/params/Catalogue.h"
#include "core/params/ParamSelection.h"

namespace Cmd {

QString headOffIdn() { return QStringLiteral(":HEAD OFF;*IDN?"); }
QString idn() { return QStringLiteral("*IDN?"); }
QString headOff() { return QStringLiteral(":HEAD OFF"); }
QString measItem(int low, int high)
{
    return QStringLiteral(":MEAS:ITEM %1,%2").arg(low).arg(high);
}
QString measItemNoColon(int low, int high)
{
    return QStringLiteral("MEAS:ITEM %1,%2").arg(low).arg(high);
}
QString scaleOffLong() { return QStringLiteral(":SCALE OFF"); }
QString scaleOffShort() { return QStringLiteral("SCAL OFF"); }
QString compOff() { return QStringLiteral("COMP OFF"); }
QString par(int n, const QString &word) { return QStringLiteral(":PAR%1 %2").arg(n).arg(word); }
QString parOff(int n) { return QStringLiteral(":PAR%1 OFF").arg(n); }
QString trigExtColon() { return QStringLiteral(":TRIG EXT"); }
QString trigIntColon() { return QStringLiteral(":TRIG INT"); }
QString trigExt() { return QStringLiteral("TRIG EXT"); }
QString trigInt() { return QStringLiteral("TRIG INT"); }
// Trigger and query travel in one line, so a measurement takes one send and one read.
QString trgMeas() { return QStringLiteral("*TRG;MEAS?"); }
QString meas() { return QStringLiteral("MEAS?"); }
QString dispMoni() { return QStringLiteral("DISP:MONI?"); }

// Gives five lines in all cases: one per chosen parameter, the item line, then OFF for the slots
// left over. With bits 0 and 2 set these are PAR1 with word 0, PAR2 with word 2, MEAS:ITEM, PAR3
// OFF and PAR4 OFF.
QStringList paramSelection(const ParamSelection &selection, ModelIndex model)
{
    const int lastIndex = lastParamIndex(model);
    QStringList lines;
    int n = 0;
    // Slots fill in bit order. Bits beyond the model's last parameter are ignored, and so are
    // chosen bits after the fourth.
    for (int i = 0; i <= lastIndex && n < 4; ++i) {
        if (selection.mask & (1 << i))
            lines.append(par(++n, Catalogue::paramWords().at(i)));
    }
    const MeasItemBytes bytes = getMeasItemBytes(selection, model);
    lines.append(measItemNoColon(bytes.low, bytes.high));
    // n still holds the number of slots used, so this continues with the next one and leaves none
    // of the four unset.
    while (n < 4)
        lines.append(parOff(++n));
    return lines;
}

// Takes all four slots in a fixed order and, unlike paramSelection(), adds no MEAS:ITEM line.
QStringList coleColeParams()
{
    return {par(1, QStringLiteral("Z")), par(2, QStringLiteral("PHAS")),
            par(3, QStringLiteral("RS")), par(4, QStringLiteral("X"))};
}

// The value goes in as text exactly as given, so its format and range are the caller's concern.
QString freq(const QString &value) { return QStringLiteral("FREQ ") + value; }

// Selects the kind of level only; the amount is set separately by level() with the same mode
// number.
QString levelMode(int mode)
{
    switch (mode) {
        case 0:
            return QStringLiteral("LEV V");
        case 1:
            return QStringLiteral("LEV CV");
        case 2:
            return QStringLiteral("LEV CC");
        default:
            return {};
    }
}

// Mode 1 with "0.5" gives "LEV:CVOLT 0.5". An unknown mode drops the value and returns an empty
// text.
QString level(int mode, const QString &value)
{
    switch (mode) {
        case 0:
            return QStringLiteral("LEV:VOLT ") + value;
        case 1:
            return QStringLiteral("LEV:CVOLT ") + value;
        case 2:
            return QStringLiteral("LEV:CCURR ") + value;
        default:
            return {};
    }
}

namespace {
// The level mode number (0 V, 1 CV, 2 CC) that a voltage or current sweep sets.
int levelModeOf(SweepMode mode)
{
    // A frequency sweep sets no level mode; its -1 falls into the default branches of the level
    // functions and comes out as an empty text.
    switch (mode) {
        case SweepMode::VoltageV:
            return 0;
        case SweepMode::VoltageCV:
            return 1;
        case SweepMode::CurrentCC:
            return 2;
        case SweepMode::Frequency:
            break;
    }
    return -1;
}
} // namespace

// Frequency is picked out first because it has no level mode number. CurrentCC with "0.01" maps to
// mode 2 and gives "LEV:CCURR 0.01".
QString sweepSetting(SweepMode mode, const QString &value)
{
    return mode == SweepMode::Frequency ? freq(value) : level(levelModeOf(mode), value);
}

// Empty for a frequency sweep, so a caller should test for that before sending.
QString sweepLevelMode(SweepMode mode) { return levelMode(levelModeOf(mode)); }

QString freqQuery() { return QStringLiteral("FREQ?"); }
// Differs from freqQuery() in letter case alone.
QString freqQueryMixed() { return QStringLiteral("Freq?"); }
QString levelModeQuery() { return QStringLiteral("LEV?"); }

// Uses the numbering of level(), so a value set under one mode is asked for with the same number.
QString levelQuery(int mode)
{
    switch (mode) {
        case 0:
            return QStringLiteral("LEV:VOLT?");
        case 1:
            return QStringLiteral("LEV:CVOLT?");
        case 2:
            return QStringLiteral("LEV:CCURR?");
        default:
            return {};
    }
}

QString limQuery() { return QStringLiteral("LIM?"); }
QString limVoltQuery() { return QStringLiteral("LIM:VOLT?"); }
QString limCurrQuery() { return QStringLiteral("LIM:CURR?"); }
QString rangeAutoQuery() { return QStringLiteral("RANG:AUTO?"); }
QString rangeQuery() { return QStringLiteral("RANG?"); }
QString corrOpenQuery() { return QStringLiteral("CORR:OPEN?"); }
QString corrShortQuery() { return QStringLiteral("CORR:SHOR?"); }
QString trigDelayQuery() { return QStringLiteral("TRIG:DELA?"); }
QString averQuery() { return QStringLiteral("AVER?"); }
QString speedQuery() { return QStringLiteral("SPEE?"); }

} // namespace Cmd
