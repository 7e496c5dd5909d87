#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;
class AppContext;

// Frm_Para, the parameter selection dialog: one to four of the parameters Z to B (and Delt
// on model 4). Close reprograms the instrument's display parameters and measurement items,
// keeps the selection and lays out the measured-value window again. There is no cancel: the
// dialog is left through Close only.
class ParamDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Boxes = 15;

    explicit ParamDialog(AppContext &ctx, QWidget *parent = nullptr);

    void reject() override; // Esc does not leave the dialog

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyClickRule();
    void closeClicked();

    AppContext &m_ctx;
    int m_lastParamIndex = 13; // the last box this model offers (14, Delt, on one model only)
    std::array<QCheckBox *, Boxes> m_paramBoxes{};
    QPushButton *m_close = nullptr;
};
