#pragma once

#include "analysis/adaptive/AdaptiveRun.h"
#include "core/output/RunDescription.h"
#include "core/settings/InstrumentSettings.h"
#include "core/sweep/SweepLimits.h"
#include "core/types/GraphOptions.h"
#include "gui/app/ChildWindow.h"
#include "gui/app/MeasurementRun.h"

#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class DestinationChooser;
class RunNoteBox;
class SheetRunOutput;
class TextResultFile;
struct FitSheetTarget;
class ValidityLine;
struct SweepRunSetup;
class AppContext;
struct SettingListCheck;

// Frm_Scan, the sweep window of the four sweep modes: the editable setting list, the range
// help, the data destination, Option Settings and Auto Setup while idle; Start Measuring
// checks the list against the instrument's present settings, asks for the result file and
// hands over to the sweep run on the instrument thread; Stop asks the run to end.
// It closes only through its Close button (the enclosing sub-window has no close box).
class SweepWindow : public ChildWindow
{
    Q_OBJECT
public:
    explicit SweepWindow(AppContext &ctx, QWidget *parent = nullptr);
    ~SweepWindow() override;

    // ShowForm: opens the window in the given sweep mode.
    void showForm(SweepMode mode);
    SweepMode getNowMode() const { return m_mode; }
    double getMinValue() const { return m_limits.min; }
    double getMaxValue() const { return m_limits.max; }

    // ReadDataFromFile: replaces the list with a file's lines; an empty path asks for the file.
    void readDataFromFile(const QString &path);
    // WriteDataToFile: asks for a file name and writes the list to it.
    void writeDataToFile();

    // SetDataFromAuto: appends text and a line end to the list. Clear_TextBox empties it.
    void setDataFromAuto(const QString &text);
    void clearTextBox();

    // Auto Setup's "Adaptive": the list is emptied, and Start Measuring on the empty list
    // measures the band adaptively and fills the list with the frequencies as they come.
    // Anything typed into the list makes the next start a list sweep again.
    void setAdaptiveBand(const AdaptiveBand &band);
    bool hasAdaptiveBand() const { return m_adaptiveBand.has_value(); }

    // The list as the list check reads it: lines ended by CR LF.
    QString listText() const;
    bool isRunning() const { return m_run.isRunning(); }
    // The run in progress, or the last one started, as its outputs are told of it (with the
    // note typed for it).
    const RunDescription &runDescription() const { return m_description; }

signals:
    // A run has started or ended (Auto Setup offers OK only while none runs).
    void runningChanged(bool running);

private:
    void buildControls();
    void unload() override;
    void updateRangeHelp();
    void setListText(const QString &text);
    void selectInList(qsizetype start, qsizetype length);

    void startClicked();
    void settingsQueried();
    bool reportListFault(const SettingListCheck &check);
    void runEnded(const RunOutcome &outcome);
    void stopClicked();
    void closeClicked();
    void optionClicked();
    void autoClicked();
    void fitCircuitClicked();

    bool startAdaptive(const QStringList &captions);
    void listMeasuredValues(const QVector<MeasuredReading> &rows);
    void finishAdaptive(const RunOutcome &outcome);
    void showRunningState(bool running);
    void showCountdown(int secondsLeft);
    void showProgress(qint64 done, qint64 total);
    void showStepWait(int secondsLeft);

    AppContext &m_ctx;
    SweepMode m_mode = SweepMode::Frequency;
    SweepLimits m_limits;
    // The smallest value of the last list that passed the check, and its decade (the charts'
    // logarithmic axis starts there).
    double m_listMin = 0;
    double m_listMinDecade = 0;

    QPlainTextEdit *m_settingList = nullptr;
    QLabel *m_rangeHelp = nullptr;
    DestinationChooser *m_destination = nullptr;
    RunNoteBox *m_note = nullptr; // kept per mode
    QPushButton *m_optionButton = nullptr;
    QPushButton *m_autoSetupButton = nullptr;
    QPushButton *m_fitCircuitButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_startButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    // While running: "Current Value" over the setting value being measured, and "Later" beside
    // the seconds to the next point while a step interval is waited out.
    QLabel *m_currentValueCaption = nullptr;
    QLabel *m_currentValue = nullptr;
    QLabel *m_countdownCaption = nullptr;
    QLabel *m_countdown = nullptr;
    QLabel *m_progress = nullptr;       // "Point n of N" while running
    QLabel *m_adaptiveEnd = nullptr;    // why the last adaptive sweep ended
    ValidityLine *m_validity = nullptr; // the Kramers-Kronig check of the last frequency sweep
    qint64 m_pointsPerPass = 0;         // of the run in progress
    qint64 m_pointsDone = 0;            // rows written so far
    int m_stepWait = -1;                // seconds to the next trigger inside a pass; -1: none
    int m_passes = 1;

    // The worksheet of the last run (none for a text file) and what a fit needs of its sheet;
    // whether the last run was a frequency sweep that finished, so it can be fitted.
    std::shared_ptr<SheetRunOutput> m_lastWorksheet;
    QStringList m_lastCaptions;
    GraphOptions m_lastChartOptions;
    std::shared_ptr<FitSheetTarget> m_lastSheet;
    bool m_fitReady = false;

    // The band of Auto Setup's "Adaptive", the adaptive run in progress (or last ended), and
    // the text file it writes (its rows go in frequency order when the run ends).
    std::optional<AdaptiveBand> m_adaptiveBand;
    std::shared_ptr<AdaptiveRun> m_adaptiveRun;
    std::shared_ptr<TextResultFile> m_adaptiveFile;

    RunDescription m_description;
    bool m_shown = false; // showForm has run: the busy flag is set
    MeasurementRun m_run;
    bool m_unloaded = false;
};
