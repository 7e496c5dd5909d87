#pragma once

#include <QString>
#include <QStringList>

// ValidateSettingList as a pure function: the text of the setting list (lines ended by CR LF)
// in, the checked list or the first fault out. Nothing is shown here; the sweep window puts
// up the message and selects the offending text, the command-line tool prints them.
struct SettingListCheck {
    bool ok = false;

    // When ok: SettingValues (each entry as typed, characters of code 32 and below removed),
    // ListMin (the smallest value, held in single precision) and ListMinDecade.
    QStringList settingValues;
    double listMin = 0;
    double listMinDecade = 0;

    // When not ok: the message, and where the fault stands in the list text.
    QString message;
    bool hasSelection = false;    // the entry or character to select in the list
    qsizetype selectionStart = 0; // counted from 0 in the list text
    qsizetype selectionLength = 0;
    int lineNumber = 0; // from 1 (lines end at a CR); 0 when no line is at fault
    QString offendingText;
};

// IsSettingChar: codes up to 32, "0" to "9", "+", "-", ".", "E" and "e".
bool isSettingChar(QChar ch);

// The most values a list can hold: its index is a signed 16-bit number grown in blocks of ten.
inline constexpr int MaxSettingValues = 32760;

// Checks every value against MinLimit and MaxLimit, then against SettingCeiling, all compared
// in single precision, and stops at the first fault.
SettingListCheck validateSettingList(const QString &listText, double minLimit, double maxLimit,
                                     double settingCeiling);

// UpdateListDecade: the largest power of ten not above listMin, never below 0.00001.
double listDecade(double listMin);
