/*
 * Turns the typed text of a setting list into checked value texts, or into the first fault met.
 * validateSettingList walks the text once, collecting an entry and closing it at a CR or at the
 * end of the text before converting and comparing it. The helpers in the unnamed namespace build
 * the failing results; listDecade completes a good one from the smallest value.
 */
#include "core/sweep/SettingListCheck.h"

#include "core/Messages.h"
#include "core/params/NumberText.h"

#include <cmath>

bool isSettingChar(QChar ch)
{
    const char16_t code = ch.unicode();
    if (code <= 32)
        return true;
    if (code >= u'0' && code <= u'9')
        return true;
    return code == u'+' || code == u'-' || code == u'.' || code == u'E' || code == u'e';
}

namespace {
constexpr int MaxIndex = 32767;
constexpr int GrowthBlock = 10;

SettingListCheck fault(const char *message, int lineNumber, const QString &offending)
{
    SettingListCheck result;
    result.message = QString::fromLatin1(message);
    result.lineNumber = lineNumber;
    result.offendingText = offending;
    return result;
}

SettingListCheck faultWithSelection(const char *message, int lineNumber, const QString &offending,
                                    qsizetype start, qsizetype length)
{
    SettingListCheck result = fault(message, lineNumber, offending);
    result.hasSelection = true;
    result.selectionStart = start;
    result.selectionLength = length;
    return result;
}
} // namespace

SettingListCheck validateSettingList(const QString &listText, double minLimit, double maxLimit,
                                     double settingCeiling)
{
    const float minSingle = float(minLimit);
    const float maxSingle = float(maxLimit);
    const float ceilingSingle = float(settingCeiling);
    // Starting at the upper limit works because an accepted value cannot lie above it.
    float listMin = float(maxLimit);

    QStringList values;
    int highestIndex = GrowthBlock - 1; // SettingValues starts with indexes 0 to 9
    QString entry;                      // SettingValues[k], the entry being collected
    int lineNumber = 1;

    const qsizetype length = listText.size();
    for (qsizetype j = 0; j < length; ++j) {
        const QChar ch = listText.at(j);
        const char16_t code = ch.unicode();
        const bool last = j == length - 1;
        if (!isSettingChar(ch))
            return faultWithSelection(Msg::InvalidCharacter, lineNumber, QString(ch), j, 1);
        if (code > 32)
            entry.append(ch);
        // A CR with nothing collected gives no value but still counts as a line. The LF of a CR LF
        // pair then meets an empty entry and is passed over.
        if (entry.isEmpty() || (code != 13 && !last)) {
            if (code == 13)
                ++lineNumber;
            continue;
        }

        // The entry is complete: it is followed by a CR, or the text ends.
        const qsizetype n = entry.size();
        const qsizetype start = code == 13 ? j - n : j - n + 1;
        bool converted = true;
        const double number = leadingNumber(entry, &converted);
        // A value such as 1e39 fits a double but becomes infinite in single precision, so it ends
        // here before the limits are compared.
        if (!converted || std::isinf(float(number)))
            return fault(Msg::FatalError, lineNumber, entry);
        const float v = float(number);
        // With a limit of 100, a typed 100.000001 rounds to 100 in single precision and passes.
        if (v < minSingle || v > maxSingle)
            return faultWithSelection(Msg::OutOfRange, lineNumber, entry, start, n);
        if (v > ceilingSingle)
            return faultWithSelection(Msg::OutOfRangeForSettings, lineNumber, entry, start, n);
        if (v < listMin)
            listMin = v;

        if (code == 13) {
            values.append(entry);
            entry.clear();
            ++lineNumber;
            const int k = int(values.size());
            // At k = 10 the highest index becomes 19. At k = 32760 it would become 32769, above
            // 32767, so the list is refused.
            if (k > highestIndex) {
                if (k + GrowthBlock - 1 > MaxIndex)
                    return fault(Msg::FatalError, lineNumber, QString());
                highestIndex = k + GrowthBlock - 1;
            }
        }
    }
    if (!entry.isEmpty())
        values.append(entry);
    if (values.isEmpty())
        return fault(Msg::NoSettingsData, 0, QString());

    SettingListCheck result;
    result.ok = true;
    result.settingValues = values;
    result.listMin = double(listMin);
    result.listMinDecade = listDecade(result.listMin);
    return result;
}

double listDecade(double listMin)
{
    double e = 0.0001;
    // For 50 the loop stops at e = 100 and the result is 10; zero or a negative value skips it and
    // gives 0.00001. listMin must be finite, or the loop would not end.
    while (listMin >= e)
        e *= 10;
    return e / 10;
}
