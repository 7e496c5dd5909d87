#include "gui/settings/FreqSetDialog.h"

#include "core/instrument/Commands.h"
#include "gui/app/AppContext.h"
#include "gui/app/SendLines.h"
#include "gui/settings/SetValueWindow.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

FreqSetDialog::FreqSetDialog(AppContext &ctx, SetValueWindow &settingsWindow)
    : QDialog(&settingsWindow), m_ctx(ctx), m_settingsWindow(settingsWindow)
{
    setObjectName(QStringLiteral("Frm_SetFreq"));
    setWindowTitle(QStringLiteral("Frequency Settings"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_txtFreq = new QLineEdit(this);
    m_txtFreq->setObjectName(QStringLiteral("Txt_Freq"));
    m_settings = new QPushButton(QStringLiteral("Settings"), this);
    m_settings->setObjectName(QStringLiteral("Command1"));
    m_settings->setDefault(true);
    connect(m_settings, &QPushButton::clicked, this, &FreqSetDialog::settingsClicked);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_txtFreq);
    layout->addWidget(m_settings);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Opening: the present frequency, as received.
    setBusy(true);
    QuickQuery::submit(
        m_ctx, this, m_cancel,
        [](LineChannel &channel, const ReadLimits &limits, QStringList &replies) {
            return QuickQuery::askField0(channel, Cmd::freqQuery(), limits, replies);
        },
        [this](const QStringList &replies) {
            m_txtFreq->setText(replies.value(0));
            setBusy(false);
        });
}

FreqSetDialog::~FreqSetDialog()
{
    m_cancel->store(true); // a query still waiting gives up
}

// Nothing can be sent until the present value has arrived.
void FreqSetDialog::setBusy(bool busy)
{
    m_txtFreq->setEnabled(!busy);
    m_settings->setEnabled(!busy);
}

void FreqSetDialog::settingsClicked()
{
    submitSendLines(*m_ctx.instrument, {Cmd::freq(m_txtFreq->text())}); // SendFreq
    m_settingsWindow.reNew();
    close();
}
