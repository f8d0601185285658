#pragma once
// The entry functions of the fixed assets subsystem.
#include <QChar>
#include <QString>

// The card list: "A" additions (with opening true: the opening cards), "D" decreases, "Z" the
// depreciation run.
void ShowFixAdd(int module, QChar mode, bool opening);
// Basic items: "C" classes, "A" ways of addition and decrease, "U" states of use.
void ShowFixBasic(int module, QChar kind);
void ShowFixList(int module);
void ShowFixChange(int module);
void ShowFixDevalue(int module);
void ShowFixWork(int module);
// "D" the depreciation table, "L" the accumulated workload.
void ShowFixReport(int module, QChar report);
void ShowFixSet();
// "F" reverses the depreciation run.
void ShowDeliberateDepreciation(QChar mode);
