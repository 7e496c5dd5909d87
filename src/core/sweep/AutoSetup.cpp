/*
 * Turns the start, end and count typed for a sweep into the list of setting texts. checkInputs
 * parses and validates the texts, reporting the first fault with its field, or else the parsed
 * inputs. generate spaces the points evenly or logarithmically and passes them through
 * roundSetting, relying on checkInputs having refused non-positive ends for a logarithmic list.
 */
#include "core/sweep/AutoSetup.h"

#include "core/Messages.h"
#include "core/instrument/Model.h"
#include "core/params/NumberText.h"
#include "core/sweep/SweepModes.h"

#include <cmath>

namespace AutoSetup {

Inputs clampToLimits(Inputs stored, const SweepLimits &limits)
{
    // Start and end fall back separately, each to its own end of the range: with limits 20 to
    // 1000, a stored 5 becomes 20 as start but 1000 as end.
    if (stored.start < limits.min || stored.start > limits.max)
        stored.start = limits.min;
    if (stored.end < limits.min || stored.end > limits.max)
        stored.end = limits.max;
    return stored;
}

namespace {
Check fault(Field field, const char *message)
{
    Check check;
    check.field = field;
    check.message = QString::fromLatin1(message);
    return check;
}

// CheckStartValue / CheckEndValue: the message for x, or nullptr when it is acceptable.
const char *valueFault(const QString &text, double &x, const SweepLimits &limits, double ceiling)
{
    bool converted = true;
    x = leadingNumber(text, &converted);
    if (!converted || x < limits.min || x > limits.max)
        return Msg::OutOfRange;
    if (x > ceiling)
        return Msg::OutOfRangeForSettings;
    return nullptr;
}
} // namespace

Check checkInputs(const QString &startText, const QString &endText, const QString &countText,
                  bool logarithmic, const SweepLimits &limits, double settingCeiling)
{
    Inputs inputs;
    if (const char *message = valueFault(startText, inputs.start, limits, settingCeiling))
        return fault(Field::Start, message);
    if (const char *message = valueFault(endText, inputs.end, limits, settingCeiling))
        return fault(Field::End, message);
    bool converted = true;
    const double count = leadingNumber(countText, &converted);
    // Tested before rounding, so 0.6 is refused although it would round to 1, and the conversion
    // to int stays in range. An accepted 2.5 becomes 2.
    if (!converted || count < 1 || count > MaxDataCount)
        return fault(Field::Count, Msg::OutOfRange);
    inputs.count = int(roundHalfEven(count));
    inputs.logarithmic = logarithmic;
    // A logarithm needs values above 0; the frequency minimum of model 0 is 0 (DC).
    if (logarithmic && inputs.count > 1) {
        if (inputs.start <= 0)
            return fault(Field::Start, Msg::LogListNeedsPositive);
        if (inputs.end <= 0)
            return fault(Field::End, Msg::LogListNeedsPositive);
    }
    Check check;
    check.inputs = inputs;
    return check;
}

namespace {
// Nearest k: x / k rounded (halves to even) times k; for k below 1 through 1 / k, so that the
// steps 0.1, 0.01 ... are exact divisors.
double nearest(double x, double k)
{
    // With k = 10, 25 gives 2.5, then 2, so 20. With k = 0.01, 0.126 gives 12.6, then 13, so 0.13.
    // A k below 1 must be the reciprocal of a whole number.
    if (k >= 1)
        return roundHalfEven(x / k) * k;
    const double inverse = std::round(1 / k);
    return roundHalfEven(x * inverse) / inverse;
}

} // namespace

double roundSetting(double x, SweepMode mode, ModelIndex model)
{
    return nearest(x, meterModel(model).roundingStep(mode, x));
}

QStringList generate(const Inputs &inputs, SweepMode mode, ModelIndex model)
{
    QStringList values;
    const int n = inputs.count;
    if (n < 1)
        return values;
    // A single point is the start value as entered, without rounding; returning here also keeps n
    // - 1 from being zero below.
    if (n == 1) {
        values.append(generalNumberText(inputs.start));
        return values;
    }
    values.reserve(n);
    if (!inputs.logarithmic) {
        const double step = (inputs.end - inputs.start) / (n - 1);
        for (int i = 0; i < n; ++i)
            values.append(generalNumberText(roundSetting(i * step + inputs.start, mode, model)));
    } else {
        const double a = std::log(inputs.start);
        const double b = std::log(inputs.end);
        // Equal steps in the logarithm give equal ratios: 100 to 10000 with n = 3 yields 100, 1000
        // and 10000.
        const double step = (b - a) / (n - 1);
        for (int i = 0; i < n; ++i)
            values.append(generalNumberText(roundSetting(std::exp(i * step + a), mode, model)));
    }
    return values;
}

} // namespace AutoSetup
