#pragma once

#include <QString>
#include <QStringList>

#include "core/types/ModelIndex.h"
#include "core/types/SweepMode.h"

struct ParamSelection;

// Every command line the program sends to the instrument. Value texts are passed through
// unchanged: setting values go out exactly as typed.
namespace Cmd {

QString headOffIdn();                       // ":HEAD OFF;*IDN?"
QString idn();                              // "*IDN?"
QString headOff();                          // ":HEAD OFF"
QString measItem(int low, int high);        // ":MEAS:ITEM a,b" (start-up)
QString measItemNoColon(int low, int high); // "MEAS:ITEM a,b" (parameter and graph dialogs)
QString scaleOffLong();                     // ":SCALE OFF" (start-up)
QString scaleOffShort();                    // "SCAL OFF" (runs)
QString compOff();                          // "COMP OFF"
QString par(int n, const QString &word);    // ":PARn word", n = 1 to 4
QString parOff(int n);                      // ":PARn OFF"
QString trigExtColon();                     // ":TRIG EXT" (test measurement)
QString trigIntColon();                     // ":TRIG INT"
QString trigExt();                          // "TRIG EXT" (runs)
QString trigInt();                          // "TRIG INT"
QString trgMeas();                          // "*TRG;MEAS?"
QString meas();                             // "MEAS?"
QString dispMoni();                         // "DISP:MONI?"

// The lines that program a parameter selection as the parameter dialog's Close sends them:
// ":PARn word" per selected parameter in ascending index, "MEAS:ITEM a,b", then ":PARn OFF"
// up to the fourth display parameter.
QStringList paramSelection(const ParamSelection &selection, ModelIndex model);

// The Cole-Cole plot's display parameters: ":PAR1 Z", ":PAR2 PHAS", ":PAR3 RS", ":PAR4 X".
QStringList coleColeParams();

// SendFreq: "FREQ " + value.
QString freq(const QString &value);
// SendLevelMode: mode 0 "LEV V", 1 "LEV CV", 2 "LEV CC"; empty for any other mode.
QString levelMode(int mode);
// SendLevel: mode 0 "LEV:VOLT ", 1 "LEV:CVOLT ", 2 "LEV:CCURR " + value; empty (nothing to send)
// otherwise.
QString level(int mode, const QString &value);
// A sweep point's setting: "FREQ " + value for a frequency sweep, else SendLevel of the
// sweep's level mode.
QString sweepSetting(SweepMode mode, const QString &value);
// The level mode a voltage or current sweep sets before its first point ("LEV V", "LEV CV",
// "LEV CC"); empty for a frequency sweep.
QString sweepLevelMode(SweepMode mode);

// Queries of the instrument settings and the quick-set dialogs.
QString freqQuery();          // "FREQ?" (quick set)
QString freqQueryMixed();     // "Freq?" (settings query run)
QString levelModeQuery();     // "LEV?"
QString levelQuery(int mode); // 0 "LEV:VOLT?", 1 "LEV:CVOLT?", 2 "LEV:CCURR?"
QString limQuery();           // "LIM?"
QString limVoltQuery();       // "LIM:VOLT?"
QString limCurrQuery();       // "LIM:CURR?"
QString rangeAutoQuery();     // "RANG:AUTO?"
QString rangeQuery();         // "RANG?"
QString corrOpenQuery();      // "CORR:OPEN?"
QString corrShortQuery();     // "CORR:SHOR?"
QString trigDelayQuery();     // "TRIG:DELA?"
QString averQuery();          // "AVER?"
QString speedQuery();         // "SPEE?"

} // namespace Cmd
