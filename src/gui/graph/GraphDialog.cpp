/*
 * Builds the graph settings controls, keeps them in step with each other and carries them to and
 * from the store. The constructor ends with load(), the one place that reads the store, so showing
 * the same object again keeps its controls as they were. Toggling graph creation or the Cole-Cole
 * box runs applyVisibility(), which changes what is shown but no setting. The Close button, Escape
 * and the close box meet in closeClicked(), which stores first and then, for a Cole-Cole plot,
 * replaces the shared parameter selection and sends it to the instrument.
 */
#include "gui/graph/GraphDialog.h"

#include "sheet/SpreadsheetProgram.h"

#include "core/instrument/Commands.h"
#include "gui/app/AppContext.h"
#include "gui/app/CentreOnScreen.h"
#include "gui/app/NamedWidget.h"
#include "gui/app/SendLines.h"
#include "gui/app/TitleRoom.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The parameters of the Cole-Cole plot: Z (bit 0), deg (bit 2), Rs (bit 9) and X (bit 12).
constexpr qint16 ColeColeMask = (1 << 0) | (1 << 2) | (1 << 9) | (1 << 12); // 4613
// The number of bits set in ColeColeMask. Both go into one ParamSelection, so a change of the mask
// needs the count changed with it.
constexpr qint16 ColeColeCount = 4;
// What closeClicked() stores for a parameter on the secondary axis; the primary axis is stored as
// 0.
constexpr int SecondaryAxisValue = -1;

// The palette is copied, changed and set back on the label, so only this label's text turns red.
QLabel *noteLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = namedWidget<QLabel>(name, text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}

QCheckBox *checkBox(const QString &name, const QString &text, QWidget *parent)
{
    return namedWidget<QCheckBox>(name, text, parent);
}

QRadioButton *option(const QString &name, const QString &text, QWidget *parent)
{
    return namedWidget<QRadioButton>(name, text, parent);
}

} // namespace

GraphDialog::GraphDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Frm_Graph"));
    setWindowTitle(QStringLiteral("Graph Settings"));
    // CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back the
    // title alone, so Close is the visible way out where the window manager honours the flags.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *autoFrame = new QGroupBox(QStringLiteral("Auto Graph Creation Settings"), this);
    autoFrame->setObjectName(QStringLiteral("Frame1"));
    m_noGraph =
        option(QStringLiteral("Opt_graph(0)"), QStringLiteral("Do Not Create Graph"), autoFrame);
    m_createGraph =
        option(QStringLiteral("Opt_graph(1)"), QStringLiteral("Create Graph"), autoFrame);
    auto *autoLayout = new QHBoxLayout(autoFrame);
    autoLayout->addWidget(m_noGraph);
    autoLayout->addWidget(m_createGraph);
    // applyVisibility() uses controls that are created further down, so nothing may toggle this
    // button before load() runs at the end of the constructor.
    connect(m_createGraph, &QRadioButton::toggled, this, &GraphDialog::applyVisibility);

    auto *note1 =
        noteLabel(QStringLiteral("Label1(4)"),
                  QStringLiteral(
                      "Auto Graph Creation is possible only when the Data Destination is "),
                  this);
    auto *note2 =
        noteLabel(QStringLiteral("Label1(5)"), SpreadsheetProgram::sendToNewSheet(), this);

    m_details = new QGroupBox(QStringLiteral("Graph Details"), this);
    m_details->setObjectName(QStringLiteral("Frm_GraphON"));
    m_xLog =
        checkBox(QStringLiteral("Chk_Xlog"), QStringLiteral("Make X Axis Logarithmic"), m_details);
    m_yLog = checkBox(QStringLiteral("Chk_Ylog"),
                      QStringLiteral("Make Y Axis (Primary Axis) Logarithmic"), m_details);
    m_y2Log = checkBox(QStringLiteral("Chk_Y2log"),
                       QStringLiteral("Make Y Axis (Secondary Axis) Logarithmic"), m_details);
    m_ccPlot = checkBox(QStringLiteral("Chk_Ccplot"), QStringLiteral("Cole-Cole Plot"), m_details);
    connect(m_ccPlot, &QCheckBox::toggled, this, &GraphDialog::applyVisibility);
    auto *ccNote =
        noteLabel(QStringLiteral("Label1(0)"),
                  QStringLiteral("When Cole-Cole Plot is selected, Z, deg, Rs, and X measurement "
                                 "parameters are automatically selected."),
                  m_details);
    ccNote->setWordWrap(true);
    m_yInv = checkBox(QStringLiteral("Chk_YInv"), QStringLiteral("Invert Y Axis"), m_details);

    const QStringList frameCaptions = {QStringLiteral("First Parameter"),
                                       QStringLiteral("Second Parameter"),
                                       QStringLiteral("Third Parameter"),
                                       QStringLiteral("Fourth Parameter")};
    auto *frames = new QGridLayout;
    for (int i = 0; i < AxisParams; ++i) {
        auto *frame = new QGroupBox(frameCaptions.at(i), m_details);
        frame->setObjectName(QStringLiteral("Frame2(%1)").arg(i));
        // The option names count parameters from 1 while the frames count from 0: for i = 0 the
        // frame is Frame2(0) and its options are Opt_1(0) and Opt_1(1).
        const QString stem = QStringLiteral("Opt_%1").arg(i + 1);
        // Radio buttons with the same parent exclude each other, so each pair needs its own frame.
        // With m_details as the parent of all eight, choosing an axis for one parameter would
        // clear the choice of the others.
        m_primary[i] = option(stem + QStringLiteral("(0)"), QStringLiteral("Primary Axis"), frame);
        m_secondary[i] =
            option(stem + QStringLiteral("(1)"), QStringLiteral("Secondary Axis"), frame);
        auto *frameLayout = new QVBoxLayout(frame);
        frameLayout->addWidget(m_primary[i]);
        frameLayout->addWidget(m_secondary[i]);
        // Two frames to a row: the third parameter, i = 2, lands in row 1, column 0.
        frames->addWidget(frame, i / 2, i % 2);
        m_paramFrame[i] = frame;
    }

    auto *detailsLayout = new QVBoxLayout(m_details);
    detailsLayout->addWidget(m_xLog);
    detailsLayout->addWidget(m_yLog);
    detailsLayout->addWidget(m_y2Log);
    detailsLayout->addWidget(m_ccPlot);
    detailsLayout->addWidget(ccNote);
    detailsLayout->addWidget(m_yInv);
    detailsLayout->addLayout(frames);

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Cmd_GraphClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &GraphDialog::closeClicked);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(autoFrame);
    layout->addWidget(note1);
    layout->addWidget(note2);
    layout->addWidget(m_details);
    layout->addLayout(buttons);
    // The dialog follows the layout's size hint, so it shrinks and grows by itself when
    // applyVisibility() hides or shows controls, and the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    keepTitleWhole(*this);

    load();
}

// Checks one button of each radio pair; the other clears itself because the pair shares a parent.
void GraphDialog::load()
{
    const GraphOptions o = m_ctx.store->graphOptions();
    (o.create ? m_createGraph : m_noGraph)->setChecked(true);
    m_xLog->setChecked(o.xLog);
    m_yLog->setChecked(o.yLog);
    m_y2Log->setChecked(o.y2Log);
    m_ccPlot->setChecked(o.coleCole);
    m_yInv->setChecked(o.invert);
    for (int i = 0; i < AxisParams; ++i)
        (o.secondary[size_t(i)] ? m_secondary[i] : m_primary[i])->setChecked(true);
    // Setting a control to the state it already has emits no toggled signal. With graph creation
    // and the Cole-Cole plot both off in the store, neither connection fires, and only this call
    // hides what does not apply.
    applyVisibility();
}

// Hidden controls keep their checked state, so options set before a switch to the Cole-Cole plot
// come back unchanged when it is switched off.
void GraphDialog::applyVisibility()
{
    // Hiding the group box hides everything in it, whatever the calls below set for its children.
    m_details->setVisible(m_createGraph->isChecked());
    const bool coleCole = m_ccPlot->isChecked();
    m_xLog->setVisible(!coleCole);
    m_yLog->setVisible(!coleCole);
    m_y2Log->setVisible(!coleCole);
    for (QGroupBox *frame : m_paramFrame)
        frame->setVisible(!coleCole);
    m_yInv->setVisible(coleCole);
    // The dialog grows with the details: it stays on the screen, Close within reach.
    if (isVisible()) {
        // Makes the layout work out the new size now instead of at a later event, so that
        // keepOnScreen() sees the dialog as it will be.
        layout()->activate();
        keepOnScreen(*this);
    }
}

void GraphDialog::closeClicked()
{
    // Everything is stored, visible or not, in this order.
    ConfigStore &store = *m_ctx.store;
    store.saveGraphOnOff(m_noGraph->isChecked() ? 0 : 1);
    store.saveGraphXAxisLog(m_xLog->isChecked() ? 1 : 0);
    store.saveGraphYAxisLog(m_yLog->isChecked() ? 1 : 0);
    store.saveGraphY2AxisLog(m_y2Log->isChecked() ? 1 : 0);
    store.saveGraphCcplot(m_ccPlot->isChecked() ? 1 : 0);
    store.saveGraphYAxisInv(m_yInv->isChecked() ? 1 : 0);
    // The store numbers the parameters from 1: the first one on the secondary axis is saved as (1,
    // -1).
    for (int i = 0; i < AxisParams; ++i)
        store.saveGraphParaAxis(i + 1, m_secondary[i]->isChecked() ? SecondaryAxisValue : 0);

    // Whether or not charts are made, the instrument measures what the plot needs.
    if (store.graphOptions().coleCole)
        selectColeColeParams();
    // Must stay accept(): reject() is overridden to call closeClicked() and would come back here
    // without end.
    accept();
}

void GraphDialog::selectColeColeParams()
{
    // The whole selection is replaced, not added to, and it must be set before the next line,
    // which encodes the item bytes from it for the current model.
    m_ctx.selection = ParamSelection{ColeColeMask, ColeColeCount};
    const MeasItemBytes bytes = getMeasItemBytes(m_ctx.selection, m_ctx.modelIndex);
    QStringList lines = Cmd::coleColeParams();
    lines.append(Cmd::measItemNoColon(bytes.low, bytes.high));
    submitSendLines(*m_ctx.instrument, lines);
    // Sent after the selection has changed, so that slots connected directly find the new one.
    emit m_ctx.valueRowsChanged();
}

// Escape and the window manager's close box, which some window managers show in spite of the
// flags, act as Close: the choices are stored either way.
void GraphDialog::reject() { closeClicked(); }

void GraphDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // centring then would undo a move by the operator.
    if (!event->spontaneous())
        centreOnScreen(*this);
}

// A close event that arrives while the dialog is hidden stores nothing and sends nothing to the
// instrument.
void GraphDialog::closeEvent(QCloseEvent *event)
{
    event->ignore(); // Close hides the dialog itself, after storing
    if (isVisible())
        closeClicked();
}
