/*
 * Words the result of a validity check, from a bare finding name to a full sentence. The verdict
 * is chosen by the finding, and an invalid one gets its details from faultText, which can also be
 * called by itself. Nothing is computed anew or kept between calls: the texts only format what the
 * check holds.
 */
#include "analysis/report/ValidityReport.h"

namespace {
// Takes a fraction and keeps two significant digits: 0.0093 gives "0.93 %".
QString percent(double fraction)
{
    return QString::number(fraction * 100, 'g', 2) + QStringLiteral(" %");
}
} // namespace

namespace ValidityReport {

// FitTable puts these names into its comma-separated rows unquoted, so none may contain a comma.
QString findingName(ValidityCheck::Finding finding)
{
    switch (finding) {
        case ValidityCheck::Finding::Valid:
            return QStringLiteral("valid");
        case ValidityCheck::Finding::Drift:
            return QStringLiteral("drift");
        case ValidityCheck::Finding::Systematic:
            return QStringLiteral("systematic");
        case ValidityCheck::Finding::NotTestable:
            return QStringLiteral("not testable");
    }
    // Reached only by a value outside the enumerators. Without a default case the compiler can
    // warn when a new finding is not handled above.
    return {};
}

QString methodText(const ValidityCheck &check)
{
    const QString representation = QString::fromStdString(check.representation);
    if (check.method == ValidityCheck::Method::Rational)
        return QStringLiteral("rational fit with stable poles, %1, %2 poles")
            .arg(representation)
            .arg(check.elements);
    return QStringLiteral("%1, %2 RC element%3")
        .arg(representation)
        .arg(check.elements)
        .arg(check.elements == 1 ? "" : "s");
}

// Five significant digits after scaling, without trailing zeros: 12500 gives "12.5 kHz".
QString frequencyText(double hz)
{
    if (hz >= 1e6)
        return QString::number(hz / 1e6, 'g', 5) + QStringLiteral(" MHz");
    if (hz >= 1e3)
        return QString::number(hz / 1e3, 'g', 5) + QStringLiteral(" kHz");
    return QString::number(hz, 'g', 5) + QStringLiteral(" Hz");
}

// Meant for an invalid finding: with any other one it would still return one of the sentences
// below. Drift is tested first, then the limit, and what remains is worded as a systematic
// residual.
QString faultText(const ValidityCheck &check, double limit)
{
    const QString noise = QStringLiteral("noise %1").arg(percent(check.noise));
    QString where;
    // The first and last flagged frequencies are given as the range, which relies on the list
    // being in sweep order. The text starts with its own space, so it can stay empty without
    // leaving a gap in the sentence.
    if (!check.flagged.empty()) {
        where = check.flagged.size() == 1
                    ? QStringLiteral(" at %1").arg(frequencyText(check.flagged.front()))
                    : QStringLiteral(" from %1 to %2")
                          .arg(frequencyText(check.flagged.front()),
                               frequencyText(check.flagged.back()));
    }
    if (check.finding == ValidityCheck::Finding::Drift)
        return QStringLiteral(
                   "drift, the impedance changes along the sweep by about %1 (%2, "
                   "largest systematic residual %3)")
            .arg(percent(std::abs(check.drift)), noise, percent(check.systematic));
    if (check.beyondLimit)
        return QStringLiteral(
                   "largest residual %1 above the limit of %2%3 (%4, no systematic residual)")
            .arg(percent(check.maxResidual), percent(limit), where, noise);
    return QStringLiteral(
               "a systematic residual of up to %1%2, beyond the %3 (a part that is "
               "nonlinear or changes, or a fault of the fixture)")
        .arg(percent(check.systematic), where, noise);
}

QString verdict(const ValidityCheck &check, double limit)
{
    switch (check.finding) {
        case ValidityCheck::Finding::Valid:
            return QStringLiteral("valid: noise %1, no systematic residual")
                .arg(percent(check.noise));
        case ValidityCheck::Finding::Drift:
        case ValidityCheck::Finding::Systematic:
            return QStringLiteral("invalid: ") + faultText(check, limit);
        case ValidityCheck::Finding::NotTestable:
            return QStringLiteral("not testable: %1").arg(QString::fromStdString(check.why));
    }
    return {};
}

} // namespace ValidityReport
