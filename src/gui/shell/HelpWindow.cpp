/*
 * Locates the help page and shows it in a browser window. Callers go through showHelp, which
 * checks the file, then reuses the window found among the owner's direct children or builds one,
 * so no separate pointer to it is kept.
 */
#include "gui/shell/HelpWindow.h"

#include "core/BuildInfo.h"
#include "core/Messages.h"
#include "core/store/ConfigStore.h"
#include "gui/app/CentreOnScreen.h"
#include "gui/app/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

QString HelpWindow::helpFilePath() { return findHelpFile(ConfigStore::programFolder()); }

QString HelpWindow::findHelpFile(const QString &programFolder)
{
    const QDir folder(programFolder);
    const QString beside = QDir::toNativeSeparators(folder.filePath(QLatin1String(FileName)));
    // cleanPath folds any ".." steps, so the path names the data folder directly.
    const QString installed = QDir::toNativeSeparators(QDir::cleanPath(folder.filePath(
        BuildInfo::dataFolderFromBin() + QLatin1Char('/') + QLatin1String(FileName))));
    if (!QFileInfo(beside).isFile() && QFileInfo(installed).isFile())
        return installed;
    return beside;
}

void HelpWindow::showHelp(QWidget *owner, const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        Dialogs::message(owner, QString::fromLatin1(Msg::AppTitle),
                         QString::fromLatin1(Msg::HelpFileMissing) + path,
                         Dialogs::Icon::Exclamation);
        return;
    }
    // Without an owner there is nothing to search, so each call opens a new window. A reused
    // window keeps the page it has; path is not loaded again.
    HelpWindow *window =
        owner ? owner->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new HelpWindow(path, owner);
        // Once closed and deleted, the window is no longer found above, and the next request
        // builds a fresh one.
        window->setAttribute(Qt::WA_DeleteOnClose);
        centreOnScreen(*window);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

HelpWindow::HelpWindow(const QString &path, QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QString::fromLatin1(Msg::AppTitle) + QStringLiteral(" - Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    m_browser->setSource(QUrl::fromLocalFile(path));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    // The size follows the font: an average character width of 7 and a height of 15 give 700 by
    // 540.
    resize(fontMetrics().averageCharWidth() * 100, fontMetrics().height() * 36);
}
