#include "gui/app/KeyFilter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace {

// True for a key press that would type a character into the box; false for editing, moving
// and shortcut keys, which type nothing of their own.
bool typesCharacter(const QKeyEvent *key)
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
            break;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    return !key->text().isEmpty() && key->text().at(0).isPrint();
}

// Beeps at and swallows the typed characters the rule refuses.
class KeyRuleFilter : public QObject
{
public:
    KeyRuleFilter(QLineEdit *box, KeyRule rule) : QObject(box), m_box(box), m_rule(rule) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            paste();
            return true;
        }
        if (!typesCharacter(key) || m_rule(key->text().at(0), m_box->text()))
            return false;
        QApplication::beep();
        return true;
    }

private:
    // Inserts what the rule takes of the clipboard's text, as one edit that Ctrl+Z undoes.
    void paste()
    {
        QString rest = m_box->text();
        if (m_box->hasSelectedText())
            rest.remove(m_box->selectionStart(), m_box->selectedText().size());
        const QString taken =
            acceptedCharacters(QGuiApplication::clipboard()->text(), rest, m_rule);
        m_box->insert(taken.left(std::max(0, m_box->maxLength() - int(rest.size()))));
    }

    QLineEdit *m_box;
    KeyRule m_rule;
};

// Keeps of any other edit (a paste from the context menu, a drop) only what the rule takes: typed
// characters have passed the key filter already, so they come through unchanged.
class KeyRuleValidator : public QValidator
{
public:
    KeyRuleValidator(QLineEdit *box, KeyRule rule) : QValidator(box), m_rule(rule) {}

    State validate(QString &input, int &pos) const override
    {
        const QString kept = acceptedCharacters(input, QString(), m_rule);
        if (kept != input) {
            pos = int(acceptedCharacters(input.left(pos), QString(), m_rule).size());
            input = kept;
        }
        return Acceptable;
    }

private:
    KeyRule m_rule;
};

} // namespace

QString acceptedCharacters(const QString &text, const QString &before, KeyRule rule)
{
    QString kept = before;
    for (QChar c : text) {
        if (rule(c, kept))
            kept.append(c);
    }
    return kept.mid(before.size());
}

void setKeyRule(QLineEdit *box, KeyRule rule)
{
    box->installEventFilter(new KeyRuleFilter(box, rule));
    box->setValidator(new KeyRuleValidator(box, rule));
}
