#include "gui/app/ValidityText.h"

#include "analysis/report/ValidityReport.h"

QString validityText(const ValidityCheck &check)
{
    return QStringLiteral("Kramers-Kronig check: %1 (%2)")
        .arg(ValidityReport::verdict(check, 0), ValidityReport::methodText(check));
}
