#pragma once

#include <QDialog>
#include <QPointer>

class FreqSetDialog;
class LevelSetDialog;
class QLabel;
class AppContext;

// Frm_Setvalue, the instrument setting values window: asks the instrument for its present
// test conditions and shows them, one caption and value per line. Opened without modality;
// every opening asks again. A double click on "Freq" or "Level" opens the quick-set dialog.
class SetValueWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SetValueWindow(AppContext &ctx, QWidget *parent = nullptr);

    // ReNew: the query run on the instrument thread; the answers go to ctx.settings and the
    // value labels. Works whether or not the window is shown.
    void reNew();

    // A quick set while a sweep or interval run is in progress would be overwritten by the
    // run, and the window could not show it: it is refused with a message (parent owns it,
    // title and "the frequency"/"the level" name it). True when refused.
    bool refuseWhileMeasuring(QWidget *parent, const QString &title, const QString &what) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showValues();
    void openFreqDialog();
    void openLevelDialog();

    AppContext &m_ctx;
    QLabel *m_freqCaption = nullptr;  // Label1
    QLabel *m_levelCaption = nullptr; // Label2
    QLabel *m_freq = nullptr;
    QLabel *m_level = nullptr;
    QLabel *m_limit = nullptr;
    QLabel *m_range = nullptr;
    QLabel *m_open = nullptr;
    QLabel *m_short = nullptr;
    QLabel *m_delay = nullptr;
    QLabel *m_averaging = nullptr;
    QLabel *m_speed = nullptr;
    QLabel *m_waiting = nullptr; // shown while the query waits for the line
    QPointer<FreqSetDialog> m_freqDialog;
    QPointer<LevelSetDialog> m_levelDialog;
};
