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
        connect(option, &QRadioButton::clicked, this, [this, mode] { modeClicked(mode); });
        options->addWidget(option);
        m_modeOptions[mode] = option;
    }
    m_level = new QLineEdit(this);
    m_level->setObjectName(QStringLiteral("Txt_Level"));
    m_sendButton = new QPushButton(QStringLiteral("Settings"), this);
    m_sendButton->setObjectName(QStringLiteral("Command1"));
    m_sendButton->setDefault(true);
    connect(m_sendButton, &QPushButton::clicked, this, &LevelSetDialog::sendClicked);

    auto *entry = new QHBoxLayout;
    entry->addWidget(m_level);
    entry->addWidget(m_sendButton);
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
            m_modeOptions[modeOfReply(replies.value(0))]->setChecked(true);
            m_level->setText(replies.value(1));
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
        if (m_modeOptions[mode]->isChecked())
            return mode;
    }
    return -1;
}

// Nothing can be chosen or sent while a level is being read; then the level is selected, so
// typing a new one and pressing Enter sends it.
void LevelSetDialog::setBusy(bool busy)
{
    for (QRadioButton *option : m_modeOptions)
        option->setEnabled(!busy);
    m_level->setEnabled(!busy);
    m_sendButton->setEnabled(!busy);
    if (!busy) {
        m_level->setFocus();
        m_level->selectAll();
    }
}

// Shows the level of the chosen mode; nothing is set on the instrument yet.
void LevelSetDialog::modeClicked(int mode)
{
    setBusy(true);
    QuickQuery::submit(
        m_ctx, this, m_cancel,
        [mode](LineChannel &channel, const ReadLimits &limits, QStringList &replies) {
            return QuickQuery::askField0(channel, Cmd::levelQuery(mode), limits, replies);
        },
        [this](const QStringList &replies) {
            m_level->setText(replies.value(0));
            setBusy(false);
        });
}

void LevelSetDialog::sendClicked()
{
    // As for the frequency: nothing is sent while a run sets the instrument.
    if (m_settingsWindow.refuseWhileMeasuring(this, windowTitle(), QStringLiteral("level")))
        return;
    const int mode = selectedMode();
    // SendLevelMode, then SendLevel with the text as typed.
    submitSendLines(*m_ctx.instrument, {Cmd::levelMode(mode), Cmd::level(mode, m_level->text())});
    m_settingsWindow.reNew();
    close();
}
