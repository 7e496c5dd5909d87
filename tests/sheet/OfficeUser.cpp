/*
 * Acts on the workbooks of a running office through a UNO connection of its own, without the
 * spreadsheet thread. The public functions pass a callback down to forWorkbooks, which connects,
 * collects the open spreadsheet documents and offers them one by one until a callback returns
 * true. withWorkbook narrows that to the first workbook containing a given sheet. UNO exceptions,
 * including those from a callback, are caught in forWorkbooks and end up as text in *error.
 */
#include "OfficeUser.h"

#include <QList>
#include <QUrl>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <functional>

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

using Workbook = Reference<css::sheet::XSpreadsheetDocument>;

// Both string types hold UTF-16, so the units are copied without conversion.
rtl::OUString ou(const QString &s)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), sal_Int32(s.size()));
}

// Runs `act` on each workbook of the office until it returns true; false when none did.
bool forWorkbooks(const OfficeOptions &office, QString *error,
                  const std::function<bool(const Workbook &)> &act)
{
    try {
        // This has to be set before the first bootstrap below, which reads it; a value already in
        // the environment wins.
        if (qEnvironmentVariableIsEmpty("URE_BOOTSTRAP"))
            qputenv("URE_BOOTSTRAP",
                    "vnd.sun.star.pathname:/usr/lib/libreoffice/program/fundamentalrc");
        // Built once per process and reused, while the remote context is resolved anew on each
        // call because `office` may differ.
        static Reference<css::uno::XComponentContext> local =
            cppu::defaultBootstrap_InitialComponentContext();
        Reference<css::uno::XComponentContext>
            remote(css::bridge::UnoUrlResolver::create(local)->resolve(
                       ou(QStringLiteral("uno:") + office.connection() +
                          QStringLiteral(";urp;StarOffice.ComponentContext"))),
                   UNO_QUERY_THROW);
        Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(remote);
        Reference<css::container::XEnumeration> e = desktop->getComponents()->createEnumeration();
        // The workbooks are gathered before any callback runs, since a callback may close one and
        // so change the collection being enumerated.
        QList<Workbook> books;
        while (e->hasMoreElements()) {
            Workbook book(e->nextElement(), UNO_QUERY);
            // The plain query yields an empty reference for a component that is not a spreadsheet
            // document, which is skipped here.
            if (book.is())
                books << book;
        }
        for (const Workbook &book : books)
            if (act(book))
                return true;
        *error = QStringLiteral("no such workbook");
    } catch (const css::uno::Exception &e) {
        *error = QString::fromUtf16(reinterpret_cast<const char16_t *>(e.Message.getStr()),
                                    e.Message.getLength());
    }
    return false;
}

// Runs `act` on the workbook that holds `sheet`.
bool withWorkbook(const OfficeOptions &office, const QString &sheet, QString *error,
                  const std::function<void(const Workbook &)> &act)
{
    return forWorkbooks(office, error, [&](const Workbook &book) {
        if (!book->getSheets()->hasByName(ou(sheet)))
            return false;
        act(book);
        return true;
    });
}

// The close box and "Don't Save".
void closeWithoutSaving(const Workbook &book)
{
    // With true, ownership passes to whoever vetoes the close, who must then close the document
    // later; the veto itself arrives as an exception.
    Reference<css::util::XCloseable>(book, UNO_QUERY_THROW)->close(true);
}

} // namespace

bool OfficeUser::closeWorkbookWithSheet(const OfficeOptions &office, const QString &sheet,
                                        QString *error)
{
    return withWorkbook(office, sheet, error, closeWithoutSaving);
}

bool OfficeUser::closeEveryWorkbook(const OfficeOptions &office, QString *error)
{
    int closed = 0;
    forWorkbooks(office, error, [&](const Workbook &book) {
        closeWithoutSaving(book);
        ++closed;
        // Returning false keeps the loop going through all workbooks. forWorkbooks therefore
        // returns false here and sets *error even after closing some, which is why the count
        // decides the result.
        return false;
    });
    return closed > 0;
}

bool OfficeUser::saveWorkbookWithSheetAs(const OfficeOptions &office, const QString &sheet,
                                         const QString &path, QString *error)
{
    return withWorkbook(office, sheet, error, [&](const Workbook &book) {
        css::beans::PropertyValue filter;
        filter.Name = "FilterName";
        // "calc8" is the office's filter name for the ODS format, so the file is ODS whatever
        // extension `path` has.
        filter.Value <<= rtl::OUString("calc8");
        // Unlike storeToURL, storeAsURL makes the new file the document's own location, as "Save
        // As" does.
        Reference<css::frame::XStorable>(book, UNO_QUERY_THROW)
            ->storeAsURL(ou(QUrl::fromLocalFile(path).toString()),
                         css::uno::Sequence<css::beans::PropertyValue>(&filter, 1));
    });
}
