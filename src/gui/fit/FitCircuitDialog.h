#pragma once

#include "analysis/CircuitFit.h"
#include "analysis/ImpedanceSweep.h"
#include "core/circuit/Circuit.h"
#include "gui/fit/SeriesFit.h"

#include <QDialog>
#include <QString>
#include <QVector>

#include <atomic>
#include <complex>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class SheetThread;
template <typename T>
class QFutureWatcher;
struct FitSheetTarget;

// "Fit Circuit": fits an equivalent circuit to a measured impedance sweep, or draws a circuit
// from entered values. The circuit comes from the presets or is typed, checked as it is typed
// (a fault shows its reason and marks its position; Fit and Simulate stay disabled). The table
// holds one row per parameter: name, starting value (optional: given for every parameter the
// fit starts from there, else it searches from many starts), fixed, result, unit and standard
// error in %. The fit runs off the window thread with a busy bar; Stop ends it at once.
// "Fit All Shown" fits the same circuit, with the same starting values, fixed values, weight
// and band, to every series the Measurement Graph shows, on worker threads with a bar of the
// series done; the table of series gives a row each (values, standard errors, rmse, the
// Kramers-Kronig check of the points fitted), a series that cannot be fitted says why in its
// row and the others go on.
class FitCircuitDialog : public QDialog
{
    Q_OBJECT
public:
    // The columns of the parameter table.
    enum Column { Name, Start, Fixed, Result, Unit, Error, ColumnCount };
    // The series that "Fit All Shown" fits, asked for when it is clicked.
    using SeriesSource = std::function<QVector<SeriesToFit>()>;
    // Points of a drawn curve spread evenly in logarithms over the band; more come where it
    // bends.
    static constexpr int CurvePoints = 200;

    explicit FitCircuitDialog(QWidget *parent = nullptr);
    ~FitCircuitDialog() override;

    // The measured sweep to fit, by the name of its series and the file it was read from
    // (none for a run); the band becomes its extent. With a sheet (the one this sweep's run
    // wrote), a fit is also written there, on the spreadsheet thread; a fit goes into no other
    // sweep's sheet.
    void setSweep(const QString &name, const ImpedanceSweep &sweep, const QString &file = {},
                  std::shared_ptr<SheetThread> thread = nullptr,
                  std::shared_ptr<FitSheetTarget> target = nullptr);
    // No measured sweep: only Simulate, over the band typed. `why` replaces the line that
    // says so.
    void clearSweep(const QString &why = QString());
    // The series `name` now holds other rows (a new run): a sweep taken from it is let go,
    // with a line that says why, so that no fit of the old rows goes into the old sheet.
    void seriesReplaced(const QString &name);
    QString seriesName() const { return m_seriesName; }
    // Starts of the search from no starting values (0: as many as the circuit needs).
    void setSearchStarts(int starts) { m_searchStarts = starts; }

    void setSeriesSource(SeriesSource source);
    // "Fit All Shown": the circuit fitted to every series the source gives.
    void fitAllShown();
    // The outcomes of the last "Fit All Shown", in the order of the series (filled as they
    // come).
    const QVector<SeriesFitOutcome> &seriesOutcomes() const { return m_batchOutcomes; }

    void setCircuitText(const QString &text);
    // A fit kept with the run of series `name`: its circuit, and its values as the starting
    // values (a fit from there, or Simulate at once); `made` says which fit it was. Nothing
    // when the dialog holds another series by now or a fit is running.
    void startFromKeptFit(const QString &name, const QString &circuit,
                          const QVector<double> &values, const QString &made);
    bool isFitting() const { return m_cancel != nullptr; }
    // What Copy puts on the clipboard, cells separated by tabs: the circuit, the weight, the
    // band and the series (with its file), the rmse of the last fit, then the table: a header
    // line and one line per parameter; after a "Fit All Shown", a blank line and its table.
    QString tableText() const;
    // Save: writes the last fit's file (as talvo-lcr-cli fit --out) to path. False with the
    // reason shown.
    bool saveTo(const QString &path);

signals:
    // A circuit's curve to draw over the series `name` (fitted, or simulated from the values).
    void curveReady(const QString &name, const QVector<double> &frequency,
                    const QVector<std::complex<double>> &z);
    // A fit ended with a result (not when stopped).
    void fitFinished();
    // A series was fitted (by Fit or by "Fit All Shown"): what is kept with its run.
    void seriesFitted(const Circuit &circuit, FitWeight weight, const SeriesFitOutcome &outcome);
    // "Fit All Shown" has fitted every series (not when stopped).
    void seriesFitsFinished();
    // The fit was written into the sheet (ok) or could not be (the message says why).
    void sheetWritten(bool ok, const QString &message);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void circuitEdited();
    void presetChosen(int index);
    void rebuildTable();
    void updateButtons();
    void showBand(double fmin, double fmax);
    // The band typed; false after saying what is wrong.
    bool readBand(double *fmin, double *fmax);
    // The value typed in a row's starting value cell (with an SI prefix or not): nothing for
    // an empty cell; false, with *fault saying why, for a text that is no value above 0.
    bool startValue(int row, std::optional<double> *value, QString *fault = nullptr) const;
    bool rowFixed(int row) const;

    void fitClicked();
    void fitDone(const SeriesFitOutcome &outcome);
    // The options typed (starting and fixed values, weight); false after saying what is wrong.
    bool readOptions(FitOptions *options, int *free);
    void startSeriesTable(const QVector<SeriesToFit> &series);
    void showSeriesOutcome(int row, const SeriesFitOutcome &outcome);
    void seriesFitsDone();
    void stopClicked();
    void simulateClicked();
    void copyClicked();
    void saveClicked();
    void showResult(const FitResult &result);
    void clearResults();
    void writeToSheet(const FitResult &result);
    void showStatus(const QString &text);

    QComboBox *m_preset = nullptr;
    QLineEdit *m_circuitText = nullptr;
    QLabel *m_fault = nullptr;
    QTableWidget *m_table = nullptr;
    QTableWidget *m_seriesTable = nullptr;
    QComboBox *m_weight = nullptr;
    QLineEdit *m_fmin = nullptr;
    QLineEdit *m_fmax = nullptr;
    QLabel *m_series = nullptr;
    QProgressBar *m_busy = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_fitButton = nullptr;
    QPushButton *m_fitAllButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QPushButton *m_simulateButton = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPushButton *m_saveButton = nullptr;

    std::optional<Circuit> m_circuit;
    QString m_seriesName;
    QString m_seriesFile;
    std::optional<ImpedanceSweep> m_sweep;
    // The band of the sweep as it was shown: a band typed as shown keeps every point.
    double m_sweepFmin = 0;
    double m_sweepFmax = 0;
    int m_searchStarts = 0;
    // The fit in progress: its cancel flag (null while idle) and its number, so that the
    // result of a stopped fit is never shown.
    std::shared_ptr<std::atomic<bool>> m_cancel;
    int m_fitNumber = 0;
    // The last fit, for Save: its circuit, weight, points in the band and result.
    struct LastFit {
        Circuit circuit;
        FitWeight weight;
        ImpedanceSweep sweep;
        FitResult result;
    };
    std::optional<LastFit> m_last;
    SeriesSource m_seriesSource;
    // "Fit All Shown": its circuit and weight, the outcomes so far, and the fits in progress.
    std::optional<Circuit> m_batchCircuit;
    FitWeight m_batchWeight = FitWeight::Modulus;
    QVector<SeriesFitOutcome> m_batchOutcomes;
    QFutureWatcher<SeriesFitOutcome> *m_batch = nullptr;
    std::shared_ptr<SheetThread> m_sheetThread;
    std::shared_ptr<FitSheetTarget> m_sheetTarget;
};
