#pragma once
// The rule a workload typed into the workload entry passes when its cell is left.
#include <QString>

struct TWorkloadCell {
    QString Text;     // what the cell holds afterwards
    QString Refusal;  // the message when the typed figure is refused (the cell is then emptied)
};

// typed: the cell's text; total: the asset's total workload (0: none set); accumulated: what it
// has done so far; locked: the asset is already depreciated in the period.
TWorkloadCell CheckWorkloadCell(const QString& typed, double total, double accumulated, bool locked);
