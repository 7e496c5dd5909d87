#pragma once

// The UNO side of CalcSpreadsheet, shared by its three sources (the office's life, the cells, the
// charts): the conversions and guards that every office call goes through, and the state of one
// connection. Only the sources of lcrcalc include it.

#include "sheet/CalcSpreadsheet.h"
#include "sheet/OfficeProfile.h"

#include <QList>
#include <QPair>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/chart/XChartDocument.hpp>
#include <com/sun/star/chart2/XChartDocument.hpp>
#include <com/sun/star/chart2/XDataSeries.hpp>
#include <com/sun/star/chart2/XDataSeriesContainer.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XViewPane.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

#include <algorithm>
#include <mutex>

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

inline OUString ou(const QString &s)
{
    return OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), sal_Int32(s.size()));
}

inline QString qs(const OUString &s)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(s.getStr()), s.getLength());
}

inline Reference<css::beans::XPropertySet> props(const Reference<css::uno::XInterface> &object)
{
    return Reference<css::beans::XPropertySet>(object, UNO_QUERY_THROW);
}

template <typename T>
void setProp(const Reference<css::uno::XInterface> &object, const char *name, const T &value)
{
    props(object)->setPropertyValue(OUString::createFromAscii(name), Any(value));
}

// The key of a number format code in a document's (workbook's or chart's) formats, added when
// the document does not have it yet.
inline sal_Int32 formatKey(const Reference<css::uno::XInterface> &document, const QString &code)
{
    Reference<css::util::XNumberFormats> formats =
        Reference<css::util::XNumberFormatsSupplier>(document, UNO_QUERY_THROW)->getNumberFormats();
    const css::lang::Locale locale;
    const sal_Int32 key = formats->queryKey(ou(code), locale, false);
    return key != -1 ? key : formats->addNew(ou(code), locale);
}

template <typename T>
T getProp(const Reference<css::uno::XInterface> &object, const char *name)
{
    T value{};
    props(object)->getPropertyValue(OUString::createFromAscii(name)) >>= value;
    return value;
}

// A reference an office call gave back, checked: a closed workbook, sheet or chart gives null
// references instead of failing, and a call through one would end the program.
template <typename T>
Reference<T> present(const Reference<T> &reference, const char *what)
{
    if (!reference.is())
        throw SheetError(QString::fromLatin1(what));
    return reference;
}

// Runs one UNO call; any UNO failure becomes a SheetError for the caller to skip or stop at.
template <typename F>
auto guarded(F f) -> decltype(f())
{
    try {
        return f();
    } catch (const css::uno::Exception &e) {
        throw SheetError(qs(e.Message));
    }
}

struct CalcSpreadsheet::Uno {
    OfficeOptions shared;  // the office every run shares, as the program was given it
    OfficeOptions options; // the office in use: the shared one, or one started here
    std::unique_ptr<OfficeProcess> process; // the office started here
    std::unique_ptr<OfficeProfile> privateProfile;
    // The workbook that operations act on while a run holds it (see pinActiveWorkbook).
    Reference<css::sheet::XSpreadsheetDocument> pinned;
    std::mutex bridgeMutex; // abandon() may come from another thread
    Reference<css::lang::XComponent> bridge;
    Reference<css::uno::XComponentContext> remote;
    Reference<css::frame::XDesktop2> desktop;
    Reference<css::sheet::XSpreadsheetDocument> active;
    // Each workbook by the name this object read for it: a workbook saved under another name
    // since ("Save As") is still found by the name its run remembers.
    QList<QPair<QString, Reference<css::sheet::XSpreadsheetDocument>>> namesRead;
    // This object's mark on the workbook of its run (see markRunSheet), empty when none.
    QString runMark;
    Reference<css::sheet::XSpreadsheetDocument> markedBook;
    // The chart added last.
    Reference<css::chart::XChartDocument> chart;
    Reference<css::chart2::XChartDocument> chart2;
    Reference<css::drawing::XShape> chartShape;
    Reference<css::sheet::XSpreadsheetDocument> chartBook;
    // The chart's redrawing is held from its creation to finishChart(): with thousands of
    // rows each change would otherwise redraw every point, about a second each.
    bool chartHeld = false;

    // Operations on the chart added last, in CalcCharts.cpp.
    //
    // With every series on the secondary axis the chart has no primary group, and the .xlsx
    // export then writes the horizontal axis as a deleted secondary one (no axis, labels or
    // title in the file). A helper series on the primary axis, a copy of the first one that is
    // neither drawn nor in the legend, keeps the primary group and its horizontal axis.
    void keepPrimaryGroup();

    // A chart name that no sheet of the workbook uses yet: names are the workbook's, and a
    // taken one would make the new chart fail.
    QString freeChartName();
    void holdChart();
    void releaseChart();

    // Limits the office chooses itself and the plot area's sizes come from the chart's view,
    // which learns of the changes made while the chart is held only when it is released.
    template <typename F>
    auto withUpdatedView(F f) -> decltype(f());

    // An axis limit as it stands. Only a limit the office chooses itself needs the chart's
    // view brought up to date (a redraw of every point); a fixed one is read as set.
    double axisLimit(ChartAxis which, const char *automatic, const char *limit);

    Reference<css::uno::XInterface> diagram();
    // The chart added last, while its workbook is open: the office itself may crash on a
    // chart whose workbook the user closed (reading a limit it computes).
    Reference<css::chart::XChartDocument> chartDocument();

    void checkChartBook();
    Reference<css::beans::XPropertySet> axis(ChartAxis which);
    Reference<css::chart2::XDataSeriesContainer> seriesContainer();
    Reference<css::chart2::XDataSeries> series(int index);

    // The range text that the chart's data provider understands, for a block of a sheet.
    OUString rangeText(const Reference<css::sheet::XSpreadsheet> &sheet, int c1, int r1, int c2,
                       int r2);

    // The office, its workbooks, sheets and view (connect() in CalcSpreadsheet.cpp).
    //
    // Connects to the office on options.connection(); false when nothing answers there.
    bool connect();

    bool alive()
    {
        if (!desktop.is())
            return false;
        try {
            desktop->getComponents();
            return true;
        } catch (const css::uno::Exception &) {
            return false;
        }
    }

    Reference<css::uno::XComponentContext> context() { return present(remote, "not attached"); }

    Reference<css::frame::XDesktop2> office()
    {
        if (!desktop.is())
            throw SheetError(QStringLiteral("not attached"));
        return desktop;
    }

    void addWorkbook(bool hiddenBook);

    // A workbook loaded hidden is a run's own (addOwnWorkbook), no one else's.
    static bool hidden(const Reference<css::sheet::XSpreadsheetDocument> &book)
    {
        Reference<css::frame::XModel> model(book, UNO_QUERY);
        if (!model.is())
            return false;
        for (const css::beans::PropertyValue &arg : model->getArgs()) {
            bool value = false;
            if (arg.Name == "Hidden" && (arg.Value >>= value))
                return value;
        }
        return false;
    }

    // The workbooks of the office that are the user's (not another run's own), in its order.
    QList<Reference<css::sheet::XSpreadsheetDocument>> workbooks()
    {
        QList<Reference<css::sheet::XSpreadsheetDocument>> books;
        Reference<css::container::XEnumeration> e =
            present(present(office()->getComponents(), "the office went away")->createEnumeration(),
                    "the office went away");
        while (e->hasMoreElements()) {
            Reference<css::sheet::XSpreadsheetDocument> doc(e->nextElement(), UNO_QUERY);
            if (doc.is() && (doc == pinned || !hidden(doc)))
                books << doc;
        }
        return books;
    }

    // The active workbook: the pinned one while a run holds it, else the office's current
    // document when it is a workbook, else the one this program activated last, else the
    // first open workbook.
    Reference<css::sheet::XSpreadsheetDocument> book()
    {
        if (pinned.is())
            return pinned;
        Reference<css::sheet::XSpreadsheetDocument> current(office()->getCurrentComponent(),
                                                            UNO_QUERY);
        if (current.is()) {
            active = current;
            return current;
        }
        const auto books = workbooks();
        for (const auto &b : books)
            if (b == active)
                return active;
        if (books.isEmpty())
            throw SheetError(QStringLiteral("no workbook is open"));
        active = books.first();
        return active;
    }

    Reference<css::frame::XController> controller()
    {
        Reference<css::frame::XModel> model(book(), UNO_QUERY_THROW);
        Reference<css::frame::XController> c = model->getCurrentController();
        if (!c.is())
            throw SheetError(QStringLiteral("the workbook has no view"));
        return c;
    }

    Reference<css::sheet::XSpreadsheetView> view()
    {
        return Reference<css::sheet::XSpreadsheetView>(controller(), UNO_QUERY_THROW);
    }

    // The sheet this object added last, while its run holds the workbook: another run in the
    // same office may make its own sheet the active one at any moment.
    Reference<css::sheet::XSpreadsheet> runSheet;

    Reference<css::sheet::XSpreadsheet> activeSheet()
    {
        if (runSheet.is())
            return runSheet;
        return present(view()->getActiveSheet(), "the workbook has no active sheet");
    }

    // The sheets of the workbook in use; a closed workbook has none.
    Reference<css::sheet::XSpreadsheets> sheets()
    {
        return present(book()->getSheets(), "the workbook was closed");
    }

    // The pane that scrolls: with the header row frozen the view has a fixed top pane, and
    // only the last one moves.
    Reference<css::sheet::XViewPane> scrollingPane()
    {
        Reference<css::frame::XController> c = controller();
        Reference<css::container::XIndexAccess> panes(c, UNO_QUERY);
        if (panes.is() && panes->getCount() > 0)
            return Reference<css::sheet::XViewPane>(panes->getByIndex(panes->getCount() - 1),
                                                    UNO_QUERY_THROW);
        return Reference<css::sheet::XViewPane>(c, UNO_QUERY_THROW);
    }

    Reference<css::sheet::XSpreadsheet> sheetNamed(const QString &name)
    {
        if (name.isEmpty())
            return activeSheet();
        Reference<css::sheet::XSpreadsheets> all = sheets();
        if (!all->hasByName(ou(name)))
            throw SheetError(QStringLiteral("no sheet named ") + name);
        return Reference<css::sheet::XSpreadsheet>(all->getByName(ou(name)), UNO_QUERY_THROW);
    }

    static QString nameOf(const Reference<css::sheet::XSpreadsheet> &sheet)
    {
        return qs(Reference<css::container::XNamed>(sheet, UNO_QUERY_THROW)->getName());
    }
};
