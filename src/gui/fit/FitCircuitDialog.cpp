/*
 * Fits a circuit to one measured impedance sweep, or to every series a callback supplies, and
 * shows, copies, saves and emits the outcome. Each change of the circuit text is parsed, and a
 * good circuit rebuilds the parameter table, whose cells give a fit its starting and fixed values.
 * Fits run on pool threads with their own copies of the input, and future watchers bring the
 * results back to the window thread. There a shared cancel flag and a running fit number decide
 * whether a result is still wanted. m_last holds the single fit that Save and the sheet use.
 */
#include "gui/fit/FitCircuitDialog.h"

#include "analysis/CircuitCurve.h"
#include "analysis/report/FitReport.h"
#include "analysis/report/ValidityReport.h"
#include "core/circuit/CircuitPresets.h"
#include "gui/app/Dialogs.h"
#include "gui/app/NamedWidget.h"
#include "sheet/FitSheet.h"
#include "sheet/SheetThread.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {
// The band offered when there is no measured sweep.
constexpr double DefaultFmin = 100;
constexpr double DefaultFmax = 1e6;
const QString FileFilter = QStringLiteral("Text Files (*.txt)|*.txt|All files (*)|*|");

// A value typed: a number above 0 (1e-9, 0.5, 47E3), with an SI prefix or not (82n, 1.2k).
std::optional<double> positiveNumber(const QString &text, const std::string &unit)
{
    // The result is in the plain unit: 82n with the unit F gives 8.2e-8. Zero and negative numbers
    // come back as no value, just like text that is not a number, so callers have a single case to
    // refuse.
    const std::optional<double> value = FitReport::siValue(text, unit);
    if (!value || *value <= 0)
        return std::nullopt;
    return value;
}

// The circuit text with the character at the fault's position (from 1) marked; a fault past
// the end (an open bracket) marks the place after the last character.
QString markedText(const QString &text, std::size_t position)
{
    // Position 1 is index 0, hence the subtraction. For a text of 5 characters, position 3 marks
    // index 2, while position 6 clamps to index 5, one past the end, where a blank is marked
    // instead. Position 0 clamps to the first character.
    const qsizetype at = std::clamp<qsizetype>(qsizetype(position) - 1, 0, text.size());
    const QString marked =
        at < text.size() ? text.mid(at, 1).toHtmlEscaped() : QStringLiteral("&nbsp;");
    // The label shows rich text, so each typed piece is escaped, or a typed < would be read as
    // markup. The three pieces go in with a single arg call, which keeps a %2 typed by the user
    // from being taken for a placeholder.
    return QStringLiteral("<code>%1<span style=\"background-color:#ff8080\">%2</span>%3</code>")
        .arg(text.left(at).toHtmlEscaped(), marked, text.mid(at + 1).toHtmlEscaped());
}

// The error column of both tables and of the sheet comes from here. The order of the tests
// matters: a fixed parameter was not fitted, so it says so before its determined flag is looked
// at. Otherwise the relative error becomes a percentage of three digits: 0.01234 gives 1.23.
QString errorCell(const FitResult &result, std::size_t k)
{
    if (result.fixed[k])
        return QStringLiteral("fixed");
    if (!result.determined[k])
        return QStringLiteral("undetermined");
    return QString::number(result.relativeError[k] * 100, 'g', 3);
}

// The signals and the sheet content carry Qt vectors, while the computed curve holds standard
// ones; both overloads copy the elements.
QVector<double> toQVector(const std::vector<double> &v) { return {v.begin(), v.end()}; }
QVector<std::complex<double>> toQVector(const std::vector<std::complex<double>> &v)
{
    return {v.begin(), v.end()};
}
} // namespace

// The order counts: clearSweep writes to widgets that buildControls makes, and setting the first
// preset's text fires textChanged, which must already be connected for the circuit to be parsed
// and the parameter table to get its rows.
FitCircuitDialog::FitCircuitDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_FitCircuit"));
    setWindowTitle(QStringLiteral("Fit Circuit"));
    buildControls();
    clearSweep();
    setCircuitText(QString::fromLatin1(CircuitPresets::all().front().circuit));
}

// Does not wait for the worker. The worker's closure shares ownership of the flag and holds copies
// of its input, so it can run on after the dialog is gone.
FitCircuitDialog::~FitCircuitDialog()
{
    if (m_cancel)
        m_cancel->store(true); // the worker ends at its next iteration; its result is dropped
}

// Creates the widgets first, then lays them out, and connects the signals last, so that nothing
// set up here runs a slot while other widgets are still missing.
void FitCircuitDialog::buildControls()
{
    m_preset = new QComboBox(this);
    m_preset->setObjectName(QStringLiteral("Cmb_Preset"));
    // Entry 0 carries no circuit as item data. presetChosen recognises it by that, and
    // circuitEdited falls back to it when the circuit matches no preset.
    m_preset->addItem(QStringLiteral("(typed circuit)"));
    for (const CircuitPresets::Preset &p : CircuitPresets::all())
        m_preset->addItem(QStringLiteral("%1: %2").arg(QLatin1String(p.name),
                                                       QLatin1String(p.circuit)),
                          QString::fromLatin1(p.circuit));
    m_circuitText = new QLineEdit(this);
    m_circuitText->setObjectName(QStringLiteral("Txt_Circuit"));
    // The full stop is appended before the first letter is raised, so index 0 exists even if the
    // summary is empty.
    QString syntax = QString::fromStdString(Circuit::syntaxSummary()) + QLatin1Char('.');
    syntax[0] = syntax[0].toUpper();
    for (const std::string &line : CircuitElement::descriptionLines())
        syntax += QLatin1Char('\n') + QString::fromStdString(line);
    m_circuitText->setToolTip(syntax);
    m_fault = namedLabel(QStringLiteral("Lbl_CircuitFault"), QString(), this);
    m_fault->setTextFormat(Qt::RichText);
    m_fault->setWordWrap(true);

    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("Tbl_Parameters"));
    // The labels are placed by position while the cells are addressed by the column constants
    // (Name, Start, Fixed, Result, Unit, Error), so a new or moved column has to change in both.
    m_table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Start value"),
                                        QStringLiteral("Fixed"), QStringLiteral("Result"),
                                        QStringLiteral("Unit"), QStringLiteral("Std. error (%)")});
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_weight = new QComboBox(this);
    m_weight->setObjectName(QStringLiteral("Cmb_Weight"));
    // The enum value travels as item data and readOptions casts it back, so the wording and order
    // of the entries can change without affecting the fit.
    m_weight->addItem(QStringLiteral("modulus"), int(FitWeight::Modulus));
    m_weight->addItem(QStringLiteral("unit"), int(FitWeight::Unit));
    m_weight->setToolTip(
        QStringLiteral("Residuals divided by the measured |Z| (modulus) or not "
                       "(unit)."));
    m_fmin = new QLineEdit(this);
    m_fmin->setObjectName(QStringLiteral("Txt_Fmin"));
    m_fmax = new QLineEdit(this);
    m_fmax->setObjectName(QStringLiteral("Txt_Fmax"));

    m_series = namedLabel(QStringLiteral("Lbl_Series"), QString(), this);
    m_busy = new QProgressBar(this);
    m_busy->setObjectName(QStringLiteral("Prg_Fit"));
    m_busy->setRange(0, 0); // busy: a fit gives no fraction done
    m_busy->hide();
    m_status = namedLabel(QStringLiteral("Lbl_Result"), QString(), this);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_fitButton = namedWidget<QPushButton>(QStringLiteral("Cmd_Fit"), QStringLiteral("Fit"), this);
    m_fitAllButton = namedWidget<QPushButton>(QStringLiteral("Cmd_FitAll"),
                                              QStringLiteral("Fit All Shown"), this);
    m_fitAllButton->setToolTip(
        QStringLiteral("Fit this circuit to every series the Measurement Graph shows"));
    // Stays hidden until the first Fit All Shown gives it rows. Its columns depend on the circuit,
    // so startSeriesTable sets them.
    m_seriesTable = new QTableWidget(0, 0, this);
    m_seriesTable->setObjectName(QStringLiteral("Tbl_Series"));
    m_seriesTable->verticalHeader()->hide();
    m_seriesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_seriesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_seriesTable->hide();
    m_stopButton =
        namedWidget<QPushButton>(QStringLiteral("Cmd_Stop"), QStringLiteral("Stop"), this);
    m_simulateButton =
        namedWidget<QPushButton>(QStringLiteral("Cmd_Simulate"), QStringLiteral("Simulate"), this);
    m_copyButton =
        namedWidget<QPushButton>(QStringLiteral("Cmd_Copy"), QStringLiteral("Copy"), this);
    m_saveButton =
        namedWidget<QPushButton>(QStringLiteral("Cmd_Save"), QStringLiteral("Save..."), this);
    auto *closeButton =
        namedWidget<QPushButton>(QStringLiteral("Cmd_Close"), QStringLiteral("Close"), this);
    m_fitButton->setDefault(true);

    auto *circuitRow = new QGridLayout;
    circuitRow->addWidget(new QLabel(QStringLiteral("Preset"), this), 0, 0);
    circuitRow->addWidget(m_preset, 0, 1);
    circuitRow->addWidget(new QLabel(QStringLiteral("Circuit"), this), 1, 0);
    circuitRow->addWidget(m_circuitText, 1, 1);
    circuitRow->addWidget(m_fault, 2, 1);

    auto *options = new QHBoxLayout;
    options->addWidget(new QLabel(QStringLiteral("Weight"), this));
    options->addWidget(m_weight);
    options->addSpacing(12);
    options->addWidget(new QLabel(QStringLiteral("Band from"), this));
    options->addWidget(m_fmin);
    options->addWidget(new QLabel(QStringLiteral("to"), this));
    options->addWidget(m_fmax);
    options->addWidget(new QLabel(QStringLiteral("Hz"), this));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b :
         {m_fitButton, m_fitAllButton, m_stopButton, m_simulateButton, m_copyButton, m_saveButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_series);
    layout->addLayout(circuitRow);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_seriesTable, 1);
    layout->addLayout(options);
    layout->addWidget(m_busy);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    resize(640, 480);

    // activated fires only for a choice by the user. circuitEdited moves the list's index itself,
    // and with currentIndexChanged that would call back into presetChosen.
    connect(m_preset, &QComboBox::activated, this, &FitCircuitDialog::presetChosen);
    // textChanged also fires when the program sets the text, so typed circuits, presets and
    // setCircuitText all go through the same parsing.
    connect(m_circuitText, &QLineEdit::textChanged, this, &FitCircuitDialog::circuitEdited);
    // Typing a start value or ticking a Fixed box can change which actions are possible. Code that
    // writes many cells blocks this signal, because updateButtons reads the Start and Fixed cells
    // of each row.
    connect(m_table, &QTableWidget::itemChanged, this, &FitCircuitDialog::updateButtons);
    connect(m_fitButton, &QPushButton::clicked, this, &FitCircuitDialog::fitClicked);
    connect(m_fitAllButton, &QPushButton::clicked, this, &FitCircuitDialog::fitAllShown);
    connect(m_stopButton, &QPushButton::clicked, this, &FitCircuitDialog::stopClicked);
    connect(m_simulateButton, &QPushButton::clicked, this, &FitCircuitDialog::simulateClicked);
    connect(m_copyButton, &QPushButton::clicked, this, &FitCircuitDialog::copyClicked);
    connect(m_saveButton, &QPushButton::clicked, this, &FitCircuitDialog::saveClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
}

// --- The sweep, the band and the sheet --------------------------------------------------------

void FitCircuitDialog::setSweep(const QString &name, const ImpedanceSweep &sweep,
                                const QString &file, std::shared_ptr<SheetThread> thread,
                                std::shared_ptr<FitSheetTarget> target)
{
    // Comes before clearResults, which also wipes the "Fit stopped." line that this call may
    // leave.
    stopClicked(); // a fit of the sweep before is of no use now
    m_seriesName = name;
    m_seriesFile = file;
    m_sweep = sweep;
    // Thread and target are kept as a pair: with either one missing both end up null. The second
    // line tests the member just set, since the thread argument may have been moved from by then.
    m_sheetThread = target ? std::move(thread) : nullptr;
    m_sheetTarget = m_sheetThread ? std::move(target) : nullptr;
    clearResults();
    // The extent is searched for and not read from the ends, so a sweep may run up or down in
    // frequency. With no points both iterators are the end, and the default band is shown.
    const auto [low, high] = std::minmax_element(sweep.frequency.begin(), sweep.frequency.end());
    m_sweepFmin = low != sweep.frequency.end() ? *low : DefaultFmin;
    m_sweepFmax = high != sweep.frequency.end() ? *high : DefaultFmax;
    showBand(m_sweepFmin, m_sweepFmax);
    QString text = QStringLiteral("Series: %1 (%2 points from %3)")
                       .arg(name)
                       .arg(sweep.size())
                       .arg(QString::fromStdString(sweep.source));
    if (m_sheetTarget)
        text += QStringLiteral("; a fit is also written into sheet \"%1\"")
                    .arg(m_sheetTarget->sheetName);
    m_series->setText(text);
    updateButtons();
}

void FitCircuitDialog::clearSweep(const QString &why)
{
    stopClicked();
    m_seriesName.clear();
    m_seriesFile.clear();
    m_sweep.reset();
    m_sheetThread.reset();
    m_sheetTarget.reset();
    clearResults();
    // Placeholders: the code here reads the two extents only while m_sweep is set, and the default
    // band shown below exists only as text.
    m_sweepFmin = 0;
    m_sweepFmax = 0;
    showBand(DefaultFmin, DefaultFmax);
    const QString simulate = QStringLiteral(
        "No measured sweep: enter a value for every parameter and Simulate draws the circuit "
        "over the band.");
    m_series->setText(why.isEmpty() ? simulate : why + QLatin1Char('\n') + simulate);
    updateButtons();
}

void FitCircuitDialog::seriesReplaced(const QString &name)
{
    // Series are matched by name alone, and the replacement of any other series leaves the dialog
    // as it is. The old sweep is dropped and not exchanged, so the user has to pick the new one.
    if (!m_sweep || name != m_seriesName)
        return;
    clearSweep(QStringLiteral("The series \"%1\" that this dialog held was replaced by a new "
                              "run; choose \"Fit Circuit...\" again to fit the new one.")
                   .arg(name));
}

void FitCircuitDialog::showBand(double fmin, double fmax)
{
    // readBand and fitAllShown format the extent in the same way and compare the strings to see
    // whether the user changed the band. The format and its six digits must stay alike in all
    // three places.
    m_fmin->setText(QString::number(fmin, 'g', 6));
    m_fmax->setText(QString::number(fmax, 'g', 6));
}

// Example: a lowest frequency of 0.0123456789 Hz is shown as 0.0123457. Parsed back, that lies
// above the true value, and a band starting there would lose the sweep's first point. So untouched
// text gives back the stored extent, exact to the last digit, which fitClicked relies on when it
// compares.
bool FitCircuitDialog::readBand(double *fmin, double *fmax)
{
    // A band left as the sweep's extent was shown keeps every point, whatever the rounding of
    // its text.
    if (m_sweep && m_fmin->text() == QString::number(m_sweepFmin, 'g', 6) &&
        m_fmax->text() == QString::number(m_sweepFmax, 'g', 6)) {
        *fmin = m_sweepFmin;
        *fmax = m_sweepFmax;
        return true;
    }
    const std::optional<double> low = positiveNumber(m_fmin->text(), "Hz");
    const std::optional<double> high = positiveNumber(m_fmax->text(), "Hz");
    // Two equal frequencies are accepted as a band. On a refusal the reason goes to the status
    // line and the caller's variables keep their values.
    if (!low || !high || *low > *high) {
        showStatus(
            QStringLiteral("The band takes two frequencies above 0 Hz, the lower one "
                           "first."));
        return false;
    }
    *fmin = *low;
    *fmax = *high;
    return true;
}

// --- The circuit and its table ----------------------------------------------------------------

void FitCircuitDialog::setCircuitText(const QString &text) { m_circuitText->setText(text); }

void FitCircuitDialog::startFromKeptFit(const QString &name, const QString &circuit,
                                        const QVector<double> &values, const QString &made)
{
    // A kept fit belongs to one series, so it is ignored when the dialog holds a different one.
    // While a fit runs, changing the text would rebuild the table under it and drop m_last.
    if (name != m_seriesName || isFitting())
        return;
    // Parsing and the table rebuild happen inside this call through textChanged. If the text is
    // the same as before, no signal comes, and the existing circuit and rows serve.
    setCircuitText(circuit);
    if (!m_circuit || m_table->rowCount() != values.size())
        return; // a circuit this program no longer reads: left as typed
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // The value is written as text with prefix and unit, the form startValue can read again.
        // It is therefore as exact as that text, not to the last bit.
        m_table->item(row, Start)
            ->setText(FitReport::siText(values.at(row), m_circuit->parameterUnit(row)));
        // Each box is cleared because rebuildTable may have carried over a tick from a parameter
        // of the same name, and the next fit is meant to move all of them.
        m_table->item(row, Fixed)->setCheckState(Qt::Unchecked);
    }
    updateButtons();
    showStatus(QStringLiteral("The circuit and starting values are those of %1: Fit fits again "
                              "from there, Simulate draws them.")
                   .arg(made));
}

void FitCircuitDialog::presetChosen(int index)
{
    // The "(typed circuit)" entry has no data, so choosing it leaves the text as it stands.
    const QString circuit = m_preset->itemData(index).toString();
    if (!circuit.isEmpty())
        m_circuitText->setText(circuit);
}

// Runs on each keystroke, so a half-typed circuit passing through here is normal. m_circuit is
// then empty while the table still has the rows of the last good circuit; code that goes through
// the rows must check m_circuit first.
void FitCircuitDialog::circuitEdited()
{
    const QString text = m_circuitText->text();
    CircuitFault fault;
    m_circuit = Circuit::parse(text.toStdString(), &fault);
    if (m_circuit) {
        m_fault->clear();
        m_circuitText->setStyleSheet(QString());
    } else {
        m_fault->setText(markedText(text, fault.position) + QStringLiteral("&nbsp;&nbsp;") +
                         QString::fromStdString(fault.message()).toHtmlEscaped());
        m_circuitText->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid red; }"));
    }
    // The preset list names the preset typed, else the typed circuit.
    const int preset =
        m_circuit ? m_preset->findData(QString::fromStdString(m_circuit->text())) : -1;
    // findData gives -1 for no match, and max turns that into entry 0. The search uses the parsed
    // circuit's own text, not the typed characters.
    m_preset->setCurrentIndex(std::max(preset, 0));
    // The last fit belongs to the former text, so Save must not offer it any more. The rebuild
    // follows before the button update, which reads the new rows.
    m_last.reset();
    rebuildTable();
    updateButtons();
}

// One row per parameter; a parameter of the same name keeps its starting value and its fixed
// box from the last good circuit (a text being typed is bad on its way: its rows wait, shut).
void FitCircuitDialog::rebuildTable()
{
    m_table->setEnabled(m_circuit.has_value());
    if (!m_circuit)
        return;
    // Collected before the rows are deleted, keyed by parameter name and not by row, so values
    // follow their parameter when an element is put in front of it.
    QHash<QString, QPair<QString, bool>> kept;
    for (int row = 0; row < m_table->rowCount(); ++row)
        kept.insert(m_table->item(row, Name)->text(),
                    {m_table->item(row, Start)->text(), rowFixed(row)});
    // Without this each new item would call updateButtons, which would meet rows whose Start or
    // Fixed item does not exist yet and dereference null.
    const QSignalBlocker quiet(m_table);
    m_table->setRowCount(0);
    m_table->setRowCount(m_circuit->parameterCount());
    for (int row = 0; row < m_circuit->parameterCount(); ++row) {
        const QString name = QString::fromStdString(m_circuit->parameterNames()[std::size_t(row)]);
        const auto readOnly = [](const QString &text) {
            auto *item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            return item;
        };
        m_table->setItem(row, Name, readOnly(name));
        // A name that was not in the old table gives the hash's default pair: an empty start value
        // and an unticked box.
        m_table->setItem(row, Start, new QTableWidgetItem(kept.value(name).first));
        auto *fixed = new QTableWidgetItem;
        fixed->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        fixed->setCheckState(kept.value(name).second ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(row, Fixed, fixed);
        m_table->setItem(row, Result, readOnly(QString()));
        m_table->setItem(row, Unit,
                         readOnly(QString::fromStdString(m_circuit->parameterUnit(row))));
        m_table->setItem(row, Error, readOnly(QString()));
    }
}

// Three outcomes: an empty cell returns true with no value, a good one returns true with its
// value, and unreadable text or a number not above 0 returns false with the reason in fault, if
// given. Needs a good circuit, whose unit is used to read the text. The caller decides whether an
// empty cell is acceptable.
bool FitCircuitDialog::startValue(int row, std::optional<double> *value, QString *fault) const
{
    const QString text = m_table->item(row, Start)->text().trimmed();
    value->reset();
    if (text.isEmpty())
        return true;
    *value = positiveNumber(text, m_circuit->parameterUnit(row));
    if (*value)
        return true;
    if (fault)
        *fault = QStringLiteral(
                     "The start value of %1, \"%2\", is not a value above 0: type a "
                     "number, with an SI prefix and the unit or not (such as 1.2k, "
                     "82n, 82 nF or 4.7e-9).")
                     .arg(m_table->item(row, Name)->text(), text);
    return false;
}

bool FitCircuitDialog::rowFixed(int row) const
{
    return m_table->item(row, Fixed)->checkState() == Qt::Checked;
}

// Sets each button from the present state, so it can be called at any time and has to be called
// after a change of circuit, sweep, series source or running fit.
void FitCircuitDialog::updateButtons()
{
    const bool idle = !isFitting();
    // Both start as true only with a good circuit, and each row can then clear them. Only
    // emptiness is tested here: a cell holding "abc" counts as a value, and the click handler
    // refuses it with a message.
    bool allValues = m_circuit.has_value();
    bool allFixed = m_circuit.has_value();
    for (int row = 0; m_circuit && row < m_table->rowCount(); ++row) {
        allValues = allValues && !m_table->item(row, Start)->text().trimmed().isEmpty();
        allFixed = allFixed && rowFixed(row);
    }
    // A bad circuit never starts a fit: Fit and Simulate wait for a good one.
    m_fitButton->setEnabled(idle && m_circuit && (m_sweep || (allFixed && allValues)));
    // Needs no sweep of its own, since the callback supplies the series, but at least one
    // parameter must be free.
    m_fitAllButton->setEnabled(idle && m_circuit && m_seriesSource && !allFixed);
    m_simulateButton->setEnabled(idle && allValues);
    m_stopButton->setEnabled(!idle);
    m_copyButton->setEnabled(m_circuit.has_value());
    // m_last is already filled while a fit runs, though still without a result, so the idle test
    // is needed as well.
    m_saveButton->setEnabled(idle && m_last.has_value());
    // Only the circuit and the preset are locked during a fit. The table, weight and band stay
    // open, which is why a running fit works from copies.
    m_circuitText->setReadOnly(!idle);
    m_preset->setEnabled(idle);
}

void FitCircuitDialog::showStatus(const QString &text) { m_status->setText(text); }

// The results of a fit of another sweep: not shown beside this one, not saved for it.
void FitCircuitDialog::clearResults()
{
    m_last.reset();
    // Keeps the emptied cells from calling updateButtons one by one; the callers do that once at
    // the end or continue to a state where it is called.
    const QSignalBlocker quiet(m_table);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        m_table->item(row, Result)->setText(QString());
        m_table->item(row, Error)->setText(QString());
    }
    showStatus(QString());
}

// --- Fit, Stop, Simulate ----------------------------------------------------------------------

bool FitCircuitDialog::readOptions(FitOptions *options, int *free)
{
    options->weight = FitWeight(m_weight->currentData().toInt());
    options->starts = m_searchStarts;
    // One entry per parameter in circuit order, which is also the row order; an entry with no
    // value means a free parameter.
    options->fixed.assign(std::size_t(m_circuit->parameterCount()), std::nullopt);
    std::vector<double> guess;
    *free = 0;
    // guess collects the values of fixed and free rows alike, and is passed on only when complete.
    // With 4 parameters and 3 cells filled it has 3 entries, options->guess stays empty and the
    // many-start search runs; a value typed for a free parameter then has no influence, while a
    // fixed one still holds.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        std::optional<double> value;
        QString fault;
        if (!startValue(row, &value, &fault)) {
            showStatus(fault);
            return false;
        }
        if (rowFixed(row)) {
            // An empty cell is fine for a free parameter but not for a fixed one, whose value the
            // fit has no way to find.
            if (!value) {
                showStatus(QStringLiteral("%1 is fixed: enter its value (a number above 0).")
                               .arg(m_table->item(row, Name)->text()));
                return false;
            }
            options->fixed[std::size_t(row)] = value;
        } else {
            ++*free;
        }
        if (value)
            guess.push_back(*value);
    }
    // Starting values for every parameter: one local fit from there; else the search.
    if (guess.size() == std::size_t(m_circuit->parameterCount()))
        options->guess = guess;
    return true;
}

void FitCircuitDialog::fitClicked()
{
    if (!m_circuit || isFitting())
        return; // a bad circuit text never starts a fit
    // Checked before the sweep is looked at, so that bad entries are reported even where the call
    // ends in a simulation.
    FitOptions options;
    int free = 0;
    if (!readOptions(&options, &free))
        return;
    if (!m_sweep) {
        simulateClicked(); // every value fixed and nothing measured: the circuit alone
        return;
    }
    double fmin = 0;
    double fmax = 0;
    if (!readBand(&fmin, &fmax))
        return;
    // The band is cut from this copy. m_sweep stays whole, so a later fit can use a wider band
    // again.
    SeriesToFit series{m_seriesName, *m_sweep, m_seriesFile};
    // An exact comparison of doubles works here because readBand returns the stored extents
    // themselves when the band was left alone.
    if (fmin != m_sweepFmin || fmax != m_sweepFmax)
        series.sweep.keepBand(fmin, fmax);
    const ImpedanceSweep &sweep = series.sweep;
    // The test for 0 points stands on its own because fitDone dereferences the lowest and highest
    // frequency of this sweep, which must exist even when no parameter is free.
    if (sweep.size() == 0 || sweep.size() < leastFitPoints(free)) {
        showStatus(QStringLiteral("The band holds %1 points; fitting %2 free parameters needs at "
                                  "least %3.")
                       .arg(sweep.size())
                       .arg(free)
                       .arg(leastFitPoints(free)));
        return;
    }

    // The flag is owned jointly by the dialog and the worker's closure. Options carry only a raw
    // pointer to it, so the closure's share is what keeps it valid until the worker ends.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    // Each fit gets its own number, and a finished handler compares it with the current one to
    // tell its fit from a later one.
    const int number = ++m_fitNumber;
    const Circuit circuit = *m_circuit;
    // Circuit, weight and cut sweep are recorded at the start, since weight and band can be edited
    // while the fit runs. The result is left empty; tableText takes empty values as not fitted
    // yet.
    m_last = LastFit{circuit, options.weight, sweep, {}};
    // The watcher is connected before setFuture, so a fit that ends at once cannot finish
    // unnoticed. It lives on the window thread, so the handler may touch widgets.
    auto *watcher = new QFutureWatcher<SeriesFitOutcome>(this);
    connect(watcher, &QFutureWatcher<SeriesFitOutcome>::finished, this, [this, watcher, number] {
        // Comes before the test, so the watcher of a dropped fit is freed too.
        watcher->deleteLater();
        if (number == m_fitNumber && m_cancel)
            fitDone(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([circuit, series, options, cancel] {
        // The options are copied so that the flag's address can be added on the worker's side. The
        // band arguments are 0 because the sweep has been cut already; Fit All Shown also passes
        // zeros for a band left as shown.
        FitOptions withCancel = options;
        withCancel.cancel = cancel.get();
        return fitSeries(series, circuit, withCancel, 0, 0);
    }));
    m_busy->setRange(0, 0); // busy: a fit gives no fraction done
    m_busy->show();
    showStatus(options.guess.empty()
                   ? QStringLiteral("Fitting %1 to %2 points from many starts...")
                         .arg(QString::fromStdString(circuit.text()))
                         .arg(sweep.size())
                   : QStringLiteral("Fitting %1 to %2 points from the starting values...")
                         .arg(QString::fromStdString(circuit.text()))
                         .arg(sweep.size()));
    updateButtons();
}

void FitCircuitDialog::fitDone(const SeriesFitOutcome &outcome)
{
    const FitResult &result = outcome.result;
    // Cleared first, because a set m_cancel means that a fit is running, and each updateButtons
    // call below has to find the dialog idle.
    m_cancel.reset();
    m_busy->hide();
    // m_last is also missing when the circuit text was changed by a call during the fit. The
    // numbers would then belong to another table, so they are not shown.
    if (result.cancelled || !m_last) {
        updateButtons();
        return;
    }
    if (result.noFiniteCost) {
        showStatus(
            QStringLiteral("No start gave a finite residual: the circuit's impedance "
                           "overflows with these values (check the fixed values)."));
        m_last.reset(); // nothing to save
        updateButtons();
        return;
    }
    // Stored before showResult and writeToSheet, which take circuit, weight and sweep from m_last.
    m_last->result = result;
    showResult(result);
    const LastFit &fit = *m_last;
    // The curve covers the fitted band and not the whole sweep. The extremes are taken from the
    // points that were kept, so the curve may begin inside the band typed.
    const CircuitCurve curve =
        circuitCurve(fit.circuit, result.values,
                     *std::min_element(fit.sweep.frequency.begin(), fit.sweep.frequency.end()),
                     *std::max_element(fit.sweep.frequency.begin(), fit.sweep.frequency.end()),
                     CurvePoints);
    emit curveReady(m_seriesName, toQVector(curve.frequency), toQVector(curve.z));
    writeToSheet(result);
    updateButtons();
    emit seriesFitted(fit.circuit, fit.weight, outcome);
    emit fitFinished();
}

// --- Fit All Shown ----------------------------------------------------------------------------

void FitCircuitDialog::setSeriesSource(SeriesSource source)
{
    // Stored and called only at the click, so a batch takes the series that are shown at that
    // moment. Without a source the Fit All Shown button stays off.
    m_seriesSource = std::move(source);
    updateButtons();
}

void FitCircuitDialog::fitAllShown()
{
    if (!m_circuit || isFitting() || !m_seriesSource)
        return;
    FitOptions options;
    int free = 0;
    if (!readOptions(&options, &free))
        return;
    // The button is already off in this case, but the function can be called without it.
    if (free == 0) {
        showStatus(QStringLiteral("Every parameter is fixed: there is nothing to fit."));
        return;
    }
    const QVector<SeriesToFit> series = m_seriesSource();
    if (series.isEmpty()) {
        showStatus(
            QStringLiteral("The Measurement Graph shows no series that gives an "
                           "impedance: open result files or show the run first."));
        return;
    }
    // A band typed is every series' band; the band shown as it came keeps every point of each.
    double fmin = 0;
    double fmax = 0;
    // These are the numbers that showBand last wrote: the sweep's extent if there is one, else the
    // defaults.
    const double shownMin = m_sweep ? m_sweepFmin : DefaultFmin;
    const double shownMax = m_sweep ? m_sweepFmax : DefaultFmax;
    // Example: the dialog's sweep runs from 100 Hz to 1 MHz and another shown series starts at 0.1
    // Hz. With the band untouched both limits stay 0, and the other series keeps its points below
    // 100 Hz. Only an edited band is read, and then it applies to all series alike.
    const bool bandAsShown = m_fmin->text() == QString::number(shownMin, 'g', 6) &&
                             m_fmax->text() == QString::number(shownMax, 'g', 6);
    if (!bandAsShown && !readBand(&fmin, &fmax))
        return;

    m_last.reset(); // Save keeps to the fit of one series
    clearResults();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    const int number = ++m_fitNumber;
    const Circuit circuit = *m_circuit;
    // Kept apart from m_circuit, which can change once the batch is over, while the columns of the
    // series table still follow this circuit.
    m_batchCircuit = circuit;
    m_batchWeight = options.weight;
    // The rows must exist before the future is set, because results are written into them by
    // index.
    startSeriesTable(series);

    m_batch = new QFutureWatcher<SeriesFitOutcome>(this);
    QFutureWatcher<SeriesFitOutcome> *watcher = m_batch;
    // Results arrive in whatever order the fits end. The index is the position in the list given
    // to mapped, which is also the table row, so no lookup by name is needed and two series of the
    // same name do not mix.
    connect(watcher, &QFutureWatcher<SeriesFitOutcome>::resultReadyAt, this,
            [this, watcher, number](int index) {
                if (number == m_fitNumber && m_cancel)
                    showSeriesOutcome(index, watcher->resultAt(index));
            });
    // The future counts finished series, so the bar shows a real share here, unlike for a single
    // fit; its range is set to the number of series below.
    connect(watcher, &QFutureWatcher<SeriesFitOutcome>::progressValueChanged, m_busy,
            &QProgressBar::setValue);
    connect(watcher, &QFutureWatcher<SeriesFitOutcome>::finished, this, [this, watcher, number] {
        watcher->deleteLater();
        // After a Stop a new batch may already have set m_batch to its own watcher, which a late
        // handler of the old one must leave alone.
        if (m_batch == watcher)
            m_batch = nullptr;
        if (number == m_fitNumber && m_cancel)
            seriesFitsDone();
    });
    // Each series is one task of the global pool: as many fitted at once as there are cores.
    std::function<SeriesFitOutcome(const SeriesToFit &)> fitOne = [circuit, options, cancel, fmin,
                                                                   fmax](const SeriesToFit &one) {
        // Each task works on its own copy of the options, but all of them point to the same flag,
        // so one store stops the whole batch.
        FitOptions withCancel = options;
        withCancel.cancel = cancel.get();
        return fitSeries(one, circuit, withCancel, fmin, fmax);
    };
    watcher->setFuture(QtConcurrent::mapped(series, fitOne));
    m_busy->setRange(0, int(series.size()));
    m_busy->setValue(0);
    m_busy->show();
    showStatus(QStringLiteral("Fitting %1 to %2 series...")
                   .arg(QString::fromStdString(circuit.text()))
                   .arg(series.size()));
    updateButtons();
}

// One row a series: its name and points, each parameter's value and standard error, the rmse,
// the validity check, and what went wrong where it did.
void FitCircuitDialog::startSeriesTable(const QVector<SeriesToFit> &series)
{
    // With n parameters there are 5 + 2n columns: name, points, n pairs of value and error, then
    // rmse, validity and fit. For n = 3 that is 11: parameter 1 (from 0) has columns 4 and 5, and
    // the last three are 8, 9 and 10. showSeriesOutcome computes the same places, so a change here
    // must be made there as well.
    QStringList header{QStringLiteral("Series"), QStringLiteral("Points")};
    for (int k = 0; k < m_batchCircuit->parameterCount(); ++k) {
        const QString name =
            QString::fromStdString(m_batchCircuit->parameterNames()[std::size_t(k)]);
        header << name << QStringLiteral("%1 error (%)").arg(name);
    }
    header << QStringLiteral("rmse") << QStringLiteral("Validity") << QStringLiteral("Fit");
    m_seriesTable->clear();
    m_seriesTable->setColumnCount(int(header.size()));
    m_seriesTable->setHorizontalHeaderLabels(header);
    m_seriesTable->setRowCount(int(series.size()));
    // Holds one entry per table row in the same order, so the row number indexes both.
    m_batchOutcomes.clear();
    for (int row = 0; row < series.size(); ++row) {
        SeriesFitOutcome pending;
        pending.name = series.at(row).name;
        // This word marks a row without an outcome, and stopClicked looks for exactly this text.
        // The cell itself shows "fitting...", which is for display only.
        pending.failure = QStringLiteral("waiting");
        m_batchOutcomes << pending;
        // Each cell gets an item, also where it stays blank, because showSeriesOutcome and
        // tableText use the item pointers without a null test.
        for (int c = 0; c < header.size(); ++c)
            m_seriesTable->setItem(row, c, new QTableWidgetItem);
        m_seriesTable->item(row, 0)->setText(series.at(row).name);
        m_seriesTable->item(row, 0)->setToolTip(series.at(row).file);
        m_seriesTable->item(row, int(header.size()) - 1)->setText(QStringLiteral("fitting..."));
    }
    m_seriesTable->show();
}

void FitCircuitDialog::showSeriesOutcome(int row, const SeriesFitOutcome &outcome)
{
    if (row < 0 || row >= m_batchOutcomes.size() || !m_batchCircuit)
        return;
    // Replaces the waiting entry, so a later Stop leaves this row's outcome alone.
    m_batchOutcomes[row] = outcome;
    const int last = m_seriesTable->columnCount() - 1;
    m_seriesTable->item(row, 1)->setText(QString::number(outcome.points));
    // A series that could not be fitted shows its points and the reason in red; its value cells
    // stay blank, and neither a curve nor seriesFitted is emitted for it.
    if (!outcome.fitted()) {
        m_seriesTable->item(row, last)->setText(outcome.failure);
        m_seriesTable->item(row, last)->setForeground(Qt::red);
        return;
    }
    const FitResult &result = outcome.result;
    for (int k = 0; k < m_batchCircuit->parameterCount(); ++k) {
        const std::size_t i = std::size_t(k);
        m_seriesTable->item(row, 2 + 2 * k)
            ->setText(FitReport::siText(result.values[i], m_batchCircuit->parameterUnit(k)));
        m_seriesTable->item(row, 3 + 2 * k)->setText(errorCell(result, i));
    }
    m_seriesTable->item(row, last - 2)->setText(FitReport::rmseText(result, m_batchWeight));
    m_seriesTable->item(row, last - 1)
        ->setText(ValidityReport::findingName(outcome.validity.finding));
    m_seriesTable->item(row, last - 1)->setToolTip(ValidityReport::verdict(outcome.validity, 0));
    m_seriesTable->item(row, last)->setText(QString::fromLatin1(solverEndName(result.solver)));
    // Each curve spans the band of its own series as the outcome reports it, since the series of
    // one batch may cover different frequencies.
    const CircuitCurve curve =
        circuitCurve(*m_batchCircuit, result.values, outcome.fmin, outcome.fmax, CurvePoints);
    emit curveReady(outcome.name, toQVector(curve.frequency), toQVector(curve.z));
    emit seriesFitted(*m_batchCircuit, m_batchWeight, outcome);
}

void FitCircuitDialog::seriesFitsDone()
{
    // Reached only when the batch ran to its end: Stop changes the fit number, and the handler
    // then does not call this.
    m_cancel.reset();
    m_busy->hide();
    int fitted = 0;
    for (const SeriesFitOutcome &outcome : std::as_const(m_batchOutcomes))
        fitted += outcome.fitted() ? 1 : 0;
    const qsizetype failed = m_batchOutcomes.size() - fitted;
    showStatus(failed == 0 ? QStringLiteral("%1 fitted to %2 series.")
                                 .arg(QString::fromStdString(m_batchCircuit->text()))
                                 .arg(fitted)
                           : QStringLiteral("%1 fitted to %2 of %3 series; %4 could not be "
                                            "fitted (the table says why).")
                                 .arg(QString::fromStdString(m_batchCircuit->text()))
                                 .arg(fitted)
                                 .arg(m_batchOutcomes.size())
                                 .arg(failed));
    // The table of series is as wide as its columns where the screen has the room.
    const int wanted = m_seriesTable->horizontalHeader()->length() +
                       m_seriesTable->frameWidth() * 2 + width() - m_seriesTable->width();
    // wanted is the columns plus the table's frame on both sides plus what the dialog needs around
    // the table. Example: columns 900, frame 1, dialog 640 and table 618 wide give 900 + 2 + 22 =
    // 924. On a screen with 1920 free the limit is 1728, so the dialog becomes 924 wide; with 1000
    // free it stops at 900. A dialog already wide enough is left alone.
    if (const QScreen *screen = this->screen(); screen && wanted > width())
        resize(std::min(wanted, screen->availableGeometry().width() * 9 / 10), height());
    updateButtons();
    emit seriesFitsFinished();
}

void FitCircuitDialog::showResult(const FitResult &result)
{
    // Writing the Result and Error cells is no edit by the user, so it must not trigger the slot
    // for changed cells. m_last must be set by now, as units and weight are read from it.
    const QSignalBlocker quiet(m_table);
    QStringList notes;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const std::size_t k = std::size_t(row);
        m_table->item(row, Result)
            ->setText(FitReport::siText(result.values[k], m_last->circuit.parameterUnit(row)));
        m_table->item(row, Error)->setText(errorCell(result, k));
        // A fixed parameter is left out, since the data were never asked to determine it.
        if (!result.fixed[k] && !result.determined[k])
            notes << QStringLiteral(
                         "%1: the data cannot determine this parameter (any value "
                         "near the one shown fits as well).")
                         .arg(m_table->item(row, Name)->text());
    }
    const QString residual = QStringLiteral("rmse: %1 (%2 points, %3 starts, %4)")
                                 .arg(FitReport::rmseText(result, m_last->weight))
                                 .arg(m_last->sweep.size())
                                 .arg(result.starts)
                                 .arg(QLatin1String(solverEndName(result.solver)));
    showStatus(notes.isEmpty() ? residual
                               : residual + QLatin1Char('\n') + notes.join(QLatin1Char('\n')));
}

// Stop: the window is idle at once; the worker notices the flag at its next iteration and its
// result is dropped.
void FitCircuitDialog::stopClicked()
{
    // With no fit running nothing changes, not even the status line, so setSweep, clearSweep and
    // closeEvent can call this without asking first.
    if (!m_cancel)
        return;
    // The store has to precede the reset, which gives up the dialog's only way to reach the
    // worker.
    m_cancel->store(true);
    m_cancel.reset();
    // Clearing m_cancel is not enough on its own: a new fit may set it again before the old
    // worker's finished signal arrives. With the number raised, that old handler no longer matches
    // and its result cannot pass for the new one.
    ++m_fitNumber;
    // Dropped because it holds only the input of the fit being stopped, with no result to save.
    m_last.reset();
    m_busy->hide();
    if (m_batch) {
        m_batch->cancel(); // the series not begun are not fitted
        // Only the pointer is let go. The watcher is still needed to receive its finished signal,
        // whose handler deletes it.
        m_batch = nullptr;
        const int last = m_seriesTable->columnCount() - 1;
        // Series already under way are also still marked as waiting, so they become "stopped" too.
        // Rows that have an outcome, fitted or failed, keep it.
        for (int row = 0; row < m_batchOutcomes.size(); ++row)
            if (m_batchOutcomes.at(row).failure == QStringLiteral("waiting")) {
                m_batchOutcomes[row].failure = QStringLiteral("stopped");
                m_seriesTable->item(row, last)->setText(QStringLiteral("stopped"));
            }
    }
    showStatus(QStringLiteral("Fit stopped."));
    updateButtons();
}

void FitCircuitDialog::simulateClicked()
{
    if (!m_circuit || isFitting())
        return;
    // Filled row by row, which is the circuit's parameter order, as circuitCurve takes them. The
    // Fixed boxes play no part here, and neither m_last nor the Result column is changed, so an
    // earlier fit can still be saved.
    std::vector<double> values;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        std::optional<double> value;
        QString fault;
        if (!startValue(row, &value, &fault)) {
            showStatus(fault);
            return;
        }
        // Unlike a fit, which can search for a start, a drawing has nothing to put in place of an
        // empty cell.
        if (!value) {
            showStatus(QStringLiteral("Simulate needs a value for every parameter: %1 has none.")
                           .arg(m_table->item(row, Name)->text()));
            return;
        }
        values.push_back(*value);
    }
    double fmin = 0;
    double fmax = 0;
    if (!readBand(&fmin, &fmax))
        return;
    const CircuitCurve curve = circuitCurve(*m_circuit, values, fmin, fmax, CurvePoints);
    // With a sweep the curve goes out under the series' name, as a fitted curve does; without one
    // the circuit's text is the only name there is.
    const QString name = m_sweep ? m_seriesName : QString::fromStdString(m_circuit->text());
    emit curveReady(name, toQVector(curve.frequency), toQVector(curve.z));
    showStatus(QStringLiteral("%1 drawn from the entered values, %2 to %3 (%4 points).")
                   .arg(QString::fromStdString(m_circuit->text()), FitReport::siText(fmin, "Hz"),
                        FitReport::siText(fmax, "Hz"))
                   .arg(curve.frequency.size()));
}

// --- Copy, Save, the sheet --------------------------------------------------------------------

QString FitCircuitDialog::tableText() const
{
    // The text is made of key and value lines, then the parameter table, then the batch table if
    // there is one, with tabs between cells so that it pastes into columns.
    QStringList lines;
    const auto line = [&](const QString &key, const QString &value) {
        lines << key + QLatin1Char('\t') + value;
    };
    // The fit's own circuit, weight and band once it has a result, else what is entered.
    const bool fitted = m_last && !m_last->result.values.empty();
    if (fitted) {
        // Both iterators can be dereferenced, since fitClicked refuses an empty band before it
        // fills m_last.
        const auto [low, high] =
            std::minmax_element(m_last->sweep.frequency.begin(), m_last->sweep.frequency.end());
        line(QStringLiteral("Circuit"), QString::fromStdString(m_last->circuit.text()));
        line(QStringLiteral("Weight"), FitReport::weightName(m_last->weight));
        line(QStringLiteral("Band"),
             QStringLiteral("%1 to %2")
                 .arg(FitReport::siText(*low, "Hz"), FitReport::siText(*high, "Hz")));
    } else {
        // Here the text as typed is taken, even when it is not a valid circuit or band.
        line(QStringLiteral("Circuit"), m_circuitText->text());
        line(QStringLiteral("Weight"), m_weight->currentText());
        line(QStringLiteral("Band"),
             QStringLiteral("%1 Hz to %2 Hz").arg(m_fmin->text(), m_fmax->text()));
    }
    line(QStringLiteral("Series"),
         m_sweep
             ? QStringLiteral("%1 (%2)").arg(m_seriesName, QString::fromStdString(m_sweep->source))
             : QStringLiteral("(none)"));
    if (!m_seriesFile.isEmpty())
        line(QStringLiteral("File"), m_seriesFile);
    if (fitted) {
        line(QStringLiteral("Points"), QString::number(m_last->sweep.size()));
        line(QStringLiteral("rmse"), FitReport::rmseText(m_last->result, m_last->weight));
    }
    QStringList header;
    for (int c = 0; c < ColumnCount; ++c)
        header << m_table->horizontalHeaderItem(c)->text();
    lines << header.join(QLatin1Char('\t'));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QStringList cells;
        // The Fixed cell has a tick box and no text, so its state is written as a word; the other
        // cells are copied as shown.
        for (int c = 0; c < ColumnCount; ++c)
            cells << (c == Fixed
                          ? (rowFixed(row) ? QStringLiteral("fixed") : QStringLiteral("free"))
                          : m_table->item(row, c)->text());
        lines << cells.join(QLatin1Char('\t'));
    }
    // The outcomes are replaced only when a new batch starts, so the table of the latest batch is
    // copied along also after a later fit of one series.
    if (!m_batchOutcomes.isEmpty()) {
        lines << QString();
        QStringList seriesHeader;
        for (int c = 0; c < m_seriesTable->columnCount(); ++c)
            seriesHeader << m_seriesTable->horizontalHeaderItem(c)->text();
        lines << seriesHeader.join(QLatin1Char('\t'));
        for (int row = 0; row < m_seriesTable->rowCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < m_seriesTable->columnCount(); ++c)
                cells << m_seriesTable->item(row, c)->text();
            lines << cells.join(QLatin1Char('\t'));
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void FitCircuitDialog::copyClicked() { QApplication::clipboard()->setText(tableText()); }

void FitCircuitDialog::saveClicked()
{
    // An empty path means that no file name was given, and then nothing is written and nothing is
    // reported.
    const QString path = Dialogs::askFileName(this, {true, QStringLiteral("Save Fit"), FileFilter});
    if (!path.isEmpty())
        saveTo(path);
}

bool FitCircuitDialog::saveTo(const QString &path)
{
    // The fit is written as recorded in m_last and not as the widgets now stand, so a changed
    // weight or band does not alter the file. False means that there was no fit or that writing
    // failed; only the second shows a message.
    if (!m_last)
        return false;
    QString error;
    if (!FitReport::writeFitFile(path, m_last->circuit, m_last->weight, m_last->sweep,
                                 m_last->result, &error)) {
        Dialogs::message(this, windowTitle(), error, Dialogs::Icon::Exclamation);
        return false;
    }
    return true;
}

// The sweep went to a sheet: the parameter table, the fitted curve and its series go there,
// on the spreadsheet thread; the result comes back as sheetWritten.
void FitCircuitDialog::writeToSheet(const FitResult &result)
{
    // Having no sheet is the normal case for a sweep that was not sent to one, so this returns
    // without a word.
    if (!m_sheetThread || !m_sheetTarget || !m_last)
        return;
    // Everything the sheet needs is gathered here on the window thread, because the job below must
    // not read the dialog's members from the spreadsheet thread.
    FitSheetContent content;
    content.circuit = QString::fromStdString(m_last->circuit.text());
    content.residual = FitReport::rmseText(result, m_last->weight);
    for (int k = 0; k < m_last->circuit.parameterCount(); ++k) {
        const std::size_t i = std::size_t(k);
        content.parameters.append(
            FitSheetParameter{QString::fromStdString(m_last->circuit.parameterNames()[i]),
                              result.values[i],
                              QString::fromStdString(m_last->circuit.parameterUnit(k)),
                              errorCell(result, i)});
    }
    const auto [low, high] =
        std::minmax_element(m_last->sweep.frequency.begin(), m_last->sweep.frequency.end());
    const CircuitCurve curve =
        circuitCurve(m_last->circuit, result.values, *low, *high, CurvePoints);
    content.frequency = toQVector(curve.frequency);
    content.z = toQVector(curve.z);

    // The dialog may be destroyed before the job is done. The pointer then turns null, whereas a
    // captured this would dangle.
    QPointer<FitCircuitDialog> self(this);
    // A share of its own keeps this target alive for the job even if setSweep or clearSweep
    // changes m_sheetTarget in the meantime.
    std::shared_ptr<FitSheetTarget> target = m_sheetTarget;
    showStatus(m_status->text() +
               QStringLiteral("\nWriting the fit into sheet \"%1\"...").arg(target->sheetName));
    // The closure takes copies of all it uses. A job once posted is not called back by Stop or by
    // closing the dialog, as neither touches the sheet thread.
    m_sheetThread->post([self, target, content](Spreadsheet &sheet) {
        QString failure;
        const bool ok = writeFitToSheet(sheet, *target, content, &failure);
        const QString message =
            ok ? QStringLiteral("The fit is in sheet \"%1\".").arg(target->sheetName)
               : QStringLiteral("The fit could not be written into sheet \"%1\": %2")
                     .arg(target->sheetName, failure);
        // The call goes to the application object and not to the dialog, which may be gone. That
        // brings it to the window thread, where the dialog is also destroyed, so the test of self
        // cannot be overtaken by a deletion.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, ok, message] {
            if (!self)
                return;
            QString text = self->m_status->text();
            text = text.left(text.lastIndexOf(QLatin1Char('\n')));
            self->showStatus(text + QLatin1Char('\n') + message);
            emit self->sheetWritten(ok, message);
        });
    });
}

// Closing ends a running fit in the same way as Stop does, so no result turns up in a closed
// window.
void FitCircuitDialog::closeEvent(QCloseEvent *event)
{
    stopClicked();
    event->accept();
}
