/*
 * Lays out one sweep mode's options as a modal form, fills it from the store and writes it back on
 * OK. The widgets are built once, without values; load then fills them and fixes the mode, so it
 * has to run before OK can save under the right keys. Typing is filtered key by key, while ranges
 * are tested only on OK by checkOptionTexts, whose parsed result is what gets saved. The repeat
 * check box also governs whether its two number boxes and their labels are enabled.
 */
#include "gui/sweep/OptionDialog.h"

#include "sheet/SpreadsheetProgram.h"

#include "core/Messages.h"
#include "core/params/NumberText.h"
#include "core/store/ConfigStore.h"
#include "core/sweep/SweepOptions.h"
#include "gui/app/CentreOnScreen.h"
#include "gui/app/Dialogs.h"
#include "gui/app/KeyFilter.h"
#include "gui/app/NamedWidget.h"
#include "gui/app/TitleRoom.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Five characters are just enough for the largest permitted value, 32000. The limit bounds the
// length only: 99999 still fits, so the range has to be checked separately.
constexpr int BoxChars = 5;

QLineEdit *numberBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(BoxChars);
    // Room for eight digits although five can be entered, which leaves space for the box's frame
    // and margins in whatever font is in use.
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8);
    return box;
}

QGroupBox *frame(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

// The store is held by reference and has to outlive the dialog. No option values are read here,
// because the mode is not known until load.
OptionDialog::OptionDialog(ConfigStore &store, QWidget *parent) : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("Frm_Option"));
    setWindowTitle(QStringLiteral("Option Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    buildControls();
}

void OptionDialog::buildControls()
{
    auto *interval = frame(QStringLiteral("Frame1(0)"),
                           QStringLiteral("Interval between each setting value"), this);
    auto *intervalLayout = new QGridLayout(interval);
    auto *explanation = namedLabel(
        QStringLiteral("Label1(1)"),
        QStringLiteral(
            "Interval from the start setting value of one measurement to that of the next."),
        interval);
    explanation->setWordWrap(true);
    m_stepInterval = numberBox(QStringLiteral("Txt_Interval"), interval);
    intervalLayout->addWidget(explanation, 0, 0, 1, 3);
    intervalLayout->addWidget(m_stepInterval, 1, 0);
    intervalLayout->addWidget(namedLabel(QStringLiteral("Label1(2)"), QStringLiteral("(s)"),
                                         interval),
                              1, 1);
    intervalLayout->addWidget(namedLabel(QStringLiteral("Label1(3)"),
                                         QStringLiteral("Range: 0 to 32000"), interval),
                              1, 2);

    auto *monitor =
        frame(QStringLiteral("Frame1(1)"), QStringLiteral("Voltage/Current Monitor Values"), this);
    m_monitorValues =
        new QCheckBox(QStringLiteral("Also Acquire Voltage/Current Monitor Values"), monitor);
    m_monitorValues->setObjectName(QStringLiteral("Chk_Moni"));
    (new QVBoxLayout(monitor))->addWidget(m_monitorValues);

    auto *settings = frame(QStringLiteral("Frame2"), QStringLiteral("Send Setting Values"), this);
    m_sendSettings = new QCheckBox(QStringLiteral("Send Instrument Settings"), settings);
    m_sendSettings->setObjectName(QStringLiteral("Chk_OutSet"));
    (new QVBoxLayout(settings))->addWidget(m_sendSettings);

    auto *repeat =
        frame(QStringLiteral("Frame1(2)"), QStringLiteral("Repeating Measurement"), this);
    auto *repeatLayout = new QGridLayout(repeat);
    m_repeat = new QCheckBox(QStringLiteral("Repeats Characteristic Measurement"), repeat);
    m_repeat->setObjectName(QStringLiteral("Chk_Cont"));
    const QStringList contCaptions{QStringLiteral("Number of Repetitions"),
                                   QStringLiteral("times"),
                                   QStringLiteral("Range: 1 to 32000"),
                                   QStringLiteral(
                                       "Interval from the start of one measurement to the next"),
                                   QStringLiteral("(s)"),
                                   QStringLiteral("Range: 0 to 32000")};
    // The count has to match both contCaptions and the size of m_repeatLabels. The order matters
    // too, since the layout below places each label by its index. The labels are kept in a member
    // so that applyRepeatEnabling can grey them with the boxes.
    for (int i = 0; i < 6; ++i)
        m_repeatLabels[size_t(i)] =
            namedLabel(QStringLiteral("Lbl_Cont(%1)").arg(i), contCaptions.at(i), repeat);
    m_repeatCount = numberBox(QStringLiteral("Txt_ContCount"), repeat);
    m_repeatInterval = numberBox(QStringLiteral("Txt_ContInterval"), repeat);
    repeatLayout->addWidget(m_repeat, 0, 0, 1, 4);
    repeatLayout->addWidget(m_repeatLabels[0], 1, 0, 1, 4);
    repeatLayout->addWidget(m_repeatCount, 2, 0);
    repeatLayout->addWidget(m_repeatLabels[1], 2, 1);
    repeatLayout->addWidget(m_repeatLabels[2], 2, 2);
    repeatLayout->addWidget(m_repeatLabels[3], 3, 0, 1, 4);
    repeatLayout->addWidget(m_repeatInterval, 4, 0);
    repeatLayout->addWidget(m_repeatLabels[4], 4, 1);
    repeatLayout->addWidget(m_repeatLabels[5], 4, 2);

    auto *note1 = namedLabel(QStringLiteral("Label1(4)"),
                             QStringLiteral("Repeat Measurement, Data Destination setting"), this);
    auto *note2 =
        namedLabel(QStringLiteral("Label1(5)"), SpreadsheetProgram::onlyWithNewSheet(), this);
    for (QLabel *note : {note1, note2}) {
        // Works on a copy of the note's palette and changes the text colour alone, so the other
        // colours stay as they were.
        QPalette palette = note->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        note->setPalette(palette);
    }

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Cmd_Ok"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    for (QWidget *part : {static_cast<QWidget *>(interval), static_cast<QWidget *>(monitor),
                          static_cast<QWidget *>(settings), static_cast<QWidget *>(repeat),
                          static_cast<QWidget *>(note1), static_cast<QWidget *>(note2)})
        layout->addWidget(part);
    layout->addLayout(buttons);
    // Ties the dialog's size to the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Txt_Interval: digits and one "."; the repetition boxes: digits.
    setKeyRule(m_stepInterval, [](QChar typed, const QString &text) {
        // This rule needs the text already in the box as well as the key, because whether a "." is
        // acceptable depends on one being there: after "1." a second one is refused.
        return acceptsStepIntervalKey(text, typed);
    });
    // Whole numbers are judged by the key alone. Since no rule sees the finished number, 40000 can
    // be typed here and is left for okClicked to deal with.
    for (QLineEdit *box : {m_repeatCount, m_repeatInterval})
        setKeyRule(box, [](QChar typed, const QString &) { return acceptsWholeNumberKey(typed); });
    connect(m_repeat, &QCheckBox::toggled, this, &OptionDialog::applyRepeatEnabling);
    connect(ok, &QPushButton::clicked, this, &OptionDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void OptionDialog::load(SweepMode mode)
{
    setWindowTitle(sweepOptionCaption(mode));
    keepTitleWhole(*this);
    // Remembered because okClicked saves under this mode; loading another mode redirects the next
    // save as well.
    m_mode = mode;
    const SweepOptions options = SweepOptions::load(m_store, mode);
    m_stepInterval->setText(singleText(options.stepInterval));
    m_monitorValues->setChecked(options.monitor);
    m_repeat->setChecked(options.repeat);
    m_sendSettings->setChecked(options.sendSettings);
    m_repeatCount->setText(QString::number(options.repeatCount));
    m_repeatInterval->setText(QString::number(options.repeatInterval));
    // Called directly because toggled is emitted only when the state changes. On a fresh dialog
    // the box is already unchecked, so setChecked(false) emits nothing and the repeat boxes would
    // stay enabled.
    applyRepeatEnabling();
}

// The order counts: load sets the texts that the size depends on, and centring needs the final
// size. Returns QDialog::Accepted once OK has stored the values, and Rejected after Cancel or
// closing.
int OptionDialog::showForm(SweepMode mode)
{
    load(mode);
    adjustSize();
    centreOnScreen(*this);
    return exec();
}

void OptionDialog::applyRepeatEnabling()
{
    const bool on = m_repeat->isChecked();
    m_repeatCount->setEnabled(on);
    m_repeatInterval->setEnabled(on);
    for (QLabel *label : m_repeatLabels)
        label->setEnabled(on);
}

void OptionDialog::okClicked()
{
    // Carries only the three check boxes into the check. The numbers are still text at this point,
    // so it is check.options that is saved below, not this object.
    SweepOptions flags;
    flags.monitor = m_monitorValues->isChecked();
    flags.repeat = m_repeat->isChecked();
    flags.sendSettings = m_sendSettings->isChecked();
    const OptionCheck check = checkOptionTexts(flags, m_repeatCount->text(),
                                               m_repeatInterval->text(), m_stepInterval->text());
    if (!check.ok()) {
        Dialogs::message(this, QString::fromLatin1(Msg::AppShortTitle),
                         QString::fromLatin1(Msg::NumericalValueOutOfRange));
        // Any field other than the two repeat ones selects the step interval box.
        QLineEdit *box = check.field == OptionField::RepeatCount      ? m_repeatCount
                         : check.field == OptionField::RepeatInterval ? m_repeatInterval
                                                                      : m_stepInterval;
        // The repeat boxes are disabled while repeating is off, and a disabled box cannot take the
        // focus. Selecting the text lets the user type straight over the rejected value.
        if (box->isEnabled()) {
            box->setFocus();
            box->selectAll();
        }
        return;
    }
    // Reached only when all the texts passed, so a rejected entry leaves the stored options
    // untouched. Saving comes before accept, so a caller returning from showForm finds the new
    // values in the store.
    check.options.save(m_store, m_mode);
    m_store.sync();
    accept();
}
