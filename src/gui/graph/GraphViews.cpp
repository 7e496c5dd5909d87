/*
 * Turns result tables and impedance spectra into the frames and series a plot draws, in three
 * views: the one chosen in the graph settings, the complex plane and the Bode plot. Each view
 * pairs a function for the frame with one for the series, and no state is kept between calls. The
 * settings view asks PlotModel for titles and scales; a result table's rows also pass through it
 * to be sorted into series, while a spectrum has each parameter computed from Z point by point.
 * What a source cannot supply to the settings view is reported through `lacking`, next to whatever
 * can still be drawn.
 */
#include "gui/graph/GraphViews.h"

#include "analysis/ImpedancePair.h"
#include "core/params/Catalogue.h"
#include "core/sweep/SweepModes.h"
#include "plot/PlotModel.h"

#include <cmath>
#include <numbers>

namespace GraphViews {

namespace {
// One marker shape per parameter (the colour is the file's), one line style per pass.
const PlotSeries::Marker ParameterMarkers[] = {PlotSeries::Marker::Disc, PlotSeries::Marker::Square,
                                               PlotSeries::Marker::Triangle,
                                               PlotSeries::Marker::Diamond};
const Qt::PenStyle PassStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};

// A series named after its source, with what it shows after the name ("cap.csv Z",
// "cap.csv circuit Z").
PlotSeries styled(const QString &name, const QString &what, const QColor &colour, Style style)
{
    PlotSeries series;
    series.colour = colour;
    // The space belongs to the suffix, so an empty `what` leaves no trailing blank: "cap.csv", or
    // "cap.csv circuit" for a curve.
    QString shown = what.isEmpty() ? QString() : QLatin1Char(' ') + what;
    if (style == Style::Curve) {
        series.marker = PlotSeries::Marker::None;
        series.lineWidth = 2;
        shown = QStringLiteral(" circuit") + shown;
    } else {
        series.lineWidth = 1;
    }
    series.name = name + shown;
    return series;
}

QString titleOf(const QString &caption)
{
    // A caption the catalogue does not know has an empty unit and ends in "()".
    return QStringLiteral("%1(%2)").arg(caption, unitOf(caption));
}

bool frequencyView(const PlotSetup &view)
{
    return view.kind == PlotSetup::Kind::Sweep && view.sweepMode == SweepMode::Frequency;
}
} // namespace

QString unitOf(const QString &caption)
{
    const int index = Catalogue::paramIndexOfName(caption);
    // A negative index stands for an unknown name, which gives an empty unit rather than a lookup
    // outside the list.
    return index >= 0 ? Catalogue::paramUnits().value(index) : QString();
}

PlotFrame settingsFrame(const PlotSetup &view)
{
    const PlotModel model(view);
    PlotFrame frame;
    frame.xTitle = model.xTitle();
    frame.yTitle = model.yTitle();
    frame.y2Title = model.y2Title();
    frame.xLog = model.xLog();
    frame.yLog = model.yLog();
    frame.y2Log = model.y2Log();
    frame.equalUnits = model.coleCole();
    // The invert setting counts only in the Cole-Cole plot; in other views it is ignored even when
    // set.
    frame.yReversed = model.coleCole() && view.axes.invert;
    frame.timeAxis = view.kind == PlotSetup::Kind::Interval;
    return frame;
}

QVector<PlotSeries> settingsSeries(const GraphSource &source, const PlotSetup &view,
                                   double timeScale, QString *lacking)
{
    // Cleared first, so that an empty text on return means nothing was lacking. The pointer must
    // not be null.
    lacking->clear();
    if (source.spectrum) {
        QStringList missing;
        const QVector<PlotSeries> series =
            settingsSeriesOfImpedance(source.name, source.colour, source.spectrum->frequency,
                                      source.spectrum->z, view, Style::Points, &missing);
        // This test comes first because outside a frequency sweep the call above returns no series
        // and leaves `missing` empty, which alone would give no reason.
        if (!frequencyView(view))
            *lacking = QStringLiteral(
                           "%1 is an impedance spectrum, the graph is no frequency "
                           "sweep")
                           .arg(source.name);
        else if (!missing.isEmpty())
            *lacking =
                QStringLiteral("%1 lacks %2").arg(source.name, missing.join(QStringLiteral(", ")));
        return series;
    }
    // A source without a spectrum must hold a table by this point.
    const ResultTable &table = *source.table;
    const PlotSetup::Kind kind =
        table.kind == ResultTable::Kind::Sweep ? PlotSetup::Kind::Sweep : PlotSetup::Kind::Interval;
    // Sweeps are compared by axis title, not by mode, so two modes that share a title can lie on
    // the same graph.
    if (kind != view.kind || (kind == PlotSetup::Kind::Sweep &&
                              sweepAxisTitle(table.sweepMode) != sweepAxisTitle(view.sweepMode))) {
        *lacking = QStringLiteral("%1 is %2, the graph another kind of run")
                       .arg(source.name, kind == PlotSetup::Kind::Interval
                                             ? QStringLiteral("an interval run")
                                             : QStringLiteral("a sweep of another setting"));
        return {};
    }

    // The file's rows with the chosen parameters in the view's order: the file's own setup.
    PlotSetup own = view;
    own.kind = kind;
    own.sweepMode = table.sweepMode;
    own.passes = table.passes;
    own.captions.clear();
    own.units.clear();
    // The axis choices are cleared because they go by position, and positions shift when the file
    // lacks a parameter; they are set again below.
    own.axes.secondary = {};
    QVector<int> columns;    // file column of each own caption
    QVector<int> parameters; // the view's parameter number of each own caption
    QStringList missing;
    const bool coleCole = PlotModel(view).coleCole();
    if (coleCole) {
        // The Cole-Cole plot reads Rs and X, the third and fourth values.
        const int rs = int(table.captions.indexOf(QStringLiteral("Rs")));
        const int x = int(table.captions.indexOf(QStringLiteral("X")));
        if (rs < 0)
            missing << QStringLiteral("Rs");
        if (x < 0)
            missing << QStringLiteral("X");
        if (missing.isEmpty()) {
            // The two blank captions hold the first two places so that Rs and X stay third and
            // fourth. Their column of -1 marks them as having no data in the file. If either Rs or
            // X is missing, the captions stay empty and nothing is drawn.
            own.captions = {QString(), QString(), QStringLiteral("Rs"), QStringLiteral("X")};
            own.units = {QString(), QString(), unitOf(QStringLiteral("Rs")),
                         unitOf(QStringLiteral("X"))};
            columns = {-1, -1, rs, x};
            parameters = {0, 1, 2, 3};
        }
    } else {
        for (int k = 0; k < view.captions.size(); ++k) {
            const int column = int(table.captions.indexOf(view.captions.at(k)));
            if (column < 0) {
                missing << view.captions.at(k);
                continue;
            }
            // Carries the axis choice to the parameter's new place, and must run before the
            // caption is appended, while the size is still that place. With Z, deg, Rs in the view
            // and no deg in the file, the choice for Rs moves from 2 to 1.
            if (k < 4)
                own.axes.secondary[size_t(own.captions.size())] = view.axes.secondary[size_t(k)];
            own.captions << view.captions.at(k);
            own.units << view.units.value(k);
            columns << column;
            parameters << k;
        }
    }
    // A partial lack is reported but does not stop the drawing: the parameters found still give
    // their series.
    if (!missing.isEmpty())
        *lacking =
            QStringLiteral("%1 lacks %2").arg(source.name, missing.join(QStringLiteral(", ")));
    if (own.captions.isEmpty())
        return {};

    PlotModel model(own);
    QVector<QVector<PlotModel::Point>> points;
    // Rows go through the model in file order, each rebuilt with one value per own caption, so
    // that value k belongs to caption k. The points returned name their series by index into
    // model.series(), and `points` is kept under the same index.
    for (const MeasuredReading &row : table.rows) {
        MeasuredReading mapped = row;
        mapped.values.clear();
        for (int column : std::as_const(columns)) {
            MeasuredValue value = column >= 0 ? row.values.value(column) : MeasuredValue();
            value.number = row.number(column);
            mapped.values << value;
        }
        for (const PlotModel::Point &p : model.addRow(mapped)) {
            // A point may belong to a series not met before; any index skipped gets an empty list.
            if (points.size() <= p.series)
                points.resize(p.series + 1);
            points[p.series].append(p);
        }
    }
    // Only an interval run is rescaled: with a timeScale of 60, an x of 90 becomes 1.5. The scale
    // must not be 0 there.
    const double xScale = kind == PlotSetup::Kind::Interval ? timeScale : 1.0;
    QVector<PlotSeries> result;
    for (int i = 0; i < model.series().size(); ++i) {
        const PlotModel::Series &s = model.series().at(i);
        PlotSeries series = styled(source.name, s.name, source.colour, Style::Points);
        // The marker follows the view's number, not the file's, so a parameter looks the same in
        // each table drawn. If deg is missing from Z, deg, Rs, then Rs is parameter 1 here but
        // maps back to 2, the triangle.
        const int parameter = parameters.value(coleCole ? 0 : s.parameter);
        series.marker = ParameterMarkers[parameter % 4];
        // Passes count from 1: the first is solid, the second dashed, and the fifth is solid
        // again.
        series.lineStyle = PassStyles[(s.pass - 1) % 4];
        series.secondary = s.secondary;
        series.inOrder = coleCole;
        series.xTitle = model.xTitle(PlotModel::TimeUnit::Seconds);
        series.yTitle = coleCole ? model.yTitle() : titleOf(own.captions.value(s.parameter));
        if (kind == PlotSetup::Kind::Interval)
            series.xTitle.clear(); // the time axis names its unit, which may grow into min or h
        for (const PlotModel::Point &p : points.value(i)) {
            series.x << p.x / xScale;
            series.y << p.y;
        }
        result << series;
    }
    return result;
}

QVector<PlotSeries> settingsSeriesOfImpedance(const QString &name, const QColor &colour,
                                              const std::vector<double> &frequency,
                                              const std::vector<std::complex<double>> &z,
                                              const PlotSetup &view, Style style,
                                              QStringList *lacking)
{
    // Returns without touching `lacking`; the caller has to tell this case apart by the view.
    if (!frequencyView(view))
        return {};
    const PlotModel model(view);
    QVector<PlotSeries> result;
    // Adds one series. An empty xCaption puts frequency on x; otherwise x is that parameter,
    // computed from the same impedance as y.
    const auto add = [&](const QString &caption, const QString &xCaption, bool secondary, bool logY,
                         int parameter) {
        PlotSeries series = styled(name, model.coleCole() ? QString() : caption, colour, style);
        if (style == Style::Points)
            series.marker = ParameterMarkers[parameter % 4];
        series.secondary = secondary;
        series.inOrder = !xCaption.isEmpty();
        series.xTitle = xCaption.isEmpty() ? model.xTitle() : titleOf(xCaption);
        series.yTitle = titleOf(caption);
        // The loop runs over the frequencies and indexes z alike, so z must be at least as long.
        for (std::size_t i = 0; i < frequency.size(); ++i) {
            const std::optional<double> y =
                parameterOfImpedance(caption.toStdString(), z[i], frequency[i]);
            const double x = xCaption.isEmpty()
                                 ? frequency[i]
                                 : parameterOfImpedance(xCaption.toStdString(), z[i], frequency[i])
                                       .value_or(NAN);
            // Points without a finite position are skipped, as are those at or below 0 on a
            // logarithmic axis: an X of -50 is drawn on a linear y axis and dropped on a
            // logarithmic one. An x that cannot be computed arrives as NAN and is caught here too.
            if (!y || !std::isfinite(*y) || !std::isfinite(x) || (logY && *y <= 0) ||
                (model.xLog() && x <= 0))
                continue;
            series.x << x;
            series.y << *y;
        }
        result << series;
    };
    if (model.coleCole()) {
        add(QStringLiteral("X"), QStringLiteral("Rs"), false, false, 3);
        return result;
    }
    for (int k = 0; k < view.captions.size(); ++k) {
        const QString &caption = view.captions.at(k);
        // A trial with 1+1i ohm at 1 Hz shows whether the caption can be computed from an
        // impedance at all. One that cannot is named in `lacking`, if given, instead of leaving an
        // empty series in the legend.
        if (!parameterOfImpedance(caption.toStdString(), {1.0, 1.0}, 1.0)) {
            if (lacking)
                *lacking << caption;
            continue;
        }
        const bool secondary = k < 4 && view.axes.secondary[size_t(k)];
        add(caption, QString(), secondary, secondary ? model.y2Log() : model.yLog(), k);
    }
    return result;
}

PlotFrame complexPlaneFrame()
{
    PlotFrame frame;
    frame.xTitle = QStringLiteral("Re Z(ohm)");
    frame.yTitle = QStringLiteral("-Im Z(ohm)");
    frame.equalUnits = true;
    return frame;
}

QVector<PlotSeries> complexPlaneSeries(const QString &name, const QColor &colour,
                                       const std::vector<double> &frequency,
                                       const std::vector<std::complex<double>> &z, Style style)
{
    // The complex plane shows no frequency; the parameter keeps the call alike with bodeSeries.
    Q_UNUSED(frequency);
    PlotSeries series = styled(name, QString(), colour, style);
    series.inOrder = true;
    series.xTitle = QStringLiteral("Re Z(ohm)");
    series.yTitle = QStringLiteral("-Im Z(ohm)");
    for (const std::complex<double> &v : z) {
        series.x << v.real();
        // The sign is turned so that capacitive points lie above the axis: 100-50i is drawn at
        // (100, 50).
        series.y << -v.imag();
    }
    return {series};
}

PlotFrame bodeFrame()
{
    PlotFrame frame;
    frame.xTitle = QStringLiteral("Frequency(Hz)");
    frame.yTitle = QStringLiteral("|Z|(ohm)");
    frame.y2Title = QStringLiteral("Phase(deg)");
    // Only x and the modulus axis are set logarithmic; a phase can be negative and has no place on
    // such a scale.
    frame.xLog = true;
    frame.yLog = true;
    return frame;
}

QVector<PlotSeries> bodeSeries(const QString &name, const QColor &colour,
                               const std::vector<double> &frequency,
                               const std::vector<std::complex<double>> &z, Style style)
{
    PlotSeries modulus = styled(name, QStringLiteral("|Z|"), colour, style);
    PlotSeries phase = styled(name, QStringLiteral("phase"), colour, style);
    if (style == Style::Points)
        phase.marker = PlotSeries::Marker::Triangle;
    phase.lineStyle = Qt::DashLine;
    phase.secondary = true;
    modulus.xTitle = phase.xTitle = QStringLiteral("Frequency(Hz)");
    modulus.yTitle = QStringLiteral("|Z|(ohm)");
    phase.yTitle = QStringLiteral("Phase(deg)");
    // Stops at the shorter of the two lists.
    for (std::size_t i = 0; i < frequency.size() && i < z.size(); ++i) {
        if (frequency[i] <= 0)
            continue;
        // A modulus of 0 has no logarithm and is left out, while its phase is still drawn, so the
        // two series can differ in length.
        if (std::abs(z[i]) > 0) {
            modulus.x << frequency[i];
            modulus.y << std::abs(z[i]);
        }
        phase.x << frequency[i];
        // std::arg gives radians from -pi to pi: 1-1i becomes -45 degrees.
        phase.y << std::arg(z[i]) * 180.0 / std::numbers::pi;
    }
    return {modulus, phase};
}

} // namespace GraphViews
