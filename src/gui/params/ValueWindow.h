#pragma once

#include "core/params/ValueText.h"
#include "gui/app/PacedCall.h"

#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class TrendStrip;
class AppContext;

// Frm_Disp, the measured-value window: four rows of parameter name, latest value and unit,
// laid out for the current parameter selection. Values arrive as fast as the instrument
// answers; the window keeps the latest of each row and repaints at a bounded rate.
// The operator cannot close it; the main window shows it in a sub-window with subWindowFlags().
class ValueWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Rows = 4;
    static constexpr int RepaintIntervalMs = 40; // at most 25 repaints a second

    explicit ValueWindow(AppContext &ctx, QWidget *parent = nullptr);

    // Fixed single border with a caption and no control box, minimize or maximize button.
    static Qt::WindowFlags subWindowFlags();

    // DispParameter: rows for the selection as displayed; the values are cleared.
    void dispParameter();
    // DispMeas: meas becomes the value of row (0 to 3) at the next repaint; its number goes to
    // the row's trend.
    void dispMeas(const ShownValue &meas, int row);

    // The trend strips under the values (the context menu's "Show Trend"), remembered in
    // the store.
    bool trendShown() const { return m_trendShown; }
    void setTrendShown(bool shown);
    TrendStrip *trendStrip(int row) const { return m_trend.at(size_t(row)); }

    // Program shutdown only: lets a close request through.
    void setClosable(bool closable) { m_closable = closable; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showLatestValues();
    void layoutRows();

    AppContext &m_ctx;
    std::array<QLabel *, Rows> m_paramNames{};
    std::array<QLabel *, Rows> m_values{};
    std::array<QLabel *, Rows> m_units{};
    std::array<TrendStrip *, Rows> m_trend{};
    bool m_trendShown = false;
    QFont m_valueFont; // the values' size: the widest reading fits the label
    std::array<ShownValue, Rows> m_latest;
    std::array<bool, Rows> m_changed{};
    PacedCall m_repaint{RepaintIntervalMs, [this] { showLatestValues(); }};
    bool m_closable = false;
};
