#pragma once

#include <QString>

// One file, or workbook and sheet, that a destination wrote, for the outputs that keep whole
// runs (the catalogue names them with the run).
struct WrittenOutput {
    QString kind;     // "file", "sheet", "recovery", "jsonl"
    QString path;     // the file, or the workbook's file when it has one
    QString workbook; // the workbook's title; empty for a file
    QString sheet;    // the sheet's name; empty for a file
};
