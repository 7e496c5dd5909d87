#include "gui/params/ParamDialog.h"

#include "core/instrument/Commands.h"
#include "core/instrument/Model.h"
#include "core/models/MeterModel.h"
#include "core/params/Catalogue.h"
#include "core/params/ParamSelection.h"
#include "gui/app/AppContext.h"
#include "gui/app/CentreOnScreen.h"
#include "gui/app/SendLines.h"
#include "gui/app/TitleRoom.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int BoxesPerColumn = 5;
constexpr int MaxSelected = 4; // the instrument shows four parameters at most

} // namespace

ParamDialog::ParamDialog(AppContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Frm_Para"));
    setWindowTitle(QStringLiteral("Measurement Parameter Settings"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    QFont boxFont(QStringLiteral("Tahoma"));
    boxFont.setPointSizeF(14.25);

    auto *grid = new QGridLayout;
    for (int i = 0; i < Boxes; ++i) {
        // Captions begin with a blank, all but the last ("Delt").
        const QString &name = Catalogue::paramNames().at(i);
        auto *box = new QCheckBox(i == Catalogue::ParamDelt ? name : QLatin1Char(' ') + name, this);
        box->setObjectName(QStringLiteral("Chk(%1)").arg(i));
        box->setFont(boxFont);
        grid->addWidget(box, i % BoxesPerColumn, i / BoxesPerColumn);
        connect(box, &QCheckBox::toggled, this, &ParamDialog::applyClickRule);
        m_paramBoxes[i] = box;
    }

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("Cmd"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &ParamDialog::closeClicked);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    keepTitleWhole(*this);

    // Load: box 14 only on the model that measures Delt; the stored selection as displayed.
    const bool hasDelt = meterModel(m_ctx.modelIndex).hasDelt;
    m_lastParamIndex = lastParamIndex(m_ctx.modelIndex);
    const qint16 mask = getParamMask(m_ctx.selection, m_ctx.modelIndex);
    for (int i = 0; i <= m_lastParamIndex; ++i)
        m_paramBoxes[i]->setChecked(mask & (1 << i));
    applyClickRule();
    if (!hasDelt)
        m_paramBoxes[Catalogue::ParamDelt]->setEnabled(false);
}

// Four checked: only they stay enabled, so no fifth can be chosen. Close needs at least one.
void ParamDialog::applyClickRule()
{
    int checked = 0;
    for (int i = 0; i <= m_lastParamIndex; ++i)
        checked += m_paramBoxes[i]->isChecked() ? 1 : 0;
    for (int i = 0; i <= m_lastParamIndex; ++i)
        m_paramBoxes[i]->setEnabled(checked != MaxSelected || m_paramBoxes[i]->isChecked());
    m_close->setEnabled(checked > 0);
}

void ParamDialog::closeClicked()
{
    qint16 mask = 0;
    qint16 count = 0;
    for (int i = 0; i <= m_lastParamIndex; ++i) {
        if (m_paramBoxes[i]->isChecked()) {
            mask = qint16(mask | (1 << i));
            ++count;
        }
    }
    m_ctx.selection = ParamSelection{mask, count};
    emit m_ctx.valueRowsChanged();
    // No reply is read: the lines go out as one job and the dialog closes at once.
    submitSendLines(*m_ctx.instrument, Cmd::paramSelection(m_ctx.selection, m_ctx.modelIndex));
    accept();
}

void ParamDialog::reject() {}

void ParamDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(*this);
}

void ParamDialog::closeEvent(QCloseEvent *event)
{
    event->ignore(); // only Close leaves the dialog
}
