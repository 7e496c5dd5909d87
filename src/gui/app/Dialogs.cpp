/*
 * Shows message boxes, file dialogs and text prompts, or lets an installed handler answer in their
 * place. Four function-local statics hold the handlers for the whole program; a request looks at
 * its handler at the moment of the call, and an empty one means the real dialog runs. Messages and
 * questions both end in show(), while a single file name to be written passes through a suffix
 * step whichever source gave it.
 */
#include "gui/app/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>

namespace Dialogs {

namespace {
MessageHandler &messageHandler()
{
    // Built on first use and returned by reference, so the setter at the end can assign through
    // the same call.
    static MessageHandler handler;
    return handler;
}

FileHandler &fileHandler()
{
    static FileHandler handler;
    return handler;
}

FilesHandler &filesHandler()
{
    static FilesHandler handler;
    return handler;
}

TextHandler &textHandler()
{
    static TextHandler handler;
    return handler;
}

QMessageBox::Icon toolkitIcon(Icon icon)
{
    switch (icon) {
        case Icon::Exclamation:
            return QMessageBox::Warning;
        case Icon::Stop:
            return QMessageBox::Critical;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

bool show(QWidget *parent, const MessageRequest &request)
{
    if (messageHandler())
        return messageHandler()(request);
    QMessageBox box(toolkitIcon(request.icon), request.title, request.text,
                    request.yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    // With the single OK button exec() does not return Yes, so message() gets false, which it
    // ignores.
    return box.exec() == QMessageBox::Yes;
}
} // namespace

void message(QWidget *parent, const QString &title, const QString &text, Icon icon)
{
    show(parent, {title, text, icon, false});
}

bool askYesNo(QWidget *parent, const QString &title, const QString &text, Icon icon)
{
    return show(parent, {title, text, icon, true});
}

namespace {
QString askToolkit(QWidget *parent, const FileRequest &request)
{
    const QString filter = toolkitFilter(request.filter);
    if (request.mayCreate) // no question about replacing: the chosen file is appended to
        return QFileDialog::getSaveFileName(parent, request.title, QString(), filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    return request.save ? QFileDialog::getSaveFileName(parent, request.title, QString(), filter)
                        : QFileDialog::getOpenFileName(parent, request.title, QString(), filter);
}
} // namespace

QStringList askFileNames(QWidget *parent, const FileRequest &request)
{
    if (filesHandler())
        return filesHandler()(request);
    return QFileDialog::getOpenFileNames(parent, request.title, QString(),
                                         toolkitFilter(request.filter));
}

QString askFileName(QWidget *parent, const FileRequest &request)
{
    const QString path = fileHandler() ? fileHandler()(request) : askToolkit(parent, request);
    // A name for reading is returned as chosen, since an added suffix could point at a different
    // file.
    if (path.isEmpty() || !(request.save || request.mayCreate))
        return path;
    return withDefaultSuffix(path, request.filter);
}

QString withDefaultSuffix(const QString &path, const QString &filter)
{
    const QFileInfo info(path);
    if (!info.suffix().isEmpty() || info.exists())
        return path;
    // Section 1 is the first pattern. From "*.csv" mid(1) leaves ".csv", so run1 becomes run1.csv;
    // a bare "*" fails the test and the path stays as it was.
    const QString pattern = filter.section(QLatin1Char('|'), 1, 1); // "*.csv"
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3)
        return path;
    return path + pattern.mid(1);
}

QString askText(QWidget *parent, const TextRequest &request)
{
    if (textHandler())
        return textHandler()(request);
    QStringList items = request.suggestions;
    // The offered text goes to the front without a duplicate, because index 0 is the entry
    // preselected below.
    items.removeAll(request.text);
    items.prepend(request.text);
    bool ok = false;
    const QString text =
        QInputDialog::getItem(parent, request.title, request.label, items, 0, true, &ok);
    return ok ? text.trimmed() : QString();
}

QString toolkitFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList names;
    // Steps over the pairs and keeps the display texts. ResultFileFilter ends in "|" and splits
    // into five parts, the last one empty; i takes 0 and 2, then 4 fails the test, so no empty
    // name is added.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        names.append(parts.at(i));
    return names.join(QStringLiteral(";;"));
}

void setMessageHandler(MessageHandler handler) { messageHandler() = std::move(handler); }

void setFileHandler(FileHandler handler) { fileHandler() = std::move(handler); }

void setFilesHandler(FilesHandler handler) { filesHandler() = std::move(handler); }

void setTextHandler(TextHandler handler) { textHandler() = std::move(handler); }

} // namespace Dialogs
