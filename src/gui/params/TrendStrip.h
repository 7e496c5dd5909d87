#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include <deque>

// A small strip chart of one value row: its readings of the last few minutes, scaled to the
// strip's height, newest at the right. Readings that are not a number (an overflow reply, an
// empty row) leave a gap.
class TrendStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr qint64 SpanMs = 3 * 60 * 1000;

    explicit TrendStrip(QWidget *parent = nullptr);

    // A displayed value text (FormatValue form, such as "12.345k"); repaints at the caller's
    // pace (the value window's bounded repaint).
    void addReading(const QString &displayText);
    void clear();
    int readingCount() const { return int(m_points.size()); }

    // FormatValue text back to a number: the SI prefix letter as a factor; false for overflow
    // ("999999") and other texts that are not a value.
    static bool valueOfDisplayText(const QString &text, double *value);

    QSize sizeHint() const override { return {300, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Reading {
        qint64 atMs;
        double value;
        bool valid;
    };
    std::deque<Reading> m_points;
    QElapsedTimer m_clock;
};
