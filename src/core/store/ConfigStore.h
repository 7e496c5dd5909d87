#pragma once

#include "core/output/Destinations.h"
#include "core/params/ParamSelection.h"
#include "core/store/SettingKey.h"
#include "core/types/GraphOptions.h"
#include "core/types/SweepMode.h"

#include <QSettings>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

// The per-user settings store of application "TALVO LCR RS": sections "Configuration",
// "Version" and "Form Main". Every key is a row of SettingKeys (exact text, per-mode or not,
// kind, default), read and written by the generic read and write; the getters and setters
// below name the rows. Per-mode keys take the sweep mode, stored as the digit n appended to the
// key (0 frequency, 1 voltage V mode, 2 voltage CV mode, 3 current CC mode); a destination is
// stored as 0 text file, 1 new sheet, 2 at the cursor; an on/off choice as 0 or 1. Reading
// never creates a key.
class ConfigStore
{
public:
    static constexpr int CurrentVersion = 403;

    // The user's store: an INI file in the user's configuration folder (XDG_CONFIG_HOME).
    ConfigStore();
    // A store kept in the given INI file (tests).
    explicit ConfigStore(const QString &iniPath);
    ~ConfigStore();

    QString fileName() const;
    // Writes pending values to the file (also done on destruction and by the event loop).
    void sync();

    // Settings version check of start-up: below 403 (or absent) the whole store is deleted
    // and "403" stored. Returns true when the store was cleared.
    bool checkVersion();
    // Deletes every section, including the version entry (not an error when empty).
    void clearAll();
    double versionNumber() const;

    // The program's own folder with a separator at the end.
    static QString programFolder();

    // "Comm": port index 0 to 7, default 0.
    int getComPort() const;
    void saveComPort(int index);
    // "Comm Device": a device path chosen in place of the eight port entries, default empty
    // (the entry of "Comm" is used). Saving an empty path removes the key.
    QString getComDevice() const;
    void saveComDevice(const QString &path);
    // "Catalogue": the catalogue of runs, default empty (the SQLite file in the data folder);
    // saving an empty text removes the key.
    QString getCatalogue() const;
    void saveCatalogue(const QString &location);

    // "Meas Item" (default 5) and "Parameter Count" (default 2); a count that does not match
    // the mask's set bits is read as the mask's own count.
    ParamSelection loadParamSelection() const;
    void saveParamSelection(const ParamSelection &selection);

    // Sweep, per mode. A destination stored out of 0 to 2 reads as none; an on/off choice is on
    // when 1 is stored.
    // "ScanMeas Method " + n, default 1.
    std::optional<DataDestination> getScanMeasMethod(SweepMode mode) const;
    void saveScanMeasMethod(SweepMode mode, DataDestination destination);
    // "ScanMeas File " + n, default folder + freq/volt/volt/curr.txt
    QString getScanMeasFile(SweepMode mode) const;
    void saveScanMeasFile(SweepMode mode, const QString &path);
    float getScanMeasInterval(SweepMode mode) const; // "ScanMeas Interval " + n, default 0
    void saveScanMeasInterval(SweepMode mode, float value);
    bool getScanMeasMonitor(SweepMode mode) const; // "ScanMeas Monitor " + n, default 0
    void saveScanMeasMonitor(SweepMode mode, bool on);
    bool getScanMeasContinuous(SweepMode mode) const; // "ScanMeas Continuous" + n, default 0
    void saveScanMeasContinuous(SweepMode mode, bool on);
    // "ScanMeas Continuous Count" + n, default 1.
    int getScanMeasContinuousCount(SweepMode mode) const;
    void saveScanMeasContinuousCount(SweepMode mode, int value);
    // "ScanMeas Continuous Interval" + n, default 0.
    int getScanMeasContinuousInterval(SweepMode mode) const;
    void saveScanMeasContinuousInterval(SweepMode mode, int value);
    bool getScanOutputSetup(SweepMode mode) const; // "TimeMeas Output Setup" + n, default 1
    void saveScanOutputSetup(SweepMode mode, bool on);
    QString getScanMeasNote(SweepMode mode) const; // "ScanMeas Note " + n, default empty
    void saveScanMeasNote(SweepMode mode, const QString &note);

    // Interval measurement. "TimeMeas Method" (default 1): a number out of 0 to 2 reads as none.
    std::optional<DataDestination> getTimeMeasMethod() const;
    void saveTimeMeasMethod(DataDestination destination);
    int getTimeMeasCount() const; // "TimeMeas Count", default 0
    void saveTimeMeasCount(int value);
    float getTimeMeasInterval() const; // "TimeMeas Interval", default 0
    void saveTimeMeasInterval(float value);
    // On/off: on when anything but 0 is stored.
    bool getTimeMeasMonitor() const; // "TimeMeas Monitor", default 0
    void saveTimeMeasMonitor(bool on);
    bool getTimeMeasOutputSetup() const; // "TimeMeas Output Setup", default 1
    void saveTimeMeasOutputSetup(bool on);
    QString getTimeMeasNote() const; // "TimeMeas Note", default empty
    void saveTimeMeasNote(const QString &note);

    // Single acquisition.
    int getSingleMeasMethod() const; // "SingleMeas Method", default 1
    void saveSingleMeasMethod(int value);
    QString getSingleMeasFile() const; // "SingleMeas File", default empty
    void saveSingleMeasFile(const QString &path);
    int getSingleMeasTrigger() const; // "SingleMeas Trigger", default 0
    void saveSingleMeasTrigger(int value);
    int getSingleMeasMonitor() const; // "SingleMeas Monitor", default 0
    void saveSingleMeasMonitor(int value);
    QString getSingleMeasNote() const; // "SingleMeas Note", default empty
    void saveSingleMeasNote(const QString &note);

    // Graph settings.
    int getGraphOnOff() const; // "Graph OnOff", default 0
    void saveGraphOnOff(int value);
    int getGraphXAxisLog() const; // "Graph X axis Log", default 0
    void saveGraphXAxisLog(int value);
    int getGraphYAxisLog() const; // "Graph Y axis Log", default 0
    void saveGraphYAxisLog(int value);
    int getGraphY2AxisLog() const; // "Graph Y2 axis Log", default 0
    void saveGraphY2AxisLog(int value);
    int getGraphCcplot() const; // "Graph Ccplot", default 0
    void saveGraphCcplot(int value);
    int getGraphYAxisInv() const; // " Graph Y asis Inv", default 1
    void saveGraphYAxisInv(int value);
    int getGraphParaAxis(
        int n) const; // "Graph Para1 Axis" .. "Graph Para4 Axis" (n = 1..4), default 0
    void saveGraphParaAxis(int n, int value);
    // AxisGroupOf: 2 when the stored value for parameter n is nonzero, else 1; 0 for n
    // outside 1..4.
    int axisGroupOf(int n) const;
    // Every graph setting at once, for whatever draws a chart. A check box key is on when it
    // holds 1 and off for any other value; a parameter is on the secondary axis when its key
    // is non-zero ("Secondary Axis" stores -1).
    GraphOptions graphOptions() const;

    // The value window's trend strips (the program's own key "Value Trend", default 0).
    int getValueTrend() const;
    void saveValueTrend(int value);

    // Auto setup inputs per sweep mode: "Sweep Freq ...", "Sweep VVolt ...", "Sweep CVVolt ...",
    // "Sweep CCVolt ..." Start and End (double, default -1), Num (32-bit, default 1), Mode (default
    // 0; anything but 0 is a logarithmic list, stored as 1).
    struct SweepAuto {
        double start = -1;
        double end = -1;
        qint32 num = 1;
        bool logarithmic = false;
    };
    SweepAuto getSweepAuto(SweepMode mode) const;
    void saveSweepAuto(SweepMode mode, const SweepAuto &values);

    // Section "Form Main", in twips.
    struct Placement {
        int top = 0;
        int left = 0;
        int width = 6200;
        int height = 9700;
    };
    // Defaults from the primary screen size in twips; all four defaults when any stored value
    // does not convert to a 16-bit integer.
    Placement loadMainPlacement(QSize screenTwips) const;
    // The placement defaults for a primary screen of the given size in twips.
    static Placement defaultPlacement(QSize screenTwips);
    // Nothing is written while the window is minimized.
    void saveMainPlacement(const Placement &placement, bool minimized);

    // Any key of the table: the stored value converted to the key's kind (int for the integer
    // kinds, float, double or QString), or the key's default when absent or not convertible.
    // The mode n counts only for per-mode keys.
    QVariant read(const SettingKey &key, int n = 0) const;
    // Stores the value as the text of the key's kind.
    void write(const SettingKey &key, const QVariant &value, int n = 0);
    // An on/off key of the sweep options: on only when it holds 1, written as 1 or 0.
    bool readOn(const SettingKey &key, int n = 0) const { return read(key, n).toInt() == 1; }
    void writeOn(const SettingKey &key, bool on, int n = 0) { write(key, on ? 1 : 0, n); }
    // Whether anything is stored under the key.
    bool contains(const SettingKey &key, int n = 0) const;

    // The digit of a mode's per-mode keys.
    static int modeDigit(SweepMode mode) { return static_cast<int>(mode); }

    // Key texts, for tests and for the few places that name a key.
    static QString perModeKey(const QString &stem, int n); // stem followed directly by n
    // The full key text: the row's text, followed by n for a per-mode row.
    static QString keyText(const SettingKey &key, int n = 0);

private:
    QVariant value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &text);

    std::unique_ptr<QSettings> m_settings;
};
