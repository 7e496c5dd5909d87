#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QPushButton;
class AppContext;

// Frm_Graph, the graph settings dialog: whether a run to a new sheet ends with charts and how
// they look. Filled from the store on opening, everything stored on Close (there is no
// cancel). Closing with the Cole-Cole plot chosen also switches the instrument to Z, deg, Rs
// and X, the parameters the plot needs.
class GraphDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int AxisParams = 4;

    explicit GraphDialog(AppContext &ctx, QWidget *parent = nullptr);

    void reject() override; // Esc acts as Close

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void load();
    void applyVisibility();
    void closeClicked();
    void selectColeColeParams();

    AppContext &m_ctx;
    QRadioButton *m_noGraph = nullptr;     // Opt_graph(0)
    QRadioButton *m_createGraph = nullptr; // Opt_graph(1)
    QGroupBox *m_details = nullptr;        // Frm_GraphON
    QCheckBox *m_xLog = nullptr;
    QCheckBox *m_yLog = nullptr;
    QCheckBox *m_y2Log = nullptr;
    QCheckBox *m_ccPlot = nullptr;
    QCheckBox *m_yInv = nullptr;
    std::array<QGroupBox *, AxisParams> m_paramFrame{};   // Frame2(i)
    std::array<QRadioButton *, AxisParams> m_primary{};   // Opt_n(0)
    std::array<QRadioButton *, AxisParams> m_secondary{}; // Opt_n(1)
};
