#pragma once

// WindowTable, BusyFlags and MeasuringFlag: which measurement window is open and whether a
// sweep or interval run is in progress. Window thread only.
class WindowTable
{
public:
    enum Index { IntervalWindow = 0, SingleWindow = 1, SweepWindow = 2 };

    // BuildWindowTable: all three flags clear.
    void build();
    void setBusy(int index, bool busy);
    bool isBusy(int index) const;
    // The first open window in table order (0, 1, 2), -1 when none.
    int firstBusy() const;

    void setMeasuring(bool measuring) { m_measuring = measuring; }
    bool isMeasuring() const { return m_measuring; }

private:
    bool m_busy[3] = {false, false, false};
    bool m_measuring = false;
};

// PlaceChildWindow's arithmetic, in twips, single precision: the Top of a measurement window of
// height window inside a main window of height main, below a value window of height display.
int placeChildTop(float window, float main, float display);
