#include "core/instrument/Model.h"

ModelIndex modelIndexFromIdn(const ReplyFields &fields)
{
    const QString code = fields.value(1);
    const QString variant = fields.value(2);
    if (code == QLatin1String("7610"))
        return ModelIndex::M7610;
    if (code == QLatin1String("7640"))
        return ModelIndex::M7640;
    if (code == QLatin1String("7660"))
        return variant == QLatin1String("16") ? ModelIndex::M7660v16 : ModelIndex::M7660;
    if (code == QLatin1String("7680"))
        return ModelIndex::M7680;
    return ModelIndex::Other;
}

int modelIndexNumber(ModelIndex model) { return static_cast<int>(model); }
