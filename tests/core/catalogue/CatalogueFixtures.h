#pragma once

#include "core/instrument/MeasuredReading.h"
#include "core/output/RunDescription.h"

#include <QDateTime>
#include <QVector>

// A sweep's description and its readings, as a run hands them to the catalogue.
inline RunDescription sweepDescription(const QString &note = QStringLiteral("cell A"))
{
    RunDescription d;
    d.kind = RunKind::Sweep;
    d.mode = QStringLiteral("frequency");
    d.identity = QStringLiteral("MAKER,7680,0,1.02");
    d.model = QStringLiteral("7680");
    d.parameters = {QStringLiteral("Z"), QStringLiteral("deg")};
    d.units = {QStringLiteral("ohm"), QStringLiteral("deg")};
    d.settingName = QStringLiteral("Frequency");
    d.settingValues = {QStringLiteral("100"), QStringLiteral("1000"), QStringLiteral("1E+04")};
    d.settingsBlock = {{QStringLiteral("Level"), QStringLiteral("1.000V")},
                       {QStringLiteral("Speed"), QStringLiteral("SLOW")}};
    d.destination = QStringLiteral("file");
    d.note = note;
    d.start = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58, 125));
    return d;
}

// Reading `index` of a run: an overflow at every seventh, the monitor at every other one.
inline MeasuredReading sweepReading(qint64 index, const QDateTime &start)
{
    MeasuredReading r;
    r.index = index;
    r.pass = int((index - 1) / 3) + 1;
    r.settingValue = QStringList{QStringLiteral("100"), QStringLiteral("1000"),
                                 QStringLiteral("1E+04")}[int((index - 1) % 3)];
    r.values << MeasuredValue::fromReply(
        index % 7 == 0 ? QStringLiteral("99999E+99")
                       : QStringLiteral("+1.%1E+03").arg(index, 4, 10, QLatin1Char('0')));
    r.values << MeasuredValue::fromReply(QStringLiteral("-8.912E+01"));
    if (index % 2 == 0)
        r.monitor = {MeasuredValue::fromReply(QStringLiteral("9.98E-01")),
                     MeasuredValue::fromReply(QStringLiteral("1.05E-04"))};
    r.elapsedMs = 350 * (index - 1) + 7;
    r.clock = start.addMSecs(r.elapsedMs);
    return r;
}

inline QVector<MeasuredReading> sweepReadings(qint64 first, qint64 count, const QDateTime &start)
{
    QVector<MeasuredReading> block;
    for (qint64 i = first; i < first + count; ++i)
        block << sweepReading(i, start);
    return block;
}

inline bool sameReading(const MeasuredReading &a, const MeasuredReading &b)
{
    auto same = [](const QVector<MeasuredValue> &x, const QVector<MeasuredValue> &y) {
        if (x.size() != y.size())
            return false;
        for (int k = 0; k < x.size(); ++k)
            if (x[k].text != y[k].text || x[k].overflow != y[k].overflow ||
                !(x[k].number == y[k].number ||
                  (std::isnan(x[k].number) && std::isnan(y[k].number))))
                return false;
        return true;
    };
    return a.index == b.index && a.pass == b.pass && a.settingValue == b.settingValue &&
           a.clock == b.clock && a.elapsedMs == b.elapsedMs && same(a.values, b.values) &&
           same(a.monitor, b.monitor);
}
