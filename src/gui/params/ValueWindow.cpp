#include "gui/params/ValueWindow.h"

#include "gui/app/AppContext.h"
#include "gui/app/Twips.h"
#include "gui/params/TrendStrip.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>

namespace {

// Design sizes in twips (1/1440 inch).
constexpr int DesignWidth = 5895;
constexpr int DesignHeight = 3645;
constexpr int RowPitch = 900;
constexpr int TopMargin = 45;
constexpr int LabelHeight = 765;
constexpr int ParaLeft = 75;
constexpr int ParaWidth = 705;
constexpr int ValueLeft = 825;
constexpr int ValueWidth = 3360;
constexpr int UnitLeft = 4170;
constexpr int UnitWidth = 1530;
constexpr int TrendHeight = 480; // the strip under a value, when the trend is shown

constexpr int ValuePointSize = 36;
constexpr int UnitPointSize = 36;
constexpr int SmallUnitPointSize = 18; // Delt: "S/m" on the second line

QFont labelFont(const char *family, int pointSize, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

// The widest display texts of a reading: a sign, six characters and the widest prefixes.
const QStringList &widestValueTexts()
{
    static const QStringList texts{QStringLiteral("-888.88m"), QStringLiteral("-888.88M"),
                                   QStringLiteral("-888.88W")};
    return texts;
}

// Width the value label gives its text: the label less the indent at its right end.
int valueRoom(const QLabel *label) { return label->contentsRect().width() - label->indent(); }

// The largest size up to `font`'s own at which every one of texts fits in room pixels.
QFont fittingFont(QFont font, const QStringList &texts, int room)
{
    const auto fits = [&] {
        const QFontMetrics metrics(font);
        for (const QString &text : texts)
            if (metrics.horizontalAdvance(text) > room)
                return false;
        return true;
    };
    while (font.pointSize() > 6 && !fits())
        font.setPointSize(font.pointSize() - 1);
    return font;
}

} // namespace

ValueWindow::ValueWindow(AppContext &ctx, QWidget *parent) : QWidget(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("Frm_Disp"));
    setWindowTitle(QStringLiteral("Measurement Value Window"));

    for (int i = 0; i < Rows; ++i) {
        const QString index = QStringLiteral("(%1)").arg(i);

        auto *para = new QLabel(this);
        para->setObjectName(QStringLiteral("Lbl_Para") + index);
        para->setFont(labelFont("Tahoma", 18, false));
        para->setAlignment(Qt::AlignCenter);
        m_paramNames[i] = para;

        auto *value = new QLabel(this);
        value->setObjectName(QStringLiteral("Lbl_MeasValue") + index);
        value->setFont(labelFont("Arial", ValuePointSize, true));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The value and unit labels meet edge to edge; a small indent at the value's right end
        // keeps "1.5915k" and "ohm" apart on the screen.
        value->setIndent(Twips::toPixelsX(90, Twips::screenOf(this)));
        m_values[i] = value;

        auto *unit = new QLabel(this);
        unit->setObjectName(QStringLiteral("Lbl_tani") + index);
        unit->setFont(labelFont("Arial", UnitPointSize, true));
        unit->setWordWrap(true);
        unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_units[i] = unit;

        auto *trend = new TrendStrip(this);
        trend->setObjectName(QStringLiteral("TrendStrip") + index);
        m_trend[i] = trend;
    }
    m_trendShown = m_ctx.store && m_ctx.store->getValueTrend() != 0;
    layoutRows();
}

// The design's rows; with the trend shown each row is taller by the strip under its value.
void ValueWindow::layoutRows()
{
    // Twips to pixels at the screen's own resolution, so the layout grows with the fonts.
    const QScreen *screen = Twips::screenOf(this);
    const auto px = [screen](int twips) { return Twips::toPixelsX(twips, screen); };
    const auto py = [screen](int twips) { return Twips::toPixelsY(twips, screen); };

    // The 36 pt lines are a little taller than the design's label height; the rows have room
    // to spare, so the labels take the font's full line and descenders are not cut off.
    const int height =
        qMax(py(LabelHeight), QFontMetrics(labelFont("Arial", UnitPointSize, true)).height());
    const int extra = m_trendShown ? py(TrendHeight) : 0;
    int lastRowBottom = 0;
    for (int i = 0; i < Rows; ++i) {
        const int top = py(TopMargin + RowPitch * i) + extra * i;
        m_paramNames[i]->setGeometry(px(ParaLeft), top, px(ParaWidth), height);
        m_values[i]->setGeometry(px(ValueLeft), top, px(ValueWidth), height);
        m_units[i]->setGeometry(px(UnitLeft), top, px(UnitWidth), height);
        m_trend[i]->setGeometry(px(ValueLeft), top + height, px(ValueWidth), extra - py(TopMargin));
        m_trend[i]->setVisible(m_trendShown);
        lastRowBottom = top + height + extra;
    }
    setFixedSize(px(DesignWidth),
                 qMax(py(DesignHeight) + extra * Rows, lastRowBottom + py(TopMargin)));

    // A face wider than the one the layout was drawn for (a substitute for Arial) would cut a
    // reading off at its left, the sign first: the values take the largest size at which the
    // widest reading fits, the same in every row so the numbers line up.
    m_valueFont = fittingFont(labelFont("Arial", ValuePointSize, true), widestValueTexts(),
                              valueRoom(m_values[0]));
    for (QLabel *value : m_values)
        value->setFont(m_valueFont);
}

void ValueWindow::setTrendShown(bool shown)
{
    m_trendShown = shown;
    if (m_ctx.store)
        m_ctx.store->saveValueTrend(shown ? 1 : 0);
    layoutRows();
    // The workspace frame follows the window's new fixed size.
    if (QWidget *frame = parentWidget())
        frame->adjustSize();
}

void ValueWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *trend = menu.addAction(QStringLiteral("Show Trend"));
    trend->setObjectName(QStringLiteral("MnuShowTrend"));
    trend->setCheckable(true);
    trend->setChecked(m_trendShown);
    connect(trend, &QAction::toggled, this, &ValueWindow::setTrendShown);
    menu.exec(event->globalPos());
}

Qt::WindowFlags ValueWindow::subWindowFlags()
{
    return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
}

void ValueWindow::dispParameter()
{
    m_ctx.valueRows.layout(getParamMask(m_ctx.selection, m_ctx.modelIndex));
    for (int i = 0; i < Rows; ++i) {
        const ValueRows::Row &row = m_ctx.valueRows.row(i);
        m_paramNames[i]->setText(row.name);

        // The Delt unit begins with a CR that moves "S/m" to the label's second line.
        QString unit = row.displayUnit;
        unit.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QFont font = m_units[i]->font();
        font.setPointSize(row.smallUnit ? SmallUnitPointSize : UnitPointSize);
        // A wider face than the one the layout was drawn for (a substitute for Arial) would
        // cut the unit off at the window's edge: the size comes down until the unit fits.
        const int room = m_units[i]->width();
        while (font.pointSize() > 8 &&
               QFontMetrics(font).boundingRect(QRect(0, 0, 10000, 10000), 0, unit).width() > room)
            font.setPointSize(font.pointSize() - 1);
        m_units[i]->setFont(font);
        m_units[i]->setAlignment(Qt::AlignLeft |
                                 (row.smallUnit ? Qt::AlignBottom : Qt::AlignVCenter));
        m_units[i]->setText(unit);

        // Values of the previous layout, shown or still waiting, no longer apply.
        m_values[i]->clear();
        m_trend[i]->clear();
        m_latest[i] = {};
        m_changed[i] = false;
    }
    m_repaint.cancel();
}

void ValueWindow::dispMeas(const ShownValue &meas, int row)
{
    if (row < 0 || row >= Rows)
        return;
    m_latest[row] = meas;
    m_changed[row] = true;
    m_repaint.request();
}

void ValueWindow::showLatestValues()
{
    for (int i = 0; i < Rows; ++i) {
        if (m_changed[i]) {
            // A text longer than any reading (one passed through unchanged, such as
            // 1.2345E+09) gets a smaller size of its own rather than losing characters.
            const QFont font =
                fittingFont(m_valueFont, QStringList{m_latest[i].text}, valueRoom(m_values[i]));
            if (font != m_values[i]->font())
                m_values[i]->setFont(font);
            m_values[i]->setText(m_latest[i].text);
            m_trend[i]->addReading(m_latest[i].number);
            m_changed[i] = false;
        }
    }
}

void ValueWindow::closeEvent(QCloseEvent *event)
{
    if (m_closable)
        event->accept();
    else
        event->ignore();
}
