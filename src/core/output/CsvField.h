#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A decimal number as the instrument sends its readings and the user types list values
// (1.2345E+04, -99999E+99, 100, .5): a spreadsheet reads it as that number.
inline bool isDecimalNumberText(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(text).hasMatch();
}

// A field as one field of a comma-separated line. Numbers pass unchanged. A text that a
// spreadsheet's CSV import would take as a formula (it begins with "=", "+", "-", "@", a tab
// or a CR) gets a leading "'", so a faulty or foreign reply stays text. A field that holds a
// comma, a double quote or a line break is put in double quotes with its quotes doubled, so a
// CSV reader still sees exactly the fields that were sent.
inline QString csvField(const QString &field)
{
    QString text = field;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()) && !isDecimalNumberText(text))
        text.prepend(QLatin1Char('\''));
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The fields of one line of a result file, each as csvField gives it, joined by ",".
inline QString csvLine(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted << csvField(field);
    return quoted.join(QLatin1Char(','));
}
