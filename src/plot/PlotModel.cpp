/*
 * Rows come in one at a time, and the values they plot are checked against their axes before they
 * become points or add to the left-out counts. The setup, copied at construction, decides how a
 * row is read: by its sweep setting, its elapsed time or its Cole-Cole pair. Series are looked up
 * by parameter and pass and only ever appended, so an index already given out in a point stays
 * valid. The status text and the titles are built on request from the counts and the setup.
 */
#include "plot/PlotModel.h"

#include "core/params/NumberText.h"
#include "core/sweep/SweepModes.h"

#include <cmath>

PlotModel::PlotModel(const PlotSetup &setup) : m_setup(setup)
{
    if (coleCole())
        return; // its series are made per pass as rows arrive
    // Pass 1 gets its series in caption order, so parameter k has index k before the first row;
    // addRow then finds these instead of adding them.
    for (int k = 0; k < m_setup.captions.size(); ++k)
        seriesIndex(k, 1);
}

bool PlotModel::coleCole() const
{
    return m_setup.axes.coleCole && m_setup.kind == PlotSetup::Kind::Sweep &&
           m_setup.sweepMode == SweepMode::Frequency;
}

bool PlotModel::xLog() const
{
    // Interval runs stay linear whatever the options say: addRow accepts an elapsed time of 0,
    // which a logarithmic axis cannot show.
    return m_setup.axes.xLog && m_setup.kind == PlotSetup::Kind::Sweep && !coleCole();
}

bool PlotModel::yLog() const { return m_setup.axes.yLog && !coleCole(); }

bool PlotModel::y2Log() const { return m_setup.axes.y2Log && !coleCole(); }

bool PlotModel::hasSecondary() const
{
    if (coleCole())
        return false;
    // The flags are read for the first four values alone, and a flag without a caption gives no
    // axis.
    for (int k = 0; k < m_setup.captions.size() && k < 4; ++k)
        if (m_setup.axes.secondary[size_t(k)])
            return true;
    return false;
}

int PlotModel::seriesIndex(int parameter, int pass)
{
    for (int i = 0; i < m_series.size(); ++i)
        if (m_series[i].parameter == parameter && m_series[i].pass == pass)
            return i;
    Series s;
    s.parameter = parameter;
    s.pass = pass;
    if (coleCole()) {
        s.name = QStringLiteral("Cole-Cole");
    } else {
        s.name = m_setup.captions.value(parameter);
        s.secondary = parameter < 4 && m_setup.axes.secondary[size_t(parameter)];
    }
    if (m_setup.passes > 1)
        s.name += QStringLiteral(" (pass %1)").arg(pass);
    m_series.append(s);
    return int(m_series.size()) - 1;
}

// The number is stored even when the result is not Ok, so callers must test the result before
// using it.
PlotModel::Value PlotModel::read(double number, bool logAxis, double *value) const
{
    *value = number;
    // This test comes first because NaN compares false with everything and would pass the check
    // against 0 below.
    if (!std::isfinite(number))
        return Value::Unreadable;
    if (isOverflowReading(number))
        return Value::Overflow;
    if (logAxis && number <= 0)
        return Value::NonPositive;
    return Value::Ok;
}

void PlotModel::count(Value v)
{
    if (v == Value::Overflow)
        ++m_overflow;
    else if (v == Value::NonPositive)
        ++m_nonPositive;
    else if (v == Value::Unreadable)
        ++m_unreadable;
}

QVector<PlotModel::Point> PlotModel::addRow(const MeasuredReading &row)
{
    ++m_rows;
    QVector<Point> points;

    if (coleCole()) {
        // X (fourth value) against Rs (third value): one point per row.
        const int series = seriesIndex(3, row.pass);
        double rs = 0;
        double x = 0;
        const Value vr = read(row.number(2), false, &rs);
        const Value vx = read(row.number(3), false, &x);
        // A row lacks at most one point here, so when both values fail only the reason for Rs is
        // counted.
        if (vr != Value::Ok)
            count(vr);
        else if (vx != Value::Ok)
            count(vx);
        else
            points.append({series, rs, x});
        return points;
    }

    double x = 0;
    Value vx = Value::Ok;
    if (m_setup.kind == PlotSetup::Kind::Interval) {
        x = double(row.elapsedMs) / 1000.0;
    } else {
        bool ok = true;
        x = leadingNumber(row.settingValue, &ok);
        vx = !ok ? Value::Unreadable : (xLog() && x <= 0 ? Value::NonPositive : Value::Ok);
    }
    const int n = int(m_setup.captions.size());
    for (int k = 0; k < n; ++k) {
        const int series = seriesIndex(k, row.pass);
        double y = 0;
        const bool secondary = m_series[series].secondary;
        const Value vy = read(row.number(k), secondary ? y2Log() : yLog(), &y);
        // A bad x costs the row one point per caption: with four captions, an unreadable setting
        // adds 4 to the count. It goes before y, so no point is counted twice.
        if (vx != Value::Ok)
            count(vx);
        else if (vy != Value::Ok)
            count(vy);
        else
            points.append({series, x, y});
    }
    return points;
}

QString PlotModel::statusText() const
{
    QString text = m_rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(m_rows);
    if (leftOutCount() == 0)
        return text;
    QStringList why;
    if (m_overflow > 0)
        why << QStringLiteral("%1 overflow (99999E+99)").arg(m_overflow);
    if (m_nonPositive > 0)
        why << QStringLiteral("%1 at or below 0 on a logarithmic axis").arg(m_nonPositive);
    if (m_unreadable > 0)
        why << QStringLiteral("%1 not a number").arg(m_unreadable);
    // Points are counted, not rows: 10 rows with 2 overflows and 1 unreadable value give "10 rows;
    // 3 points left out: 2 overflow (99999E+99), 1 not a number".
    const qint64 total = leftOutCount();
    return text + QStringLiteral("; %1 %2 left out: %3")
                      .arg(total)
                      .arg(total == 1 ? QStringLiteral("point") : QStringLiteral("points"))
                      .arg(why.join(QStringLiteral(", ")));
}

QString PlotModel::xTitle(TimeUnit unit) const
{
    if (coleCole())
        return QStringLiteral("%1(%2)").arg(m_setup.captions.value(2), m_setup.units.value(2));
    if (m_setup.kind == PlotSetup::Kind::Sweep)
        return sweepAxisTitle(m_setup.sweepMode);
    switch (unit) {
        case TimeUnit::Minutes:
            return QStringLiteral("Measurement Time(min)");
        case TimeUnit::Hours:
            return QStringLiteral("Measurement Time(h)");
        default:
            return QStringLiteral("Measurement Time(s)");
    }
}

// The chart's rule: each parameter on the axis adds its caption, "(", its unit and ") ".
QString PlotModel::titleOf(bool secondary) const
{
    QString title;
    for (int k = 0; k < m_setup.captions.size(); ++k) {
        const bool onSecondary = k < 4 && m_setup.axes.secondary[size_t(k)];
        // Both texts go in with one arg call, so a percent sign in a caption is not taken for a
        // place marker.
        if (onSecondary == secondary)
            title += QStringLiteral("%1(%2) ").arg(m_setup.captions.at(k), m_setup.units.value(k));
    }
    return title.trimmed();
}

QString PlotModel::yTitle() const
{
    if (coleCole())
        return QStringLiteral("%1(%2)").arg(m_setup.captions.value(3), m_setup.units.value(3));
    return titleOf(false);
}

QString PlotModel::y2Title() const { return coleCole() ? QString() : titleOf(true); }

PlotModel::TimeUnit PlotModel::timeUnitFor(double seconds)
{
    // Both limits are exclusive and the larger is tested first: 180 s stays in seconds, 7200 s in
    // minutes, and 7201 s goes to hours.
    if (seconds > 2 * 3600)
        return TimeUnit::Hours;
    if (seconds > 180)
        return TimeUnit::Minutes;
    return TimeUnit::Seconds;
}

double PlotModel::secondsPer(TimeUnit unit)
{
    switch (unit) {
        case TimeUnit::Minutes:
            return 60;
        case TimeUnit::Hours:
            return 3600;
        default:
            return 1;
    }
}
