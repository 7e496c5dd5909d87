/*
 * Sends message boxes through show, which lets an installed hook answer and opens a real modal box
 * only when there is none. MessageBoxRecorder installs its hook when constructed and puts the
 * previous one back when destroyed, so nested recorders must go in reverse order of creation.
 */
#include "MessageBox.h"

namespace MsgBox {

namespace {
Hook &hook()
{
    static Hook installed;
    return installed;
}
} // namespace

QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                 const QString &text, QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton)
{
    if (hook())
        return hook()(Shown{icon, title, text, buttons});
    // The hook above gets the text untouched; the real box gets a copy in which "a\r\nb" has
    // become "a\nb".
    QMessageBox box(icon, title, QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                    buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

void exclamation(QWidget *parent, const QString &title, const QString &text)
{
    show(parent, QMessageBox::Warning, title, text);
}

void critical(QWidget *parent, const QString &title, const QString &text)
{
    show(parent, QMessageBox::Critical, title, text);
}

void plain(QWidget *parent, const QString &title, const QString &text)
{
    show(parent, QMessageBox::NoIcon, title, text);
}

bool askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    // Any answer but Yes counts as no, including a box that was dismissed.
    return show(parent, QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::Yes)
        == QMessageBox::Yes;
}

Hook setHook(Hook newHook)
{
    Hook previous = std::move(hook());
    hook() = std::move(newHook);
    return previous;
}

} // namespace MsgBox

MessageBoxRecorder::MessageBoxRecorder()
{
    m_previous = MsgBox::setHook([this](const MsgBox::Shown &box) {
        shown.append(box);
        // `answer` is read at each box, so a test can change it in between. With Yes, a Yes/No box
        // gets Yes and an OK box gets OK.
        if (box.buttons.testFlag(answer))
            return answer;
        return box.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::NoButton;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    MsgBox::setHook(std::move(m_previous));
}
