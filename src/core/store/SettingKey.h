#pragma once

// One key of the settings store, described once: where it lives, its exact text, whether the
// sweep mode digit follows it, how its value is kept and what an absent key reads as.

// How a value is kept. Every value is stored as text; a numeric text that does not convert to
// the kind (not a number, or outside the kind's range) reads as the key's default.
enum class SettingKind {
    Int16,  // signed 16-bit integer, written as its digits
    Int32,  // signed 32-bit integer, written as its digits
    Single, // single precision, written in its shortest decimal form
    Double, // double precision, written in its shortest decimal form
    Text,   // any text, returned unchanged
};

struct SettingKey {
    const char *section;
    // Exactly as stored, blanks included; a per-mode key is followed directly by the mode digits.
    const char *text;
    bool perMode;
    SettingKind kind;
    // For the numeric kinds; a text key's default is the empty text.
    double defaultValue;
};

// The lowest and highest value a numeric kind holds (the full finite range for floating point).
double settingLow(SettingKind kind);
double settingHigh(SettingKind kind);
