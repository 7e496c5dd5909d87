#include "core/instrument/Model.h"

int modelIndexFromIdn(const ReplyFields &fields)
{
    const QString code = fields.value(1);
    const QString variant = fields.value(2);
    if (code == QLatin1String("7610"))
        return Model7610;
    if (code == QLatin1String("7640"))
        return Model7640;
    if (code == QLatin1String("7660"))
        return variant == QLatin1String("16") ? Model7660v16 : Model7660;
    if (code == QLatin1String("7680"))
        return Model7680;
    return ModelOther;
}
