#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>

// Every message box of the program goes through here, so that tests can record the messages
// and answer them instead of blocking on a modal box.
namespace MsgBox {

struct Shown {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text; // exactly as given (CR LF kept)
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Answers a box in place of the operator.
using Hook = std::function<QMessageBox::StandardButton(const Shown &)>;

// Shows a modal message box and returns the button pressed. With a hook installed the hook
// answers and no box is shown.
QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                 const QString &text,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// The usual kinds: OK with the exclamation, stop or no icon; Yes/No without an icon.
void exclamation(QWidget *parent, const QString &title, const QString &text);
void critical(QWidget *parent, const QString &title, const QString &text);
void plain(QWidget *parent, const QString &title, const QString &text);
bool askYesNo(QWidget *parent, const QString &title, const QString &text);

// Installs a hook (an empty hook restores real boxes); returns the previous one.
Hook setHook(Hook hook);

} // namespace MsgBox

// For tests: while alive, records every message box and answers it with `answer`
// (OK boxes are answered with OK whatever `answer` holds).
class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();

    QList<MsgBox::Shown> shown;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    qsizetype count() const { return shown.size(); }
    MsgBox::Shown last() const { return shown.value(shown.size() - 1); }
    void clear() { shown.clear(); }

private:
    MsgBox::Hook m_previous;
};
