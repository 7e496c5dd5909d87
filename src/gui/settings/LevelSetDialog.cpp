#include "gui/settings/LevelSetDialog.h"

#include "core/instrument/Commands.h"
#include "gui/app/AppContext.h"
#include "gui/app/SendLines.h"
#include "gui/settings/SetValueWindow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const char *const ModeCaptions[LevelSetDialog::Modes] = {"V", "CV", "CC"};

// The option of a "LEV?" reply: "V" or "CV", anything else selects "CC".
int modeOfReply(const QString &reply)
{
    for (int mode = 0; mode < 2; ++mode) {
        if (reply == QLatin1String(ModeCaptions[mode]))
            return mode;
    }
    return 2;
}

} // namespace

LevelSetDialog::LevelSetDialog(AppContext &ctx, SetValueWindow &settingsWindow)
    : QDialog(&settingsWindow), m_ctx(ctx), m_settingsWindow(settingsWindow)
{
    setObjectName(QStringLiteral("Frm_SetLevel"));
    setWindowTitle(QStringLiteral("Level Settings"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *options = new QHBoxLayout;
    for (int mode = 0; mode < Modes; ++mode) {
        auto *option = new QRadioButton(QString::fromLatin1(ModeCaptions[mode]), this);
        option->setObjectName(QStringLiteral("Option1(%1)").arg(mode));
        connect(option, &QRadioButton::clicked, this, [this, mode] { optionClicked(mode); });
        options->addWidget(option);
        m_option[mode] = option;
    }
    m_txtLevel = new QLineEdit(this);
    m_txtLevel->setObjectName(QStringLiteral("Txt_Level"));
    m_settings = new QPushButton(QStringLiteral("Settings"), this);
    m_settings->setObjectName(QStringLiteral("Command1"));
    m_settings->setDefault(true);
    connect(m_settings, &QPushButton::clicked, this, &LevelSetDialog::settingsClicked);

    auto *entry = new QHBoxLayout;
    entry->addWidget(m_txtLevel);
    entry->addWidget(m_settings);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(entry);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Opening: the present mode, then the level of that mode.
    setBusy(true);
    QuickQuery::submit(
        m_ctx, this, m_cancel,
        [](LineChannel &channel, const ReadLimits &limits, QStringList &replies) {
            ReadStatus status =
                QuickQuery::askField0(channel, Cmd::levelModeQuery(), limits, replies);
            if (status != ReadStatus::Line)
                return status;
            return QuickQuery::askField0(channel, Cmd::levelQuery(modeOfReply(replies.at(0))),
                                         limits, replies);
        },
        [this](const QStringList &replies) {
            m_option[modeOfReply(replies.value(0))]->setChecked(true);
            m_txtLevel->setText(replies.value(1));
            setBusy(false);
        });
}

LevelSetDialog::~LevelSetDialog()
{
    m_cancel->store(true); // a query still waiting gives up
}

int LevelSetDialog::selectedMode() const
{
    for (int mode = 0; mode < Modes; ++mode) {
        if (m_option[mode]->isChecked())
            return mode;
    }
    return -1;
}

// Nothing can be chosen or sent while a level is being read.
void LevelSetDialog::setBusy(bool busy)
{
    for (QRadioButton *option : m_option)
        option->setEnabled(!busy);
    m_txtLevel->setEnabled(!busy);
    m_settings->setEnabled(!busy);
}

// Shows the level of the chosen mode; nothing is set on the instrument yet.
void LevelSetDialog::optionClicked(int mode)
{
    setBusy(true);
    QuickQuery::submit(
        m_ctx, this, m_cancel,
        [mode](LineChannel &channel, const ReadLimits &limits, QStringList &replies) {
            return QuickQuery::askField0(channel, Cmd::levelQuery(mode), limits, replies);
        },
        [this](const QStringList &replies) {
            m_txtLevel->setText(replies.value(0));
            setBusy(false);
        });
}

void LevelSetDialog::settingsClicked()
{
    const int mode = selectedMode();
    // SendLevelMode, then SendLevel with the text as typed.
    submitSendLines(*m_ctx.instrument,
                    {Cmd::levelMode(mode), Cmd::level(mode, m_txtLevel->text())});
    m_settingsWindow.reNew();
    close();
}
