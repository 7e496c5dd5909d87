#include "sheet/CalcSpreadsheet.h"

#include "sheet/OfficeProfile.h"
#include "sheet/OfficeProfileVersion.h"
#include "sheet/SpreadsheetProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/chart/ChartAxisLabelPosition.hpp>
#include <com/sun/star/chart/ChartAxisPosition.hpp>
#include <com/sun/star/chart/X3DDisplay.hpp>
#include <com/sun/star/chart/XAxisXSupplier.hpp>
#include <com/sun/star/chart/XAxisYSupplier.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/chart/XDiagramPositioning.hpp>
#include <com/sun/star/chart/XSecondAxisTitleSupplier.hpp>
#include <com/sun/star/chart/XTwoAxisYSupplier.hpp>
#include <com/sun/star/chart2/Symbol.hpp>
#include <com/sun/star/chart2/SymbolStyle.hpp>
#include <com/sun/star/chart2/XChartDocument.hpp>
#include <com/sun/star/chart2/XChartTypeContainer.hpp>
#include <com/sun/star/chart2/XCoordinateSystemContainer.hpp>
#include <com/sun/star/chart2/XDataSeries.hpp>
#include <com/sun/star/chart2/XDataSeriesContainer.hpp>
#include <com/sun/star/chart2/data/LabeledDataSequence.hpp>
#include <com/sun/star/chart2/data/XDataProvider.hpp>
#include <com/sun/star/chart2/data/XDataSink.hpp>
#include <com/sun/star/chart2/data/XDataSource.hpp>
#include <com/sun/star/chart2/data/XLabeledDataSequence.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/document/XEmbeddedObjectSupplier.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/LineDash.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XViewFreezable.hpp>
#include <com/sun/star/sheet/XViewPane.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTableChart.hpp>
#include <com/sun/star/table/XTableCharts.hpp>
#include <com/sun/star/table/XTableChartsSupplier.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <signal.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <csignal>
#include <mutex>

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// 1/100 mm per point.
constexpr double HmmPerPoint = 2540.0 / 72.0;

OUString ou(const QString &s)
{
    return OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), sal_Int32(s.size()));
}

QString qs(const OUString &s)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(s.getStr()), s.getLength());
}

Reference<css::beans::XPropertySet> props(const Reference<css::uno::XInterface> &object)
{
    return Reference<css::beans::XPropertySet>(object, UNO_QUERY_THROW);
}

template <typename T>
void setProp(const Reference<css::uno::XInterface> &object, const char *name, const T &value)
{
    props(object)->setPropertyValue(OUString::createFromAscii(name), Any(value));
}

// The key of a number format code in a document's (workbook's or chart's) formats, added when
// the document does not have it yet.
sal_Int32 formatKey(const Reference<css::uno::XInterface> &document, const QString &code)
{
    Reference<css::util::XNumberFormats> formats =
        Reference<css::util::XNumberFormatsSupplier>(document, UNO_QUERY_THROW)->getNumberFormats();
    const css::lang::Locale locale;
    const sal_Int32 key = formats->queryKey(ou(code), locale, false);
    return key != -1 ? key : formats->addNew(ou(code), locale);
}

bool hasProperty(const Reference<css::beans::XPropertySet> &object, const char *name)
{
    Reference<css::beans::XPropertySetInfo> info = object->getPropertySetInfo();
    return info.is() && info->hasPropertyByName(OUString::createFromAscii(name));
}

template <typename T>
T getProp(const Reference<css::uno::XInterface> &object, const char *name)
{
    T value{};
    props(object)->getPropertyValue(OUString::createFromAscii(name)) >>= value;
    return value;
}

// A reference an office call gave back, checked: a closed workbook, sheet or chart gives null
// references instead of failing, and a call through one would end the program.
template <typename T>
Reference<T> present(const Reference<T> &reference, const char *what)
{
    if (!reference.is())
        throw SheetError(QString::fromLatin1(what));
    return reference;
}

// Runs one UNO call; any UNO failure becomes a SheetError for the caller to skip or stop at.
template <typename F>
auto guarded(F f) -> decltype(f())
{
    try {
        return f();
    } catch (const css::uno::Exception &e) {
        throw SheetError(qs(e.Message));
    }
}

// The UNO runtime of this process, bootstrapped once.
Reference<css::uno::XComponentContext> localContext()
{
    static std::once_flag once;
    static Reference<css::uno::XComponentContext> context;
    std::call_once(once, [] {
        // The connection writes to the office's pipe without guarding against SIGPIPE: an
        // office that went away must fail the call, not end the program.
        std::signal(SIGPIPE, SIG_IGN);
        if (qEnvironmentVariableIsEmpty("URE_BOOTSTRAP"))
            qputenv("URE_BOOTSTRAP",
                    "vnd.sun.star.pathname:/usr/lib/libreoffice/program/fundamentalrc");
        context = cppu::defaultBootstrap_InitialComponentContext();
    });
    return context;
}

// The marks that runs of the program leave on a workbook for the sheets they write: custom
// document properties named RunMarkPrefix, the process id and a number, valued the sheet name.
constexpr auto RunMarkPrefix = "talvo-lcr run ";

Reference<css::beans::XPropertyContainer> runMarks(
    const Reference<css::sheet::XSpreadsheetDocument> &book)
{
    Reference<css::document::XDocumentProperties> properties =
        present(Reference<css::document::XDocumentPropertiesSupplier>(book, UNO_QUERY_THROW)
                    ->getDocumentProperties(),
                "the workbook was closed");
    return present(properties->getUserDefinedProperties(), "the workbook was closed");
}

// A mark whose process has ended belongs to a run that ended without freeing it.
bool markOfLiveProcess(const QString &mark)
{
    bool ok = false;
    const qint64 pid =
        mark.mid(int(qstrlen(RunMarkPrefix))).section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
    return ok && pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

} // namespace

struct CalcSpreadsheet::Uno {
    OfficeOptions shared;  // the office every run shares, as the program was given it
    OfficeOptions options; // the office in use: the shared one, or one started here
    std::unique_ptr<OfficeProcess> process; // the office started here
    std::unique_ptr<OfficeProfile> privateProfile;
    // The workbook that operations act on while a run holds it (see pinActiveWorkbook).
    Reference<css::sheet::XSpreadsheetDocument> pinned;
    std::mutex bridgeMutex; // abandon() may come from another thread
    Reference<css::lang::XComponent> bridge;
    Reference<css::uno::XComponentContext> remote;
    Reference<css::frame::XDesktop2> desktop;
    Reference<css::sheet::XSpreadsheetDocument> active;
    // Each workbook by the name this object read for it: a workbook saved under another name
    // since ("Save As") is still found by the name its run remembers.
    QList<QPair<QString, Reference<css::sheet::XSpreadsheetDocument>>> namesRead;
    // This object's mark on the workbook of its run (see markRunSheet), empty when none.
    QString runMark;
    Reference<css::sheet::XSpreadsheetDocument> markedBook;
    // The chart added last.
    Reference<css::chart::XChartDocument> chart;
    Reference<css::chart2::XChartDocument> chart2;
    Reference<css::drawing::XShape> chartShape;
    Reference<css::sheet::XSpreadsheetDocument> chartBook;
    // The chart's redrawing is held from its creation to finishChart(): with thousands of
    // rows each change would otherwise redraw every point, about a second each.
    bool chartHeld = false;

    // With every series on the secondary axis the chart has no primary group, and the .xlsx
    // export then writes the horizontal axis as a deleted secondary one (no axis, labels or
    // title in the file). A helper series on the primary axis, a copy of the first one that is
    // neither drawn nor in the legend, keeps the primary group and its horizontal axis.
    void keepPrimaryGroup()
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
        Reference<css::chart2::data::XDataSink>(helper, UNO_QUERY_THROW)
            ->setData(Reference<css::chart2::data::XDataSource>(all[0], UNO_QUERY_THROW)
                          ->getDataSequences());
    }

    // A chart name that no sheet of the workbook uses yet: names are the workbook's, and a
    // taken one would make the new chart fail.
    QString freeChartName()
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
            Reference<css::container::XIndexAccess>
                shapes(Reference<css::drawing::XDrawPageSupplier>(supplier, UNO_QUERY_THROW)
                           ->getDrawPage(),
                       UNO_QUERY_THROW);
            for (int k = 0; k < shapes->getCount(); ++k) {
                Reference<css::beans::XPropertySet> p(shapes->getByIndex(k), UNO_QUERY);
                OUString persist;
                if (p.is() && hasProperty(p, "PersistName") &&
                    (p->getPropertyValue("PersistName") >>= persist))
                    taken << qs(persist);
            }
        }
        for (int n = 1;; ++n)
            if (!taken.contains(QStringLiteral("Chart %1").arg(n)))
                return QStringLiteral("Chart %1").arg(n);
    }

    void holdChart()
    {
        checkChartBook();
        Reference<css::frame::XModel>(chart, UNO_QUERY_THROW)->lockControllers();
        chartHeld = true;
    }

    void releaseChart()
    {
        if (!chartHeld)
            return;
        chartHeld = false;
        if (!chartBook.is() || !chartBook->getSheets().is())
            return; // closed with its workbook: nothing to release
        Reference<css::frame::XModel>(chart, UNO_QUERY_THROW)->unlockControllers();
    }

    // Limits the office chooses itself and the plot area's sizes come from the chart's view,
    // which learns of the changes made while the chart is held only when it is released.
    template <typename F>
    auto withUpdatedView(F f) -> decltype(f())
    {
        if (!chartHeld)
            return f();
        releaseChart();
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

    // An axis limit as it stands. Only a limit the office chooses itself needs the chart's
    // view brought up to date (a redraw of every point); a fixed one is read as set.
    double axisLimit(ChartAxis which, const char *automatic, const char *limit)
    {
        Reference<css::beans::XPropertySet> a = axis(which);
        if (!getProp<sal_Bool>(a, automatic))
            return getProp<double>(a, limit);
        return withUpdatedView([&] { return getProp<double>(axis(which), limit); });
    }

    bool connect()
    {
        try {
            Reference<css::uno::XComponentContext> local = localContext();
            Reference<css::connection::XConnection> connection =
                css::connection::Connector::create(local)->connect(ou(options.connection()));
            Reference<css::bridge::XBridge> newBridge =
                css::bridge::BridgeFactory::create(local)->createBridge(OUString(), "urp",
                                                                        connection, nullptr);
            Reference<css::uno::XComponentContext> context(newBridge->getInstance(
                                                               "StarOffice.ComponentContext"),
                                                           UNO_QUERY_THROW);
            std::lock_guard lock(bridgeMutex);
            bridge.set(newBridge, UNO_QUERY);
            remote = context;
            desktop = css::frame::Desktop::create(remote);
            return true;
        } catch (const css::uno::Exception &) {
            return false;
        }
    }

    bool alive()
    {
        if (!desktop.is())
            return false;
        try {
            desktop->getComponents();
            return true;
        } catch (const css::uno::Exception &) {
            return false;
        }
    }

    Reference<css::uno::XComponentContext> context() { return present(remote, "not attached"); }

    Reference<css::frame::XDesktop2> office()
    {
        if (!desktop.is())
            throw SheetError(QStringLiteral("not attached"));
        return desktop;
    }

    void addWorkbook(bool hiddenBook);

    // A workbook loaded hidden is a run's own (addOwnWorkbook), no one else's.
    static bool hidden(const Reference<css::sheet::XSpreadsheetDocument> &book)
    {
        Reference<css::frame::XModel> model(book, UNO_QUERY);
        if (!model.is())
            return false;
        for (const css::beans::PropertyValue &arg : model->getArgs()) {
            bool value = false;
            if (arg.Name == "Hidden" && (arg.Value >>= value))
                return value;
        }
        return false;
    }

    // The workbooks of the office that are the user's (not another run's own), in its order.
    QList<Reference<css::sheet::XSpreadsheetDocument>> workbooks()
    {
        QList<Reference<css::sheet::XSpreadsheetDocument>> books;
        Reference<css::container::XEnumeration> e =
            present(present(office()->getComponents(), "the office went away")->createEnumeration(),
                    "the office went away");
        while (e->hasMoreElements()) {
            Reference<css::sheet::XSpreadsheetDocument> doc(e->nextElement(), UNO_QUERY);
            if (doc.is() && (doc == pinned || !hidden(doc)))
                books << doc;
        }
        return books;
    }

    // The active workbook: the pinned one while a run holds it, else the office's current
    // document when it is a workbook, else the one this program activated last, else the
    // first open workbook.
    Reference<css::sheet::XSpreadsheetDocument> book()
    {
        if (pinned.is())
            return pinned;
        Reference<css::sheet::XSpreadsheetDocument> current(office()->getCurrentComponent(),
                                                            UNO_QUERY);
        if (current.is()) {
            active = current;
            return current;
        }
        const auto books = workbooks();
        for (const auto &b : books)
            if (b == active)
                return active;
        if (books.isEmpty())
            throw SheetError(QStringLiteral("no workbook is open"));
        active = books.first();
        return active;
    }

    Reference<css::frame::XController> controller()
    {
        Reference<css::frame::XModel> model(book(), UNO_QUERY_THROW);
        Reference<css::frame::XController> c = model->getCurrentController();
        if (!c.is())
            throw SheetError(QStringLiteral("the workbook has no view"));
        return c;
    }

    Reference<css::sheet::XSpreadsheetView> view()
    {
        return Reference<css::sheet::XSpreadsheetView>(controller(), UNO_QUERY_THROW);
    }

    // The sheet this object added last, while its run holds the workbook: another run in the
    // same office may make its own sheet the active one at any moment.
    Reference<css::sheet::XSpreadsheet> runSheet;

    Reference<css::sheet::XSpreadsheet> activeSheet()
    {
        if (runSheet.is())
            return runSheet;
        return present(view()->getActiveSheet(), "the workbook has no active sheet");
    }

    // The sheets of the workbook in use; a closed workbook has none.
    Reference<css::sheet::XSpreadsheets> sheets()
    {
        return present(book()->getSheets(), "the workbook was closed");
    }

    // The pane that scrolls: with the header row frozen the view has a fixed top pane, and
    // only the last one moves.
    Reference<css::sheet::XViewPane> scrollingPane()
    {
        Reference<css::frame::XController> c = controller();
        Reference<css::container::XIndexAccess> panes(c, UNO_QUERY);
        if (panes.is() && panes->getCount() > 0)
            return Reference<css::sheet::XViewPane>(panes->getByIndex(panes->getCount() - 1),
                                                    UNO_QUERY_THROW);
        return Reference<css::sheet::XViewPane>(c, UNO_QUERY_THROW);
    }

    Reference<css::sheet::XSpreadsheet> sheetNamed(const QString &name)
    {
        if (name.isEmpty())
            return activeSheet();
        Reference<css::sheet::XSpreadsheets> all = sheets();
        if (!all->hasByName(ou(name)))
            throw SheetError(QStringLiteral("no sheet named ") + name);
        return Reference<css::sheet::XSpreadsheet>(all->getByName(ou(name)), UNO_QUERY_THROW);
    }

    static QString nameOf(const Reference<css::sheet::XSpreadsheet> &sheet)
    {
        return qs(Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->getName());
    }

    Reference<css::uno::XInterface> diagram()
    {
        return present(chartDocument()->getDiagram(), "the chart has no diagram");
    }

    // The chart added last, while its workbook is open: the office itself may crash on a
    // chart whose workbook the user closed (reading a limit it computes).
    Reference<css::chart::XChartDocument> chartDocument()
    {
        checkChartBook();
        return present(chart, "no chart");
    }

    void checkChartBook()
    {
        if (!chartBook.is() || !chartBook->getSheets().is())
            throw SheetError(QStringLiteral("the workbook of the chart was closed"));
    }

    Reference<css::beans::XPropertySet> axis(ChartAxis which)
    {
        Reference<css::uno::XInterface> d = diagram();
        switch (which) {
            case ChartAxis::X:
                return Reference<css::chart::XAxisXSupplier>(d, UNO_QUERY_THROW)->getXAxis();
            case ChartAxis::Y:
                return Reference<css::chart::XAxisYSupplier>(d, UNO_QUERY_THROW)->getYAxis();
            case ChartAxis::Y2:
                setProp(d, "HasSecondaryYAxis", true);
                return Reference<css::chart::XTwoAxisYSupplier>(d, UNO_QUERY_THROW)
                    ->getSecondaryYAxis();
        }
        return {};
    }

    Reference<css::chart2::XDataSeriesContainer> seriesContainer()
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

    Reference<css::chart2::XDataSeries> series(int index)
    {
        const Sequence<Reference<css::chart2::XDataSeries>> all =
            seriesContainer()->getDataSeries();
        if (index < 0 || index >= all.getLength())
            throw SheetError(QStringLiteral("no such series"));
        return all[index];
    }

    // The range text that the chart's data provider understands, for a block of a sheet.
    OUString rangeText(const Reference<css::sheet::XSpreadsheet> &sheet, int c1, int r1, int c2,
                       int r2)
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
};

CalcSpreadsheet::CalcSpreadsheet(OfficeOptions options) : d(std::make_unique<Uno>())
{
    d->shared = std::move(options);
    d->options = d->shared;
}

CalcSpreadsheet::~CalcSpreadsheet() = default;

qint64 CalcSpreadsheet::startedPid() const { return d->process ? d->process->pid() : 0; }

bool CalcSpreadsheet::usesPrivateOffice() const { return d->process && d->process->isPrivate(); }

bool CalcSpreadsheet::wouldStartPrivateOffice()
{
    return !d->alive() && !d->connect() && d->options.headless();
}

bool CalcSpreadsheet::attach(bool *newInstance)
{
    if (newInstance)
        *newInstance = false;
    setAttachError({});
    startCancelled(); // a cancel meant for an earlier start
    if (d->alive() || d->connect())
        return true;
    // A private office that went away is not come back to: the shared one is tried, and a
    // new start is another private office.
    if (d->options.pipeName != d->shared.pipeName) {
        d->options = d->shared;
        d->process.reset();
        d->privateProfile.reset();
        if (d->connect())
            return true;
    }
    if (!d->options.mayStart) {
        setAttachError(SpreadsheetProgram::notFoundMessage());
        return false;
    }
    // An office nobody sees is this run's alone: its own pipe and profile, ended by the run
    // and with this process. A visible one is the user's, on the pipe every run shares.
    const bool privateOffice = d->options.headless();
    OfficeOptions start = d->options;
    if (privateOffice) {
        static std::atomic<int> started{0};
        start.pipeName =
            QStringLiteral("%1_run_%2_%3").arg(d->options.pipeName).arg(::getpid()).arg(++started);
        if (start.profileDir.isEmpty()) {
            d->privateProfile = OfficeProfile::claim();
            start.profileDir = d->privateProfile->path();
        }
    }
    const QString program = OfficeLauncher::program();
    if (!QFileInfo(program).isExecutable()) {
        setAttachError(SpreadsheetProgram::notInstalledMessage(program));
        return false;
    }
    noticeStarting(true);
    std::unique_ptr<OfficeProcess> process;
    QString failure;
    // A kept profile that the office cannot start on (it ends at once: the profile is
    // damaged) is removed, and the office started once more on a new one.
    for (bool renewed = false;;) {
        QString error;
        process = OfficeLauncher::start(start, privateOffice, &error,
                                        d->privateProfile ? d->privateProfile->lockFd() : -1);
        if (!process) {
            noticeStarting(false);
            setAttachError(SpreadsheetProgram::startFailedMessage(error));
            return false;
        }
        d->options = start; // reconnects go to the office started here
        failure = awaitStartedOffice(*process, start.officeLog());
        if (failure.isEmpty() || renewed || !process->exited() || !d->privateProfile ||
            !d->privateProfile->isKept() || !d->privateProfile->renew())
            break;
        renewed = true;
    }
    noticeStarting(false);
    if (!failure.isEmpty()) {
        process->end(5000);
        d->options = d->shared;
        d->privateProfile.reset();
        setAttachError(SpreadsheetProgram::startFailedMessage(failure));
        return false;
    }
    d->process = std::move(process);
    if (newInstance)
        *newInstance = true;
    return true;
}

QString CalcSpreadsheet::awaitStartedOffice(OfficeProcess &process, const QString &officeLog)
{
    const QString log = QStringLiteral(" (its output is in ") + officeLog + QStringLiteral(")");
    // Polled until it answers, it ends, the run is stopped, or the bound is reached; often,
    // since an office on a profile it knows answers within a few hundred milliseconds.
    constexpr int PollMs = 20;
    for (int waited = 0;; waited += PollMs) {
        QThread::msleep(PollMs);
        if (d->connect())
            return {};
        if (startCancelled())
            return QStringLiteral("the start was cancelled when the run was stopped.");
        if (process.exited())
            return QStringLiteral("the office program ended at once, with ") + process.exitText() +
                   log + QLatin1Char('.');
        if (waited >= d->options.startTimeoutMs)
            return QStringLiteral("it did not answer within %1 s and was ended")
                       .arg(d->options.startTimeoutMs / 1000) +
                   log + QLatin1Char('.');
    }
}

void CalcSpreadsheet::abandon()
{
    Reference<css::lang::XComponent> bridge;
    {
        std::lock_guard lock(d->bridgeMutex);
        bridge = d->bridge;
    }
    try {
        if (bridge.is())
            bridge->dispose(); // a call still waiting for the office fails at once
    } catch (const css::uno::Exception &) {
    }
}

bool CalcSpreadsheet::reachable() { return d->alive(); }

void CalcSpreadsheet::pinActiveWorkbook()
{
    // A workbook this object made is pinned already: the office's current document may be
    // another run's by now.
    if (d->pinned.is())
        return;
    guarded([&] { d->pinned = d->book(); });
}

void CalcSpreadsheet::followActiveWorkbook()
{
    d->pinned.clear();
    d->runSheet.clear();
}

bool CalcSpreadsheet::pinnedWorkbookOpen()
{
    if (!d->pinned.is())
        return true;
    try {
        return d->workbooks().contains(d->pinned);
    } catch (const SheetError &) {
        return false;
    } catch (const css::uno::Exception &) {
        return false;
    }
}

void CalcSpreadsheet::markRunSheet(const QString &sheet)
{
    freeRunSheet();
    guarded([&] {
        static std::atomic<int> marks{0};
        const QString mark = QStringLiteral("%1%2-%3")
                                 .arg(QLatin1String(RunMarkPrefix))
                                 .arg(::getpid())
                                 .arg(++marks);
        Reference<css::sheet::XSpreadsheetDocument> book = d->book();
        // Removable, and not saved with the workbook.
        runMarks(book)->addProperty(ou(mark),
                                    css::beans::PropertyAttribute::REMOVABLE |
                                        css::beans::PropertyAttribute::TRANSIENT,
                                    Any(ou(sheet)));
        d->runMark = mark;
        d->markedBook = book;
    });
}

void CalcSpreadsheet::freeRunSheet()
{
    if (d->runMark.isEmpty())
        return;
    const QString mark = d->runMark;
    Reference<css::sheet::XSpreadsheetDocument> book = d->markedBook;
    d->runMark.clear();
    d->markedBook.clear();
    guarded([&] { runMarks(book)->removeProperty(ou(mark)); });
}

bool CalcSpreadsheet::sheetWrittenByAnotherRun(const QString &sheet)
{
    return guarded([&] {
        Reference<css::beans::XPropertySet> marks(runMarks(d->book()), UNO_QUERY_THROW);
        Reference<css::beans::XPropertySetInfo> info = marks->getPropertySetInfo();
        if (!info.is())
            return false;
        for (const css::beans::Property &p : info->getProperties()) {
            const QString name = qs(p.Name);
            if (!name.startsWith(QLatin1String(RunMarkPrefix)) || name == d->runMark ||
                !markOfLiveProcess(name))
                continue;
            OUString marked;
            if ((marks->getPropertyValue(p.Name) >>= marked) && qs(marked) == sheet)
                return true;
        }
        return false;
    });
}

void CalcSpreadsheet::closePinnedWorkbook()
{
    if (!d->pinned.is())
        return;
    Reference<css::sheet::XSpreadsheetDocument> book = d->pinned;
    followActiveWorkbook();
    d->active.clear();
    guarded([&] { Reference<css::util::XCloseable>(book, UNO_QUERY_THROW)->close(true); });
}

void CalcSpreadsheet::endPrivateOffice()
{
    if (!usesPrivateOffice())
        return;
    // A profile that outlives the run is marked, so that the next office on it starts sooner.
    if (!d->privateProfile || d->privateProfile->isKept()) {
        try {
            if (d->remote.is())
                OfficeProfileVersion::markCurrent(d->remote);
        } catch (const css::uno::Exception &) {
            // The next office starts all the same, only slower.
        }
    }
    try {
        if (d->desktop.is())
            d->desktop->terminate();
    } catch (const css::uno::Exception &) {
        // The office closing its end of the pipe while answering is expected.
    }
    d->pinned.clear();
    d->active.clear();
    d->desktop.clear();
    d->remote.clear();
    // Its keeper ends it and then lets the profile go: the run need not wait for the shutdown.
    d->process->end(0);
    d->process.reset();
    d->privateProfile.reset();
    d->options = d->shared;
}

int CalcSpreadsheet::workbookCount()
{
    return guarded([&] { return int(d->workbooks().size()); });
}

void CalcSpreadsheet::addWorkbook() { d->addWorkbook(false); }

// Hidden: it never becomes the office's current document, which other runs and the user's
// cursor would take for theirs.
void CalcSpreadsheet::addOwnWorkbook() { d->addWorkbook(true); }

void CalcSpreadsheet::Uno::addWorkbook(bool hiddenBook)
{
    guarded([&] {
        Reference<css::frame::XComponentLoader> loader(office(), UNO_QUERY_THROW);
        css::beans::PropertyValue hide;
        hide.Name = "Hidden";
        hide.Value <<= hiddenBook;
        Reference<css::lang::XComponent> doc =
            loader->loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                         Sequence<css::beans::PropertyValue>(&hide, 1));
        active.set(doc, UNO_QUERY_THROW);
        runSheet.clear(); // an earlier run's sheet is in another workbook
        // The new workbook is this run's: another run in the same office may make its own
        // the current document before this one adds its sheet.
        pinned = active;
    });
}

QString CalcSpreadsheet::activeWorkbookName()
{
    return guarded([&] {
        Reference<css::sheet::XSpreadsheetDocument> book = d->book();
        const QString name = qs(Reference<css::frame::XTitle>(book, UNO_QUERY_THROW)->getTitle());
        const QPair<QString, Reference<css::sheet::XSpreadsheetDocument>> entry(name, book);
        if (!d->namesRead.contains(entry))
            d->namesRead << entry;
        return name;
    });
}

void CalcSpreadsheet::activateWorkbook(const QString &name)
{
    guarded([&] {
        // A closed workbook has no title to compare.
        auto titleOf = [](const Reference<css::sheet::XSpreadsheetDocument> &b) {
            try {
                return qs(Reference<css::frame::XTitle>(b, UNO_QUERY_THROW)->getTitle());
            } catch (const css::uno::Exception &) {
                return QString();
            }
        };
        Reference<css::sheet::XSpreadsheetDocument> found;
        if (d->pinned.is() && titleOf(d->pinned) == name) {
            found = d->pinned;
        } else {
            const auto open = d->workbooks();
            for (const auto &b : open)
                if (titleOf(b) == name)
                    found = b;
            // The workbook read under this name may have been saved under another since.
            for (const auto &[readName, b] : std::as_const(d->namesRead))
                if (!found.is() && readName == name && open.contains(b))
                    found = b;
        }
        if (!found.is())
            throw SheetError(QStringLiteral("no workbook named ") + name);
        d->active = found;
        if (d->pinned.is())
            d->pinned = found;
        Reference<css::frame::XController> controller =
            Reference<css::frame::XModel>(found, UNO_QUERY_THROW)->getCurrentController();
        Reference<css::frame::XFrame> frame =
            controller.is() ? controller->getFrame() : Reference<css::frame::XFrame>();
        if (frame.is() && d->office()->getActiveFrame() != frame)
            frame->activate();
    });
}

int CalcSpreadsheet::sheetCount()
{
    return guarded([&] {
        return int(
            Reference<css::container::XIndexAccess>(d->sheets(), UNO_QUERY_THROW)->getCount());
    });
}

void CalcSpreadsheet::addSheet()
{
    guarded([&] {
        Reference<css::sheet::XSpreadsheets> sheets = d->sheets();
        Reference<css::container::XIndexAccess> index(sheets, UNO_QUERY_THROW);
        const QString activeName = Uno::nameOf(d->activeSheet());
        int at = 0;
        for (int i = 0; i < index->getCount(); ++i)
            if (Uno::nameOf(Reference<css::sheet::XSpreadsheet>(index->getByIndex(i),
                                                                UNO_QUERY_THROW)) == activeName)
                at = i;
        // Like a new sheet in the program itself: in front of the active one, then active.
        // Another run in the same office may take the free name between the look and the
        // insertion: the next free one is tried then.
        OUString name;
        for (int n = 1, attempts = 0;; ++n) {
            name = ou(QStringLiteral("Sheet%1").arg(n));
            if (sheets->hasByName(name))
                continue;
            try {
                sheets->insertNewByName(name, sal_Int16(at));
                break;
            } catch (const css::uno::Exception &) {
                // The office refuses a taken name with a bare RuntimeException.
                if (!sheets->hasByName(name) || ++attempts >= 100)
                    throw;
            }
        }
        d->runSheet.set(sheets->getByName(name), UNO_QUERY_THROW);
        d->view()->setActiveSheet(d->runSheet);
    });
}

void CalcSpreadsheet::moveActiveSheetFirst()
{
    guarded([&] {
        Reference<css::sheet::XSpreadsheet> sheet = d->activeSheet();
        d->sheets()->moveByName(ou(Uno::nameOf(sheet)), 0);
        d->view()->setActiveSheet(sheet);
    });
}

void CalcSpreadsheet::setActiveSheetName(const QString &name)
{
    guarded([&] {
        Reference<css::container::XNamed> named(d->activeSheet(), UNO_QUERY_THROW);
        named->setName(ou(name));
        // A taken name is refused silently: read it back.
        if (qs(named->getName()) != name)
            throw SheetError(QStringLiteral("the name is taken: ") + name);
    });
}

QString CalcSpreadsheet::activeSheetName()
{
    return guarded([&] { return Uno::nameOf(d->activeSheet()); });
}

void CalcSpreadsheet::activateSheet(const QString &name)
{
    guarded([&] {
        Reference<css::sheet::XSpreadsheet> sheet = d->sheetNamed(name);
        Reference<css::sheet::XSpreadsheetView> view = d->view();
        if (Uno::nameOf(view->getActiveSheet()) != name)
            view->setActiveSheet(sheet);
    });
}

SheetCell CalcSpreadsheet::activeCell()
{
    return guarded([&] {
        Reference<css::view::XSelectionSupplier> selection(d->controller(), UNO_QUERY_THROW);
        Reference<css::sheet::XCellRangeAddressable> range(selection->getSelection(), UNO_QUERY);
        if (!range.is())
            throw SheetError(QStringLiteral("the selection is not a cell"));
        const css::table::CellRangeAddress a = range->getRangeAddress();
        return SheetCell{a.StartColumn, a.StartRow};
    });
}

void CalcSpreadsheet::selectCell(SheetCell cell)
{
    guarded([&] {
        Reference<css::view::XSelectionSupplier> selection(d->controller(), UNO_QUERY_THROW);
        selection->select(Any(d->activeSheet()->getCellByPosition(cell.column, cell.row)));
    });
}

namespace {

// A clock time as the runs write it, "14:33:27".
bool isClockTime(const QString &text)
{
    static const QRegularExpression clockTime(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$"));
    return clockTime.match(text).hasMatch();
}

// What a cell holds for a text written as data: a number for a text that reads as one (the
// meter's "+1.50000E-09", a setting value "1000"), the fraction of the day for a clock time,
// the text itself for anything else, never a formula; an empty cell for an empty text (the
// office makes a void value an error cell, #N/A).
Any cellValue(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (text.isEmpty())
        return Any(OUString());
    if (number.match(text).hasMatch())
        return Any(text.trimmed().toDouble());
    if (isClockTime(text)) {
        const int h = text.mid(0, 2).toInt();
        const int m = text.mid(3, 2).toInt();
        const int sec = text.mid(6, 2).toInt();
        if (h < 24 && m < 60 && sec < 60)
            return Any(((h * 60 + m) * 60 + sec) / 86400.0);
    }
    return Any(ou(text));
}

} // namespace

void CalcSpreadsheet::writeCells(const QString &sheetName, SheetCell first,
                                 const QStringList &texts)
{
    writeBlock(sheetName, first, {texts});
}

void CalcSpreadsheet::writeBlock(const QString &sheetName, SheetCell first,
                                 const QVector<QStringList> &rows)
{
    int width = 0;
    for (const QStringList &row : rows)
        width = std::max(width, int(row.size()));
    if (width == 0)
        return;
    guarded([&] {
        Reference<css::sheet::XSpreadsheet> sheet = d->sheetNamed(sheetName);
        const int lastRow = Reference<css::sheet::XCellRangeAddressable>(sheet, UNO_QUERY_THROW)
                                ->getRangeAddress()
                                .EndRow;
        if (first.row + int(rows.size()) - 1 > lastRow)
            throw SheetFullError(Uno::nameOf(sheet), lastRow + 1);
        Reference<css::table::XCellRange> range =
            sheet->getCellRangeByPosition(first.column, first.row, first.column + width - 1,
                                          first.row + int(rows.size()) - 1);
        Sequence<Sequence<Any>> data(rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            Sequence<Any> &line = data.getArray()[r];
            line.realloc(width);
            for (int c = 0; c < width; ++c)
                line.getArray()[c] = Any(OUString()); // a short row leaves its cells empty
            for (int c = 0; c < rows.at(r).size(); ++c)
                line.getArray()[c] = cellValue(rows.at(r).at(c));
        }
        // The cells start from the General format, so a value never shows in the format that
        // an earlier run left in its cell (a reading as a time of day).
        setProp(range, "NumberFormat", sal_Int32(0));
        // Data, not typed input: one call for the whole block, no text parsed as a formula.
        Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)->setDataArray(data);
        // Clock times get the 24-hour time format they were written in (General would show
        // the fraction of the day), one call for each run of them down a column.
        sal_Int32 timeFormat = -1;
        for (int c = 0; c < width; ++c) {
            for (int r = 0; r < rows.size();) {
                if (!isClockTime(rows.at(r).value(c))) {
                    ++r;
                    continue;
                }
                int end = r;
                while (end + 1 < rows.size() && isClockTime(rows.at(end + 1).value(c)))
                    ++end;
                if (timeFormat < 0)
                    timeFormat = formatKey(d->book(), QStringLiteral("HH:MM:SS"));
                setProp(sheet->getCellRangeByPosition(first.column + c, first.row + r,
                                                      first.column + c, first.row + end),
                        "NumberFormat", timeFormat);
                r = end + 1;
            }
        }
    });
}

void CalcSpreadsheet::freezeHeaderRow()
{
    guarded([&] {
        Reference<css::sheet::XViewFreezable>(d->controller(), UNO_QUERY_THROW)
            ->freezeAtPosition(0, 1);
    });
}

int CalcSpreadsheet::firstVisibleRow()
{
    return guarded([&] { return int(d->scrollingPane()->getFirstVisibleRow()); });
}

int CalcSpreadsheet::lastVisibleRow()
{
    return guarded([&] { return int(d->scrollingPane()->getVisibleRange().EndRow); });
}

void CalcSpreadsheet::setFirstVisibleRow(int row)
{
    guarded([&] { d->scrollingPane()->setFirstVisibleRow(row); });
}

void CalcSpreadsheet::addScatterChart(const QString &sheetName, SheetCell topLeft,
                                      SheetCell bottomRight, int chartColumn)
{
    guarded([&] {
        d->releaseChart(); // a builder that did not finish its chart
        Reference<css::sheet::XSpreadsheet> sheet = d->sheetNamed(sheetName);
        d->chartBook = d->book();
        // The chart is made over the block's first two rows only: the office builds a default
        // chart of every row it is given (seconds for thousands of rows), and the builder sets
        // every series over the whole block itself.
        Reference<css::table::XCellRange> block =
            sheet->getCellRangeByPosition(topLeft.column, topLeft.row,
                                          std::max(bottomRight.column, topLeft.column),
                                          std::clamp(bottomRight.row, topLeft.row,
                                                     topLeft.row + 1));
        const css::table::CellRangeAddress address =
            Reference<css::sheet::XCellRangeAddressable>(block, UNO_QUERY_THROW)->getRangeAddress();

        // Beside the data and below the settings block (sheet rows 2 to 10 of columns J and
        // K), so that the chart covers neither; 12.7 cm by 7.62 cm (360 by 216 points).
        constexpr sal_Int32 BelowSettingsBlock = 10;
        const css::awt::Point at =
            getProp<css::awt::Point>(sheet->getCellByPosition(chartColumn, BelowSettingsBlock),
                                     "Position");
        const css::awt::Rectangle rect(at.X, at.Y, 12700, 7620);

        Reference<css::table::XTableCharts> charts =
            present(Reference<css::table::XTableChartsSupplier>(sheet, UNO_QUERY_THROW)
                        ->getCharts(),
                    "the sheet was closed");
        const QString name = d->freeChartName();
        charts->addNewByName(ou(name), rect, Sequence<css::table::CellRangeAddress>(&address, 1),
                             true, false);

        Reference<css::document::XEmbeddedObjectSupplier> embedded(
            Reference<css::container::XNameAccess>(charts, UNO_QUERY_THROW)->getByName(ou(name)),
            UNO_QUERY_THROW);
        d->chart.set(embedded->getEmbeddedObject(), UNO_QUERY_THROW);
        d->chart2.set(d->chart, UNO_QUERY_THROW);
        d->holdChart();
        Reference<css::lang::XMultiServiceFactory> factory(d->chart, UNO_QUERY_THROW);
        d->chart->setDiagram(
            Reference<css::chart::XDiagram>(factory->createInstance("com.sun.star.chart.XYDiagram"),
                                            UNO_QUERY_THROW));
        // The builder sets every series itself.
        d->seriesContainer()->setDataSeries({});
        // A legend names the series, as on a new chart of any spreadsheet program.
        setProp(d->chart, "HasLegend", true);

        Reference<css::container::XIndexAccess> shapes(
            Reference<css::drawing::XDrawPageSupplier>(sheet, UNO_QUERY_THROW)->getDrawPage(),
            UNO_QUERY_THROW);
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

void CalcSpreadsheet::setSeries(int index, const QString &sheetName, SheetColumnRange x,
                                SheetColumnRange y)
{
    // Colours of the first series as Calc draws them.
    static constexpr sal_Int32 Palette[] = {0x004586, 0xff420e, 0xffd320, 0x579d1c,
                                            0x7e0021, 0x83caff, 0x314004, 0xaecf00};
    guarded([&] {
        Reference<css::sheet::XSpreadsheet> sheet = d->sheetNamed(sheetName);
        Reference<css::chart2::data::XDataProvider> provider =
            present(present((d->checkChartBook(), d->chart2), "no chart")->getDataProvider(),
                    "the chart has no data");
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
            symbol.FillColor = Palette[index % 8];
            symbol.BorderColor = Palette[index % 8];
            setProp(series, "Symbol", symbol);
            setProp(series, "Color", Palette[index % 8]);
            setProp(series, "LineStyle", css::drawing::LineStyle_NONE);
            container->addDataSeries(series);
        } else {
            throw SheetError(QStringLiteral("no such series"));
        }
        Reference<css::chart2::data::XDataSink>(series, UNO_QUERY_THROW)
            ->setData(Sequence<Reference<css::chart2::data::XLabeledDataSequence>>(
                std::array{xs, ys}.data(), 2));
    });
}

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
        css::chart2::Symbol symbol = getProp<css::chart2::Symbol>(series, "Symbol");
        symbol.BorderColor = sal_Int32(rgb);
        symbol.FillColor = sal_Int32(rgb);
        setProp(series, "Symbol", symbol);
        setProp(series, "Color", sal_Int32(rgb));
    });
}

void CalcSpreadsheet::setPlotAreaWhite()
{
    guarded([&] {
        Reference<css::beans::XPropertySet> wall =
            Reference<css::chart::X3DDisplay>(d->diagram(), UNO_QUERY_THROW)->getWall();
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
        const bool x = axis == ChartAxis::X;
        setProp(diagram, x ? "HasXAxisGrid" : "HasYAxisGrid", major);
        setProp(diagram, x ? "HasXAxisHelpGrid" : "HasYAxisHelpGrid", dottedMinor);
        if (!dottedMinor)
            return;
        Reference<css::beans::XPropertySet> grid =
            x ? Reference<css::chart::XAxisXSupplier>(diagram, UNO_QUERY_THROW)->getXHelpGrid()
              : Reference<css::chart::XAxisYSupplier>(diagram, UNO_QUERY_THROW)->getYHelpGrid();
        setProp(grid, "LineStyle", css::drawing::LineStyle_DASH);
        setProp(grid, "LineDash",
                css::drawing::LineDash(css::drawing::DashStyle_RECTRELATIVE, 1, 100, 0, 0, 100));
    });
}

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
        const sal_Int32 key = formatKey(d->chartDocument(), format);
        Reference<css::beans::XPropertySet> a = d->axis(axis);
        setProp(a, "NumberFormat", key);
        setProp(a, "LinkNumberFormatToSource", false);
    });
}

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
    return axis == ChartAxis::X ? ChartAxis::Y : ChartAxis::X;
}

void CalcSpreadsheet::setCrossesAt(ChartAxis axis, double value)
{
    guarded([&] {
        Reference<css::beans::XPropertySet> a = d->axis(crossingAxis(axis));
        setProp(a, "CrossoverPosition", css::chart::ChartAxisPosition_VALUE);
        setProp(a, "CrossoverValue", value);
    });
}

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

void CalcSpreadsheet::setChartFontSize(double points)
{
    guarded([&] {
        const float height = float(points);
        Reference<css::uno::XInterface> diagram = d->diagram();
        for (ChartAxis axis : {ChartAxis::X, ChartAxis::Y})
            setProp(d->axis(axis), "CharHeight", height);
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
        d->chartShape->setSize(css::awt::Size(sal_Int32(points.width() * HmmPerPoint + 0.5),
                                              sal_Int32(points.height() * HmmPerPoint + 0.5)));
    });
}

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

void CalcSpreadsheet::saveCopy(const QString &path)
{
    guarded([&] {
        const QString suffix = QFileInfo(path).suffix().toLower();
        QString filter = QStringLiteral("Calc MS Excel 2007 XML");
        if (suffix == QLatin1String("ods"))
            filter = QStringLiteral("calc8");
        else if (suffix == QLatin1String("pdf"))
            filter = QStringLiteral("calc_pdf_Export");
        css::beans::PropertyValue filterName;
        filterName.Name = "FilterName";
        filterName.Value <<= ou(filter);
        css::beans::PropertyValue overwrite;
        overwrite.Name = "Overwrite";
        overwrite.Value <<= true;
        const QString url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
        Reference<css::frame::XStorable>(d->book(), UNO_QUERY_THROW)
            ->storeToURL(ou(url), Sequence<css::beans::PropertyValue>(
                                      std::array{filterName, overwrite}.data(), 2));
    });
}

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
            if (p.is() && hasProperty(p, "PersistName") &&
                (p->getPropertyValue("PersistName") >>= persist) && persist == named->getName())
                d->chartShape.set(p, UNO_QUERY);
        }
    });
}

int CalcSpreadsheet::seriesCount()
{
    int count = 0;
    guarded([&] { count = int(d->seriesContainer()->getDataSeries().getLength()); });
    return count;
}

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
