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

    m_frequency = new QLineEdit(this);
    m_frequency->setObjectName(QStringLiteral("Txt_Freq"));
    m_sendButton = new QPushButton(QStringLiteral("Settings"), this);
    m_sendButton->setObjectName(QStringLiteral("Command1"));
    m_sendButton->setDefault(true);
    connect(m_sendButton, &QPushButton::clicked, this, &FreqSetDialog::sendClicked);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_frequency);
    layout->addWidget(m_sendButton);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Opening: the present frequency, as received.
    setBusy(true);
    QuickQuery::submit(
        m_ctx, this, m_cancel,
        [](LineChannel &channel, const ReadLimits &limits, QStringList &replies) {
            return QuickQuery::askField0(channel, Cmd::freqQuery(), limits, replies);
        },
        [this](const QStringList &replies) {
            m_frequency->setText(replies.value(0));
            setBusy(false);
        });
}

FreqSetDialog::~FreqSetDialog()
{
    m_cancel->store(true); // a query still waiting gives up
}

// Nothing can be sent until the present value has arrived; then the value is selected, so
// typing a new one and pressing Enter sends it.
void FreqSetDialog::setBusy(bool busy)
{
    m_frequency->setEnabled(!busy);
    m_sendButton->setEnabled(!busy);
    if (!busy) {
        m_frequency->setFocus();
        m_frequency->selectAll();
    }
}

void FreqSetDialog::sendClicked()
{
    // A run started since the dialog opened would overwrite the value at its next point:
    // nothing is sent, and the dialog stays with the typed text.
    if (m_settingsWindow.refuseWhileMeasuring(this, windowTitle(), QStringLiteral("frequency")))
        return;
    submitSendLines(*m_ctx.instrument, {Cmd::freq(m_frequency->text())});
    m_settingsWindow.reNew();
    close();
}
