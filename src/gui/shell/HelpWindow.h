#pragma once

#include <QWidget>

class QTextBrowser;

// The help window: the program's help page "lcr.html", beside the program in a build folder and
// in the data folder of an installation (<prefix>/share/talvo-lcr beside <prefix>/bin).
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto FileName = "lcr.html";

    // The help page of this installation (see findHelpFile).
    static QString helpFilePath();
    // The help page for a program in programFolder: beside it when there, else in the installed
    // data folder when there, else the path beside it (which the missing-page message names).
    static QString findHelpFile(const QString &programFolder);

    // Help (menu entry or F1): shows the help page in a window of owner's, raising the one
    // already open; when the page is missing, says so in a message box instead.
    static void showHelp(QWidget *owner, const QString &path = helpFilePath());

    explicit HelpWindow(const QString &path, QWidget *owner = nullptr);

private:
    QTextBrowser *m_browser = nullptr;
};
