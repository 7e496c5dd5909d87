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

    // A reading's number (NaN when the reply was no number; an overflow reply is a gap too);
    // repaints at the caller's pace (the value window's bounded repaint).
    void addReading(double value);
    void clear();
    int readingCount() const { return int(m_points.size()); }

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
