#pragma once

#include "core/link/LineChannel.h"
#include "core/types/ModelIndex.h"
#include "core/types/SweepMode.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The time a settings query waits for each reply line before it gives the instrument up as silent.
constexpr int QueryReplyTimeoutMs = 5000;

// One row of the instrument settings written ahead of results: a name text padded with
// blanks to eight characters and a value text.
struct SettingRow {
    QString name;
    QString value;
};

// The settings block of a worksheet: the name and value cells of each row.
QVector<QStringList> settingsBlock(const QVector<SettingRow> &rows);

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
    ReadStatus query(LineChannel &channel, ModelIndex model, const ReadLimits &limits = {});
    // Get_LcrSetLevel: "LEV?" alone.
    ReadStatus queryLevelMode(LineChannel &channel, const ReadLimits &limits = {});

    // SetOutputStr: the nine rows FREQ, level, LIM, RANGE, OPEN, SHORT, DELAY, AVE, SPEED.
    QVector<SettingRow> settingRows() const;
    // The eight rows a sweep writes: the row of the swept quantity left out (the frequency row
    // in a frequency sweep, the level row in the others).
    QVector<SettingRow> sweepSettingRows(SweepMode mode) const;

    // Texts of the instrument settings window's value labels.
    QString levelDisplay() const; // LevelMode + " /  " + LevelText
    QString limDisplay() const;   // LimText when LimState is "ON", else LimState
    QString rangeDisplay() const; // RangeText when AutoRange is "OFF", else "AUTO"
};

// SetMaxValueNow's table: the highest sweep setting value that the present settings allow.
double settingCeiling(ModelIndex model, SweepMode mode, double max,
                      const InstrumentSettings &settings);
