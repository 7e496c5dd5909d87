#pragma once

#include <QDialog>

#include <array>

class ConfigStore;
class QCheckBox;
class QLabel;
class QLineEdit;

// Frm_Option, the options of one sweep mode: the step interval, the monitor values, the
// settings rows and the repeated passes. OK checks the three number boxes and stores all six
// values under the mode's keys; Cancel stores nothing. The sweep run reads them when it starts.
class OptionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit OptionDialog(ConfigStore &store, QWidget *parent = nullptr);

    // ShowForm: caption and fields of mode m from the store, then shown modally.
    int showForm(int mode);
    // The same preparation without showing (tests drive the dialog themselves).
    void load(int mode);

private:
    void buildControls();
    void applyRepeatEnabling();
    void okClicked();

    ConfigStore &m_store;
    int m_mode = 0;
    QLineEdit *m_stepInterval = nullptr;
    QCheckBox *m_monitorValues = nullptr;
    QCheckBox *m_sendSettings = nullptr;
    QCheckBox *m_repeat = nullptr;
    QLineEdit *m_repeatCount = nullptr;
    QLineEdit *m_repeatInterval = nullptr;
    std::array<QLabel *, 6> m_repeatLabels{};
};
