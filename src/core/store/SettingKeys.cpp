/*
 * Gives the numeric bounds of each setting kind and gathers the rows of the key table into one
 * list. The bounds depend only on the kind, so rows of the same kind share them. The list is put
 * together by hand from the single rows, the parameter axis array and the sweep groups, so a row
 * added to the table appears in it only once it is added here too.
 */
#include "core/store/SettingKeys.h"

#include <QtGlobal>

#include <limits>

// A double holds every 16-bit, 32-bit and single precision value exactly, so the bound loses
// nothing in the conversion.
double settingLow(SettingKind kind)
{
    switch (kind) {
        case SettingKind::Int16:
            return std::numeric_limits<qint16>::min();
        case SettingKind::Int32:
            return std::numeric_limits<qint32>::min();
        case SettingKind::Single:
            // lowest() is the most negative float; min() would be the smallest positive normal one
            // and would shut out zero and all negative values.
            return std::numeric_limits<float>::lowest();
        case SettingKind::Double:
        case SettingKind::Text:
            break;
    }
    // Double and Text both end up here, so for a text row the result says nothing about its
    // content.
    return std::numeric_limits<double>::lowest();
}

// Upper counterpart of settingLow, with both ends inclusive: Int16 gives -32768 and 32767.
double settingHigh(SettingKind kind)
{
    switch (kind) {
        case SettingKind::Int16:
            return std::numeric_limits<qint16>::max();
        case SettingKind::Int32:
            return std::numeric_limits<qint32>::max();
        case SettingKind::Single:
            return std::numeric_limits<float>::max();
        case SettingKind::Double:
        case SettingKind::Text:
            break;
    }
    return std::numeric_limits<double>::max();
}

// The pointers refer to the constants of the table, which live as long as the program, so callers
// must not delete them. A per-mode row appears once, without its digit.
QList<const SettingKey *> allSettingKeys()
{
    using namespace SettingKeys;
    QList<const SettingKey *> keys = {&VersionNumber,
                                      &ComPort,
                                      &ComDevice,
                                      &Catalogue,
                                      &MeasItem,
                                      &ParameterCount,
                                      &ScanMeasMethod,
                                      &ScanMeasFile,
                                      &ScanMeasInterval,
                                      &ScanMeasMonitor,
                                      &ScanMeasContinuous,
                                      &ScanMeasContinuousCount,
                                      &ScanMeasContinuousInterval,
                                      &ScanOutputSetup,
                                      &ScanMeasNote,
                                      &TimeMeasMethod,
                                      &TimeMeasCount,
                                      &TimeMeasInterval,
                                      &TimeMeasMonitor,
                                      &TimeMeasOutputSetup,
                                      &TimeMeasNote,
                                      &SingleMeasMethod,
                                      &SingleMeasFile,
                                      &SingleMeasTrigger,
                                      &SingleMeasMonitor,
                                      &SingleMeasNote,
                                      &ValueTrend,
                                      &GraphOnOff,
                                      &GraphXAxisLog,
                                      &GraphYAxisLog,
                                      &GraphY2AxisLog,
                                      &GraphCcplot,
                                      &GraphYAxisInv};
    // Iterating by reference matters here and below: the address of a loop copy would dangle after
    // each pass.
    for (const SettingKey &key : GraphParaAxis)
        keys.append(&key);
    // Four groups of four rows add 16 entries, in the order start, end, num, mode.
    for (const SweepAutoKeys &group : SweepAuto)
        keys.append({&group.start, &group.end, &group.num, &group.mode});
    return keys;
}
