#pragma once

#include "core/params/ParamSelection.h"
#include "core/store/SettingKey.h"

#include <QSettings>
#include <QSize>
#include <QString>

#include <memory>

// The per-user settings store of application "TALVO LCR RS": sections "Configuration",
// "Version" and "Form Main". Every key is a row of SettingKeys (exact text, per-mode or not,
// kind, default), read and written by the generic read and write; the getters and setters
// below name the rows. Per-mode keys take the sweep mode n (0 frequency, 1 voltage V mode,
// 2 voltage CV mode, 3 current CC mode) appended as digits. Reading never creates a key.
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

    // "Meas Item" (default 5) and "Parameter Count" (default 2).
    ParamSelection loadParamSelection() const;
    void saveParamSelection(const ParamSelection &selection);

    // Sweep, per mode n.
    int getScanMeasMethod(int n) const; // "ScanMeas Method " + n, default 1
    void saveScanMeasMethod(int n, int value);
    QString getScanMeasFile(
        int n) const; // "ScanMeas File " + n, default folder + freq/volt/volt/curr.txt
    void saveScanMeasFile(int n, const QString &path);
    float getScanMeasInterval(int n) const; // "ScanMeas Interval " + n, default 0
    void saveScanMeasInterval(int n, float value);
    int getScanMeasMonitor(int n) const; // "ScanMeas Monitor " + n, default 0
    void saveScanMeasMonitor(int n, int value);
    int getScanMeasContinuous(int n) const; // "ScanMeas Continuous" + n, default 0
    void saveScanMeasContinuous(int n, int value);
    int getScanMeasContinuousCount(int n) const; // "ScanMeas Continuous Count" + n, default 1
    void saveScanMeasContinuousCount(int n, int value);
    int getScanMeasContinuousInterval(int n) const; // "ScanMeas Continuous Interval" + n, default 0
    void saveScanMeasContinuousInterval(int n, int value);
    int getScanOutputSetup(int n) const; // "TimeMeas Output Setup" + n, default 1
    void saveScanOutputSetup(int n, int value);

    // Interval measurement.
    int getTimeMeasMethod() const; // "TimeMeas Method", default 1
    void saveTimeMeasMethod(int value);
    int getTimeMeasCount() const; // "TimeMeas Count", default 0
    void saveTimeMeasCount(int value);
    float getTimeMeasInterval() const; // "TimeMeas Interval", default 0
    void saveTimeMeasInterval(float value);
    int getTimeMeasMonitor() const; // "TimeMeas Monitor", default 0
    void saveTimeMeasMonitor(int value);
    int getTimeMeasOutputSetup() const; // "TimeMeas Output Setup", default 1
    void saveTimeMeasOutputSetup(int value);

    // Single acquisition.
    int getSingleMeasMethod() const; // "SingleMeas Method", default 1
    void saveSingleMeasMethod(int value);
    QString getSingleMeasFile() const; // "SingleMeas File", default empty
    void saveSingleMeasFile(const QString &path);
    int getSingleMeasTrigger() const; // "SingleMeas Trigger", default 0
    void saveSingleMeasTrigger(int value);
    int getSingleMeasMonitor() const; // "SingleMeas Monitor", default 0
    void saveSingleMeasMonitor(int value);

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

    // The value window's trend strips (the program's own key "Value Trend", default 0).
    int getValueTrend() const;
    void saveValueTrend(int value);

    // Auto setup inputs per sweep mode: "Sweep Freq ...", "Sweep VVolt ...", "Sweep CVVolt ...",
    // "Sweep CCVolt ..." Start and End (double, default -1), Num (32-bit, default 1), Mode (default
    // 0).
    struct SweepAuto {
        double start = -1;
        double end = -1;
        qint32 num = 1;
        int mode = 0;
    };
    SweepAuto getSweepAuto(int n) const;
    void saveSweepAuto(int n, const SweepAuto &values); // nothing for n outside 0..3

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
    // Whether anything is stored under the key.
    bool contains(const SettingKey &key, int n = 0) const;

    // Key texts, for tests and for the few places that name a key.
    static QString perModeKey(const QString &stem, int n); // stem followed directly by n
    // The full key text: the row's text, followed by n for a per-mode row.
    static QString keyText(const SettingKey &key, int n = 0);

private:
    QVariant value(const QString &section, const QString &key) const;
    void setValue(const QString &section, const QString &key, const QString &text);

    std::unique_ptr<QSettings> m_settings;
};
