#pragma once

#include "gui/settings/QuickQuery.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class SetValueWindow;
class AppContext;

// Frm_SetFreq: shows the instrument's test frequency and sends the typed one, exactly as
// typed, then refreshes the setting values window and closes. Closing through the frame
// sends nothing. Opened without modality, deleted when closed.
class FreqSetDialog : public QDialog
{
    Q_OBJECT
public:
    FreqSetDialog(AppContext &ctx, SetValueWindow &settingsWindow);
    ~FreqSetDialog() override;

private:
    void setBusy(bool busy);
    void sendClicked();

    AppContext &m_ctx;
    SetValueWindow &m_settingsWindow;
    QuickQuery::Cancel m_cancel = QuickQuery::makeCancel();
    QLineEdit *m_frequency = nullptr;
    QPushButton *m_sendButton = nullptr;
};
