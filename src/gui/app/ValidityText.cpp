#include "gui/app/ValidityText.h"

#include "analysis/report/ValidityReport.h"

QString validityText(const ValidityCheck &check)
{
    const QString verdict =
        QStringLiteral("Kramers-Kronig check: ") + ValidityReport::verdict(check, 0);
    // A spectrum that could not be fitted has no method to name.
    if (check.representation.empty())
        return verdict;
    return verdict + QStringLiteral(" (%1)").arg(ValidityReport::methodText(check));
}
