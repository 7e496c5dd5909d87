/*
 * Builds a frame of three exclusive radio buttons and translates between them and DataDestination
 * values. The constructor files each button in m_options under toStored() of its destination, and
 * reading, setting and enabling all go through that array, so a button's place on screen and its
 * array slot are independent. Choices leave the frame through destinationChanged; askResultFile()
 * stands apart and touches no button.
 */
#include "gui/app/DestinationChooser.h"

#include "core/Messages.h"
#include "core/output/TextResultFile.h"
#include "gui/app/Dialogs.h"
#include "gui/app/NamedWidget.h"
#include "sheet/SpreadsheetProgram.h"

#include <QRadioButton>
#include <QVBoxLayout>

DestinationChooser::DestinationChooser(QWidget *parent)
    : QGroupBox(QStringLiteral("Data Destination"), parent)
{
    setObjectName(QStringLiteral("Frame1"));
    auto *layout = new QVBoxLayout(this);
    const auto addOption = [&](DataDestination destination, const QString &caption) {
        // The three addOption calls must each fill a different slot from 0 to 2, since the other
        // methods use every slot as a valid pointer.
        const int stored = toStored(destination);
        auto *button = new QRadioButton(caption, this);
        button->setObjectName(QStringLiteral("OpnMethod(%1)").arg(stored));
        m_options[size_t(stored)] = button;
        layout->addWidget(button);
        connect(button, &QRadioButton::toggled, this, [this, destination](bool checked) {
            // A change of choice toggles two buttons, one off and one on; passing on only the
            // checked one gives a single signal per change.
            if (checked)
                emit destinationChanged(destination);
        });
    };
    // The notes stand below their option's caption, indented to the caption's text.
    const auto addNote = [&](const QString &name, const QString &text) {
        QLabel *label = namedLabel(name, text, this);
        label->setContentsMargins(label->fontMetrics().height() + 6, 0, 0, 0);
        layout->addWidget(label);
    };
    addOption(DataDestination::NewSheet, SpreadsheetProgram::name());
    addNote(QStringLiteral("Label3"), SpreadsheetProgram::newSheetNote());
    addOption(DataDestination::SheetCursor, SpreadsheetProgram::name());
    addNote(QStringLiteral("Label4"), SpreadsheetProgram::cursorNote());
    addOption(DataDestination::TextFile, QStringLiteral("Text File (CSV format)"));
}

QRadioButton *DestinationChooser::option(DataDestination destination) const
{
    return m_options[size_t(toStored(destination))];
}

std::optional<DataDestination> DestinationChooser::destination() const
{
    for (size_t i = 0; i < m_options.size(); ++i) {
        if (m_options[i]->isChecked())
            return fromStored(int(i), DataDestination::TextFile);
    }
    return std::nullopt;
}

void DestinationChooser::setDestination(std::optional<DataDestination> destination)
{
    if (destination) {
        option(*destination)->setChecked(true);
        return;
    }
    // An exclusive option button cannot be unchecked while it is exclusive.
    for (QRadioButton *button : m_options) {
        button->setAutoExclusive(false);
        // Unchecking emits toggled(false), which the constructor's lambda drops, so clearing the
        // choice sends no destinationChanged.
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

DataDestination DestinationChooser::destinationForRun() const
{
    return destination().value_or(DataDestination::SheetCursor);
}

void DestinationChooser::setOptionsEnabled(bool enabled)
{
    for (QRadioButton *button : m_options)
        button->setEnabled(enabled);
}

std::shared_ptr<TextResultFile> DestinationChooser::askResultFile()
{
    // The dialog belongs to the measurement window that holds the frame. A file that cannot
    // be written is said so, with the reason, and the dialog comes back for another choice.
    QWidget *window = parentWidget();
    for (;;) {
        const QString path =
            Dialogs::askFileName(window,
                                 {true, QString(), QString::fromLatin1(Dialogs::ResultFileFilter)});
        if (path.isEmpty())
            return nullptr;
        // Each round opens a fresh object, so a failed one is dropped and the caller receives only
        // an open file.
        auto file = std::make_shared<TextResultFile>();
        if (file->open(path, TextResultFile::OpenMode::Replace))
            return file;
        // arg() applies to the last literal alone, so a percent sign in the path is not read as a
        // placeholder. The title is that of the top-level window around the frame, or empty
        // without a parent.
        Dialogs::message(window, window ? window->window()->windowTitle() : QString(),
                         QString::fromLatin1(Msg::OpeningFileError) + path +
                             QStringLiteral("\r\n(%1)\r\nChoose another name or folder.")
                                 .arg(file->errorString()),
                         Dialogs::Icon::Exclamation);
    }
}
