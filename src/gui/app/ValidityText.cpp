/*
 * Turns the outcome of a Kramers-Kronig check into one sentence for display. The method chooses
 * how the model is described, and the outcome chooses the sentence around it. The limit appears
 * only in the "not valid" text; it is not compared here, as the outcome is already decided.
 */
#include "gui/app/ValidityText.h"

namespace {
// Takes a fraction and keeps two significant digits: 0.0123 gives "1.2 %".
QString percent(double fraction)
{
    return QString::number(fraction * 100, 'g', 2) + QStringLiteral(" %");
}
} // namespace

QString validityText(const ValidityCheck &check, double limit)
{
    // The linear test's RC elements, or the poles of the rational fit that decides on resonators.
    const QString how = check.method == ValidityCheck::Method::Rational
                            ? QStringLiteral("rational fit with stable poles, %1, %2 poles")
                                  .arg(QString::fromStdString(check.representation))
                                  .arg(check.elements)
                            : QStringLiteral("%1, %2 elements")
                                  .arg(QString::fromStdString(check.representation))
                                  .arg(check.elements);
    switch (check.outcome) {
        case ValidityCheck::Outcome::Valid:
            return QStringLiteral("Kramers-Kronig check: valid, largest residual %1 (%2)")
                .arg(percent(check.maxResidual), how);
        case ValidityCheck::Outcome::Invalid:
            return QStringLiteral(
                       "Kramers-Kronig check: not valid, largest residual %1 above "
                       "the limit of %2 at %3 of the points (%4)")
                .arg(percent(check.maxResidual), percent(limit))
                .arg(check.flagged.size())
                .arg(how);
        // The model description is left out here, since no residual is reported for it.
        case ValidityCheck::Outcome::NotTestable:
            return QStringLiteral(
                "Kramers-Kronig check: not testable with the linear test (the "
                "spectrum resonates both in series and in parallel)");
    }
    // Reached only by an outcome outside the three cases, which gives an empty text.
    return {};
}
