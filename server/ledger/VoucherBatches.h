#pragma once
// A range of vouchers that one run of a review action covers, and what the run did.

#include <QString>
#include <QStringList>

struct TBatchRange {
    QString From, To;       // dates "YYYY-MM-DD"; empty for no bound
    int FirstNumber = 0;    // 0 for no bound
    int LastNumber = 0;     // 0 for no bound
    int VoucherType = 0;    // vtid; 0 for every type
};

struct TBatchOutcome {
    int InRange = 0;        // finished vouchers of the range the operator may see
    int Done = 0;           // vouchers the action changed
    QStringList Refused;    // the numbers ("记_12") of the vouchers it could not change
};
