/*
 * Puts a caption beside a one-line edit for the run's note and tidies the text only when it is
 * read.
 */
#include "gui/app/RunNoteBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

RunNoteBox::RunNoteBox(QWidget *parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("noteBox"));
    m_edit->setObjectName(QStringLiteral("noteEdit"));
    m_edit->setMaxLength(MaxChars);
    m_edit->setPlaceholderText(QStringLiteral("what is measured (kept with the run)"));
    auto *label = new QLabel(QStringLiteral("Note"), this);
    label->setObjectName(QStringLiteral("noteLabel"));
    label->setBuddy(m_edit);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_edit, 1);
}

// Typing "  cell   3 " gives "cell 3"; the edit itself keeps what was typed.
QString RunNoteBox::note() const { return m_edit->text().simplified(); }

void RunNoteBox::setNote(const QString &note) { m_edit->setText(note); }
