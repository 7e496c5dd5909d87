/*
 * Keeps three busy flags, ignoring indexes outside 0 to 2, and computes a child window's top.
 */
#include "gui/app/WindowTable.h"

void WindowTable::build()
{
    for (bool &busy : m_busy)
        busy = false;
}

void WindowTable::setBusy(int index, bool busy)
{
    if (index >= 0 && index < 3)
        m_busy[index] = busy;
}

bool WindowTable::isBusy(int index) const { return index >= 0 && index < 3 && m_busy[index]; }

int WindowTable::firstBusy() const
{
    for (int i = 0; i < 3; ++i)
        if (m_busy[i])
            return i;
    return -1;
}

int placeChildTop(float window, float main, float display)
{
    // With window 3000 and display 1000, main 6000 gives 1000 (5250 >= 4000), while main 4000
    // gives 250.
    if (main - 750.0f >= window + display)
        return int(display);
    return int(main - 750.0f - window);
}
