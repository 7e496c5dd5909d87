#include "gui/shell/OpeningScreen.h"

#include "core/Messages.h"
#include "core/instrument/Connect.h"
#include "core/link/PortCatalogue.h"
#include "core/store/StoreReset.h"
#include "gui/app/AppContext.h"
#include "gui/app/CentreOnScreen.h"
#include "gui/app/Dialogs.h"
#include "gui/app/TitleRoom.h"
#include "gui/app/Twips.h"
#include "gui/shell/HelpWindow.h"
#include "gui/shell/LogoPicture.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr auto OtherDeviceText = "Other Device...";
constexpr auto OtherDeviceQuestion =
    "Device to open (for example /dev/serial/by-id/..., or the pseudo-terminal of socat or a "
    "network serial bridge):";

// Sizes and positions in twips.
constexpr int WindowWidth = 4425;
// A twip is 1/1440 inch, so at 96 dpi this is 212 pixels. It includes the menu bar, whose height
// prepareForm takes off again because the client area lies below it.
constexpr int StartupHeight = 3180;  // with the menu bar
constexpr int InfoOnlyHeight = 3490; // no menus
constexpr int Margin = 105;
constexpr QRect PictureRect{105, 105, 2325, 435}; // left, top, width, height
constexpr int NameTop[2] = {780, 1230};
constexpr int LabelHeight = 450;
constexpr int VersionTop = 1800;
// The rows leave no slack here: the version label ends at 1800 + 450 = 2250, and the status line
// ends at 2250 + 300 = 2550, which is OkTop. Making either one taller means moving what is below
// it.
constexpr int StatusTop = 2250; // between the version and OK
constexpr int StatusHeight = 300;
constexpr int OkLeft = 1680;
constexpr int OkTop = 2550;
constexpr int OkWidth = 1095;
constexpr int OkHeight = 390;
constexpr int RegInitWidth = 1815;
constexpr int RegInitHeight = 375;

const QColor Blue(0, 0, 255);

QFont designFont(const char *family, qreal points, bool bold = false)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// The colour goes into the WindowText role, which a QLabel uses for its text, so the style's other
// colours stay as they are.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QFont &labelFont,
                  const QColor &colour)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(labelFont);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

OpeningScreen::OpeningScreen(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ctx(ctx)
{
    setObjectName(QStringLiteral("Frm_Opening"));
    setWindowTitle(QString::fromLatin1(Msg::AppTitle));
    setModal(true);
    // The controls come first: buildControls creates the layout that buildMenus hangs the menu bar
    // on, and layout() would be null the other way round.
    buildControls();
    buildMenus();
}

OpeningScreen::~OpeningScreen()
{
    // A connection attempt still running reports to this window: end it and wait for it.
    if (m_jobPending) {
        // The abort has to precede the wait; otherwise closing could sit through the rest of the
        // instrument's read timeout. The job holds a pointer to this window, so the window must
        // outlive it.
        m_ctx.instrument->abortRead();
        m_ctx.instrument->waitIdle();
    }
}

void OpeningScreen::buildControls()
{
    // The blue is the client area's only: the menu bar keeps the system's colours.
    m_client = new QWidget(this);
    QPalette palette = m_client->palette();
    palette.setColor(QPalette::Window, Blue);
    m_client->setPalette(palette);
    // A plain child widget does not paint its palette's Window colour unless this is set, so the
    // blue would not show.
    m_client->setAutoFillBackground(true);
    const QScreen *screen = Twips::screenOf(this);
    const auto rect = [screen](int left, int top, int width, int height) {
        return Twips::toPixels(left, top, width, height, screen);
    };

    m_picture = new LogoPicture(m_client);
    m_picture->setGeometry(
        rect(PictureRect.x(), PictureRect.y(), PictureRect.width(), PictureRect.height()));
    m_picture->setToolTip(QString());

    const QFont nameFont = designFont("Tahoma", 15, true);
    const QString names[2] = {QStringLiteral("TALVO LCR"), QStringLiteral("Sample Program")};
    for (int i = 0; i < 2; ++i) {
        m_titleLines[i] = makeLabel(m_client, QStringLiteral("Lbl_Name(%1)").arg(i), names[i],
                                    nameFont, Qt::cyan);
        m_titleLines[i]->setGeometry(rect(0, NameTop[i], WindowWidth, LabelHeight));
    }
    m_version = makeLabel(m_client, QStringLiteral("Lbl_Version"), QStringLiteral("Version "),
                          designFont("Tahoma", 15), Qt::white);
    m_version->setGeometry(rect(0, VersionTop, WindowWidth, LabelHeight));

    m_okButton = new QPushButton(QStringLiteral("OK"), m_client);
    m_okButton->setObjectName(QStringLiteral("Cmd_Ok"));
    m_okButton->setFont(designFont("Arial", 12));
    QPalette okPalette = m_okButton->palette();
    // Red while usable; a disabled OK keeps the style's grey, so that it visibly waits.
    okPalette.setColor(QPalette::Active, QPalette::ButtonText, Qt::red);
    okPalette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::red);
    m_okButton->setPalette(okPalette);
    m_okButton->setDefault(true);
    m_okButton->setGeometry(rect(OkLeft, OkTop, OkWidth, OkHeight));
    connect(m_okButton, &QPushButton::clicked, this, &OpeningScreen::okClicked);

    m_status = makeLabel(m_client, QStringLiteral("Lbl_Status"), QString(), designFont("Arial", 9),
                         Qt::white);
    m_status->setGeometry(rect(0, StatusTop, WindowWidth, StatusHeight));

    m_registryInitButton = new QPushButton(QStringLiteral("Registry Initialization"), m_client);
    m_registryInitButton->setObjectName(QStringLiteral("Cmd_RegInit"));
    m_registryInitButton->setFont(designFont("Arial", 8.25));
    // Push buttons in a dialog are auto-default, so with the focus here Enter would start the
    // registry question instead of pressing OK.
    m_registryInitButton->setAutoDefault(false);
    // The left edge falls at 4425 - 105 - 1815 = 2505 twips, 75 to the right of the picture's end
    // at 2430. A caption that needs more room moves only the left edge, so the right margin is
    // kept.
    QRect regInit =
        rect(WindowWidth - Margin - RegInitWidth, PictureRect.y(), RegInitWidth, RegInitHeight);
    // Wide enough for its caption in whatever font the system substitutes.
    const int captionWidth = m_registryInitButton->sizeHint().width();
    if (captionWidth > regInit.width())
        regInit.setLeft(regInit.right() - captionWidth);
    m_registryInitButton->setGeometry(regInit);
    // Hidden until the picture is double-clicked. Nothing here hides it again, so once shown it
    // stays for later uses of the same window.
    m_registryInitButton->hide();
    connect(m_registryInitButton, &QPushButton::clicked, this, &OpeningScreen::regInitClicked);
    connect(m_picture, &LogoPicture::doubleClicked, m_registryInitButton, &QWidget::show);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The dialog always takes the size its contents ask for, so prepareForm resizes the whole
    // window by giving m_client a fixed size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_client);
}

void OpeningScreen::buildMenus()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setNativeMenuBar(false); // the menus belong to this window on every system
    layout()->setMenuBar(m_menuBar);

    m_portMenu = m_menuBar->addMenu(QStringLiteral("R&S-232C Port"));
    m_portMenu->setObjectName(QStringLiteral("Mnu"));
    m_portGroup = new QActionGroup(this);
    m_portGroup->setExclusive(true);
    for (int i = 0; i < PortCatalogue::EntryCount; ++i) {
        QAction *entry = m_portMenu->addAction(PortCatalogue::comName(i));
        entry->setObjectName(QStringLiteral("MnuCom(%1)").arg(i));
        entry->setCheckable(true);
        m_portGroup->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, i] { choosePort(i); });
        m_portEntries[size_t(i)] = entry;
    }
    QAction *other = m_portMenu->addAction(QString::fromLatin1(OtherDeviceText));
    other->setObjectName(QStringLiteral("MnuComOther"));
    other->setCheckable(true);
    m_portGroup->addAction(other);
    connect(other, &QAction::triggered, this, &OpeningScreen::chooseOtherDevice);
    m_portEntries[OtherEntry] = other;
    // The entries show their devices from one scan of the system's ports, made each time the
    // operator opens the menu (so that an adapter plugged in meanwhile shows) and not before:
    // a scan takes over 10 ms on a machine with many tty devices, and the window opens first.
    connect(m_portMenu, &QMenu::aboutToShow, this, &OpeningScreen::showPortDevices);

    m_helpMenu = m_menuBar->addMenu(QStringLiteral("&Help"));
    m_helpMenu->setObjectName(QStringLiteral("MnuHelp"));
    QAction *readme = m_helpMenu->addAction(QStringLiteral("Help"));
    readme->setObjectName(QStringLiteral("MnuReadme"));
    readme->setShortcut(Qt::Key_F1);
    readme->setShortcutContext(Qt::WindowShortcut);
    connect(readme, &QAction::triggered, this, [this] { HelpWindow::showHelp(this); });
}

void OpeningScreen::showPortDevices()
{
    const QStringList texts = PortCatalogue::menuTexts(PortCatalogue::listedDevices());
    for (int i = 0; i < PortCatalogue::EntryCount; ++i)
        m_portEntries[size_t(i)]->setText(texts[i]);
}

void OpeningScreen::setSimulatedDevice(const QString &devicePath)
{
    m_simulatedDevice = devicePath;
    // The entry is added once; a later call only replaces the path. An empty path adds no entry,
    // which leaves the slot null, and prepareForm and checkEntry test for that.
    if (m_portEntries[SimulatedEntry] || devicePath.isEmpty())
        return;
    m_portMenu->addSeparator();
    QAction *entry = m_portMenu->addAction(QStringLiteral("Simulated Instrument"));
    entry->setObjectName(QStringLiteral("MnuComSim"));
    entry->setCheckable(true);
    m_portGroup->addAction(entry);
    // Chosen for this run only: the stored port stays as it was.
    connect(entry, &QAction::triggered, this, [this] { checkEntry(SimulatedEntry); });
    m_portEntries[SimulatedEntry] = entry;
}

// Sets the window up for either mode and can be called again on the same window. The exit code
// starts as ClosedByOperator, so a reason left from an earlier showing does not survive.
void OpeningScreen::prepareForm(bool infoOnly)
{
    m_infoOnly = infoOnly;
    m_exitCode = ClosedByOperator;
    setWindowTitle(QString::fromLatin1(Msg::AppTitle));
    m_version->setText(QStringLiteral("Version ") + QString::fromLatin1(Msg::Version));

    const QScreen *screen = Twips::screenOf(this);
    int height = 0;
    if (infoOnly) {
        m_menuBar->hide();
        height = Twips::toPixelsY(InfoOnlyHeight, screen);
    } else {
        m_menuBar->show();
        // At 96 dpi with a 22-pixel menu bar this gives 212 - 22 = 190. The OK button's bottom is
        // at 195 and the margin is 7, so the minimum below raises the client height to 202.
        height = Twips::toPixelsY(StartupHeight, screen) - m_menuBar->sizeHint().height();
        // Entries 0 to 7 are the stored port; another stored value falls back to COM1.
        int port = m_ctx.store->getComPort();
        if (port < 0 || port >= PortCatalogue::EntryCount)
            port = 0;
        // A stored device path of the operator's own takes the place of the entry.
        m_otherDevice = m_ctx.store->getComDevice();
        showOtherDevice();
        if (!m_otherDevice.isEmpty())
            port = OtherEntry;
        // A simulated instrument takes precedence over both the stored port and the stored device,
        // but neither is changed in the store.
        checkEntry(m_portEntries[SimulatedEntry] ? SimulatedEntry : port);
    }
    // Never cut off the OK button, whatever the menu bar and fonts take.
    height = qMax(height, m_okButton->geometry().bottom() + Twips::toPixelsY(Margin, screen));
    // Nor the title in the title bar: the window widens past its design width when the
    // title needs it, and the centred texts and OK stay centred.
    const int designWidth = Twips::toPixelsX(WindowWidth, screen);
    const int width = qMax(designWidth, titleBarWidth(*this));
    for (QLabel *label : {m_titleLines[0], m_titleLines[1], m_version})
        label->setGeometry(0, label->y(), width, label->height());
    // Taken from the design position, not from where the button is now, so repeated calls do not
    // push it further each time. With a design width of 295 pixels and a title needing 335, OK
    // moves 20 to the right.
    const QRect ok = Twips::toPixels(OkLeft, OkTop, OkWidth, OkHeight, screen);
    m_okButton->move(ok.x() + (width - designWidth) / 2, ok.y());
    m_client->setFixedSize(width, height);
    adjustSize();

    centreOnScreen(*this);
}

// Blocks until the window closes. In start-up mode true means that the instrument answered and was
// identified, and after false m_exitCode holds the reason. In information mode only OK gives true;
// closing by the title bar or Escape gives false.
bool OpeningScreen::showForm(bool infoOnly)
{
    prepareForm(infoOnly);
    return exec() == QDialog::Accepted;
}

// Makes an entry the current choice and ticks it, without storing anything. Numbers out of range
// and the empty slot of an absent simulated instrument leave the choice as it was.
void OpeningScreen::checkEntry(int entry)
{
    if (entry < 0 || entry >= int(m_portEntries.size()) || !m_portEntries[size_t(entry)])
        return;
    m_chosenEntry = entry;
    m_portEntries[size_t(entry)]->setChecked(true);
}

void OpeningScreen::choosePort(int entry)
{
    m_ctx.store->saveComPort(entry); // at once, before any connection
    // The stored device path must go too: prepareForm prefers it to the port number, so the next
    // start would otherwise pick the old device again.
    m_ctx.store->saveComDevice(QString());
    m_otherDevice.clear();
    showOtherDevice();
    checkEntry(entry);
}

void OpeningScreen::chooseOtherDevice()
{
    Dialogs::TextRequest request;
    request.title = QString::fromLatin1(Msg::AppTitle);
    request.label = QString::fromLatin1(OtherDeviceQuestion);
    request.text = m_otherDevice;
    request.suggestions = PortCatalogue::deviceSuggestions();
    const QString path = Dialogs::askText(this, request).trimmed();
    if (path.isEmpty()) { // cancelled: the entry checked before stays the choice
        // Clicking the entry has already ticked it, so the tick must be put back on the earlier
        // choice. A path of blanks only counts as cancelled too; a stored path is dropped by
        // choosing a numbered port.
        checkEntry(m_chosenEntry);
        return;
    }
    m_otherDevice = path;
    m_ctx.store->saveComDevice(path); // at once, like a port entry
    showOtherDevice();
    checkEntry(OtherEntry);
}

void OpeningScreen::showOtherDevice()
{
    // Rebuilt from the constant each time, so an earlier path never piles up: "/dev/ttyUSB0" gives
    // "Other Device... (/dev/ttyUSB0)", and no path gives the bare text.
    QString text = QString::fromLatin1(OtherDeviceText);
    if (!m_otherDevice.isEmpty())
        text += QStringLiteral(" (%1)").arg(m_otherDevice);
    m_portEntries[OtherEntry]->setText(text);
}

void OpeningScreen::okClicked()
{
    if (m_infoOnly) {
        closeByProgram(QDialog::Accepted);
        return;
    }
    if (m_jobPending)
        return;
    m_okButton->setEnabled(false);
    setWaiting(true);
    m_jobPending = true;
    // The job gets copies made on the window's thread, so picking another menu entry during the
    // attempt does not affect it.
    const int entry = m_chosenEntry;
    const int timeoutMs = m_checkTimeoutMs;
    // The serial opener gets the device path now: it runs on the instrument thread.
    PortOpener opener = m_portOpener;
    if (!opener) {
        // For a numbered port m_otherDevice is empty, since choosePort cleared it, and the opener
        // works from the entry number. The simulated path is used only when its own entry is
        // chosen.
        const QString device = entry == SimulatedEntry ? m_simulatedDevice : m_otherDevice;
        opener = [device](InstrumentContext &context, int chosen, QString *advice) {
            return openSerialPort(context, device, chosen, advice);
        };
    }
    // This body runs on the instrument thread. It must not touch widgets or members, so whatever
    // concerns the window goes back through InstrumentThread::post.
    m_ctx.instrument->submit([this, entry, timeoutMs, opener](InstrumentContext &c) {
        const auto open = [&opener, entry](InstrumentContext &context, QString *, QString *advice) {
            return opener(context, entry, advice);
        };
        const Connection::Attempt attempt = Connection::connectAndIdentify(c, open, timeoutMs);
        if (!attempt.opened) {
            InstrumentThread::post(this, [this, advice = attempt.openAdvice] {
                m_jobPending = false;
                setWaiting(false);
                QString text = QString::fromLatin1(Msg::PortCannotOpen);
                if (!advice.isEmpty())
                    text += QStringLiteral("\r\n") + advice;
                Dialogs::message(this, QString::fromLatin1(Msg::AppTitle), text,
                                 Dialogs::Icon::Exclamation);
                // A port that cannot be opened ends the program, unlike a port that opens but
                // gives no answer, where the operator may try another.
                endProgram(PortNotOpened);
            });
            return;
        }
        InstrumentThread::post(this, [this, result = attempt.check, identity = attempt.identity] {
            connectionChecked(result, identity);
        });
    });
}

void OpeningScreen::connectionChecked(Connection::CheckResult result,
                                      const Connection::Identity &identity)
{
    m_jobPending = false;
    setWaiting(false);
    if (!isVisible()) // the operator ended the program meanwhile
        return;
    using Connection::CheckResult;
    if (result == CheckResult::LinkFailed ||
        (result == CheckResult::Answered && identity.status == ReadStatus::Failed)) {
        const auto message =
            result == CheckResult::LinkFailed ? Msg::LineInputError : Msg::InputError;
        Dialogs::message(this, QString::fromLatin1(Msg::CommProgramTitle),
                         QString::fromLatin1(message), Dialogs::Icon::Stop);
        endProgram(LinkFailed);
        return;
    }
    if (result == CheckResult::Answered) {
        m_ctx.modelIndex = identity.modelIndex;
        m_ctx.identity = identity.idnLine;
        closeByProgram(QDialog::Accepted);
        m_okButton->setEnabled(true);
        return;
    }
    // No answer, or the query could not be written: the port is closed again; the operator
    // may choose another port.
    Dialogs::message(this, QString::fromLatin1(Msg::AppTitle), QString::fromLatin1(Msg::NoResponse),
                     Dialogs::Icon::Exclamation);
    m_okButton->setEnabled(true);
}

void OpeningScreen::regInitClicked()
{
    const QString title = QString::fromLatin1(Msg::AppShortTitle);
    if (!Dialogs::askYesNo(this, title, QString::fromLatin1(Msg::RegistryInitQuestion)))
        return;
    m_ctx.selection = resetStore(*m_ctx.store);
    // okClicked reads the path from this member and not from the store, so resetting the store
    // alone would leave the old device in use.
    m_otherDevice.clear();
    showOtherDevice();
    checkEntry(0); // the port choice is back at its default, COM1
    Dialogs::message(this, title, QString::fromLatin1(Msg::RegistryInitFinished));
}

// Sets the exit code before closing, so it is in place when showForm returns false. Aborting the
// read first lets the instrument thread get to the close job, which runs there because that thread
// works with the connection.
void OpeningScreen::endProgram(int code)
{
    m_exitCode = code;
    // ClosePort; a connection attempt still waiting is ended first.
    m_ctx.instrument->abortRead();
    m_ctx.instrument->submit([](InstrumentContext &c) { c.close(); });
    closeByProgram(QDialog::Rejected);
}

void OpeningScreen::closeByProgram(int result)
{
    // A close event arriving while done() runs is the program's own. Without the flag closeEvent
    // would take it for the operator's and overwrite the exit code with ClosedByOperator.
    m_closingByProgram = true;
    done(result);
    m_closingByProgram = false;
}

// The connection check takes up to four seconds: the window says what it is doing.
void OpeningScreen::setWaiting(bool waiting)
{
    if (waiting)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    m_status->setText(waiting ? QStringLiteral("Connecting to the instrument...") : QString());
}

void OpeningScreen::closeEvent(QCloseEvent *event)
{
    if (m_closingByProgram || m_infoOnly) {
        QDialog::closeEvent(event);
        return;
    }
    // The operator closed the window in start-up mode: the program ends.
    event->accept();
    endProgram(ClosedByOperator);
}

void OpeningScreen::keyPressEvent(QKeyEvent *event)
{
    // In start-up mode Escape does not close this window (it has no cancel button); Version
    // Info closes on it as any information window does.
    if (event->key() == Qt::Key_Escape && !m_infoOnly) {
        // QDialog would turn Escape into reject(), ending exec() without going through endProgram,
        // so the port would not be closed. Other keys go on to QDialog, where Enter presses the
        // default OK.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool OpeningScreen::openSerialPort(InstrumentContext &context, const QString &device, int entry,
                                   QString *advice)
{
    // Entries past the catalogue, the operator's own device and the simulated instrument, have no
    // port number and pass -1; they are opened by their device path. Entry 2, for example, passes
    // 2 with an empty path.
    const int port = entry < PortCatalogue::EntryCount ? entry : -1;
    return Connection::openPort(context, port, device, nullptr, advice);
}
