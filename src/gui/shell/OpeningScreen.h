#pragma once

#include "core/instrument/Connection.h"
#include "core/instrument/InstrumentThread.h"

#include <QDialog>

#include <array>
#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class LogoPicture;
class AppContext;

// Frm_Opening: the first window. In start-up mode the operator picks the port and presses OK:
// the port is opened, the instrument asked ":HEAD OFF;*IDN?" (four seconds for any answer) and
// identified, and the window closes so that the main window can open. In version-information
// mode it shows the program version only.
// Everything that talks to the instrument runs as a job on the instrument thread; the window
// stays live while it waits.
class OpeningScreen : public QDialog
{
    Q_OBJECT
public:
    // The port entry of the simulated instrument, below COM1 to COM8.
    static constexpr int SimulatedEntry = 8;
    // "Other Device...": a device path of the operator's own, below COM1 to COM8.
    static constexpr int OtherEntry = 9;

    // Opens the port of entry (0 to 7, SimulatedEntry or OtherEntry) on the instrument thread
    // and installs the link into the context; false when the port cannot be opened, with
    // *advice set to the line that says what to do about it (empty when there is none).
    using PortOpener = std::function<bool(InstrumentContext &context, int entry, QString *advice)>;

    // Exit codes of a start-up that ends the program.
    enum ExitCode { ClosedByOperator = 0, PortNotOpened = 1, LinkFailed = 2 };

    explicit OpeningScreen(AppContext &ctx, QWidget *parent = nullptr);
    ~OpeningScreen() override;

    // Offers the simulated instrument at devicePath as one more port entry, chosen at start.
    void setSimulatedDevice(const QString &devicePath);
    // Tests: an opener in place of the serial port (the default opens the chosen device).
    void setPortOpener(PortOpener opener) { m_portOpener = std::move(opener); }
    void setCheckTimeoutMs(int ms) { m_checkTimeoutMs = ms; }

    // ShowForm: prepares the window and shows it modally. Start-up mode: true when the
    // instrument answered (its model is then set in the context), false when the program
    // must end (see exitCode()).
    bool showForm(bool infoOnly);
    // The first half of ShowForm, for a caller that shows the window itself.
    void prepareForm(bool infoOnly);
    int exitCode() const { return m_exitCode; }

    // The entry the OK button opens, and the device path of OtherEntry.
    int chosenEntry() const { return m_chosenEntry; }
    QString otherDevice() const { return m_otherDevice; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void showPortDevices();
    void checkEntry(int entry);
    void choosePort(int entry);
    void chooseOtherDevice();
    void showOtherDevice();
    void okClicked();
    void connectionChecked(Connection::CheckResult result, const Connection::Identity &identity);
    void regInitClicked();
    void endProgram(int code);
    void closeByProgram(int result);
    void setWaiting(bool waiting);
    static bool openSerialPort(InstrumentContext &context, const QString &device, int entry,
                               QString *advice);

    AppContext &m_ctx;
    LogoPicture *m_picture = nullptr;
    std::array<QLabel *, 2> m_titleLines{};
    QLabel *m_version = nullptr;
    QLabel *m_status = nullptr; // what the window is doing while OK waits
    QPushButton *m_okButton = nullptr;
    QPushButton *m_registryInitButton = nullptr;
    QMenuBar *m_menuBar = nullptr;
    QMenu *m_portMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QActionGroup *m_portGroup = nullptr;
    // MnuCom(0) .. MnuCom(7), the simulated entry, "Other Device..."
    std::array<QAction *, 10> m_portEntries{};
    QWidget *m_client = nullptr;

    PortOpener m_portOpener;
    QString m_simulatedDevice;
    QString m_otherDevice;
    int m_checkTimeoutMs = Connection::CheckTimeoutMs;
    int m_chosenEntry = 0;
    bool m_infoOnly = false;
    bool m_closingByProgram = false;
    bool m_jobPending = false;
    int m_exitCode = ClosedByOperator;
};
