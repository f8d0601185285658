#pragma once
// The calls of the auxiliary books: their rows (AAAABGC) and an account's opening figures for
// items (AAAABEM), as the window and its condition dialogs make them.
#include "books/core/AuxiliaryBookRows.h"

#include <QString>

class TQueryDataSet;

struct TAuxBookQuery {
    QString AccountType;  // "A", "XK", "KX", "SL", or a form followed by "M"
    QChar Xtype;
    QString SummFlat;
    QString Atypeid, Dtypeid, Etypeid, Btypeid, Mtypeid, MtypeidDL, AtypeSQL;
    int SPeriod = 0, EPeriod = 0, IncludeUnposted = 0;
};

// Runs AAAABGC into the dataset for the logged-in operator; false after CheckServerResult's
// message.
bool ExecAuxBookQuery(const TAuxBookQuery& query, TQueryDataSet& dataSet);

// The day before the first day of the period, "YYYY-MM-DD": the day a book's opening is read up to.
QString AuxOpeningDay(int firstPeriod);
// AAAABEM for the account and items up to the day.
TAuxOpening ExecAuxOpening(bool includeUnposted, const QString& accountId, const QString& btypeid,
                           const QString& etypeid, const QString& dtypeid, const QString& mtypeid,
                           const QString& lastDay);

// The captions of an item letter: "部门", "职员", "客户", "供应商", "项目".
QString AuxItemWord(QChar letter);
// The label of an item kind's box: "部    门：", "职    员：", "客    户：", "供 应 商：", "项    目：".
QString AuxItemLabel(QChar letter);
