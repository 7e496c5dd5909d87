#include "core/store/ConfigStore.h"

#include "core/params/NumberText.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString ApplicationName = QStringLiteral("TALVO LCR RS");
const QString SectionConfiguration = QStringLiteral("Configuration");
const QString SectionVersion = QStringLiteral("Version");
const QString SectionFormMain = QStringLiteral("Form Main");
const QString KeyNumber = QStringLiteral("Number");

// Stems of the per-mode sweep keys; the blank or its absence before the digit is part of the key.
const QString KeyScanMeasMethod = QStringLiteral("ScanMeas Method ");
const QString KeyScanMeasFile = QStringLiteral("ScanMeas File ");
const QString KeyScanMeasInterval = QStringLiteral("ScanMeas Interval ");
const QString KeyScanMeasMonitor = QStringLiteral("ScanMeas Monitor ");
const QString KeyScanMeasContinuous = QStringLiteral("ScanMeas Continuous");
const QString KeyScanMeasContinuousCount = QStringLiteral("ScanMeas Continuous Count");
const QString KeyScanMeasContinuousInterval = QStringLiteral("ScanMeas Continuous Interval");
const QString KeyTimeMeasOutputSetup = QStringLiteral("TimeMeas Output Setup");

// Auto setup keys: "Sweep " + quantity + " " + Start/End/Num/Mode, per sweep mode.
QString sweepAutoKey(int n, const char *field)
{
    static const char *const quantities[] = {"Freq", "VVolt", "CVVolt", "CCVolt"};
    return QStringLiteral("Sweep %1 %2").arg(QLatin1String(quantities[n]), QLatin1String(field));
}

QString intText(qint64 value) { return QString::number(value); }

// Shortest text that reads back to the same double, in plain decimal notation ("1000000",
// "0.001") except for extreme magnitudes, which take the exponent form.
QString doubleText(double value)
{
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e15);
    return QString::number(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
}

// The whole text as a C-locale number (surrounding blanks allowed), or nothing.
std::optional<double> numberOf(const QVariant &stored)
{
    if (!stored.isValid() || stored.typeId() == QMetaType::QStringList)
        return std::nullopt;
    bool ok = false;
    const double number = QLocale::c().toDouble(stored.toString().trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A stored number as an integer of the given range: nearest integer, halves to even.
std::optional<qint64> integerOf(const QVariant &stored, qint64 low, qint64 high)
{
    const auto number = numberOf(stored);
    if (!number)
        return std::nullopt;
    const double rounded = roundHalfEven(*number);
    if (rounded < double(low) || rounded > double(high))
        return std::nullopt;
    return qint64(rounded);
}

std::optional<qint64> int16Of(const QVariant &stored)
{
    return integerOf(stored, std::numeric_limits<qint16>::min(),
                     std::numeric_limits<qint16>::max());
}

} // namespace

ConfigStore::ConfigStore()
    : m_settings(
          std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, ApplicationName))
{
    // Only the user's own file counts: no system-wide fallback values.
    m_settings->setFallbacksEnabled(false);
}

ConfigStore::ConfigStore(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
    m_settings->setFallbacksEnabled(false);
}

ConfigStore::~ConfigStore() = default;

QString ConfigStore::fileName() const { return m_settings->fileName(); }

void ConfigStore::sync() { m_settings->sync(); }

bool ConfigStore::checkVersion()
{
    if (versionNumber() >= CurrentVersion)
        return false;
    clearAll();
    setValue(SectionVersion, KeyNumber, intText(CurrentVersion));
    m_settings->sync();
    return true;
}

void ConfigStore::clearAll()
{
    m_settings->clear();
    m_settings->sync();
}

double ConfigStore::versionNumber() const
{
    // An absent entry or a text that is not a number reads as 0, so the store is cleared.
    return numberOf(value(SectionVersion, KeyNumber)).value_or(0.0);
}

QString ConfigStore::programFolder()
{
    QString folder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QString ConfigStore::perModeKey(const QString &stem, int n) { return stem + QString::number(n); }

// --- Configuration -----------------------------------------------------------------------

int ConfigStore::getComPort() const { return readInt(QStringLiteral("Comm"), 0); }
void ConfigStore::saveComPort(int index)
{
    setValue(SectionConfiguration, QStringLiteral("Comm"), intText(index));
}

QString ConfigStore::getComDevice() const
{
    return value(SectionConfiguration, QStringLiteral("Comm Device")).toString();
}
void ConfigStore::saveComDevice(const QString &path)
{
    const QString key = SectionConfiguration + QStringLiteral("/Comm Device");
    if (path.isEmpty())
        m_settings->remove(key);
    else
        m_settings->setValue(key, path);
}

ParamSelection ConfigStore::loadParamSelection() const
{
    ParamSelection selection;
    selection.mask = qint16(readInt(QStringLiteral("Meas Item"), 5));
    selection.count = qint16(readInt(QStringLiteral("Parameter Count"), 2));
    return selection;
}

void ConfigStore::saveParamSelection(const ParamSelection &selection)
{
    setValue(SectionConfiguration, QStringLiteral("Meas Item"), intText(selection.mask));
    setValue(SectionConfiguration, QStringLiteral("Parameter Count"), intText(selection.count));
}

int ConfigStore::getScanMeasMethod(int n) const
{
    return readInt(perModeKey(KeyScanMeasMethod, n), 1);
}
void ConfigStore::saveScanMeasMethod(int n, int value)
{
    setValue(SectionConfiguration, perModeKey(KeyScanMeasMethod, n), intText(value));
}

QString ConfigStore::getScanMeasFile(int n) const
{
    const QVariant stored = value(SectionConfiguration, perModeKey(KeyScanMeasFile, n));
    if (stored.isValid())
        return stored.toString();
    // The two voltage modes share one list file.
    static const char *const files[] = {"freq.txt", "volt.txt", "volt.txt", "curr.txt"};
    const QString file = (n >= 0 && n <= 3) ? QLatin1String(files[n]) : QString();
    return programFolder() + file;
}

void ConfigStore::saveScanMeasFile(int n, const QString &path)
{
    setValue(SectionConfiguration, perModeKey(KeyScanMeasFile, n), path);
}

float ConfigStore::getScanMeasInterval(int n) const
{
    return readSingle(perModeKey(KeyScanMeasInterval, n), 0);
}

void ConfigStore::saveScanMeasInterval(int n, float value)
{
    setValue(SectionConfiguration, perModeKey(KeyScanMeasInterval, n), singleText(value));
}

int ConfigStore::getScanMeasMonitor(int n) const
{
    return readInt(perModeKey(KeyScanMeasMonitor, n), 0);
}
void ConfigStore::saveScanMeasMonitor(int n, int value)
{
    setValue(SectionConfiguration, perModeKey(KeyScanMeasMonitor, n), intText(value));
}

int ConfigStore::getScanMeasContinuous(int n) const
{
    return readInt(perModeKey(KeyScanMeasContinuous, n), 0);
}
void ConfigStore::saveScanMeasContinuous(int n, int value)
{
    setValue(SectionConfiguration, perModeKey(KeyScanMeasContinuous, n), intText(value));
}

int ConfigStore::getScanMeasContinuousCount(int n) const
{
    return readInt(perModeKey(KeyScanMeasContinuousCount, n), 1);
}
void ConfigStore::saveScanMeasContinuousCount(int n, int value)
{
    setValue(SectionConfiguration, perModeKey(KeyScanMeasContinuousCount, n), intText(value));
}

int ConfigStore::getScanMeasContinuousInterval(int n) const
{
    return readInt(perModeKey(KeyScanMeasContinuousInterval, n), 0);
}
void ConfigStore::saveScanMeasContinuousInterval(int n, int value)
{
    setValue(SectionConfiguration, perModeKey(KeyScanMeasContinuousInterval, n), intText(value));
}

// The sweep's settings option shares its stem with the interval window's key, plus the mode digit.
int ConfigStore::getScanOutputSetup(int n) const
{
    return readInt(perModeKey(KeyTimeMeasOutputSetup, n), 1);
}
void ConfigStore::saveScanOutputSetup(int n, int value)
{
    setValue(SectionConfiguration, perModeKey(KeyTimeMeasOutputSetup, n), intText(value));
}

int ConfigStore::getTimeMeasMethod() const { return readInt(QStringLiteral("TimeMeas Method"), 1); }
void ConfigStore::saveTimeMeasMethod(int value)
{
    setValue(SectionConfiguration, QStringLiteral("TimeMeas Method"), intText(value));
}

int ConfigStore::getTimeMeasCount() const { return readInt(QStringLiteral("TimeMeas Count"), 0); }
void ConfigStore::saveTimeMeasCount(int value)
{
    setValue(SectionConfiguration, QStringLiteral("TimeMeas Count"), intText(value));
}

float ConfigStore::getTimeMeasInterval() const
{
    return readSingle(QStringLiteral("TimeMeas Interval"), 0);
}
void ConfigStore::saveTimeMeasInterval(float value)
{
    setValue(SectionConfiguration, QStringLiteral("TimeMeas Interval"), singleText(value));
}

int ConfigStore::getTimeMeasMonitor() const
{
    return readInt(QStringLiteral("TimeMeas Monitor"), 0);
}
void ConfigStore::saveTimeMeasMonitor(int value)
{
    setValue(SectionConfiguration, QStringLiteral("TimeMeas Monitor"), intText(value));
}

int ConfigStore::getTimeMeasOutputSetup() const { return readInt(KeyTimeMeasOutputSetup, 1); }
void ConfigStore::saveTimeMeasOutputSetup(int value)
{
    setValue(SectionConfiguration, KeyTimeMeasOutputSetup, intText(value));
}

int ConfigStore::getSingleMeasMethod() const
{
    return readInt(QStringLiteral("SingleMeas Method"), 1);
}
void ConfigStore::saveSingleMeasMethod(int value)
{
    setValue(SectionConfiguration, QStringLiteral("SingleMeas Method"), intText(value));
}

QString ConfigStore::getSingleMeasFile() const
{
    return value(SectionConfiguration, QStringLiteral("SingleMeas File")).toString();
}
void ConfigStore::saveSingleMeasFile(const QString &path)
{
    setValue(SectionConfiguration, QStringLiteral("SingleMeas File"), path);
}

int ConfigStore::getSingleMeasTrigger() const
{
    return readInt(QStringLiteral("SingleMeas Trigger"), 0);
}
void ConfigStore::saveSingleMeasTrigger(int value)
{
    setValue(SectionConfiguration, QStringLiteral("SingleMeas Trigger"), intText(value));
}

int ConfigStore::getSingleMeasMonitor() const
{
    return readInt(QStringLiteral("SingleMeas Monitor"), 0);
}
void ConfigStore::saveSingleMeasMonitor(int value)
{
    setValue(SectionConfiguration, QStringLiteral("SingleMeas Monitor"), intText(value));
}

int ConfigStore::getGraphOnOff() const { return readInt(QStringLiteral("Graph OnOff"), 0); }
void ConfigStore::saveGraphOnOff(int value)
{
    setValue(SectionConfiguration, QStringLiteral("Graph OnOff"), intText(value));
}

int ConfigStore::getGraphXAxisLog() const { return readInt(QStringLiteral("Graph X axis Log"), 0); }
void ConfigStore::saveGraphXAxisLog(int value)
{
    setValue(SectionConfiguration, QStringLiteral("Graph X axis Log"), intText(value));
}

int ConfigStore::getGraphYAxisLog() const { return readInt(QStringLiteral("Graph Y axis Log"), 0); }
void ConfigStore::saveGraphYAxisLog(int value)
{
    setValue(SectionConfiguration, QStringLiteral("Graph Y axis Log"), intText(value));
}

int ConfigStore::getGraphY2AxisLog() const
{
    return readInt(QStringLiteral("Graph Y2 axis Log"), 0);
}
void ConfigStore::saveGraphY2AxisLog(int value)
{
    setValue(SectionConfiguration, QStringLiteral("Graph Y2 axis Log"), intText(value));
}

int ConfigStore::getGraphCcplot() const { return readInt(QStringLiteral("Graph Ccplot"), 0); }
void ConfigStore::saveGraphCcplot(int value)
{
    setValue(SectionConfiguration, QStringLiteral("Graph Ccplot"), intText(value));
}

// The key begins with a blank and spells "asis": it is kept exactly so existing stores still match.
int ConfigStore::getGraphYAxisInv() const
{
    return readInt(QStringLiteral(" Graph Y asis Inv"), 1);
}
void ConfigStore::saveGraphYAxisInv(int value)
{
    setValue(SectionConfiguration, QStringLiteral(" Graph Y asis Inv"), intText(value));
}

static QString graphParaAxisKey(int n) { return QStringLiteral("Graph Para%1 Axis").arg(n); }

int ConfigStore::getGraphParaAxis(int n) const { return readInt(graphParaAxisKey(n), 0); }
void ConfigStore::saveGraphParaAxis(int n, int value)
{
    setValue(SectionConfiguration, graphParaAxisKey(n), intText(value));
}

int ConfigStore::axisGroupOf(int n) const
{
    if (n < 1 || n > 4)
        return 0;
    return getGraphParaAxis(n) != 0 ? 2 : 1;
}

ConfigStore::SweepAuto ConfigStore::getSweepAuto(int n) const
{
    SweepAuto values;
    if (n < 0 || n > 3)
        return values;
    values.start = readDouble(sweepAutoKey(n, "Start"), -1);
    values.end = readDouble(sweepAutoKey(n, "End"), -1);
    values.num = qint32(readInt32(sweepAutoKey(n, "Num"), 1));
    values.mode = readInt(sweepAutoKey(n, "Mode"), 0);
    return values;
}

void ConfigStore::saveSweepAuto(int n, const SweepAuto &values)
{
    if (n < 0 || n > 3)
        return;
    setValue(SectionConfiguration, sweepAutoKey(n, "Start"), doubleText(values.start));
    setValue(SectionConfiguration, sweepAutoKey(n, "End"), doubleText(values.end));
    setValue(SectionConfiguration, sweepAutoKey(n, "Num"), intText(values.num));
    setValue(SectionConfiguration, sweepAutoKey(n, "Mode"), intText(values.mode));
}

// --- Form Main ---------------------------------------------------------------------------

ConfigStore::Placement ConfigStore::defaultPlacement(QSize screenTwips)
{
    // Centred on the screen: each difference rounded to a whole number, then halved
    // truncating toward zero.
    Placement placement;
    placement.width = 6200;
    placement.height = 9700;
    placement.top = int(qint64(roundHalfEven(double(screenTwips.height()) - 9700)) / 2);
    placement.left = int(qint64(roundHalfEven(double(screenTwips.width()) - 6200)) / 2);
    return placement;
}

ConfigStore::Placement ConfigStore::loadMainPlacement(QSize screenTwips) const
{
    const Placement defaults = defaultPlacement(screenTwips);
    Placement placement = defaults;
    struct Field {
        const char *key;
        int Placement::*member;
    };
    static const Field fields[] = {{"Top", &Placement::top},
                                   {"Left", &Placement::left},
                                   {"Width", &Placement::width},
                                   {"Height", &Placement::height}};
    for (const Field &field : fields) {
        const QVariant stored = value(SectionFormMain, QLatin1String(field.key));
        if (!stored.isValid())
            continue; // absent: its own default
        const auto number = int16Of(stored);
        if (!number)
            return defaults; // one bad value discards all four
        placement.*field.member = int(*number);
    }
    return placement;
}

void ConfigStore::saveMainPlacement(const Placement &placement, bool minimized)
{
    if (minimized)
        return;
    setValue(SectionFormMain, QStringLiteral("Top"), singleText(float(placement.top)));
    setValue(SectionFormMain, QStringLiteral("Left"), singleText(float(placement.left)));
    setValue(SectionFormMain, QStringLiteral("Width"), singleText(float(placement.width)));
    setValue(SectionFormMain, QStringLiteral("Height"), singleText(float(placement.height)));
}

// --- Access ------------------------------------------------------------------------------

QVariant ConfigStore::value(const QString &section, const QString &key) const
{
    // QSettings::value never creates the key.
    return m_settings->value(section + QLatin1Char('/') + key);
}

void ConfigStore::setValue(const QString &section, const QString &key, const QString &text)
{
    // Every store object of the process sees the value at once; the file follows at sync(),
    // at the store's destruction or at the next turn of the event loop (each file write is
    // flushed to disk, too slow to do for every key of a closing window).
    m_settings->setValue(section + QLatin1Char('/') + key, text);
}

int ConfigStore::readInt(const QString &key, int defaultValue) const
{
    return int(int16Of(value(SectionConfiguration, key)).value_or(defaultValue));
}

qint64 ConfigStore::readInt32(const QString &key, qint32 defaultValue) const
{
    return integerOf(value(SectionConfiguration, key), std::numeric_limits<qint32>::min(),
                     std::numeric_limits<qint32>::max())
        .value_or(defaultValue);
}

double ConfigStore::readDouble(const QString &key, double defaultValue) const
{
    return numberOf(value(SectionConfiguration, key)).value_or(defaultValue);
}

float ConfigStore::readSingle(const QString &key, float defaultValue) const
{
    const double number = readDouble(key, defaultValue);
    const float single = float(number);
    return std::isfinite(single) ? single : defaultValue; // beyond single range: not convertible
}
