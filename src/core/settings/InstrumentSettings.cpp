#include "core/settings/InstrumentSettings.h"

#include "core/instrument/Commands.h"
#include "core/models/MeterModel.h"
#include "core/params/NumberText.h"

#include <limits>

namespace {

// One step of the query run: the command, then one reply line into the step's own array.
ReadStatus ask(LineChannel &channel, const QString &command, const ReadLimits &limits,
               QString &field0)
{
    channel.discardInput(); // a reply is never taken from what an earlier exchange left
    channel.sendLine(command);
    ReplyFields fields;
    const ReadStatus status = channel.readFields(fields, limits);
    field0 = fields.value(0);
    return status;
}

// The range number of a "RANG?" reply (from 1) to its name; empty outside the table.
QString rangeNameOf(const QString &reply, ModelIndex model)
{
    const double number = roundHalfEven(leadingNumber(reply));
    const QStringList &names = meterModel(model).rangeNames;
    if (number < 1 || number > names.size())
        return {};
    return names.at(qsizetype(number) - 1);
}

QString pad8(const char *name)
{
    return QString::fromLatin1(name).leftJustified(8, QLatin1Char(' '));
}

} // namespace

ReadStatus InstrumentSettings::query(LineChannel &channel, ModelIndex model,
                                     const ReadLimits &limits)
{
    QString reply;
    ReadStatus status = ReadStatus::Line;
    // Each step returns false, ending the run, when its reply line did not complete.
    const auto step = [&](const QString &command) {
        status = ask(channel, command, limits, reply);
        return status == ReadStatus::Line;
    };

    if (!step(Cmd::freqQueryMixed()))
        return status;
    freqText = reply + QStringLiteral("Hz");
    freqValue = leadingNumber(reply);

    if (!step(Cmd::levelModeQuery()))
        return status;
    levelMode = reply;

    if (!step(Cmd::levelQuery(0)))
        return status;
    voltLevel = leadingNumber(reply);
    if (levelMode == QLatin1String("V"))
        levelText = reply + QStringLiteral("V");

    if (!step(Cmd::levelQuery(1)))
        return status;
    cvoltLevel = leadingNumber(reply);
    if (levelMode == QLatin1String("CV"))
        levelText = reply + QStringLiteral("V");

    if (!step(Cmd::levelQuery(2)))
        return status;
    ccurrLevel = leadingNumber(reply);
    if (levelMode == QLatin1String("CC"))
        levelText = reply + QStringLiteral("A");

    // The limit is a voltage limit in constant-current mode, a current limit otherwise.
    if (!step(Cmd::limQuery()))
        return status;
    limState = reply;
    if (limState == QLatin1String("ON")) {
        if (levelMode == QLatin1String("CC")) {
            if (!step(Cmd::limVoltQuery()))
                return status;
            limText = reply + QStringLiteral("V");
        } else {
            if (!step(Cmd::limCurrQuery()))
                return status;
            limText = reply + QStringLiteral("A");
        }
    }

    if (!step(Cmd::rangeAutoQuery()))
        return status;
    autoRange = reply;
    if (autoRange == QLatin1String("OFF")) {
        if (!step(Cmd::rangeQuery()))
            return status;
        rangeText = rangeNameOf(reply, model);
    }

    if (!step(Cmd::corrOpenQuery()))
        return status;
    openState = reply;
    if (!step(Cmd::corrShortQuery()))
        return status;
    shortState = reply;
    if (!step(Cmd::trigDelayQuery()))
        return status;
    delayText = reply + QStringLiteral("s");
    if (!step(Cmd::averQuery()))
        return status;
    aveText = reply;
    if (!step(Cmd::speedQuery()))
        return status;
    speedText = reply;
    return ReadStatus::Line;
}

ReadStatus InstrumentSettings::queryLevelMode(LineChannel &channel, const ReadLimits &limits)
{
    QString reply;
    const ReadStatus status = ask(channel, Cmd::levelModeQuery(), limits, reply);
    if (status == ReadStatus::Line)
        levelMode = reply;
    return status;
}

QVector<QStringList> settingsBlock(const QVector<SettingRow> &rows)
{
    QVector<QStringList> block;
    for (const SettingRow &row : rows)
        block.append({row.name, row.value});
    return block;
}

QVector<SettingRow> InstrumentSettings::settingRows() const
{
    // The level row's name is the mode padded to eight characters ("V" + 7, "CV"/"CC" + 6 blanks).
    const QString levelName = levelMode == QLatin1String("V")
                                  ? levelMode + QString(7, QLatin1Char(' '))
                                  : levelMode + QString(6, QLatin1Char(' '));
    return {
        {pad8("FREQ"), freqText},        {levelName, levelText},    {pad8("LIM"), limDisplay()},
        {pad8("RANGE"), rangeDisplay()}, {pad8("OPEN"), openState}, {pad8("SHORT"), shortState},
        {pad8("DELAY"), delayText},      {pad8("AVE"), aveText},    {pad8("SPEED"), speedText},
    };
}

QVector<SettingRow> InstrumentSettings::sweepSettingRows(SweepMode mode) const
{
    // The row of the swept quantity is left out: the level in a frequency sweep keeps its row,
    // the frequency in a level sweep keeps its row.
    QVector<SettingRow> rows = settingRows();
    rows.remove(mode == SweepMode::Frequency ? 0 : 1);
    return rows;
}

QString InstrumentSettings::levelDisplay() const
{
    return levelMode + QStringLiteral(" /  ") + levelText;
}

QString InstrumentSettings::limDisplay() const
{
    return limState == QLatin1String("ON") ? limText : limState;
}

QString InstrumentSettings::rangeDisplay() const
{
    return autoRange == QLatin1String("OFF") ? rangeText : QStringLiteral("AUTO");
}

double settingCeiling(ModelIndex model, SweepMode mode, double max,
                      const InstrumentSettings &settings)
{
    const MeterModel &row = meterModel(model);
    if (!row.levelLimitsFrequency)
        return max;

    // Above the frequency bound the level is limited, above the level bounds the frequency.
    const double freqBound = row.levelBounds.frequency;
    const double voltBound = row.levelBounds.voltage;
    const double currBound = row.levelBounds.current;

    if (mode == SweepMode::Frequency) {
        bool levelAbove;
        if (settings.levelMode == QLatin1String("V"))
            levelAbove = settings.voltLevel > voltBound;
        else if (settings.levelMode == QLatin1String("CV"))
            levelAbove = settings.cvoltLevel > voltBound;
        else
            levelAbove = settings.ccurrLevel > currBound;
        return levelAbove ? freqBound : max;
    }
    if (settings.freqValue > freqBound)
        return mode == SweepMode::CurrentCC ? currBound : voltBound;
    return max;
}
