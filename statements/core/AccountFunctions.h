#pragma once
// The account functions of a report: sy, xjll and zcfz read the figures the server prepared
// (the accounts of AAAAAGE, the cash-flow items of AAAAAGJ) for the report month, count which
// accounts and items each cell uses, and turn account codes written in formulas into account ids.
// One object serves one report window, so two windows never read each other's figures; Hooks()
// hands its three functions to a calculation.
//
// Figure kinds: 1 opening debit ("期初借方"), 2 opening credit ("期初贷方"), 3 closing debit
// ("期末借方"), 4 closing credit ("期末贷方"), 5 debit of the month ("本期借方累计"), 6 credit of
// the month ("本期贷方累计"), 7 debit of the year ("本年借方累计"), 8 credit of the year
// ("本年贷方累计"), 9 inflow ("流入"), 10 outflow ("流出").

#include "platform/DataPacket.h"
#include "statements/core/CellOrder.h"
#include "statements/core/FormulaCalc.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The rows of a use grid: NodeSum, the counts of kinds 1 to 8 (cash flow: 1 inflow, 2 outflow),
// the cells that use the record (","), code, name and key.
struct TUseRow {
    int NodeSum = 0;
    int Counts[8] = {};
    QString Cells;
    QString Code, Name, Key;
};

// A code used in formulas that names no record, with the cells that use it (",").
struct TUnknownCode {
    QString Code;
    QString Cells;
};

class TAccountFunctions {
public:
    // The accounts as "Select * from AAAAAGE where Deleted=0 and NodeIndex>0" gives them, and the
    // cash-flow items as "Select * from AAAAAGJ" does; each indexed once on its key (SelfID,
    // CodeName), with a use row per record in key order.
    void LoadAccounts(const TDataPacket& accounts);
    void LoadCashFlowItems(const TDataPacket& items);
    // The five class roots' ids: a code that begins with one of them is an id already.
    void SetRootIds(const QStringList& roots) { RootIds = roots; }

    // The report being calculated.
    QString ReportMonth = QStringLiteral("01");   // two digits
    QString CurrentMonth = QStringLiteral("01");  // the current period when the window opened
    bool WholeYear = false;
    bool CollectMode = false;  // the display pass: no figures are read, codes go to DisplayCode
    int CurrentRow = 0, CurrentCol = 0;  // the pool cell is (CurrentCol, CurrentRow + 1)
    QString CurrentCellName;
    // The formula pool, whose cell the code resolution rewrites (ids instead of codes).
    TFormulaTable* Pool = nullptr;
    // The display pass's hand-off of each code: (code, true for a cash-flow item).
    std::function<void(const QString& code, bool cashFlow)> DisplayCode;

    TAccountHooks Hooks();
    bool SyFunction(double& value, const QString& code, const QString& keyword);
    bool XjllFunction(double& value, const QString& code, const QString& keyword);
    bool ZcfzFunction(double& value, const QString& code, const QString& keyword);
    bool ReadAccountFigure(QString code, double& value, int kind);
    bool ReadCashFlowFigure(const QString& code, double& value, int kind);

    void ResolveAccountCode(QString& code);
    void CountAccountUse(const QString& code, int kind);
    void CountCashFlowUse(const QString& code, int kind);
    void ClearUseCounts();

    const QList<TUseRow>& AccountUses() const { return Accounts.Uses; }
    const QList<TUseRow>& CashFlowUses() const { return Items.Uses; }
    const QList<TUnknownCode>& UnknownCodes() const { return Unknown; }

    // The user's code of an account id or of a cash-flow item code; empty when there is none.
    QString AccountCodeOf(const QString& id) const;
    bool HasCashFlowItem(const QString& code) const;

private:
    // Records in key order, a keyed index and the fields by lower-cased name.
    struct TRecords {
        TDataPacket Packet;
        QHash<QString, int> ByKey;
        QHash<QString, int> ByCode;
        QHash<QString, int> FieldIndex;
        QList<TUseRow> Uses;
        int Find(const QString& key) const { return ByKey.value(key, -1); }
        int Column(const QString& field) const;
        double Number(int row, const QString& field) const;
        double NumberAt(int row, int column) const;  // 0 for a column of -1
        QString Text(int row, const QString& field) const;
    };

    // The figures of one record, read once at loading; index 0 of the monthly ones is the column
    // without a month (accounts) or the allocated total (cash-flow items).
    struct TNumbers {
        QChar Direction;
        double Opening[5] = {};  // DebitTTL00, LendTTL00, Debit00, Lend00, DebitLend
        double Debit[13] = {}, Lend[13] = {}, DebitTTL[13] = {}, LendTTL[13] = {};
    };

    static void Load(TRecords& records, const TDataPacket& packet, const char* key, const char* name);
    // Counts the use and answers the record's row, -1 for an unknown code.
    int CountUse(TRecords& records, const QString& code, int kind);
    void AddCell(TUseRow& row) const;
    void RecordUnknownAccount(const QString& code);

    TRecords Accounts, Items;
    std::vector<TNumbers> AccountNumbers, ItemNumbers;
    QList<TUnknownCode> Unknown;
    QStringList RootIds;
};

// The kind of a keyword of the function's list (sy: 5 to 8; xjll: 1 to 4, 9, 10; zcfz: 1 to 4);
// 0 when the keyword is not the function's.
int FigureKind(QLatin1String function, const QString& keyword);
