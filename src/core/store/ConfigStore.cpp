/*
 * Keeps the program's settings as text in an INI file through QSettings and hands them back as
 * typed values. A getter or saver passes a key to read() or write(); the key carries the section,
 * the name, the kind, the default and whether a sweep mode digit is appended. read() converts the
 * stored text and falls back to the key's default, and write() formats the value by the same kind.
 * The main window's placement goes around the keys and uses value() and setValue() directly.
 * checkVersion() can empty the store, so it belongs before the first use of the settings.
 */
#include "core/store/ConfigStore.h"

#include "core/params/NumberText.h"
#include "core/store/SettingKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <cmath>
#include <optional>

namespace {

// QSettings gets this as the organization name, without an application name, so the file is named
// after it. Another text here would make the program start from a different file.
const QString ApplicationName = QStringLiteral("TALVO LCR RS");
const QString SectionFormMain = QStringLiteral("Form Main");

QString intText(qint64 value) { return QString::number(value); }

// Shortest text that reads back to the same double, in plain decimal notation ("1000000",
// "0.001") except for extreme magnitudes, which take the exponent form.
QString doubleText(double value)
{
    const double magnitude = std::fabs(value);
    // Zero is tested by itself because it lies below the lower limit. 0.00001 is still written
    // plainly, while 1e15 already takes the exponent form.
    const bool plain = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e15);
    return QString::number(value, plain ? 'f' : 'g', QLocale::FloatingPointShortest);
}

// The whole text as a C-locale number (surrounding blanks allowed), or nothing.
std::optional<double> numberOf(const QVariant &stored)
{
    // QSettings returns an unquoted INI value with commas as a string list, so an entry edited to
    // 1,5 is no number here and its key falls back to the default.
    if (!stored.isValid() || stored.typeId() == QMetaType::QStringList)
        return std::nullopt;
    bool ok = false;
    const double number = QLocale::c().toDouble(stored.toString().trimmed(), &ok);
    // Texts such as "inf" and "nan" can parse as numbers, so finiteness is tested apart from ok.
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
    // The range is tested on the rounded value and before the cast, as casting a double that
    // qint64 can't hold is undefined. With a high limit of 100, 100.4 rounds to 100 and passes,
    // and 100.6 rounds to 101 and gives nothing.
    if (rounded < double(low) || rounded > double(high))
        return std::nullopt;
    return qint64(rounded);
}

std::optional<qint64> int16Of(const QVariant &stored)
{
    return integerOf(stored, qint64(settingLow(SettingKind::Int16)),
                     qint64(settingHigh(SettingKind::Int16)));
}

// A stored text as the given kind, or nothing when absent or not convertible.
std::optional<QVariant> convert(const QVariant &stored, SettingKind kind)
{
    // Nothing is returned for an absent entry of any kind, which lets read() put in the default. A
    // stored empty text is present, so for the Text kind it is returned as it is.
    if (!stored.isValid())
        return std::nullopt;
    switch (kind) {
        case SettingKind::Int16:
        case SettingKind::Int32:
            if (const auto number =
                    integerOf(stored, qint64(settingLow(kind)), qint64(settingHigh(kind))))
                return QVariant(int(*number));
            return std::nullopt;
        case SettingKind::Single:
            // A number beyond single range does not convert.
            if (const auto number = numberOf(stored); number && std::isfinite(float(*number)))
                return QVariant(float(*number));
            return std::nullopt;
        case SettingKind::Double:
            if (const auto number = numberOf(stored))
                return QVariant(*number);
            return std::nullopt;
        case SettingKind::Text:
            return QVariant(stored.toString());
    }
    return std::nullopt;
}

// The variant holds the same type that convert() gives for the kind, so a caller of read() gets an
// int, float, double or text whether or not the entry was there. The key's defaultValue is a
// number, so a Text key has the empty text as its default.
QVariant defaultOf(const SettingKey &key)
{
    switch (key.kind) {
        case SettingKind::Int16:
        case SettingKind::Int32:
            return QVariant(int(key.defaultValue));
        case SettingKind::Single:
            return QVariant(float(key.defaultValue));
        case SettingKind::Double:
            return QVariant(key.defaultValue);
        case SettingKind::Text:
            break;
    }
    return QVariant(QString());
}

// The kind of the key decides the form in the file, not the type of the value passed in: an int 5
// saved under a Double key goes through doubleText(). convert() reads the text back by the same
// kind, so the two switches have to change together.
QString textOf(const QVariant &value, SettingKind kind)
{
    switch (kind) {
        case SettingKind::Int16:
        case SettingKind::Int32:
            return intText(value.toLongLong());
        case SettingKind::Single:
            return singleText(value.toFloat());
        case SettingKind::Double:
            return doubleText(value.toDouble());
        case SettingKind::Text:
            break;
    }
    return value.toString();
}

} // namespace

ConfigStore::ConfigStore()
    : m_settings(
          std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, ApplicationName))
{
    // Only the user's own file counts: no system-wide fallback values.
    m_settings->setFallbacksEnabled(false);
}

// Works on the file at the given path instead of the user's own settings file; everything else
// behaves the same.
ConfigStore::ConfigStore(const QString &iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
    m_settings->setFallbacksEnabled(false);
}

ConfigStore::~ConfigStore() = default;

QString ConfigStore::fileName() const { return m_settings->fileName(); }

void ConfigStore::sync() { m_settings->sync(); }

// Returns true when the store was emptied. A version equal to or above CurrentVersion leaves the
// file as it is, so settings written under a higher version number are kept.
bool ConfigStore::checkVersion()
{
    if (versionNumber() >= CurrentVersion)
        return false;
    clearAll();
    // The version is written after clearing, since clearAll() would remove it too. Without it the
    // next start would find version 0 and empty the store again.
    write(SettingKeys::VersionNumber, CurrentVersion);
    m_settings->sync();
    return true;
}

// Everything in the file goes, the main window's placement included, and the empty state is
// written out at once.
void ConfigStore::clearAll()
{
    m_settings->clear();
    m_settings->sync();
}

double ConfigStore::versionNumber() const
{
    // An absent entry or a text that is not a number reads as 0, so the store is cleared.
    return read(SettingKeys::VersionNumber).toDouble();
}

QString ConfigStore::programFolder()
{
    // applicationDirPath() needs an application object; before one exists the current folder
    // stands in.
    QString folder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    folder = QDir::toNativeSeparators(folder);
    // Callers append a file name directly, as getScanMeasFile() does with "freq.txt", so the
    // separator has to be there. A root folder already ends with one and must not get a second.
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

QString ConfigStore::perModeKey(const QString &stem, int n) { return stem + QString::number(n); }

// For a per-mode key the number is appended to the name: a stem "Abc" with n = 2 gives "Abc2". For
// other keys n is ignored.
QString ConfigStore::keyText(const SettingKey &key, int n)
{
    const QString text = QLatin1String(key.text);
    return key.perMode ? perModeKey(text, n) : text;
}

// --- Configuration -----------------------------------------------------------------------

using namespace SettingKeys;

// In the pairs below, what an absent or unconvertible entry gives is settled by the key's default
// and kind, so a default is changed in the key and not in the getter.
int ConfigStore::getComPort() const { return read(ComPort).toInt(); }
void ConfigStore::saveComPort(int index) { write(ComPort, index); }

QString ConfigStore::getComDevice() const { return read(ComDevice).toString(); }
// An empty path removes the key, so that the entry of "Comm" counts again.
void ConfigStore::saveComDevice(const QString &path)
{
    // remove() needs the same section/name path that setValue() builds, or the entry would stay.
    if (path.isEmpty())
        m_settings->remove(QLatin1String(ComDevice.section) + QLatin1Char('/') +
                           keyText(ComDevice));
    else
        write(ComDevice, path);
}

QString ConfigStore::getCatalogue() const { return read(Catalogue).toString(); }
void ConfigStore::saveCatalogue(const QString &location)
{
    // An empty location removes the entry instead of storing an empty text, so getCatalogue() then
    // gives the key's default.
    if (location.isEmpty())
        m_settings->remove(QLatin1String(Catalogue.section) + QLatin1Char('/') +
                           keyText(Catalogue));
    else
        write(Catalogue, location);
}

ParamSelection ConfigStore::loadParamSelection() const
{
    ParamSelection selection;
    selection.mask = qint16(read(MeasItem).toInt());
    selection.count = qint16(read(ParameterCount).toInt());
    // A count that does not match the mask (an edited file, or a mask that did not convert and
    // fell back to its default) would have the rows and the reply's values disagree: the
    // mask's own count is taken, and so stored at the end.
    const int bits = qPopulationCount(quint16(selection.mask));
    // A mask of 5 has bits 0 and 2 set, so a stored count of 3 comes back as 2. The count goes
    // through quint16 so that a negative mask is counted by its 16 bits: -1 gives 16.
    if (selection.count != bits)
        selection.count = qint16(bits);
    return selection;
}

// Both values are stored as given; only loadParamSelection() makes the count agree with the mask.
void ConfigStore::saveParamSelection(const ParamSelection &selection)
{
    write(MeasItem, selection.mask);
    write(ParameterCount, selection.count);
}

namespace {
// A destination as stored: 0 to 2, anything else none.
std::optional<DataDestination> storedDestination(const QVariant &stored)
{
    // read() has already put the key's default in place of an absent or unconvertible entry, so
    // nothing is returned only when the resulting number lies outside 0 to 2.
    const int number = stored.toInt();
    if (number < 0 || number > 2)
        return std::nullopt;
    return fromStored(number, DataDestination::TextFile);
}
} // namespace

// Each sweep mode has its own entry, told apart by modeDigit(). Getter and saver must use the same
// digit, and changing the digits would detach the settings already stored.
std::optional<DataDestination> ConfigStore::getScanMeasMethod(SweepMode mode) const
{
    return storedDestination(read(ScanMeasMethod, modeDigit(mode)));
}
void ConfigStore::saveScanMeasMethod(SweepMode mode, DataDestination destination)
{
    write(ScanMeasMethod, toStored(destination), modeDigit(mode));
}

QString ConfigStore::getScanMeasFile(SweepMode mode) const
{
    // contains() tells an absent entry from a stored empty path: the empty path is returned as it
    // is, and only an absent entry gets a default file. That default depends on the program
    // folder, so it is built here and not taken from the key.
    if (contains(ScanMeasFile, modeDigit(mode)))
        return read(ScanMeasFile, modeDigit(mode)).toString();
    // The two voltage modes share one list file.
    switch (mode) {
        case SweepMode::Frequency:
            return programFolder() + QStringLiteral("freq.txt");
        case SweepMode::VoltageV:
        case SweepMode::VoltageCV:
            return programFolder() + QStringLiteral("volt.txt");
        case SweepMode::CurrentCC:
            break;
    }
    return programFolder() + QStringLiteral("curr.txt");
}
void ConfigStore::saveScanMeasFile(SweepMode mode, const QString &path)
{
    write(ScanMeasFile, path, modeDigit(mode));
}

float ConfigStore::getScanMeasInterval(SweepMode mode) const
{
    return read(ScanMeasInterval, modeDigit(mode)).toFloat();
}
void ConfigStore::saveScanMeasInterval(SweepMode mode, float value)
{
    write(ScanMeasInterval, value, modeDigit(mode));
}

bool ConfigStore::getScanMeasMonitor(SweepMode mode) const
{
    return readOn(ScanMeasMonitor, modeDigit(mode));
}
void ConfigStore::saveScanMeasMonitor(SweepMode mode, bool on)
{
    writeOn(ScanMeasMonitor, on, modeDigit(mode));
}

bool ConfigStore::getScanMeasContinuous(SweepMode mode) const
{
    return readOn(ScanMeasContinuous, modeDigit(mode));
}
void ConfigStore::saveScanMeasContinuous(SweepMode mode, bool on)
{
    writeOn(ScanMeasContinuous, on, modeDigit(mode));
}

int ConfigStore::getScanMeasContinuousCount(SweepMode mode) const
{
    return read(ScanMeasContinuousCount, modeDigit(mode)).toInt();
}
void ConfigStore::saveScanMeasContinuousCount(SweepMode mode, int value)
{
    write(ScanMeasContinuousCount, value, modeDigit(mode));
}

int ConfigStore::getScanMeasContinuousInterval(SweepMode mode) const
{
    return read(ScanMeasContinuousInterval, modeDigit(mode)).toInt();
}
void ConfigStore::saveScanMeasContinuousInterval(SweepMode mode, int value)
{
    write(ScanMeasContinuousInterval, value, modeDigit(mode));
}

bool ConfigStore::getScanOutputSetup(SweepMode mode) const
{
    return readOn(ScanOutputSetup, modeDigit(mode));
}
void ConfigStore::saveScanOutputSetup(SweepMode mode, bool on)
{
    writeOn(ScanOutputSetup, on, modeDigit(mode));
}

QString ConfigStore::getScanMeasNote(SweepMode mode) const
{
    return read(ScanMeasNote, modeDigit(mode)).toString();
}
void ConfigStore::saveScanMeasNote(SweepMode mode, const QString &note)
{
    write(ScanMeasNote, note, modeDigit(mode));
}

std::optional<DataDestination> ConfigStore::getTimeMeasMethod() const
{
    return storedDestination(read(TimeMeasMethod));
}
void ConfigStore::saveTimeMeasMethod(DataDestination destination)
{
    write(TimeMeasMethod, toStored(destination));
}

// Neither the getter nor the saver limits the count to sensible values; that is left to the
// caller.
int ConfigStore::getTimeMeasCount() const { return read(TimeMeasCount).toInt(); }
void ConfigStore::saveTimeMeasCount(int value) { write(TimeMeasCount, value); }

float ConfigStore::getTimeMeasInterval() const { return read(TimeMeasInterval).toFloat(); }
void ConfigStore::saveTimeMeasInterval(float value) { write(TimeMeasInterval, value); }

// Any number but 0 counts as on, while the saver writes only 1 or 0.
bool ConfigStore::getTimeMeasMonitor() const { return read(TimeMeasMonitor).toInt() != 0; }
void ConfigStore::saveTimeMeasMonitor(bool on) { write(TimeMeasMonitor, on ? 1 : 0); }

bool ConfigStore::getTimeMeasOutputSetup() const { return read(TimeMeasOutputSetup).toInt() != 0; }
void ConfigStore::saveTimeMeasOutputSetup(bool on) { write(TimeMeasOutputSetup, on ? 1 : 0); }
QString ConfigStore::getTimeMeasNote() const { return read(TimeMeasNote).toString(); }
void ConfigStore::saveTimeMeasNote(const QString &note) { write(TimeMeasNote, note); }

// Unlike the scan and time getters, this returns the plain number and not a DataDestination, so
// the caller has to deal with numbers that name no destination.
int ConfigStore::getSingleMeasMethod() const { return read(SingleMeasMethod).toInt(); }
void ConfigStore::saveSingleMeasMethod(int value) { write(SingleMeasMethod, value); }

QString ConfigStore::getSingleMeasFile() const { return read(SingleMeasFile).toString(); }
void ConfigStore::saveSingleMeasFile(const QString &path) { write(SingleMeasFile, path); }

int ConfigStore::getSingleMeasTrigger() const { return read(SingleMeasTrigger).toInt(); }
void ConfigStore::saveSingleMeasTrigger(int value) { write(SingleMeasTrigger, value); }

int ConfigStore::getSingleMeasMonitor() const { return read(SingleMeasMonitor).toInt(); }
void ConfigStore::saveSingleMeasMonitor(int value) { write(SingleMeasMonitor, value); }
QString ConfigStore::getSingleMeasNote() const { return read(SingleMeasNote).toString(); }
void ConfigStore::saveSingleMeasNote(const QString &note) { write(SingleMeasNote, note); }

int ConfigStore::getGraphOnOff() const { return read(GraphOnOff).toInt(); }
void ConfigStore::saveGraphOnOff(int value) { write(GraphOnOff, value); }

int ConfigStore::getValueTrend() const { return read(ValueTrend).toInt(); }
void ConfigStore::saveValueTrend(int value) { write(ValueTrend, value); }

int ConfigStore::getGraphXAxisLog() const { return read(GraphXAxisLog).toInt(); }
void ConfigStore::saveGraphXAxisLog(int value) { write(GraphXAxisLog, value); }

int ConfigStore::getGraphYAxisLog() const { return read(GraphYAxisLog).toInt(); }
void ConfigStore::saveGraphYAxisLog(int value) { write(GraphYAxisLog, value); }

int ConfigStore::getGraphY2AxisLog() const { return read(GraphY2AxisLog).toInt(); }
void ConfigStore::saveGraphY2AxisLog(int value) { write(GraphY2AxisLog, value); }

int ConfigStore::getGraphCcplot() const { return read(GraphCcplot).toInt(); }
void ConfigStore::saveGraphCcplot(int value) { write(GraphCcplot, value); }

int ConfigStore::getGraphYAxisInv() const { return read(GraphYAxisInv).toInt(); }
void ConfigStore::saveGraphYAxisInv(int value) { write(GraphYAxisInv, value); }

// Parameters 1 to 4 have a key each; any other n reads the default and stores nothing.
int ConfigStore::getGraphParaAxis(int n) const
{
    // The array starts at 0, so parameter 1 uses element 0 and parameter 4 element 3. The test
    // keeps an n of 0 or 5 from reaching outside it.
    return (n >= 1 && n <= 4) ? read(GraphParaAxis[n - 1]).toInt() : 0;
}
void ConfigStore::saveGraphParaAxis(int n, int value)
{
    if (n >= 1 && n <= 4)
        write(GraphParaAxis[n - 1], value);
}

// Each call reads all graph settings again, so code that asks about several parameters does better
// to keep one graphOptions() result.
int ConfigStore::axisGroupOf(int n) const { return graphOptions().axisGroupOf(n); }

GraphOptions ConfigStore::graphOptions() const
{
    // Only a stored 1 switches these options on, whereas the axis choice below takes any number
    // but 0. A stored 2 therefore leaves a logarithmic axis off but puts a parameter on the
    // secondary axis.
    const auto on = [](int stored) { return stored == 1; };
    GraphOptions o;
    o.create = on(getGraphOnOff());
    o.xLog = on(getGraphXAxisLog());
    o.yLog = on(getGraphYAxisLog());
    o.y2Log = on(getGraphY2AxisLog());
    o.coleCole = on(getGraphCcplot());
    o.invert = on(getGraphYAxisInv());
    for (int n = 1; n <= 4; ++n)
        o.secondary[size_t(n - 1)] = getGraphParaAxis(n) != 0;
    return o;
}

ConfigStore::SweepAuto ConfigStore::getSweepAuto(SweepMode mode) const
{
    SweepAuto values;
    // modeDigit() is the array index here, so every mode needs its element in the key table. The
    // element already holds the keys of that mode, which is why read() gets no digit.
    const SweepAutoKeys &keys = SettingKeys::SweepAuto[modeDigit(mode)];
    // The four values convert independently: a bad end value falls back to its own default while
    // the stored start, number and mode still count.
    values.start = read(keys.start).toDouble();
    values.end = read(keys.end).toDouble();
    values.num = qint32(read(keys.num).toInt());
    values.logarithmic = read(keys.mode).toInt() != 0;
    return values;
}

// Uses the same table element as getSweepAuto(), so the modes never overwrite each other's ranges.
void ConfigStore::saveSweepAuto(SweepMode mode, const SweepAuto &values)
{
    const SweepAutoKeys &keys = SettingKeys::SweepAuto[modeDigit(mode)];
    write(keys.start, values.start);
    write(keys.end, values.end);
    write(keys.num, values.num);
    write(keys.mode, values.logarithmic ? 1 : 0);
}

// --- Form Main ---------------------------------------------------------------------------

ConfigStore::Placement ConfigStore::defaultPlacement(QSize screenTwips)
{
    // Centred on the screen: each difference rounded to a whole number, then halved
    // truncating toward zero.
    Placement placement;
    placement.width = 6200;
    placement.height = 9700;
    // A screen 12000 twips high gives (12000 - 9700) / 2 = 1150. On a screen lower than the window
    // the result is negative: 9000 gives -350, so the window reaches past the top and the bottom
    // equally. The subtraction is done in double and can't overflow an int.
    placement.top = int(qint64(roundHalfEven(double(screenTwips.height()) - 9700)) / 2);
    placement.left = int(qint64(roundHalfEven(double(screenTwips.width()) - 6200)) / 2);
    return placement;
}

// Starts from the centred placement and replaces each member that has a usable entry. The result
// is not compared with the screen size, so a stored position is returned even when the screen has
// changed since.
ConfigStore::Placement ConfigStore::loadMainPlacement(QSize screenTwips) const
{
    const Placement defaults = defaultPlacement(screenTwips);
    Placement placement = defaults;
    // Pairs an entry's name with the member it fills, so that one loop treats all four alike. The
    // names must match those in saveMainPlacement().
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
        // With no "Left" entry the centred left is kept and the others still count; with "Left"
        // holding "abc" the untouched defaults are returned, even though "Top" was already copied
        // into placement.
        if (!number)
            return defaults; // one bad value discards all four
        placement.*field.member = int(*number);
    }
    return placement;
}

void ConfigStore::saveMainPlacement(const Placement &placement, bool minimized)
{
    // A minimized window has no useful position or size, so the entries of the last normal closing
    // stay.
    if (minimized)
        return;
    // The values are written without a range check; loadMainPlacement() does that, and a number
    // outside the Int16 limits makes it return the defaults for all four.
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

QVariant ConfigStore::read(const SettingKey &key, int n) const
{
    const QVariant stored = value(QLatin1String(key.section), keyText(key, n));
    // The caller can't see whether the value was stored or is the default. Where that matters, as
    // for the list file of a sweep, contains() has to be asked first.
    return convert(stored, key.kind).value_or(defaultOf(key));
}

// The value isn't checked against the limits of its kind. An integer outside them is stored, but
// the next read() refuses it and gives the default.
void ConfigStore::write(const SettingKey &key, const QVariant &value, int n)
{
    setValue(QLatin1String(key.section), keyText(key, n), textOf(value, key.kind));
}

// Tells only that an entry exists; its text may still fail to convert, in which case read() gives
// the default.
bool ConfigStore::contains(const SettingKey &key, int n) const
{
    return value(QLatin1String(key.section), keyText(key, n)).isValid();
}
