#pragma once

#include "core/instrument/RunObserver.h"
#include "core/instrument/StopToken.h"
#include "core/output/DataDestination.h"
#include "core/output/RunDescription.h"
#include "gui/app/ChildWindow.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SingleAcquisition;
class CursorSheetOutput;
class RunReporter;
class RunNoteBox;
class AppContext;

// Frm_Single, the single acquisition window. A settings panel (destination, file name, trigger,
// monitor) and, after OK, an acquisition panel whose "Acquire Data" (or Enter) takes one
// measurement and appends it as one row to the result file. Closing, from either panel, puts
// the instrument back to internal triggering, closes the file and stores the choices.
class SingleWindow : public ChildWindow
{
    Q_OBJECT
public:
    explicit SingleWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~SingleWindow() override;

    // The acquisitions of this opening (from OK on), as their outputs are told of them (with
    // the note typed for them).
    const RunDescription &runDescription() const { return m_description; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildSettingsPanel();
    QWidget *buildAcquisitionPanel();
    void loadInputs();
    void unload() override;

    DataDestination destination() const;
    // `stored`: the single window's stored number of the chosen destination.
    void destinationClicked(int stored);
    void fileClicked();
    void okClicked();
    void reachWorksheet();
    void startAcquiring();
    void acquireClicked();
    void rowDone(const RunOutcome &outcome);
    void closeClicked();

    AppContext &m_ctx;
    QWidget *m_settingsPanel = nullptr;
    QWidget *m_acquisitionPanel = nullptr;
    // The destinations the table offers for single acquisitions, in its order: top to bottom
    // the cursor of the active sheet (OpnMethod(1)) and the text file (OpnMethod(0)).
    std::vector<std::pair<DataDestination, QRadioButton *>> m_destinationOptions;
    // Indexed by the trigger mode: 0 internal, 1 external.
    std::array<QRadioButton *, 2> m_triggerOptions{};
    QLineEdit *m_fileName = nullptr;
    QPushButton *m_fileButton = nullptr;
    QCheckBox *m_monitorValues = nullptr;
    RunNoteBox *m_note = nullptr;
    RunDescription m_description;
    QPushButton *m_okButton = nullptr;
    QLabel *m_sheetStarting = nullptr; // shown while the spreadsheet program starts for OK
    QPushButton *m_acquireButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_rowsAcquired = nullptr; // rows written since the window opened
    qint64 m_rowCount = 0;

    int m_flagOutputMethod = 1;
    int m_triggerMode = 0;
    int m_monitorOn = 0;
    bool m_unloaded = false;
    std::shared_ptr<SingleAcquisition> m_acquisition;
    // The worksheet at the cursor, made on the first OK with the spreadsheet destination.
    std::shared_ptr<CursorSheetOutput> m_worksheet;
    std::shared_ptr<StopToken> m_stop;
    std::shared_ptr<RunReporter> m_reporter;
};
