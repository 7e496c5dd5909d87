#include "gui/app/ValidityText.h"

#include "analysis/report/ValidityReport.h"

QString validityText(const ValidityCheck &check, double limit)
{
    return QStringLiteral("Kramers-Kronig check: %1 (%2)")
        .arg(ValidityReport::verdict(check, limit), ValidityReport::methodText(check));
}
