#pragma once

// The texts the program shows or prints, shared by the windows and the command-line tool.
namespace Msg {

inline constexpr auto AppTitle = "TALVO LCR Sample Program";
inline constexpr auto AppShortTitle = "TALVO LCR";
inline constexpr auto Version = "4.03E";

inline constexpr auto PortCannotOpen = "Exiting - COM port cannot be opened.";
inline constexpr auto NoResponse =
    "No response from LCR meter. Check the following items.\r\n"
    "\r\n"
    " Is the LCR meter turned on?\r\n"
    " Is the cable connected correctly?\r\n"
    " Is the cable a cross-over cable?";
inline constexpr auto LineInputError = "LineInput Error!\r\nProgram terminated.";
inline constexpr auto InputError = "Input Error!\r\nProgram terminated.";
inline constexpr auto CommProgramTitle = "Comm Program";

inline constexpr auto MeasurementFinished = "Measurement finished.";
// A run that gave up a reply: the rows written are whole, the row in progress was dropped.
inline constexpr auto StoppedWhileWaiting =
    "Measurement stopped while waiting for the instrument: its reply did not come, the row in "
    "progress was dropped.";
inline constexpr auto StoppedReplyTimeOut =
    "Measurement stopped while waiting for the instrument: no reply came within the reply "
    "time-out, the row in progress was dropped.";
inline constexpr auto ExcelNotFound = "Excel was not found on this system.";
inline constexpr auto SweepFileSavingError = "A file saving error occurred.";
inline constexpr auto SavingFileError = "An error occurred while saving the file.";
inline constexpr auto ReadingFileError = "An error occurred while reading the file.";
inline constexpr auto NotWrittenError = "An error has prevented data from being written.";
inline constexpr auto NoFileName = "No file name has been specified.";
inline constexpr auto OpeningFileError = "An error occurred when opening file ";

inline constexpr auto InvalidCharacter = "An invalid character is present.";
inline constexpr auto OutOfRange = "A numerical value is out of range.";
inline constexpr auto OutOfRangeForSettings =
    "A numerical value is out of range for the current instrument settings.";
inline constexpr auto NoSettingsData = "No settings data available.";
inline constexpr auto FatalError = "A fatal error has occurred.";
inline constexpr auto NumericalValueOutOfRange = "Numerical value out of range";
// The auto setup refuses a logarithmic list that would need the logarithm of 0 or less.
inline constexpr auto LogListNeedsPositive =
    "A logarithmic list needs a starting value and an ending value above 0.";

inline constexpr auto RegistryInitQuestion =
    "Proceed to initialize the registry (all sample program-related settings)?";
inline constexpr auto RegistryInitFinished = "Registry initialization finished.";

// Help page and simulated instrument of the window program.
inline constexpr auto HelpFileMissing = "The help page cannot be found: ";
inline constexpr auto SimulatorNotStarted = "The simulated instrument could not be started.";

} // namespace Msg
