#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every message box and file dialog of the program goes through here, so that widget tests
// can answer them without a modal loop: a test installs a handler, the windows are unchanged.
namespace Dialogs {

enum class Icon { None, Exclamation, Stop };

struct MessageRequest {
    QString title;
    QString text;
    Icon icon = Icon::None;
    bool yesNo = false; // Yes and No buttons, else one OK button
};

// A message with an OK button.
void message(QWidget *parent, const QString &title, const QString &text, Icon icon = Icon::None);
// A question with Yes and No buttons; true for Yes.
bool askYesNo(QWidget *parent, const QString &title, const QString &text, Icon icon = Icon::None);

struct FileRequest {
    bool save = false;      // save dialog, else open dialog
    QString title;          // empty: the toolkit's own title
    QString filter;         // display text and pattern pairs separated by "|"
    bool mayCreate = false; // open dialog that also takes a new file's name (it is appended to)
};

// The filters of the measurement windows' result files and of the sweep's setting lists. Each
// offers every file too, so a file saved under another name is always listed.
inline constexpr auto ResultFileFilter = "Comma-Separated Files (*.csv)|*.csv|All files (*)|*|";
inline constexpr auto ListFileFilter = "Settings File (*.txt)|*.txt|All files (*)|*|";

// The chosen file, or an empty text when the dialog was cancelled. A file to be written that
// was named without an extension gets the extension of the filter's first type (".csv").
QString askFileName(QWidget *parent, const FileRequest &request);

// The files chosen in an open dialog that takes several at once; empty when cancelled.
QStringList askFileNames(QWidget *parent, const FileRequest &request);
// The name a new file is written under: `path` with the first type's extension of `filter`
// when it has none of its own and is not an existing file.
QString withDefaultSuffix(const QString &path, const QString &filter);

// The "|" filter form ("Settings File (*.txt)|*.txt|") in the toolkit's form
// ("Settings File (*.txt)"): the display texts joined by ";;".
QString toolkitFilter(const QString &filter);

struct TextRequest {
    QString title;
    QString label;
    QString text;            // the text offered at first
    QStringList suggestions; // choices in the drop-down list; any other text may be typed
};

// The text typed or chosen, or an empty text when the dialog was cancelled.
QString askText(QWidget *parent, const TextRequest &request);

// Tests: answer every message (the result answers a Yes/No question) and every file dialog
// instead of showing them. An empty handler restores the real dialogs.
using MessageHandler = std::function<bool(const MessageRequest &)>;
using FileHandler = std::function<QString(const FileRequest &)>;
using FilesHandler = std::function<QStringList(const FileRequest &)>;
using TextHandler = std::function<QString(const TextRequest &)>;
void setMessageHandler(MessageHandler handler);
void setFileHandler(FileHandler handler);
void setFilesHandler(FilesHandler handler);
void setTextHandler(TextHandler handler);

} // namespace Dialogs
