#pragma once
// Charts of accounts read from the data files in data/charts/ and written into an account set's
// AAAAAGE (accounts) and AAAAAGF (system accounts and fixed-asset business items).
//
// File format (UTF-8 text, one account per line):
//   # comment
//   accountvocation=<position of the accounting system>
//   levels=4,2,2,...            code length of each level
//   [资产]                       a class section: 资产 负债 共同 所有者权益 成本 收入 费用
//   code|name|借 or 贷|options   options: cashflow dept customer supplier employee project
//                                settlement qty id=NNNNN fixitem=NNNNN and role keys
// A bad file (duplicate code, child without a parent, unknown direction, ...) is refused with a
// message naming the file and the line.

#include <sqlite3.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

struct ChartAccount {
    QString selfId;
    QString parentId;   // "00000" for a class root
    QString code;       // empty for a class root
    QString name;
    char direction = 'd'; // 'd' debit, 'l' credit
    int nodeIndex = 1;    // SelfID length / 5
    int childCount = 0;
    int line = 0;         // line in the chart file, 0 for a class root
    bool cashFlow = false;
    bool byDepartment = false, byCustomer = false, bySupplier = false, byEmployee = false;
    bool byProject = false, bySettlement = false, byQuantity = false;
};

struct Chart {
    QString name;
    int accountVocation = 0;
    QVector<int> levelLengths;
    QVector<ChartAccount> accounts;        // class roots first, then parents before children
    QMap<QString, QString> roles;          // role key → SelfID
    QMap<QString, QString> fixedAssetItems; // business item "00001".."00005" → SelfID

    const ChartAccount* FindByCode(const QString& code) const;
    const ChartAccount* FindById(const QString& selfId) const;
};

// Parses chart text; sourceName prefixes every error message ("小企业会计准则.txt line 12: …").
Chart ParseChart(const QString& text, const QString& sourceName);
// Reads <resourceDir>/charts/<chartName>.txt.
Chart LoadChart(const QString& resourceDir, const QString& chartName);

// Inserts the accounts and their role rows; the caller holds the transaction.
void WriteChart(sqlite3* db, const Chart& chart);

// Whether a voucher line, an opening balance or an opening quantity refers to the accounts.
bool ChartInUse(sqlite3* db);

// Puts another chart in place of the account set's (the set-up wizard's choice of accounting
// system): refused while any voucher line, opening balance or opening quantity refers to the
// accounts. Writes AccountVocation and the code lengths of the levels the chart declares; the
// caller holds the transaction.
void ReplaceChart(sqlite3* db, const Chart& chart);

// The accounts a project is assigned to, in their order: with a role key, the rows of that key
// (the key matches without regard to case); without one, every row of the project.
QStringList ProjectAccounts(sqlite3* db, const QString& projectId, const QString& roleKey);
