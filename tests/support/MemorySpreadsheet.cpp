/*
 * Plays a spreadsheet program on plain containers guarded by one mutex. Apart from abandon() and
 * reachable(), the program's operations start in enter(), which records the call, waits if it is
 * held, throws if the connection is abandoned or a failure was asked for, and otherwise hands back
 * the lock that the operation keeps until it returns. A failed operation has therefore changed
 * nothing but the call record. The test controls and inspection methods here take the mutex
 * directly, so they go unrecorded and work while an operation is held. Sheet operations act on the
 * active workbook, chart operations on the chart last added or opened.
 */
#include "MemorySpreadsheet.h"

// The count runs from the first call ever made, not from this request: after two writeCells calls,
// n = 3 fails the next one. A second request for the same operation replaces the first, and
// release() does not clear it.
void MemorySpreadsheet::failOperation(const QString &operation, int n)
{
    std::lock_guard lock(m_mutex);
    m_failures.insert(operation, n);
}

void MemorySpreadsheet::holdOperation(const QString &operation, int n)
{
    std::lock_guard lock(m_mutex);
    m_holds.insert(operation, n);
    // An earlier release() leaves the flag set, and with it set a new hold would not wait at all.
    m_releasedFlag = false;
}

// Ends all holds, not just the one being waited on, so later calls pass until holdOperation() is
// called again.
void MemorySpreadsheet::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_holds.clear();
        m_releasedFlag = true;
    }
    m_released.notify_all();
}

// Does not go through enter(), so it can end a held operation: the waiting thread wakes, finds the
// flag set and throws. Later operations throw as well until attach() clears the flag.
void MemorySpreadsheet::abandon()
{
    {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_attached = false;
    }
    m_released.notify_all();
}

bool MemorySpreadsheet::reachable()
{
    std::lock_guard lock(m_mutex);
    return m_reachable && !m_abandoned;
}

// The caller must keep the returned lock in a variable for its whole body; dropping it would
// release the mutex before the operation touches the data. The helpers below do not lock, they
// rely on this one.
std::unique_lock<std::mutex> MemorySpreadsheet::enter(const QString &operation)
{
    std::unique_lock lock(m_mutex);
    // Recorded before any wait or throw, so a test sees held, failed and abandoned calls too.
    m_calls << operation;
    const int n = ++m_callCounts[operation];
    // A lookup with a default would not do here: a missing entry would read as 0, which means
    // every call.
    auto hit = [n](const QHash<QString, int> &table, const QString &op) {
        const auto it = table.constFind(op);
        return it != table.cend() && (it.value() == 0 || it.value() == n);
    };
    // The wait gives up the mutex, so release(), abandon() and the inspection methods can run
    // meanwhile. The predicate also covers a release that comes before the wait begins.
    if (hit(m_holds, operation))
        m_released.wait(lock, [this] { return m_releasedFlag || m_abandoned; });
    // Tested after the wait, because abandon() is one of the two ways out of it. It also comes
    // before the failure test, so an abandoned call reports that reason.
    if (m_abandoned)
        throw SheetError(QStringLiteral("the connection was abandoned"));
    if (hit(m_failures, operation))
        throw SheetError(operation + QStringLiteral(" failed"));
    return lock;
}

void MemorySpreadsheet::addWorkbookWithSheets(const QString &name, const QStringList &sheets)
{
    std::lock_guard lock(m_mutex);
    Workbook book{name, {}, 0};
    for (const QString &s : sheets)
        book.sheets.append(Sheet{s, {}, {}, false, 0});
    m_books.append(book);
    // The newest workbook becomes the active one, as in addWorkbook().
    m_activeBook = int(m_books.size()) - 1;
}

void MemorySpreadsheet::moveCursor(SheetCell cell)
{
    std::lock_guard lock(m_mutex);
    activeSheet().cursor = cell;
}

QStringList MemorySpreadsheet::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

QVector<MemorySpreadsheet::Workbook> MemorySpreadsheet::workbooks() const
{
    std::lock_guard lock(m_mutex);
    return m_books;
}

QVector<MemorySpreadsheet::Chart> MemorySpreadsheet::charts() const
{
    std::lock_guard lock(m_mutex);
    return m_charts;
}

// An unknown sheet and a cell never written both give an empty text, as sheet() returns an empty
// sheet when it finds none.
QString MemorySpreadsheet::cell(const QString &sheetName, int column, int row) const
{
    return sheet(sheetName).cells.value({column, row});
}

CellValue MemorySpreadsheet::cellValue(const QString &sheetName, int column, int row) const
{
    return sheet(sheetName).values.value({column, row});
}

// Searches all workbooks, not just the active one, and the first match in the order they were
// added wins. With Sheet1 in two workbooks, the older workbook's sheet is returned.
MemorySpreadsheet::Sheet MemorySpreadsheet::sheet(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    for (const Workbook &book : m_books)
        for (const Sheet &s : book.sheets)
            if (s.name == name)
                return s;
    return {};
}

QStringList MemorySpreadsheet::sheetNames() const
{
    std::lock_guard lock(m_mutex);
    QStringList names;
    // With no workbook open the index is -1 and the list stays empty; unlike the operations, this
    // does not throw.
    if (m_activeBook >= 0)
        for (const Sheet &s : m_books.at(m_activeBook).sheets)
            names << s.name;
    return names;
}

// A program that is started here announces the start; "attach" can be held like any
// operation, as a program that takes long to start.
bool MemorySpreadsheet::attach(bool *newInstance)
{
    bool starting = false;
    {
        std::lock_guard lock(m_mutex);
        // Must be cleared before enter() below, which would otherwise throw and make attaching
        // again after abandon() impossible.
        m_abandoned = false;
        // Decided before the possible hold, so the start is announced while attach is still
        // waiting. A program that is already attached does not start a second time.
        starting = m_reachable && m_startsNew && !m_attached;
    }
    // Called with the mutex free, as is the closing notice below; the mutex is not recursive, so a
    // listener that came back to this object would deadlock otherwise.
    if (starting)
        noticeStarting(true);
    bool attached = false;
    try {
        std::unique_lock lock = enter(QStringLiteral("attach"));
        attached = m_reachable;
        // The caller may pass null, and the flag is left untouched when attaching fails.
        if (attached && newInstance)
            *newInstance = starting;
        m_attached = m_attached || attached;
    } catch (const SheetError &) {
        // A failure requested for attach arrives here too, so it shows as a false result and not
        // as an exception.
        attached = false; // abandoned while starting
    }
    // Reached after a caught error as well, so each start notice is paired with an end notice.
    if (starting)
        noticeStarting(false);
    return attached;
}

// Call with the mutex held, and use the reference only under that lock: adding a workbook can move
// the elements.
MemorySpreadsheet::Workbook &MemorySpreadsheet::activeBook()
{
    if (m_activeBook < 0)
        throw SheetError(QStringLiteral("no workbook is open"));
    return m_books[m_activeBook];
}

MemorySpreadsheet::Sheet &MemorySpreadsheet::activeSheet()
{
    Workbook &book = activeBook();
    if (book.sheets.isEmpty())
        throw SheetError(QStringLiteral("the workbook has no sheet"));
    return book.sheets[book.active];
}

// An empty name stands for the active sheet. Other names are looked up in the active workbook
// only, unlike in sheet().
MemorySpreadsheet::Sheet &MemorySpreadsheet::sheetNamed(const QString &name)
{
    if (name.isEmpty())
        return activeSheet();
    for (Sheet &s : activeBook().sheets)
        if (s.name == name)
            return s;
    throw SheetError(QStringLiteral("no sheet named ") + name);
}

// The current chart is set by addScatterChart() and openChart() and does not follow the active
// sheet or workbook.
MemorySpreadsheet::Chart &MemorySpreadsheet::chart()
{
    if (m_chartIndex < 0 || m_chartIndex >= m_charts.size())
        throw SheetError(QStringLiteral("no chart"));
    return m_charts[m_chartIndex];
}

MemorySpreadsheet::Axis &MemorySpreadsheet::axisOf(ChartAxis axis) { return chart().axes[axis]; }

int MemorySpreadsheet::workbookCount()
{
    auto lock = enter(QStringLiteral("workbookCount"));
    return int(m_books.size());
}

void MemorySpreadsheet::addWorkbook()
{
    auto lock = enter(QStringLiteral("addWorkbook"));
    // Only workbooks made here advance the number, so the first is Untitled 1 even after
    // addWorkbookWithSheets().
    m_books.append(Workbook{QStringLiteral("Untitled %1").arg(++m_untitled),
                            {Sheet{QStringLiteral("Sheet1"), {}, {}, false, 0}},
                            0});
    m_activeBook = int(m_books.size()) - 1;
}

QString MemorySpreadsheet::activeWorkbookName()
{
    auto lock = enter(QStringLiteral("activeWorkbookName"));
    return activeBook().name;
}

void MemorySpreadsheet::activateWorkbook(const QString &name)
{
    auto lock = enter(QStringLiteral("activateWorkbook"));
    for (int i = 0; i < m_books.size(); ++i)
        if (m_books.at(i).name == name) {
            m_activeBook = i;
            return;
        }
    // The active workbook is unchanged when the name is not found.
    throw SheetError(QStringLiteral("no workbook named ") + name);
}

int MemorySpreadsheet::sheetCount()
{
    auto lock = enter(QStringLiteral("sheetCount"));
    return int(activeBook().sheets.size());
}

void MemorySpreadsheet::addSheet()
{
    auto lock = enter(QStringLiteral("addSheet"));
    Workbook &book = activeBook();
    QSet<QString> names;
    for (const Sheet &s : book.sheets)
        names.insert(s.name);
    // Takes the lowest free number: with Sheet1 and Sheet3 present the new sheet is Sheet2.
    int n = 1;
    while (names.contains(QStringLiteral("Sheet%1").arg(n)))
        ++n;
    // Like a new sheet in a spreadsheet program: in front of the active one, then active.
    const int at = book.sheets.isEmpty() ? 0 : book.active;
    // With Data and Sheet1, and Sheet1 active at index 1, the order becomes Data, Sheet2, Sheet1,
    // and index 1 is now the new sheet.
    book.sheets.insert(at, Sheet{QStringLiteral("Sheet%1").arg(n), {}, {}, false, 0});
    book.active = at;
}

void MemorySpreadsheet::moveActiveSheetFirst()
{
    auto lock = enter(QStringLiteral("moveActiveSheetFirst"));
    Workbook &book = activeBook();
    // A copy, not a reference, because the removal below destroys the element.
    const Sheet s = activeSheet();
    book.sheets.removeAt(book.active);
    book.sheets.prepend(s);
    book.active = 0;
}

void MemorySpreadsheet::setActiveSheetName(const QString &name)
{
    auto lock = enter(QStringLiteral("setActiveSheetName"));
    Sheet &active = activeSheet();
    // Comparing addresses leaves out the active sheet itself, so giving it the name it already has
    // is allowed.
    for (const Sheet &s : activeBook().sheets)
        if (s.name == name && &s != &active)
            throw SheetError(QStringLiteral("the name is taken: ") + name);
    active.name = name;
}

QString MemorySpreadsheet::activeSheetName()
{
    auto lock = enter(QStringLiteral("activeSheetName"));
    return activeSheet().name;
}

void MemorySpreadsheet::activateSheet(const QString &name)
{
    auto lock = enter(QStringLiteral("activateSheet"));
    Workbook &book = activeBook();
    for (int i = 0; i < book.sheets.size(); ++i)
        if (book.sheets.at(i).name == name) {
            book.active = i;
            return;
        }
    throw SheetError(QStringLiteral("no sheet named ") + name);
}

SheetCell MemorySpreadsheet::activeCell()
{
    auto lock = enter(QStringLiteral("activeCell"));
    return activeSheet().cursor;
}

void MemorySpreadsheet::selectCell(SheetCell cell)
{
    auto lock = enter(QStringLiteral("selectCell"));
    activeSheet().cursor = cell;
}

// Fills one row to the right: three cells from column 3, row 5 land in columns 3, 4 and 5. Text
// and typed value are stored together so that cell() and cellValue() agree; the cursor stays where
// it is.
void MemorySpreadsheet::writeCells(const QString &sheetName, SheetCell first, const CellRow &cells)
{
    auto lock = enter(QStringLiteral("writeCells"));
    Sheet &s = sheetNamed(sheetName);
    for (int i = 0; i < cells.size(); ++i) {
        s.cells.insert({first.column + i, first.row}, cells.at(i).textValue());
        s.values.insert({first.column + i, first.row}, cells.at(i));
    }
}

void MemorySpreadsheet::freezeHeaderRow()
{
    auto lock = enter(QStringLiteral("freezeHeaderRow"));
    activeSheet().frozen = true;
}

int MemorySpreadsheet::firstVisibleRow()
{
    auto lock = enter(QStringLiteral("firstVisibleRow"));
    return activeSheet().firstVisibleRow;
}

void MemorySpreadsheet::setFirstVisibleRow(int row)
{
    auto lock = enter(QStringLiteral("setFirstVisibleRow"));
    activeSheet().firstVisibleRow = row;
}

// Updates existing charts and remembers the limits for charts added later. Limits set explicitly
// are kept apart and still win in axisMinimum() and axisMaximum().
void MemorySpreadsheet::setAutomaticLimits(ChartAxis axis, double min, double max)
{
    std::lock_guard lock(m_mutex);
    m_autoLimits.insert(axis, {min, max});
    for (Chart &chart : m_charts) {
        chart.axes[axis].autoMin = min;
        chart.axes[axis].autoMax = max;
    }
}

void MemorySpreadsheet::addScatterChart(const QString &sheetName, SheetCell topLeft,
                                        SheetCell bottomRight, int chartColumn)
{
    auto lock = enter(QStringLiteral("addScatterChart"));
    // Called only for its check: it throws on an unknown sheet before a chart is added.
    sheetNamed(sheetName);
    Chart c;
    c.sheet = sheetName;
    c.topLeft = topLeft;
    c.bottomRight = bottomRight;
    c.chartColumn = chartColumn;
    for (ChartAxis axis : {ChartAxis::X, ChartAxis::Y, ChartAxis::Y2}) {
        Axis a;
        // Without a setAutomaticLimits() call for the axis, the limits are 0 to 1.
        const auto limits = m_autoLimits.value(axis, {0.0, 1.0});
        a.autoMin = limits.first;
        a.autoMax = limits.second;
        c.axes.insert(axis, a);
    }
    m_charts.append(c);
    m_chartIndex = int(m_charts.size()) - 1;
}

void MemorySpreadsheet::openChart(const QString &sheetName)
{
    auto lock = enter(QStringLiteral("openChart"));
    sheetNamed(sheetName);
    // The first chart added for that sheet name is taken if there are several; if there is none,
    // the current chart stays as it was.
    for (int i = 0; i < m_charts.size(); ++i) {
        if (m_charts[i].sheet == sheetName) {
            m_chartIndex = i;
            return;
        }
    }
    throw SheetError(QStringLiteral("no chart on the sheet"));
}

int MemorySpreadsheet::seriesCount()
{
    auto lock = enter(QStringLiteral("seriesCount"));
    return int(chart().series.size());
}

void MemorySpreadsheet::setSeriesLine(int index)
{
    auto lock = enter(QStringLiteral("setSeriesLine"));
    Chart &c = chart();
    if (index < 0 || index >= c.series.size())
        throw SheetError(QStringLiteral("no such series"));
    c.series[index].line = true;
}

void MemorySpreadsheet::setSeries(int index, const QString &, SheetColumnRange x,
                                  SheetColumnRange y)
{
    auto lock = enter(QStringLiteral("setSeries"));
    Chart &c = chart();
    // Series are added in order: with two series, index 2 appends a third and index 3 throws. An
    // existing index has only its ranges replaced, so colour, axis and line style survive. The
    // sheet name is not stored.
    if (index > c.series.size())
        throw SheetError(QStringLiteral("no such series"));
    if (index == c.series.size())
        c.series.append(Series{});
    c.series[index].x = x;
    c.series[index].y = y;
}

void MemorySpreadsheet::setSeriesOnSecondaryAxis(int index, bool secondary)
{
    auto lock = enter(QStringLiteral("setSeriesOnSecondaryAxis"));
    Chart &c = chart();
    if (index < 0 || index >= c.series.size())
        throw SheetError(QStringLiteral("no such series"));
    c.series[index].secondary = secondary;
}

void MemorySpreadsheet::setSeriesMarkerColour(int index, unsigned rgb)
{
    auto lock = enter(QStringLiteral("setSeriesMarkerColour"));
    Chart &c = chart();
    if (index < 0 || index >= c.series.size())
        throw SheetError(QStringLiteral("no such series"));
    c.series[index].markerColour = rgb;
}

void MemorySpreadsheet::setPlotAreaWhite()
{
    auto lock = enter(QStringLiteral("setPlotAreaWhite"));
    chart().plotAreaWhite = true;
}

void MemorySpreadsheet::setAxisLogarithmic(ChartAxis axis, bool logarithmic)
{
    auto lock = enter(QStringLiteral("setAxisLogarithmic"));
    axisOf(axis).logarithmic = logarithmic;
}

void MemorySpreadsheet::setGridlines(ChartAxis axis, bool major, bool dottedMinor)
{
    auto lock = enter(QStringLiteral("setGridlines"));
    axisOf(axis).majorGrid = major;
    axisOf(axis).minorGrid = dottedMinor;
}

void MemorySpreadsheet::setAxisTitle(ChartAxis axis, const QString &text)
{
    auto lock = enter(QStringLiteral("setAxisTitle"));
    axisOf(axis).title = text;
}

void MemorySpreadsheet::setAxisNumberFormat(ChartAxis axis, const QString &format)
{
    auto lock = enter(QStringLiteral("setAxisNumberFormat"));
    axisOf(axis).numberFormat = format;
}

void MemorySpreadsheet::setTickLabels(ChartAxis axis, TickLabels position)
{
    auto lock = enter(QStringLiteral("setTickLabels"));
    axisOf(axis).tickLabels = position;
}

double MemorySpreadsheet::axisMinimum(ChartAxis axis)
{
    auto lock = enter(QStringLiteral("axisMinimum"));
    const Axis &a = axisOf(axis);
    // An explicit limit wins over the automatic one.
    return a.min.value_or(a.autoMin);
}

double MemorySpreadsheet::axisMaximum(ChartAxis axis)
{
    auto lock = enter(QStringLiteral("axisMaximum"));
    const Axis &a = axisOf(axis);
    return a.max.value_or(a.autoMax);
}

void MemorySpreadsheet::setAxisMinimum(ChartAxis axis, double value)
{
    auto lock = enter(QStringLiteral("setAxisMinimum"));
    axisOf(axis).min = value;
}

void MemorySpreadsheet::setAxisMaximum(ChartAxis axis, double value)
{
    auto lock = enter(QStringLiteral("setAxisMaximum"));
    axisOf(axis).max = value;
}

// Turning automatic off fixes the limits at what the axis now reports. With automatic limits 0 to
// 10 and an explicit minimum of 2, it keeps 2 to 10, and later automatic limits no longer move it.
void MemorySpreadsheet::setAxisAutoScale(ChartAxis axis, bool automatic)
{
    auto lock = enter(QStringLiteral("setAxisAutoScale"));
    Axis &a = axisOf(axis);
    if (automatic) {
        a.min.reset();
        a.max.reset();
    } else {
        a.min = a.min.value_or(a.autoMin);
        a.max = a.max.value_or(a.autoMax);
    }
}

void MemorySpreadsheet::setCrossesAt(ChartAxis axis, double value)
{
    auto lock = enter(QStringLiteral("setCrossesAt"));
    axisOf(axis).crossesAt = value;
}

void MemorySpreadsheet::setCrossesAtMaximum(ChartAxis axis)
{
    auto lock = enter(QStringLiteral("setCrossesAtMaximum"));
    axisOf(axis).crossesAtMaximum = true;
}

void MemorySpreadsheet::setReversed(ChartAxis axis, bool reversed)
{
    auto lock = enter(QStringLiteral("setReversed"));
    axisOf(axis).reversed = reversed;
}

void MemorySpreadsheet::setLegend(bool shown)
{
    auto lock = enter(QStringLiteral("setLegend"));
    chart().legend = shown;
}

void MemorySpreadsheet::setChartTitle(const QString &text)
{
    auto lock = enter(QStringLiteral("setChartTitle"));
    chart().title = text;
}

void MemorySpreadsheet::setChartFontSize(double points)
{
    auto lock = enter(QStringLiteral("setChartFontSize"));
    chart().fontSize = points;
}

QSizeF MemorySpreadsheet::chartSize()
{
    auto lock = enter(QStringLiteral("chartSize"));
    return chart().size;
}

void MemorySpreadsheet::setChartSize(QSizeF points)
{
    auto lock = enter(QStringLiteral("setChartSize"));
    chart().size = points;
}

// The inner size is derived from the outer one on each call: the default 300 x 180 gives 260 x 150
// inside. The setters below change the outer size only.
PlotAreaSize MemorySpreadsheet::plotArea()
{
    auto lock = enter(QStringLiteral("plotArea"));
    const Chart &c = chart();
    return {c.plotWidth, c.plotHeight, c.plotWidth - PlotMarginWidth,
            c.plotHeight - PlotMarginHeight};
}

void MemorySpreadsheet::setPlotAreaHeight(double points)
{
    auto lock = enter(QStringLiteral("setPlotAreaHeight"));
    chart().plotHeight = points;
}

void MemorySpreadsheet::setPlotAreaWidth(double points)
{
    auto lock = enter(QStringLiteral("setPlotAreaWidth"));
    chart().plotWidth = points;
}

// Changes nothing, but is still recorded and can be held or failed.
void MemorySpreadsheet::finishChart() { auto lock = enter(QStringLiteral("finishChart")); }

// The path is ignored and no file is written; a test sees the call in calls().
void MemorySpreadsheet::saveCopy(const QString &) { auto lock = enter(QStringLiteral("saveCopy")); }
