#pragma once
// The condition records of the cashier's lists: plain values, passed and copied whole.
#include <QString>

// The conditions of a journal list (the journal windows, their line editor, the cashier-to-ledger
// check): the accounts as comma texts, the registration dates, and the further filters sent to
// the server's list.
struct TDailyQueryCond {
    QString SubjectID, SubjectCode, SubjectName;
    QString StartDate, EndDate;  // "YYYY-MM-DD"
    qint32 InState = 0;          // 0 reconciled (posted) only, 1 not, 2 all
    qint32 RangeType = 0;        // 0 periods, 1 settlement dates, 2 days outstanding
    QString RangeStart, RangeEnd;
    QString SettlementType, StartSettlementNo, EndSettlementNo;
    double StartTotal = 0, EndTotal = 0;  // 0: no bound
    qint32 Direction = 0;                 // 0 debit, 1 credit, 2 both
    bool Advanced = false;                // the advanced panel was open when confirmed
};

// The conditions of the daily fund report.
struct TCNCashBankDate {
    QString StartCode, EndCode;
    qint32 StartLevel = 0, EndLevel = 0;
    QString Date;  // "YYYY-MM-DD"
};
