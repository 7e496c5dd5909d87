#pragma once

#include "core/link/LineChannel.h"

#include <QString>
#include <QVector>

// The time a settings query waits for each reply line before it gives the instrument up as silent.
constexpr int QueryReplyTimeoutMs = 5000;

// One row of the instrument settings written ahead of results: a name text padded with
// blanks to eight characters and a value text.
struct SettingRow {
    QString name;
    QString value;
};

// The instrument's present settings as the last query run left them (Get_LcrSet), the nine
// SettingRows (SetOutputStr) and the setting ceiling of a sweep (SetMaxValueNow).
// Values whose query was skipped keep what the previous run left in them.
class InstrumentSettings
{
public:
    QString freqText; // reply + "Hz"
    double freqValue = 0;
    QString levelMode; // "V", "CV" or "CC" (LastLevelMode is a copy of it)
    double voltLevel = 0;
    double cvoltLevel = 0;
    double ccurrLevel = 0;
    QString levelText; // reply + "V" or "A"
    QString limState;  // "ON" when a limit is set
    QString limText;   // reply + "V" or "A"
    QString autoRange; // "OFF" when the range is fixed
    QString rangeText; // range name, empty for a number outside the table
    QString openState;
    QString shortState;
    QString delayText; // reply + "s"
    QString aveText;
    QString speedText;

    // Get_LcrSet: the query run in its order with its conditions. Returns the status of the
    // first read that did not complete (the run stops there), else ReadStatus::Line. limits
    // apply to each reply line (ReadStatus::TimedOut when one takes longer than its time-out).
    ReadStatus query(LineChannel &channel, int modelIndex, const ReadLimits &limits = {});
    // Get_LcrSetLevel: "LEV?" alone.
    ReadStatus queryLevelMode(LineChannel &channel, const ReadLimits &limits = {});

    // SetOutputStr: the nine rows FREQ, level, LIM, RANGE, OPEN, SHORT, DELAY, AVE, SPEED.
    QVector<SettingRow> settingRows() const;
    // The eight rows a sweep writes: the row of the swept quantity left out (the level row
    // in mode 0, the frequency row in modes 1 to 3).
    QVector<SettingRow> sweepSettingRows(int sweepMode) const;

    // Texts of the instrument settings window's value labels.
    QString levelDisplay() const; // LevelMode + " /  " + LevelText
    QString limDisplay() const;   // LimText when LimState is "ON", else LimState
    QString rangeDisplay() const; // RangeText when AutoRange is "OFF", else "AUTO"
};

// SetMaxValueNow's table: the highest sweep setting value that the present settings allow.
// previous is returned unchanged for a mode outside 0 to 3 on models 1, 2, 3 and 5.
double settingCeiling(int modelIndex, int sweepMode, double max, const InstrumentSettings &settings,
                      double previous);
