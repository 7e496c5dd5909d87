#pragma once

#include "gui/settings/QuickQuery.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;
class SetValueWindow;
class AppContext;

// Frm_SetLevel: shows the instrument's level mode and the level of the chosen mode; sends
// the chosen mode and the typed level, exactly as typed, then refreshes the setting values
// window and closes. Choosing a mode only reads its level. Closing through the frame sends
// nothing. Opened without modality, deleted when closed.
class LevelSetDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Modes = 3; // V, CV, CC

    LevelSetDialog(AppContext &ctx, SetValueWindow &settingsWindow);
    ~LevelSetDialog() override;

private:
    int selectedMode() const;
    void setBusy(bool busy);
    void modeClicked(int mode);
    void sendClicked();

    AppContext &m_ctx;
    SetValueWindow &m_settingsWindow;
    QuickQuery::Cancel m_cancel = QuickQuery::makeCancel();
    std::array<QRadioButton *, Modes> m_modeOptions{};
    QLineEdit *m_level = nullptr;
    QPushButton *m_sendButton = nullptr;
};
