/*
 * Builds and adjusts one embedded XY chart of a Calc workbook over UNO, working on the chart that
 * addScatterChart or openChart last made current. Both fill the shared state: the workbook, the
 * chart under its old and its chart2 interface (axes, titles and legend go through the first,
 * series through the second) and the drawing shape that carries its size. They leave the chart's
 * controllers locked, so that the setters that follow need not redraw it one by one, and
 * finishChart ends the build by unlocking them. Values that exist only after a layout are read
 * through withUpdatedView, which lifts the lock for that moment. The lookups check first that the
 * workbook is still open and throw a SheetError when it is not.
 */
#include "sheet/CalcUno.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/chart/ChartAxisLabelPosition.hpp>
#include <com/sun/star/chart/ChartAxisPosition.hpp>
#include <com/sun/star/chart/X3DDisplay.hpp>
#include <com/sun/star/chart/XAxisXSupplier.hpp>
#include <com/sun/star/chart/XAxisYSupplier.hpp>
#include <com/sun/star/chart/XDiagramPositioning.hpp>
#include <com/sun/star/chart/XSecondAxisTitleSupplier.hpp>
#include <com/sun/star/chart/XTwoAxisYSupplier.hpp>
#include <com/sun/star/chart2/Symbol.hpp>
#include <com/sun/star/chart2/SymbolStyle.hpp>
#include <com/sun/star/chart2/XChartTypeContainer.hpp>
#include <com/sun/star/chart2/XCoordinateSystemContainer.hpp>
#include <com/sun/star/chart2/data/LabeledDataSequence.hpp>
#include <com/sun/star/chart2/data/XDataProvider.hpp>
#include <com/sun/star/chart2/data/XDataSink.hpp>
#include <com/sun/star/chart2/data/XDataSource.hpp>
#include <com/sun/star/chart2/data/XLabeledDataSequence.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/LineDash.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/table/XTableChart.hpp>
#include <com/sun/star/table/XTableCharts.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>

// The embedded XY chart of CalcSpreadsheet: its creation over a block of the sheet, its series,
// axes, titles, sizes and plot area, and holding its redrawing until the chart is built.

namespace {

// 1/100 mm per point.
constexpr double HmmPerPoint = 2540.0 / 72.0;

// Asks before reading, because getPropertyValue throws for a name the object does not have, and a
// draw page mixes shapes of many kinds. An object without property info counts as lacking the
// property.
bool hasProperty(const Reference<css::beans::XPropertySet> &object, const char *name)
{
    Reference<css::beans::XPropertySetInfo> info = object->getPropertySetInfo();
    return info.is() && info->hasPropertyByName(OUString::createFromAscii(name));
}

} // namespace

// Makes sure that at least one series hangs on the primary Y axis. With two series both at
// AttachedAxisIndex 1 a third, invisible one is added at 0; as soon as one series is at 0, or
// there are none, nothing changes. It judges the axes as they are now, so it belongs after the
// last setSeriesOnSecondaryAxis.
void CalcSpreadsheet::Uno::keepPrimaryGroup()
{
    Reference<css::chart2::XDataSeriesContainer> container = seriesContainer();
    const Sequence<Reference<css::chart2::XDataSeries>> all = container->getDataSeries();
    if (all.getLength() == 0)
        return;
    for (const Reference<css::chart2::XDataSeries> &s : all)
        if (getProp<sal_Int32>(s, "AttachedAxisIndex") == 0)
            return;
    Reference<css::chart2::XDataSeries>
        helper(present(context()->getServiceManager(), "the office went away")
                   ->createInstanceWithContext("com.sun.star.chart2.DataSeries", remote),
               UNO_QUERY_THROW);
    css::chart2::Symbol symbol;
    symbol.Style = css::chart2::SymbolStyle_NONE;
    setProp(helper, "Symbol", symbol);
    setProp(helper, "LineStyle", css::drawing::LineStyle_NONE);
    setProp(helper, "AttachedAxisIndex", sal_Int32(0));
    try {
        setProp(helper, "ShowLegendEntry", false);
    } catch (const css::uno::Exception &) {
        // An office without hidden legend entries shows it as an entry without a marker.
    }
    container->addDataSeries(helper);
    // The helper takes over the sequences of the first series, so it refers to cells the chart
    // already uses. With neither symbol nor line it draws nothing, but it counts as a series from
    // here on.
    Reference<css::chart2::data::XDataSink>(helper, UNO_QUERY_THROW)
        ->setData(
            Reference<css::chart2::data::XDataSource>(all[0], UNO_QUERY_THROW)->getDataSequences());
}

// Gathers the names in use on every sheet of chartBook, not only on the sheet that gets the chart,
// so chartBook must be set before the call.
QString CalcSpreadsheet::Uno::freeChartName()
{
    Reference<css::container::XIndexAccess> sheets(present(chartBook, "no chart")->getSheets(),
                                                   UNO_QUERY_THROW);
    QStringList taken;
    for (int i = 0; i < sheets->getCount(); ++i) {
        Reference<css::table::XTableChartsSupplier> supplier(sheets->getByIndex(i),
                                                             UNO_QUERY_THROW);
        for (const OUString &name :
             present(supplier->getCharts(), "the sheet was closed")->getElementNames())
            taken << qs(name);
        // Other embedded objects share the names (a chart copied in from elsewhere).
        Reference<css::container::XIndexAccess> shapes(
            Reference<css::drawing::XDrawPageSupplier>(supplier, UNO_QUERY_THROW)->getDrawPage(),
            UNO_QUERY_THROW);
        for (int k = 0; k < shapes->getCount(); ++k) {
            Reference<css::beans::XPropertySet> p(shapes->getByIndex(k), UNO_QUERY);
            OUString persist;
            if (p.is() && hasProperty(p, "PersistName") &&
                (p->getPropertyValue("PersistName") >>= persist))
                taken << qs(persist);
        }
    }
    // The lowest free number wins and gaps are filled: with "Chart 1" and "Chart 3" taken the
    // result is "Chart 2". The list is finite, so the loop ends.
    for (int n = 1;; ++n)
        if (!taken.contains(QStringLiteral("Chart %1").arg(n)))
            return QStringLiteral("Chart %1").arg(n);
}

// Locks of a model are counted, and releaseChart undoes just one, so this must not be called while
// chartHeld is set. The callers release first. The flag is set only after the lock succeeded; if
// locking throws, there is nothing to undo later.
void CalcSpreadsheet::Uno::holdChart()
{
    checkChartBook();
    Reference<css::frame::XModel>(chart, UNO_QUERY_THROW)->lockControllers();
    chartHeld = true;
}

void CalcSpreadsheet::Uno::releaseChart()
{
    if (!chartHeld)
        return;
    // Cleared before the unlock, so that a failing or skipped unlock is not tried again and the
    // next chart starts with no lock on record.
    chartHeld = false;
    if (!chartBook.is() || !chartBook->getSheets().is())
        return; // closed with its workbook: nothing to release
    Reference<css::frame::XModel>(chart, UNO_QUERY_THROW)->unlockControllers();
}

// Runs f with the controllers unlocked, so that the chart is laid out and f sees current numbers,
// then takes the lock again. When the chart is not held, f runs directly and no lock is left
// behind.
template <typename F>
auto CalcSpreadsheet::Uno::withUpdatedView(F f) -> decltype(f())
{
    if (!chartHeld)
        return f();
    releaseChart();
    // A destructor takes the lock again, so it happens whether f returns or throws, and only after
    // the result of f exists. The exceptions are swallowed because one leaving a destructor would
    // end the program; if locking fails, chartHeld stays false and the chart merely redraws on
    // later changes.
    struct HoldAgain {
        Uno &uno;
        ~HoldAgain()
        {
            try {
                uno.holdChart();
            } catch (const css::uno::Exception &) {
            } catch (const SheetError &) {
            }
        }
    } again{*this};
    return f();
}

// A fixed limit is stored and can be read under the lock. An automatic one results from the
// layout, so the lock is lifted and the axis fetched anew for it. For example, axisMaximum passes
// "AutoMax" and "Max", and Max is read at once when AutoMax is false.
double CalcSpreadsheet::Uno::axisLimit(ChartAxis which, const char *automatic, const char *limit)
{
    Reference<css::beans::XPropertySet> a = axis(which);
    if (!getProp<sal_Bool>(a, automatic))
        return getProp<double>(a, limit);
    return withUpdatedView([&] { return getProp<double>(axis(which), limit); });
}

Reference<css::uno::XInterface> CalcSpreadsheet::Uno::diagram()
{
    return present(chartDocument()->getDiagram(), "the chart has no diagram");
}

Reference<css::chart::XChartDocument> CalcSpreadsheet::Uno::chartDocument()
{
    checkChartBook();
    return present(chart, "no chart");
}

// Holding a reference does not keep a document open, so a non-null chartBook proves nothing by
// itself. A workbook that no longer hands out its sheets is taken as closed.
void CalcSpreadsheet::Uno::checkChartBook()
{
    if (!chartBook.is() || !chartBook->getSheets().is())
        throw SheetError(QStringLiteral("the workbook of the chart was closed"));
}

Reference<css::beans::XPropertySet> CalcSpreadsheet::Uno::axis(ChartAxis which)
{
    Reference<css::uno::XInterface> d = diagram();
    switch (which) {
        case ChartAxis::X:
            return Reference<css::chart::XAxisXSupplier>(d, UNO_QUERY_THROW)->getXAxis();
        case ChartAxis::Y:
            return Reference<css::chart::XAxisYSupplier>(d, UNO_QUERY_THROW)->getYAxis();
        // Asking for the second Y axis switches it on, even from a reader such as axisMinimum.
        // Code that must not make it appear has to look at HasSecondaryYAxis first, as
        // setChartFontSize does.
        case ChartAxis::Y2:
            setProp(d, "HasSecondaryYAxis", true);
            return Reference<css::chart::XTwoAxisYSupplier>(d, UNO_QUERY_THROW)
                ->getSecondaryYAxis();
    }
    return {};
}

// Descends from the diagram to its first coordinate system and that one's first chart type, where
// the series of the chart are kept. Series of both Y axes share this container and differ only in
// AttachedAxisIndex. An empty level is reported as an error before its element 0 is touched.
Reference<css::chart2::XDataSeriesContainer> CalcSpreadsheet::Uno::seriesContainer()
{
    checkChartBook();
    if (!chart2.is())
        throw SheetError(QStringLiteral("no chart"));
    Reference<css::chart2::XCoordinateSystemContainer> systems(chart2->getFirstDiagram(),
                                                               UNO_QUERY_THROW);
    const auto coordinateSystems = systems->getCoordinateSystems();
    if (coordinateSystems.getLength() == 0)
        throw SheetError(QStringLiteral("the chart has no diagram"));
    Reference<css::chart2::XChartTypeContainer> types(coordinateSystems[0], UNO_QUERY_THROW);
    const auto chartTypes = types->getChartTypes();
    if (chartTypes.getLength() == 0)
        throw SheetError(QStringLiteral("the chart has no diagram"));
    return Reference<css::chart2::XDataSeriesContainer>(chartTypes[0], UNO_QUERY_THROW);
}

// The index counts from 0 in the container's order: with three series 0 to 2 are accepted, and -1
// or 3 throws.
Reference<css::chart2::XDataSeries> CalcSpreadsheet::Uno::series(int index)
{
    const Sequence<Reference<css::chart2::XDataSeries>> all = seriesContainer()->getDataSeries();
    if (index < 0 || index >= all.getLength())
        throw SheetError(QStringLiteral("no such series"));
    return all[index];
}

// The corners may come in any order, but getCellRangeByPosition wants left before right and top
// before bottom: rows 20 to 5 are asked for as 5 to 20. Calc itself then writes the address as
// text, through a conversion object made by chartBook, which must therefore be the workbook of the
// sheet.
OUString CalcSpreadsheet::Uno::rangeText(const Reference<css::sheet::XSpreadsheet> &sheet, int c1,
                                         int r1, int c2, int r2)
{
    Reference<css::table::XCellRange> range =
        sheet->getCellRangeByPosition(std::min(c1, c2), std::min(r1, r2), std::max(c1, c2),
                                      std::max(r1, r2));
    const css::table::CellRangeAddress address =
        Reference<css::sheet::XCellRangeAddressable>(range, UNO_QUERY_THROW)->getRangeAddress();
    Reference<css::lang::XMultiServiceFactory> factory(chartBook, UNO_QUERY_THROW);
    Reference<css::uno::XInterface> conversion =
        factory->createInstance("com.sun.star.table.CellRangeAddressConversion");
    setProp(conversion, "Address", address);
    return getProp<OUString>(conversion, "PersistentRepresentation");
}

// Leaves an XY chart with a legend and no series, held against redrawing. The builder then calls
// setSeries with 0, 1 and so on, sets axes and titles, and ends with finishChart.
void CalcSpreadsheet::addScatterChart(const QString &sheetName, SheetCell topLeft,
                                      SheetCell bottomRight, int chartColumn)
{
    guarded([&] {
        d->releaseChart(); // a builder that did not finish its chart
        Reference<css::sheet::XSpreadsheet> sheet = d->sheetNamed(sheetName);
        // Needed this early: freeChartName below looks for taken names in this workbook.
        d->chartBook = d->book();
        // The chart is made over the block's first two rows only: the office builds a default
        // chart of every row it is given (seconds for thousands of rows), and the builder sets
        // every series over the whole block itself.
        Reference<css::table::XCellRange> block =
            sheet->getCellRangeByPosition(topLeft.column, topLeft.row,
                                          std::max(bottomRight.column, topLeft.column),
                                          std::clamp(bottomRight.row, topLeft.row,
                                                     topLeft.row + 1));
        // For a block of rows 0 to 4999 the address covers rows 0 and 1 only. A bottom right
        // corner above or left of the top left one shrinks the block to a single row or column
        // instead of failing.
        const css::table::CellRangeAddress address =
            Reference<css::sheet::XCellRangeAddressable>(block, UNO_QUERY_THROW)->getRangeAddress();

        // Beside the data and below the settings block (sheet rows 2 to 10 of columns J and
        // K), so that the chart covers neither; 12.7 cm by 7.62 cm (360 by 216 points).
        constexpr sal_Int32 BelowSettingsBlock = 10;
        // Rows count from 0 here, so index 10 is sheet row 11, the first below the settings. The
        // position comes in 1/100 mm, the unit of the rectangle, and takes the actual row heights
        // and column widths into account.
        const css::awt::Point at =
            getProp<css::awt::Point>(sheet->getCellByPosition(chartColumn, BelowSettingsBlock),
                                     "Position");
        const css::awt::Rectangle rect(at.X, at.Y, 12700, 7620);

        Reference<css::table::XTableCharts> charts =
            present(Reference<css::table::XTableChartsSupplier>(sheet, UNO_QUERY_THROW)
                        ->getCharts(),
                    "the sheet was closed");
        const QString name = d->freeChartName();
        // The two flags say that the first row holds column headers and that no column holds row
        // headers.
        charts->addNewByName(ou(name), rect, Sequence<css::table::CellRangeAddress>(&address, 1),
                             true, false);

        // addNewByName returns nothing, so the new chart is fetched by its name, and the embedded
        // object behind it is the chart document.
        Reference<css::document::XEmbeddedObjectSupplier> embedded(
            Reference<css::container::XNameAccess>(charts, UNO_QUERY_THROW)->getByName(ou(name)),
            UNO_QUERY_THROW);
        d->chart.set(embedded->getEmbeddedObject(), UNO_QUERY_THROW);
        d->chart2.set(d->chart, UNO_QUERY_THROW);
        // Held as soon as the document is known, so that the change of diagram and the whole build
        // after it pass without a redraw.
        d->holdChart();
        Reference<css::lang::XMultiServiceFactory> factory(d->chart, UNO_QUERY_THROW);
        // The default diagram gives way to an XY one, created by the chart document's own factory.
        // This must precede the clearing of the series, since seriesContainer looks into whatever
        // diagram is current.
        d->chart->setDiagram(
            Reference<css::chart::XDiagram>(factory->createInstance("com.sun.star.chart.XYDiagram"),
                                            UNO_QUERY_THROW));
        // The builder sets every series itself.
        d->seriesContainer()->setDataSeries({});
        // A legend names the series, as on a new chart of any spreadsheet program.
        setProp(d->chart, "HasLegend", true);

        // The chart's size belongs to its shape on the draw page, which is found by the
        // PersistName it shares with the chart.
        Reference<css::container::XIndexAccess> shapes(
            Reference<css::drawing::XDrawPageSupplier>(sheet, UNO_QUERY_THROW)->getDrawPage(),
            UNO_QUERY_THROW);
        // Emptied first, so that a failed search cannot leave the shape of an earlier chart;
        // chartSize then reports that there is no chart.
        d->chartShape.clear();
        for (int i = 0; i < shapes->getCount(); ++i) {
            Reference<css::drawing::XShape> shape(shapes->getByIndex(i), UNO_QUERY);
            Reference<css::beans::XPropertySet> p(shape, UNO_QUERY);
            if (!p.is() || !hasProperty(p, "PersistName"))
                continue;
            OUString persist;
            p->getPropertyValue("PersistName") >>= persist;
            if (persist == ou(name))
                d->chartShape = shape;
        }
    });
}

// An index below the number of series gives that series new data and keeps its look; an index
// equal to the number appends a series with a marker and no line; a higher one throws. New series
// therefore have to be added in order, without gaps.
void CalcSpreadsheet::setSeries(int index, const QString &sheetName, SheetColumnRange x,
                                SheetColumnRange y)
{
    // Colours of the first series as Calc draws them.
    static constexpr sal_Int32 Palette[] = {0x004586, 0xff420e, 0xffd320, 0x579d1c,
                                            0x7e0021, 0x83caff, 0x314004, 0xaecf00};
    guarded([&] {
        Reference<css::sheet::XSpreadsheet> sheet = d->sheetNamed(sheetName);
        // The comma runs the check before chart2 is read, so a closed workbook is reported as such
        // and not as a chart without data.
        Reference<css::chart2::data::XDataProvider> provider =
            present(present((d->checkChartBook(), d->chart2), "no chart")->getDataProvider(),
                    "the chart has no data");
        // The role is what tells the chart which sequence holds the x values, the y values or the
        // name; the order of the sequences alone does not.
        auto sequence = [&](int c1, int r1, int c2, int r2, const char *role) {
            Reference<css::chart2::data::XDataSequence> s =
                provider->createDataSequenceByRangeRepresentation(
                    d->rangeText(sheet, c1, r1, c2, r2));
            setProp(s, "Role", OUString::createFromAscii(role));
            return s;
        };
        Reference<css::chart2::data::XLabeledDataSequence>
            xs(css::chart2::data::LabeledDataSequence::create(d->context()), UNO_QUERY_THROW);
        xs->setValues(sequence(x.column, x.firstRow, x.column, x.lastRow, "values-x"));
        Reference<css::chart2::data::XLabeledDataSequence>
            ys(css::chart2::data::LabeledDataSequence::create(d->context()), UNO_QUERY_THROW);
        ys->setValues(sequence(y.column, y.firstRow, y.column, y.lastRow, "values-y"));
        // The name comes from the top cell of the y column wherever the data starts: for column 2
        // with rows 5 to 20 it is the cell C1.
        ys->setLabel(sequence(y.column, 0, y.column, 0, "label"));

        Reference<css::chart2::XDataSeriesContainer> container = d->seriesContainer();
        Reference<css::chart2::XDataSeries> series;
        const int count = container->getDataSeries().getLength();
        if (index < count) {
            series = container->getDataSeries()[index];
        } else if (index == count) {
            series.set(present(d->context()->getServiceManager(), "the office went away")
                           ->createInstanceWithContext("com.sun.star.chart2.DataSeries", d->remote),
                       UNO_QUERY_THROW);
            css::chart2::Symbol symbol;
            symbol.Style = css::chart2::SymbolStyle_STANDARD;
            symbol.StandardSymbol = index;
            symbol.Size = css::awt::Size(250, 250);
            // The colours repeat after eight series: series 8 gets 0x004586 again, as series 0
            // did, while its StandardSymbol is 8 and not 0.
            symbol.FillColor = Palette[index % 8];
            symbol.BorderColor = Palette[index % 8];
            setProp(series, "Symbol", symbol);
            setProp(series, "Color", Palette[index % 8]);
            setProp(series, "LineStyle", css::drawing::LineStyle_NONE);
            container->addDataSeries(series);
        } else {
            throw SheetError(QStringLiteral("no such series"));
        }
        // Replaces all the data of the series at once. The sequence copies both references out of
        // the temporary array, which lives until the end of this statement.
        Reference<css::chart2::data::XDataSink>(series, UNO_QUERY_THROW)
            ->setData(Sequence<Reference<css::chart2::data::XLabeledDataSequence>>(
                std::array{xs, ys}.data(), 2));
    });
}

// The second axis and its labels are switched on before the series is attached to it. Moving a
// series back to the primary axis leaves the second one shown, as other series may still use it.
void CalcSpreadsheet::setSeriesOnSecondaryAxis(int index, bool secondary)
{
    guarded([&] {
        Reference<css::chart2::XDataSeries> series = d->series(index);
        if (secondary) {
            setProp(d->diagram(), "HasSecondaryYAxis", true);
            setProp(d->diagram(), "HasSecondaryYAxisDescription", true);
        }
        setProp(series, "AttachedAxisIndex", sal_Int32(secondary ? 1 : 0));
    });
}

void CalcSpreadsheet::setSeriesMarkerColour(int index, unsigned rgb)
{
    guarded([&] {
        Reference<css::chart2::XDataSeries> series = d->series(index);
        // The symbol is a struct handed out by value: it is read, changed and written back whole,
        // which keeps its style and size.
        css::chart2::Symbol symbol = getProp<css::chart2::Symbol>(series, "Symbol");
        symbol.BorderColor = sal_Int32(rgb);
        symbol.FillColor = sal_Int32(rgb);
        setProp(series, "Symbol", symbol);
        // The series colour is separate from the marker's, and a line drawn by setSeriesLine uses
        // it.
        setProp(series, "Color", sal_Int32(rgb));
    });
}

void CalcSpreadsheet::setPlotAreaWhite()
{
    guarded([&] {
        Reference<css::beans::XPropertySet> wall =
            Reference<css::chart::X3DDisplay>(d->diagram(), UNO_QUERY_THROW)->getWall();
        // The colour shows only with a solid fill, so the style is set along with it.
        setProp(wall, "FillStyle", css::drawing::FillStyle_SOLID);
        setProp(wall, "FillColor", sal_Int32(0xFFFFFF));
    });
}

void CalcSpreadsheet::setAxisLogarithmic(ChartAxis axis, bool logarithmic)
{
    guarded([&] { setProp(d->axis(axis), "Logarithmic", logarithmic); });
}

void CalcSpreadsheet::setGridlines(ChartAxis axis, bool major, bool dottedMinor)
{
    guarded([&] {
        Reference<css::uno::XInterface> diagram = d->diagram();
        // Everything but X takes the Y branch, so Y2 acts on the grid of the primary Y axis.
        const bool x = axis == ChartAxis::X;
        setProp(diagram, x ? "HasXAxisGrid" : "HasYAxisGrid", major);
        setProp(diagram, x ? "HasXAxisHelpGrid" : "HasYAxisHelpGrid", dottedMinor);
        if (!dottedMinor)
            return;
        Reference<css::beans::XPropertySet> grid =
            x ? Reference<css::chart::XAxisXSupplier>(diagram, UNO_QUERY_THROW)->getXHelpGrid()
              : Reference<css::chart::XAxisYSupplier>(diagram, UNO_QUERY_THROW)->getYHelpGrid();
        // LineDash has an effect only while the line style is DASH.
        setProp(grid, "LineStyle", css::drawing::LineStyle_DASH);
        // The lengths are percentages of the line width: one dot as long as the line is wide, no
        // dashes, then a gap of the same length, which gives square dots.
        setProp(grid, "LineDash",
                css::drawing::LineDash(css::drawing::DashStyle_RECTRELATIVE, 1, 100, 0, 0, 100));
    });
}

// In each case the title is switched on before it is fetched, so that there is a shape to take the
// text. For Y2 the axis itself is switched on as well.
void CalcSpreadsheet::setAxisTitle(ChartAxis axis, const QString &text)
{
    guarded([&] {
        Reference<css::uno::XInterface> diagram = d->diagram();
        Reference<css::drawing::XShape> title;
        switch (axis) {
            case ChartAxis::X:
                setProp(diagram, "HasXAxisTitle", true);
                title = Reference<css::chart::XAxisXSupplier>(diagram, UNO_QUERY_THROW)
                            ->getXAxisTitle();
                break;
            case ChartAxis::Y:
                setProp(diagram, "HasYAxisTitle", true);
                title = Reference<css::chart::XAxisYSupplier>(diagram, UNO_QUERY_THROW)
                            ->getYAxisTitle();
                break;
            case ChartAxis::Y2:
                setProp(diagram, "HasSecondaryYAxis", true);
                setProp(diagram, "HasSecondaryYAxisTitle", true);
                title = Reference<css::chart::XSecondAxisTitleSupplier>(diagram, UNO_QUERY_THROW)
                            ->getSecondYAxisTitle();
                break;
        }
        setProp(title, "String", ou(text));
    });
}

void CalcSpreadsheet::setAxisNumberFormat(ChartAxis axis, const QString &format)
{
    guarded([&] {
        // Number format keys are valid only within one document, so the key is looked up in the
        // chart document and not in the workbook.
        const sal_Int32 key = formatKey(d->chartDocument(), format);
        Reference<css::beans::XPropertySet> a = d->axis(axis);
        setProp(a, "NumberFormat", key);
        // While linked, the axis would follow the number format of the source cells instead of the
        // one set here.
        setProp(a, "LinkNumberFormatToSource", false);
    });
}

// Puts the labels at an end of the crossing axis instead of beside their own axis line. With an
// axis crossing at 0 in a plot from -5 to 5 they stay at the edge and out of the data. Anything
// other than Low goes to the far end.
void CalcSpreadsheet::setTickLabels(ChartAxis axis, TickLabels position)
{
    guarded([&] {
        setProp(d->axis(axis), "LabelPosition",
                position == TickLabels::Low ? css::chart::ChartAxisLabelPosition_OUTSIDE_START
                                            : css::chart::ChartAxisLabelPosition_OUTSIDE_END);
    });
}

double CalcSpreadsheet::axisMinimum(ChartAxis axis)
{
    return guarded([&] { return d->axisLimit(axis, "AutoMin", "Min"); });
}

double CalcSpreadsheet::axisMaximum(ChartAxis axis)
{
    return guarded([&] { return d->axisLimit(axis, "AutoMax", "Max"); });
}

void CalcSpreadsheet::setAxisMinimum(ChartAxis axis, double value)
{
    guarded([&] {
        Reference<css::beans::XPropertySet> a = d->axis(axis);
        // With the automatic limit off, Min counts, and axisLimit reads it back without a layout.
        // The maximum is left as it was.
        setProp(a, "AutoMin", false);
        setProp(a, "Min", value);
    });
}

void CalcSpreadsheet::setAxisMaximum(ChartAxis axis, double value)
{
    guarded([&] {
        Reference<css::beans::XPropertySet> a = d->axis(axis);
        setProp(a, "AutoMax", false);
        setProp(a, "Max", value);
    });
}

// Switches both ends together; true gives up limits set by setAxisMinimum and setAxisMaximum.
void CalcSpreadsheet::setAxisAutoScale(ChartAxis axis, bool automatic)
{
    guarded([&] {
        Reference<css::beans::XPropertySet> a = d->axis(axis);
        setProp(a, "AutoMin", automatic);
        setProp(a, "AutoMax", automatic);
    });
}

// The other axis crosses `axis` at `value`: in Calc that is set on the crossing axis.
static ChartAxis crossingAxis(ChartAxis axis)
{
    // Y and Y2 both lead to X, and X leads to the primary Y axis.
    return axis == ChartAxis::X ? ChartAxis::Y : ChartAxis::X;
}

// For X and 5 this changes the Y axis, which then stands at x = 5. The position has to be VALUE
// for CrossoverValue to count.
void CalcSpreadsheet::setCrossesAt(ChartAxis axis, double value)
{
    guarded([&] {
        Reference<css::beans::XPropertySet> a = d->axis(crossingAxis(axis));
        setProp(a, "CrossoverPosition", css::chart::ChartAxisPosition_VALUE);
        setProp(a, "CrossoverValue", value);
    });
}

// END names no number, so the crossing stays at the upper end when the maximum of the axis
// changes.
void CalcSpreadsheet::setCrossesAtMaximum(ChartAxis axis)
{
    guarded([&] {
        setProp(d->axis(crossingAxis(axis)), "CrossoverPosition",
                css::chart::ChartAxisPosition_END);
    });
}

void CalcSpreadsheet::setReversed(ChartAxis axis, bool reversed)
{
    guarded([&] { setProp(d->axis(axis), "ReverseDirection", reversed); });
}

void CalcSpreadsheet::setLegend(bool shown)
{
    guarded([&] { setProp(d->chartDocument(), "HasLegend", shown); });
}

void CalcSpreadsheet::setChartTitle(const QString &text)
{
    guarded([&] {
        setProp(d->chartDocument(), "HasMainTitle", true);
        setProp(d->chartDocument()->getTitle(), "String", ou(text));
    });
}

// Reaches only what is shown at the time of the call, so titles, the legend and the second axis
// should be set up before it.
void CalcSpreadsheet::setChartFontSize(double points)
{
    guarded([&] {
        const float height = float(points);
        Reference<css::uno::XInterface> diagram = d->diagram();
        for (ChartAxis axis : {ChartAxis::X, ChartAxis::Y})
            setProp(d->axis(axis), "CharHeight", height);
        // The flag is checked first because axis(Y2) would otherwise make the second axis appear.
        if (getProp<sal_Bool>(diagram, "HasSecondaryYAxis"))
            setProp(d->axis(ChartAxis::Y2), "CharHeight", height);
        auto titleOf = [&](const char *has, Reference<css::drawing::XShape> shape) {
            if (getProp<sal_Bool>(diagram, has) && shape.is())
                setProp(shape, "CharHeight", height);
        };
        titleOf("HasXAxisTitle",
                Reference<css::chart::XAxisXSupplier>(diagram, UNO_QUERY_THROW)->getXAxisTitle());
        titleOf("HasYAxisTitle",
                Reference<css::chart::XAxisYSupplier>(diagram, UNO_QUERY_THROW)->getYAxisTitle());
        titleOf("HasSecondaryYAxisTitle",
                Reference<css::chart::XSecondAxisTitleSupplier>(diagram, UNO_QUERY_THROW)
                    ->getSecondYAxisTitle());
        if (getProp<sal_Bool>(d->chartDocument(), "HasLegend"))
            setProp(d->chartDocument()->getLegend(), "CharHeight", height);
        if (getProp<sal_Bool>(d->chartDocument(), "HasMainTitle"))
            setProp(d->chartDocument()->getTitle(), "CharHeight", height);
    });
}

// Converts the shape's 1/100 mm into points, at about 35.28 to the point: a width of 12700 gives
// 360.
QSizeF CalcSpreadsheet::chartSize()
{
    return guarded([&] {
        d->checkChartBook();
        if (!d->chartShape.is())
            throw SheetError(QStringLiteral("no chart"));
        const css::awt::Size s = d->chartShape->getSize();
        return QSizeF(s.Width / HmmPerPoint, s.Height / HmmPerPoint);
    });
}

void CalcSpreadsheet::setChartSize(QSizeF points)
{
    guarded([&] {
        d->checkChartBook();
        if (!d->chartShape.is())
            throw SheetError(QStringLiteral("no chart"));
        // Adding 0.5 rounds to the nearest unit where the cast alone would cut off: 100 points are
        // 3527.8, stored as 3528.
        d->chartShape->setSize(css::awt::Size(sal_Int32(points.width() * HmmPerPoint + 0.5),
                                              sal_Int32(points.height() * HmmPerPoint + 0.5)));
    });
}

// Both rectangles come from the laid-out chart, hence the lifted lock. The outer one includes the
// axes with their labels, the inner one is the area between the axes.
PlotAreaSize CalcSpreadsheet::plotArea()
{
    return guarded([&] {
        return d->withUpdatedView([&] {
            Reference<css::chart::XDiagramPositioning> p(d->diagram(), UNO_QUERY_THROW);
            const css::awt::Rectangle outer = p->calculateDiagramPositionIncludingAxes();
            const css::awt::Rectangle inner = p->calculateDiagramPositionExcludingAxes();
            return PlotAreaSize{outer.Width / HmmPerPoint, outer.Height / HmmPerPoint,
                                inner.Width / HmmPerPoint, inner.Height / HmmPerPoint};
        });
    });
}

// Changes the height alone: the current rectangle, axes included, is read and written back with
// the same corner and width. 150 points become 5292 units of 1/100 mm.
void CalcSpreadsheet::setPlotAreaHeight(double points)
{
    guarded([&] {
        return d->withUpdatedView([&] {
            Reference<css::chart::XDiagramPositioning> p(d->diagram(), UNO_QUERY_THROW);
            css::awt::Rectangle outer = p->calculateDiagramPositionIncludingAxes();
            outer.Height = sal_Int32(points * HmmPerPoint + 0.5);
            p->setDiagramPositionIncludingAxes(outer);
        });
    });
}

// Works as setPlotAreaHeight does, for the width. The rectangle is read afresh, so a height set
// before is carried along.
void CalcSpreadsheet::setPlotAreaWidth(double points)
{
    guarded([&] {
        return d->withUpdatedView([&] {
            Reference<css::chart::XDiagramPositioning> p(d->diagram(), UNO_QUERY_THROW);
            css::awt::Rectangle outer = p->calculateDiagramPositionIncludingAxes();
            outer.Width = sal_Int32(points * HmmPerPoint + 0.5);
            p->setDiagramPositionIncludingAxes(outer);
        });
    });
}

// The helper series goes in while the chart is still held, and its failure must not keep the lock
// from being released. A second call adds no second helper, because the first one already sits on
// the primary axis. The chart stays current afterwards, only no longer held.
void CalcSpreadsheet::finishChart()
{
    guarded([&] {
        if (d->chart2.is()) {
            try {
                d->keepPrimaryGroup();
            } catch (const css::uno::Exception &) {
                // The chart stays as built; only its .xlsx copy lacks the horizontal axis.
            } catch (const SheetError &) {
                // Its workbook was closed: released below, if at all.
            }
        }
        d->releaseChart();
    });
}

// Makes the first chart of the sheet current and holds it, with its series and look untouched;
// finishChart releases it as after a build.
void CalcSpreadsheet::openChart(const QString &sheetName)
{
    guarded([&] {
        d->releaseChart(); // a builder that did not finish its chart
        Reference<css::sheet::XSpreadsheet> sheet = d->sheetNamed(sheetName);
        Reference<css::table::XTableCharts> charts =
            present(Reference<css::table::XTableChartsSupplier>(sheet, UNO_QUERY_THROW)
                        ->getCharts(),
                    "the sheet was closed");
        Reference<css::container::XIndexAccess> list(charts, UNO_QUERY_THROW);
        if (list->getCount() == 0)
            throw SheetError(QStringLiteral("the sheet has no chart"));
        Reference<css::container::XNamed> named(list->getByIndex(0), UNO_QUERY_THROW);
        Reference<css::document::XEmbeddedObjectSupplier> embedded(named, UNO_QUERY_THROW);
        // Set only once a chart is found. On a sheet without one the earlier chart remains
        // current, though released.
        d->chartBook = d->book();
        d->chart.set(embedded->getEmbeddedObject(), UNO_QUERY_THROW);
        d->chart2.set(d->chart, UNO_QUERY_THROW);
        d->holdChart();
        // The shape that shows it, for its size.
        Reference<css::container::XIndexAccess> shapes(
            Reference<css::drawing::XDrawPageSupplier>(sheet, UNO_QUERY_THROW)->getDrawPage(),
            UNO_QUERY_THROW);
        d->chartShape.clear();
        for (int i = 0; i < shapes->getCount(); ++i) {
            Reference<css::beans::XPropertySet> p(shapes->getByIndex(i), UNO_QUERY);
            OUString persist;
            // The name is compared only if the property exists and really holds a string; other
            // shapes are passed over.
            if (p.is() && hasProperty(p, "PersistName") &&
                (p->getPropertyValue("PersistName") >>= persist) && persist == named->getName())
                d->chartShape.set(p, UNO_QUERY);
        }
    });
}

// Counts what the container holds, so an invisible series added by finishChart is included.
int CalcSpreadsheet::seriesCount()
{
    int count = 0;
    guarded([&] { count = int(d->seriesContainer()->getDataSeries().getLength()); });
    return count;
}

// Turns a marker series into a plain line. Only the symbol's style changes, so its colours and
// size are kept. The width of 35 is close to one point.
void CalcSpreadsheet::setSeriesLine(int index)
{
    guarded([&] {
        Reference<css::chart2::XDataSeries> series = d->series(index);
        css::chart2::Symbol symbol = getProp<css::chart2::Symbol>(series, "Symbol");
        symbol.Style = css::chart2::SymbolStyle_NONE;
        setProp(series, "Symbol", symbol);
        setProp(series, "LineStyle", css::drawing::LineStyle_SOLID);
        setProp(series, "LineWidth", sal_Int32(35)); // 1/100 mm: a clear, thin line
    });
}
