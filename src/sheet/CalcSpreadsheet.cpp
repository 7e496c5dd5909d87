#include "sheet/CalcUno.h"

#include "sheet/OfficeProfileVersion.h"
#include "sheet/SpreadsheetProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <signal.h>
#include <unistd.h>
#include <array>
#include <csignal>

// The office's life: starting or attaching to it, the connection, its workbooks and their
// sheets, a saved copy. The cells are in CalcCells.cpp, the charts in CalcCharts.cpp.

namespace {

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

bool CalcSpreadsheet::Uno::connect()
{
    try {
        Reference<css::uno::XComponentContext> local = localContext();
        Reference<css::connection::XConnection> connection =
            css::connection::Connector::create(local)->connect(ou(options.connection()));
        Reference<css::bridge::XBridge> newBridge =
            css::bridge::BridgeFactory::create(local)->createBridge(OUString(), "urp", connection,
                                                                    nullptr);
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

// Contacts no office yet. Two copies of the options are kept because attach() points options at a
// private office it starts, while shared remains the way back.
CalcSpreadsheet::CalcSpreadsheet(OfficeOptions options) : d(std::make_unique<Uno>())
{
    d->shared = std::move(options);
    d->options = d->shared;
}

// Defined here because unique_ptr needs the complete Uno type to destroy it.
CalcSpreadsheet::~CalcSpreadsheet() = default;

// Gives 0 when the office in use was already running and was merely connected to.
qint64 CalcSpreadsheet::startedPid() const { return d->process ? d->process->pid() : 0; }

bool CalcSpreadsheet::usesPrivateOffice() const { return d->process && d->process->isPrivate(); }

// More than a question: if an office answers, connect() has attached to it by the time this
// returns false, and a following attach() finds it alive. The order of the tests matters, since
// being headless counts only when nothing answers.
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

// Meant to be called while another thread is stuck in a remote call. The other members are left
// alone, as that thread may be using them; alive() notices the closed connection later.
void CalcSpreadsheet::abandon()
{
    Reference<css::lang::XComponent> bridge;
    {
        // The lock covers the copy alone. Disposing the bridge inside it would keep connect()
        // waiting for as long as the disposal takes.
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
    // From here on book() returns this workbook, whatever the user brings to the front, until
    // followActiveWorkbook() is called. With no workbook open the call throws and nothing is
    // pinned.
    guarded([&] { d->pinned = d->book(); });
}

// Both go together: a run sheet left behind would keep activeSheet() on a sheet of the workbook
// that was just let go.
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

// An empty name is accepted: sheetNamed() then gives the run's own sheet, and this brings it to
// the front if another one is showing.
void CalcSpreadsheet::activateSheet(const QString &name)
{
    guarded([&] {
        Reference<css::sheet::XSpreadsheet> sheet = d->sheetNamed(name);
        Reference<css::sheet::XSpreadsheetView> view = d->view();
        // The view is asked, not activeSheet(), because the run's sheet need not be the one on
        // display.
        if (Uno::nameOf(view->getActiveSheet()) != name)
            view->setActiveSheet(sheet);
    });
}

void CalcSpreadsheet::saveCopy(const QString &path)
{
    guarded([&] {
        // Lower case makes "PDF" and "pdf" equal. A suffix other than ods or pdf, or none, is
        // written as .xlsx content.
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
        // The path is made absolute here, because the office is another process with a working
        // directory of its own.
        const QString url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString();
        // storeToURL writes a copy: the open workbook keeps its own name and location, which
        // storing it as the new file would change.
        Reference<css::frame::XStorable>(d->book(), UNO_QUERY_THROW)
            ->storeToURL(ou(url), Sequence<css::beans::PropertyValue>(
                                      std::array{filterName, overwrite}.data(), 2));
    });
}
