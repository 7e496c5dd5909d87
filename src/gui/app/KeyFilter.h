#pragma once

#include <QChar>

#include <functional>

class QEvent;

// The numeric boxes take only the characters their rule accepts: a key press that types any
// other character is discarded with a beep. Editing and moving keys (Backspace, Delete, Enter,
// Tab, Escape) and keys that type nothing always pass. True when the key press was discarded;
// for an event that is not a key press, false.
bool discardRefusedKey(const QEvent *event, const std::function<bool(QChar typed)> &accepts);
