#pragma once

#include "core/output/Destinations.h"

#include <QGroupBox>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QRadioButton;
class TextResultFile;

// Frame1 "Data Destination" of the sweep and interval windows: an option for each destination
// the windows offer (a stored number in the table of destinations), in the table's order, each
// named OpnMethod(stored number) with its note: top to bottom the new sheet (OpnMethod(1)), the
// cursor (OpnMethod(2)) and the text file (OpnMethod(0)). The window decides when the frame is
// enabled and where the choice is stored; the frame knows the options and the result file dialog.
class DestinationChooser : public QGroupBox
{
    Q_OBJECT
public:
    explicit DestinationChooser(QWidget *parent = nullptr);

    // The chosen option; none is chosen when the stored choice was out of range.
    std::optional<DataDestination> destination() const;
    // Chooses an option, or with nullopt leaves every option unchosen.
    void setDestination(std::optional<DataDestination> destination);
    // Where Start sends the run: with no option chosen that is the cursor, since Start reads
    // the text file and new sheet options first and takes the cursor otherwise.
    DataDestination destinationForRun() const;
    // The options, not the frame and its notes: a running window keeps them from changing.
    void setOptionsEnabled(bool enabled);

    // The result file of a text-file run: asks for its name and opens it, replacing an
    // earlier file. A file that cannot be opened is reported with its reason and the dialog
    // asked again. Null when the dialog was cancelled (the window stays idle).
    std::shared_ptr<TextResultFile> askResultFile();

    QRadioButton *option(DataDestination destination) const;

signals:
    // The operator or the window chose another option.
    void destinationChanged(DataDestination destination);

private:
    std::vector<std::pair<DataDestination, QRadioButton *>> m_options; // in the table's order
};
