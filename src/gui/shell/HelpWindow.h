#pragma once

#include <QWidget>

class QTextBrowser;

// The help window: the program's help page "lcr.html", shipped beside the program.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto FileName = "lcr.html";

    // The help page of this installation: the program folder followed by "lcr.html".
    static QString helpFilePath();

    // Help (menu entry or F1): shows the help page in a window of owner's, raising the one
    // already open; when the page is missing, says so in a message box instead.
    static void showHelp(QWidget *owner, const QString &path = helpFilePath());

    explicit HelpWindow(const QString &path, QWidget *owner = nullptr);

private:
    QTextBrowser *m_browser = nullptr;
};
