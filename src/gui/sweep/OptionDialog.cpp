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

constexpr int BoxChars = 5;

QLineEdit *numberBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(BoxChars);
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
    m_txtInterval = numberBox(QStringLiteral("Txt_Interval"), interval);
    intervalLayout->addWidget(explanation, 0, 0, 1, 3);
    intervalLayout->addWidget(m_txtInterval, 1, 0);
    intervalLayout->addWidget(namedLabel(QStringLiteral("Label1(2)"), QStringLiteral("(s)"),
                                         interval),
                              1, 1);
    intervalLayout->addWidget(namedLabel(QStringLiteral("Label1(3)"),
                                         QStringLiteral("Range: 0 to 32000"), interval),
                              1, 2);

    auto *monitor =
        frame(QStringLiteral("Frame1(1)"), QStringLiteral("Voltage/Current Monitor Values"), this);
    m_chkMoni =
        new QCheckBox(QStringLiteral("Also Acquire Voltage/Current Monitor Values"), monitor);
    m_chkMoni->setObjectName(QStringLiteral("Chk_Moni"));
    (new QVBoxLayout(monitor))->addWidget(m_chkMoni);

    auto *settings = frame(QStringLiteral("Frame2"), QStringLiteral("Send Setting Values"), this);
    m_chkOutSet = new QCheckBox(QStringLiteral("Send Instrument Settings"), settings);
    m_chkOutSet->setObjectName(QStringLiteral("Chk_OutSet"));
    (new QVBoxLayout(settings))->addWidget(m_chkOutSet);

    auto *repeat =
        frame(QStringLiteral("Frame1(2)"), QStringLiteral("Repeating Measurement"), this);
    auto *repeatLayout = new QGridLayout(repeat);
    m_chkCont = new QCheckBox(QStringLiteral("Repeats Characteristic Measurement"), repeat);
    m_chkCont->setObjectName(QStringLiteral("Chk_Cont"));
    const QStringList contCaptions{QStringLiteral("Number of Repetitions"),
                                   QStringLiteral("times"),
                                   QStringLiteral("Range: 1 to 32000"),
                                   QStringLiteral(
                                       "Interval from the start of one measurement to the next"),
                                   QStringLiteral("(s)"),
                                   QStringLiteral("Range: 0 to 32000")};
    for (int i = 0; i < 6; ++i)
        m_lblCont[size_t(i)] =
            namedLabel(QStringLiteral("Lbl_Cont(%1)").arg(i), contCaptions.at(i), repeat);
    m_txtContCount = numberBox(QStringLiteral("Txt_ContCount"), repeat);
    m_txtContInterval = numberBox(QStringLiteral("Txt_ContInterval"), repeat);
    repeatLayout->addWidget(m_chkCont, 0, 0, 1, 4);
    repeatLayout->addWidget(m_lblCont[0], 1, 0, 1, 4);
    repeatLayout->addWidget(m_txtContCount, 2, 0);
    repeatLayout->addWidget(m_lblCont[1], 2, 1);
    repeatLayout->addWidget(m_lblCont[2], 2, 2);
    repeatLayout->addWidget(m_lblCont[3], 3, 0, 1, 4);
    repeatLayout->addWidget(m_txtContInterval, 4, 0);
    repeatLayout->addWidget(m_lblCont[4], 4, 1);
    repeatLayout->addWidget(m_lblCont[5], 4, 2);

    auto *note1 = namedLabel(QStringLiteral("Label1(4)"),
                             QStringLiteral("Repeat Measurement, Data Destination setting"), this);
    auto *note2 =
        namedLabel(QStringLiteral("Label1(5)"), SpreadsheetProgram::onlyWithNewSheet(), this);
    for (QLabel *note : {note1, note2}) {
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
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Txt_Interval: digits and one "."; the repetition boxes: digits.
    setKeyRule(m_txtInterval, [](QChar typed, const QString &text) {
        return acceptsStepIntervalKey(text, typed);
    });
    for (QLineEdit *box : {m_txtContCount, m_txtContInterval})
        setKeyRule(box, [](QChar typed, const QString &) { return acceptsWholeNumberKey(typed); });
    connect(m_chkCont, &QCheckBox::toggled, this, &OptionDialog::applyRepeatEnabling);
    connect(ok, &QPushButton::clicked, this, &OptionDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void OptionDialog::load(SweepMode mode)
{
    setWindowTitle(sweepOptionCaption(mode));
    m_optionMode = mode;
    const SweepOptions options = SweepOptions::load(m_store, mode);
    m_txtInterval->setText(singleText(options.stepInterval));
    m_chkMoni->setChecked(options.monitor);
    m_chkCont->setChecked(options.repeat);
    m_chkOutSet->setChecked(options.sendSettings);
    m_txtContCount->setText(QString::number(options.repeatCount));
    m_txtContInterval->setText(QString::number(options.repeatInterval));
    applyRepeatEnabling();
}

int OptionDialog::showForm(SweepMode mode)
{
    load(mode);
    adjustSize();
    centreOnScreen(*this);
    return exec();
}

void OptionDialog::applyRepeatEnabling()
{
    const bool on = m_chkCont->isChecked();
    m_txtContCount->setEnabled(on);
    m_txtContInterval->setEnabled(on);
    for (QLabel *label : m_lblCont)
        label->setEnabled(on);
}

void OptionDialog::okClicked()
{
    SweepOptions flags;
    flags.monitor = m_chkMoni->isChecked();
    flags.repeat = m_chkCont->isChecked();
    flags.sendSettings = m_chkOutSet->isChecked();
    const OptionCheck check = checkOptionTexts(flags, m_txtContCount->text(),
                                               m_txtContInterval->text(), m_txtInterval->text());
    if (!check.ok()) {
        Dialogs::message(this, QString::fromLatin1(Msg::AppShortTitle),
                         QString::fromLatin1(Msg::NumericalValueOutOfRange));
        QLineEdit *box = check.field == OptionField::RepeatCount      ? m_txtContCount
                         : check.field == OptionField::RepeatInterval ? m_txtContInterval
                                                                      : m_txtInterval;
        if (box->isEnabled()) {
            box->setFocus();
            box->selectAll();
        }
        return;
    }
    check.options.save(m_store, m_optionMode);
    m_store.sync();
    accept();
}
