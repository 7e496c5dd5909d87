/*
 * Plays the measuring instrument: it takes one command line at a time, changes or reads its
 * settings and returns the reply line. Each line is split at semicolons, its command words are
 * reduced to their short forms, and the result goes to the setting or the query branch of one
 * shared state. Measurements evaluate the simulated component at the present frequency. The time
 * they would take is not waited for here but added up, for the caller to read after the line and
 * before handing in the next one.
 */
#include "core/sim/SimInstrument.h"

#include "core/models/MeterModel.h"
#include "core/params/NumberText.h"
#include "core/params/ParamSelection.h"
#include "core/sim/DutModel.h"

#include <QRandomGenerator>

#include <array>
#include <cmath>

QStringList SimOptions::dutPresets()
{
    // DutModel.cpp matches these names against a preset table of its own, so a preset added here
    // must be added there too.
    return {QStringLiteral("resistor"), QStringLiteral("capacitor"), QStringLiteral("inductor"),
            QStringLiteral("cell"), QStringLiteral("resonator")};
}

QStringList SimOptions::faultNames()
{
    return {QStringLiteral("none"),   QStringLiteral("silent"), QStringLiteral("garbage"),
            QStringLiteral("hangup"), QStringLiteral("slow"),   QStringLiteral("short"),
            QStringLiteral("flood"),  QStringLiteral("formula")};
}

bool SimOptions::faultFromName(const QString &name, Fault *fault)
{
    // Runs parallel to faultNames(): the position of the name picks the entry, as "hangup" at
    // index 3 gives Fault::HangUp. Both lists must keep the same order and length. An unknown name
    // leaves *fault untouched.
    static const Fault faults[] = {Fault::None, Fault::Silent, Fault::Garbage, Fault::HangUp,
                                   Fault::Slow, Fault::Short,  Fault::Flood,   Fault::Formula};
    const qsizetype i = faultNames().indexOf(name.toLower());
    if (i < 0)
        return false;
    *fault = faults[i];
    return true;
}

namespace {

// A keyword of the command language: its short form and its long form. A word of a command
// matches when it begins the long form and is at least as long as the short form
// ("SCAL", "SCALE"; "CVOL", "CVOLT", "CVOLTAGE").
struct Keyword {
    const char *shortForm;
    const char *longForm;
};

constexpr Keyword Keywords[] = {
    {"FREQ", "FREQUENCY"}, {"LEV", "LEVEL"},       {"VOLT", "VOLTAGE"},    {"CVOL", "CVOLTAGE"},
    {"CCUR", "CCURRENT"},  {"CURR", "CURRENT"},    {"LIM", "LIMIT"},       {"RANG", "RANGE"},
    {"AUTO", "AUTO"},      {"CORR", "CORRECTION"}, {"OPEN", "OPEN"},       {"SHOR", "SHORT"},
    {"TRIG", "TRIGGER"},   {"DELA", "DELAY"},      {"AVER", "AVERAGE"},    {"SPEE", "SPEED"},
    {"MEAS", "MEASURE"},   {"ITEM", "ITEM"},       {"DISP", "DISPLAY"},    {"MONI", "MONITOR"},
    {"HEAD", "HEADER"},    {"SCAL", "SCALE"},      {"COMP", "COMPARATOR"}, {"PAR1", "PAR1"},
    {"PAR2", "PAR2"},      {"PAR3", "PAR3"},       {"PAR4", "PAR4"},
};

// The short form of a command word, or the word itself when it is no keyword.
QString canonicalWord(const QString &word)
{
    for (const Keyword &k : Keywords) {
        const QLatin1String longForm(k.longForm);
        // "VOLTA" has at least the four letters of VOLT and begins VOLTAGE, so it becomes VOLT;
        // "VOL" is too short and "VOLTS" does not begin the long form. The comparison is
        // case-sensitive, so words must arrive in upper case.
        if (word.size() >= qsizetype(qstrlen(k.shortForm)) && longForm.startsWith(word))
            return QLatin1String(k.shortForm);
    }
    // Words such as *IDN pass through unchanged, and query() and set() compare against them as
    // they are.
    return word;
}

// Parameter command words in parameter index order (index 2 is PHAS, 14 SIGM).
const QStringList &parameterWords()
{
    // OFF at the end is no parameter; it is listed so that a display position can be switched off.
    static const QStringList words = {QStringLiteral("Z"),    QStringLiteral("Y"),
                                      QStringLiteral("PHAS"), QStringLiteral("CS"),
                                      QStringLiteral("CP"),   QStringLiteral("D"),
                                      QStringLiteral("LS"),   QStringLiteral("LP"),
                                      QStringLiteral("Q"),    QStringLiteral("RS"),
                                      QStringLiteral("G"),    QStringLiteral("RP"),
                                      QStringLiteral("X"),    QStringLiteral("B"),
                                      QStringLiteral("SIGM"), QStringLiteral("OFF")};
    return words;
}

QString onOff(bool on) { return on ? QStringLiteral("ON") : QStringLiteral("OFF"); }

// Source resistance of the level generator in V mode (ohm).
constexpr double SourceResistance = 100.0;

} // namespace

struct SimInstrument::State {
    SimOptions options;
    DutModel dut;
    // The fixed seed makes the noise repeat: the same commands to a new instrument give the same
    // values.
    QRandomGenerator random{20240601u};

    bool header = true;
    double frequency = 1000.0;
    QString levelMode = QStringLiteral("V");
    double voltLevel = 1.0;
    double cvoltLevel = 1.0;
    double ccurrLevel = 0.01;
    bool limit = false;
    double limVolt = 5.0;
    double limCurr = 0.1;
    bool autoRange = true;
    int range = 4;
    bool corrOpen = false;
    bool corrShort = false;
    double trigDelay = 0.0;
    int average = 1;
    QString speed = QStringLiteral("MED");
    bool externalTrigger = false;
    bool scale = false;
    bool comparator = false;
    // Bit k selects parameter index k: 5 = 1 + 4 sets bits 0 and 2.
    int measItem = 5; // Z and deg
    // What PAR1 to PAR4 show. It is only stored and read back; which values a measurement returns
    // depends on measItem alone.
    std::array<QString, 4> display{QStringLiteral("Z"), QStringLiteral("PHAS"),
                                   QStringLiteral("OFF"), QStringLiteral("OFF")};
    // Null means that no measurement has been taken since the trigger source was last set, which
    // makes the next MEAS? take one.
    QString lastMeasurement; // the values of the latest trigger
    int busyMs = 0;

    explicit State(const SimOptions &o) : options(o), dut(o.dut) {}

    // The last parameter index that the simulated model measures (Delt only on some).
    int lastParamIndex() const
    {
        // The leading :: is needed because this member hides the free function of the same name.
        return ::lastParamIndex(meterModelOfIdn(options.model, options.variant).index);
    }

    double withNoise(double value)
    {
        if (!options.noise)
            return value;
        // The noise is relative, at most 0.01 %: 1000 becomes something from 999.9 to 1000.1, and
        // zero stays zero.
        return value * (1.0 + 1e-4 * (random.generateDouble() * 2.0 - 1.0));
    }

    int measurementTimeMs() const
    {
        if (!options.measureTime)
            return 0;
        int perMeasurement = 20;
        if (speed == QLatin1String("FAST"))
            perMeasurement = 5;
        else if (speed.startsWith(QLatin1String("SLOW")))
            perMeasurement = 100;
        // The trigger delay (seconds) counts once, not per averaged measurement: speed MED,
        // average 4 and a delay of 0.5 s give 20 * 4 + 500 = 580 ms.
        return perMeasurement * std::max(average, 1) + int(trigDelay * 1000.0);
    }

    // One measurement: the values of the selected items in ascending parameter index.
    QString measure()
    {
        // Added rather than assigned, so that a line with several measurements takes the sum of
        // their times; handleLine() sets it back to 0 for each line.
        busyMs += measurementTimeMs();
        QStringList values;
        const int lastIndex = lastParamIndex();
        // Stops after four values, so with more bits set the lowest indices win. Bits above the
        // model's last parameter are passed over.
        for (int k = 0; k <= lastIndex && values.size() < 4; ++k) {
            if (measItem & (1 << k))
                values.append(instrumentValueText(withNoise(dut.parameter(k, frequency))));
        }
        return values.join(QLatin1Char(','));
    }

    QString monitor()
    {
        const std::complex<double> z = dut.impedance(frequency);
        double volts = 0.0;
        double amps = 0.0;
        if (levelMode == QLatin1String("CC")) {
            amps = ccurrLevel;
            volts = amps * std::abs(z);
        } else if (levelMode == QLatin1String("CV")) {
            volts = cvoltLevel;
            amps = volts / std::abs(z);
        } else {
            // The generator drives the component through its source resistance, added to the
            // complex impedance so that phase counts. With 1 V and a purely resistive 100 ohm, 1 /
            // 200 = 5 mA flows and 0.5 V is left across the component.
            amps = voltLevel / std::abs(z + SourceResistance);
            volts = amps * std::abs(z);
        }
        return instrumentValueText(withNoise(volts)) + QLatin1Char(',') +
               instrumentValueText(withNoise(amps));
    }

    QString identity() const
    {
        const QString variant = options.variant.isEmpty() ? QStringLiteral("0") : options.variant;
        return QStringLiteral("TALVO,%1,%2,1.00").arg(options.model, variant);
    }

    // A setting query's reply for the canonical header (without "?"); null when unknown.
    QString query(const QString &head)
    {
        if (head == QLatin1String("*IDN"))
            return identity();
        if (head == QLatin1String("MEAS")) {
            // With the internal trigger each MEAS? measures anew. With the external one it repeats
            // the values of the last *TRG, except that the first query after a trigger setting
            // measures when nothing is stored.
            if (!externalTrigger || lastMeasurement.isNull())
                lastMeasurement = measure();
            return lastMeasurement;
        }
        if (head == QLatin1String("DISP:MONI"))
            return monitor();
        if (head == QLatin1String("FREQ"))
            return generalNumberText(frequency);
        if (head == QLatin1String("LEV"))
            return levelMode;
        if (head == QLatin1String("LEV:VOLT"))
            return generalNumberText(voltLevel);
        if (head == QLatin1String("LEV:CVOL"))
            return generalNumberText(cvoltLevel);
        if (head == QLatin1String("LEV:CCUR"))
            return generalNumberText(ccurrLevel);
        if (head == QLatin1String("LIM"))
            return onOff(limit);
        if (head == QLatin1String("LIM:VOLT"))
            return generalNumberText(limVolt);
        if (head == QLatin1String("LIM:CURR"))
            return generalNumberText(limCurr);
        if (head == QLatin1String("RANG:AUTO"))
            return onOff(autoRange);
        if (head == QLatin1String("RANG"))
            return QString::number(range);
        if (head == QLatin1String("CORR:OPEN"))
            return onOff(corrOpen);
        if (head == QLatin1String("CORR:SHOR"))
            return onOff(corrShort);
        if (head == QLatin1String("TRIG:DELA"))
            return generalNumberText(trigDelay);
        if (head == QLatin1String("AVER"))
            return QString::number(average);
        if (head == QLatin1String("SPEE"))
            return speed;
        if (head == QLatin1String("TRIG"))
            return externalTrigger ? QStringLiteral("EXT") : QStringLiteral("INT");
        // The item mask goes out as low byte, then high byte: 5 reads "5,0", and 16385 (bits 0 and
        // 14) reads "1,64".
        if (head == QLatin1String("MEAS:ITEM"))
            return QStringLiteral("%1,%2").arg(measItem & 0xFF).arg(measItem >> 8);
        if (head == QLatin1String("HEAD"))
            return onOff(header);
        if (head.startsWith(QLatin1String("PAR")) && head.size() == 4)
            return display[size_t(head.at(3).digitValue() - 1)];
        // A null string, not just an empty one, tells handleLine() that the query is unknown.
        return {};
    }

    void set(const QString &head, const QString &argument)
    {
        const QString arg = argument.trimmed().toUpper();
        const double number = leadingNumber(arg);
        // Every switch setting shares this reading: anything but ON or 1 turns the switch off.
        const bool on = arg == QLatin1String("ON") || arg == QLatin1String("1");
        if (head == QLatin1String("*TRG")) {
            // Measures whatever the trigger source is and sends no reply, but its time still
            // counts in busyMs.
            lastMeasurement = measure();
        } else if (head == QLatin1String("FREQ")) {
            // A frequency of zero or below is ignored and the previous one stays in force.
            if (number > 0)
                frequency = number;
        } else if (head == QLatin1String("LEV")) {
            if (arg == QLatin1String("V") || arg == QLatin1String("CV") ||
                arg == QLatin1String("CC"))
                levelMode = arg;
        } else if (head == QLatin1String("LEV:VOLT")) {
            voltLevel = number;
        } else if (head == QLatin1String("LEV:CVOL")) {
            cvoltLevel = number;
        } else if (head == QLatin1String("LEV:CCUR")) {
            ccurrLevel = number;
        } else if (head == QLatin1String("LIM")) {
            limit = on;
        } else if (head == QLatin1String("LIM:VOLT")) {
            limVolt = number;
        } else if (head == QLatin1String("LIM:CURR")) {
            limCurr = number;
        } else if (head == QLatin1String("RANG:AUTO")) {
            autoRange = on;
        } else if (head == QLatin1String("RANG")) {
            range = int(number);
            // Choosing a range ends auto-ranging, so RANG:AUTO? then answers OFF, the answer on
            // which InstrumentSettings::query() goes on to ask for the range.
            autoRange = false;
        } else if (head == QLatin1String("CORR:OPEN")) {
            corrOpen = on;
        } else if (head == QLatin1String("CORR:SHOR")) {
            corrShort = on;
        } else if (head == QLatin1String("TRIG:DELA")) {
            trigDelay = number;
        } else if (head == QLatin1String("AVER")) {
            average = std::max(1, int(number));
        } else if (head == QLatin1String("SPEE")) {
            // Stored as sent, in upper case. A word that is neither FAST nor begins with SLOW is
            // timed like MED, at 20 ms.
            speed = arg;
        } else if (head == QLatin1String("TRIG")) {
            if (arg.startsWith(QLatin1String("EXT")))
                externalTrigger = true;
            else if (arg.startsWith(QLatin1String("INT")))
                externalTrigger = false;
            // Dropped on every TRIG setting, even when the source stays the same, so values from
            // before it are not handed out again.
            lastMeasurement = QString();
        } else if (head == QLatin1String("MEAS:ITEM")) {
            // The reverse of the MEAS:ITEM? reply: "1,64" gives 1 | (64 << 8) = 16385. Without
            // exactly two fields the mask stays as it is.
            const QStringList bytes = arg.split(QLatin1Char(','));
            if (bytes.size() == 2)
                measItem = (bytes.at(0).trimmed().toInt() & 0xFF) |
                           ((bytes.at(1).trimmed().toInt() & 0xFF) << 8);
        } else if (head == QLatin1String("HEAD")) {
            header = on;
        } else if (head == QLatin1String("SCAL")) {
            scale = on;
        } else if (head == QLatin1String("COMP")) {
            comparator = on;
        } else if (head.startsWith(QLatin1String("PAR")) && head.size() == 4) {
            if (parameterWords().contains(arg))
                display[size_t(head.at(3).digitValue() - 1)] = arg;
        }
        // Anything else is ignored, as the instrument ignores what it does not know.
    }
};

SimInstrument::SimInstrument(const SimOptions &options) : d(std::make_unique<State>(options)) {}

// Defined here because State is complete only in this file, and the unique_ptr needs the complete
// type to delete it.
SimInstrument::~SimInstrument() = default;

const SimOptions &SimInstrument::options() const { return d->options; }

// Covers the latest handleLine() call only. PtyHost waits this long before it sends the reply.
int SimInstrument::busyMs() const { return d->busyMs; }

QByteArray SimInstrument::handleLine(const QString &line)
{
    d->busyMs = 0;
    QStringList replies;
    // Commands take effect from left to right, so a query sees the settings made earlier in the
    // same line: "AVER 4;AVER?" answers with 4.
    for (const QString &part : line.split(QLatin1Char(';'))) {
        QString command = part.trimmed();
        if (command.startsWith(QLatin1Char(':')))
            command.remove(0, 1);
        // Empty parts come from a blank line or a trailing semicolon.
        if (command.isEmpty())
            continue;
        const qsizetype blank = command.indexOf(QLatin1Char(' '));
        QString head = (blank < 0 ? command : command.left(blank)).toUpper();
        const QString argument = blank < 0 ? QString() : command.mid(blank + 1);
        const bool isQuery = head.endsWith(QLatin1Char('?'));
        // The question mark must go before the words are shortened, or the last word would match
        // no keyword.
        if (isQuery)
            head.chop(1);
        QStringList words = head.split(QLatin1Char(':'));
        // Each word is shortened by itself: "level:volt?" has become "LEVEL:VOLT" by now and ends
        // as "LEV:VOLT".
        for (QString &word : words)
            word = canonicalWord(word);
        head = words.join(QLatin1Char(':'));
        if (!isQuery) {
            d->set(head, argument);
            continue;
        }
        const QString reply = d->query(head);
        if (reply.isNull())
            continue; // an unknown query is not answered
        // The header setting is read for each query, so a HEAD command also affects later queries
        // of its own line. With headers on, "LEVEL?" is answered ":LEV V", in the short form
        // whatever was sent; replies to * queries carry no header.
        const bool plain = head.startsWith(QLatin1Char('*')) || !d->header;
        replies.append(plain ? reply : QLatin1Char(':') + head + QLatin1Char(' ') + reply);
    }
    // A line of settings alone gives an empty array, on which PtyHost sends nothing, not even a
    // line end.
    if (replies.isEmpty())
        return {};
    // All replies of one line share a single LF: with headers off, "LEV?;AVER?" at the initial
    // settings gives "V;1".
    return replies.join(QLatin1Char(';')).toLatin1() + '\n';
}
