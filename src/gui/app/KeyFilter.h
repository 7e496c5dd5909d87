#pragma once

#include <QChar>
#include <QString>

class QLineEdit;

// Whether a numeric box takes the character `typed` when its present text is `text`.
using KeyRule = bool (*)(QChar typed, const QString &text);

// The numeric boxes take only the characters their rule accepts: a key press that types any
// other character is discarded with a beep, and pasted text keeps only the characters the rule
// would have taken had they been typed one by one. Editing, moving and shortcut keys
// (Backspace, Delete, the arrows, Home, End, Enter, Tab, Escape, Ctrl+A, Ctrl+C, Ctrl+X,
// Ctrl+V, Ctrl+Z) always pass.
void setKeyRule(QLineEdit *box, KeyRule rule);

// The characters of `text` that `rule` takes when they are typed one after another after
// `before`.
QString acceptedCharacters(const QString &text, const QString &before, KeyRule rule);
