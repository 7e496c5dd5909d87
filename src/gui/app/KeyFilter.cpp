#include "gui/app/KeyFilter.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

bool isTypedCharacter(const QKeyEvent *key)
{
    switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
        case Qt::Key_Delete:
            return false;
        default:
            return !key->text().isEmpty();
    }
}

} // namespace

bool discardRefusedKey(const QEvent *event, const std::function<bool(QChar typed)> &accepts)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (!isTypedCharacter(key) || accepts(key->text().at(0)))
        return false;
    QApplication::beep();
    return true;
}
