/*
 * Offers one radio button for each destination of the table that has a stored number, and turns
 * the checked button back into a destination. The constructor fills m_options once, and the
 * lookups, the setter and the enabling all walk that list. The choice itself is held only in the
 * buttons' checked state, so a click and a call of setDestination take the same path to
 * destinationChanged. Asking for the result file uses none of this state.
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
        auto *button = new QRadioButton(caption, this);
        button->setObjectName(QStringLiteral("OpnMethod(%1)").arg(toStored(destination)));
        // The frame owns the button as its Qt parent, so the plain pointer kept here stays valid
        // as long as the frame does.
        m_options.emplace_back(destination, button);
        layout->addWidget(button);
        // A change of choice toggles two buttons, the old one off and the new one on; the test
        // lets only the new one emit.
        connect(button, &QRadioButton::toggled, this, [this, destination](bool checked) {
            if (checked)
                emit destinationChanged(destination);
        });
    };
    // The notes stand below their option's caption, indented to the caption's text.
    const auto addNote = [&](const QString &name, const QString &text) {
        QLabel *label = namedLabel(name, text, this);
        // The indent follows the font: a height of 16 pixels gives a left margin of 22.
        label->setContentsMargins(label->fontMetrics().height() + 6, 0, 0, 0);
        layout->addWidget(label);
    };
    for (const Destination &destination : destinations()) {
        if (destination.stored < 0)
            continue; // chosen on the command line only
        // A worksheet's option bears the spreadsheet program's name, its note says which.
        addOption(destination.id, destination.needsSpreadsheet
                                      ? SpreadsheetProgram::name()
                                      : QString::fromLatin1(destination.caption));
        if (destination.id == DataDestination::NewSheet)
            addNote(QStringLiteral("Label3"), SpreadsheetProgram::newSheetNote());
        else if (destination.id == DataDestination::SheetCursor)
            addNote(QStringLiteral("Label4"), SpreadsheetProgram::cursorNote());
    }
}

// Null for a destination that got no button, such as one with a negative stored number, so callers
// must test the result.
QRadioButton *DestinationChooser::option(DataDestination destination) const
{
    for (const auto &[id, button] : m_options)
        if (id == destination)
            return button;
    return nullptr;
}

std::optional<DataDestination> DestinationChooser::destination() const
{
    for (const auto &[id, button] : m_options) {
        if (button->isChecked())
            return id;
    }
    return std::nullopt;
}

void DestinationChooser::setDestination(std::optional<DataDestination> destination)
{
    // A destination without a button falls through and clears the choice, just as nullopt does.
    if (destination && option(*destination)) {
        option(*destination)->setChecked(true);
        return;
    }
    // An exclusive option button cannot be unchecked while it is exclusive.
    for (const auto &[id, button] : m_options) {
        // Clearing emits no destinationChanged, since the toggled handler ignores buttons going
        // off.
        button->setAutoExclusive(false);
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
    // A disabled button stays checked, so destination() still gives the choice during a run.
    for (const auto &[id, button] : m_options)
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
        // Each round starts with a new object, so nothing of a failed opening carries over to the
        // next name.
        auto file = std::make_shared<TextResultFile>();
        if (file->open(path, TextResultFile::OpenMode::Replace))
            return file;
        Dialogs::message(window, window ? window->window()->windowTitle() : QString(),
                         QString::fromLatin1(Msg::OpeningFileError) + path +
                             QStringLiteral("\r\n(%1)\r\nChoose another name or folder.")
                                 .arg(file->errorString()),
                         Dialogs::Icon::Exclamation);
    }
}
