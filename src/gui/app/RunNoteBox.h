#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

// The "Note" box of the measurement windows: one line the operator gives a run (the part, the
// sample, the conditions), handed to the run's description and kept in the store for the
// window's next run of the same mode. Its edit is `noteEdit`.
class RunNoteBox : public QWidget
{
    Q_OBJECT
public:
    // Notes longer than this are cut where typed (the command line's --note refuses them).
    static constexpr int MaxChars = 1000;

    explicit RunNoteBox(QWidget *parent = nullptr);

    // The note as the run gets it, one line: blanks at either end left out, a tab or a line
    // break pasted in, and any run of blanks, one blank.
    QString note() const;
    void setNote(const QString &note);
    QLineEdit *edit() const { return m_edit; }

private:
    QLineEdit *m_edit;
};
