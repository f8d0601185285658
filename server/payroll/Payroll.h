#pragma once
// The payroll of one open account set, for the operator its ledger was opened for: the pay items,
// the employees' base wages, the month's wage amounts with their markers, and the piece-rate
// records. It is the one writer of those rows: every write checks the operator's right and is one
// unit of work; every refusal is an ELedgerError with a code of PayrollCalls::Codes and a text
// naming the record and the reason. Money is whole fen.
//
// A session keeps one TPayroll: the amounts it sends for a month are staged here and written
// together with that month's saved-month marker, so a save that stops half-way changes nothing
// stored. The session's own reads of the month see what it staged.

#include "platform/DataPacket.h"
#include "server/ledger/Money.h"
#include "server/payroll/PayrollVouchers.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class TLedger;
struct sqlite3;

struct TPayItem {
    int Id = 0;
    int OrderId = 0;
    QString Name;
    QString Type;  // "I" addition, "D" deduction
    QString State; // "Enabled" or "UnEnabled"
    QString AccountID;
    int Undel = 0;
};

struct TPieceRateRecord {
    qint64 Id = 0;
    QString Date;
    QString PersonID;
    int ProcedureId = 0;
    double Quantity = 0;
    double Amount = 0;
};

class TPayroll {
public:
    explicit TPayroll(TLedger& ledger);

    const TLedger& Ledger() const { return Books; }
    // The session's allocation and payment vouchers (PayrollVouchers.h).
    TPayrollVouchers& Vouchers() { return VoucherBills; }

    // --- pay items ---
    // Every item by order number: id, orderid, ShortName, type, state, AccountNAME, AccountID.
    TDataPacket PayItems() const;
    // The items in the wage sheet's column order (state, Type, ID, ShortName, Tax): the additions
    // by order number, then the deductions with the income-tax item first.
    TDataPacket PayItemColumns() const;
    // Adds the item (its id is given here) or changes the stored one; returns its id.
    int SavePayItem(TPayItem item, bool add);
    void DeletePayItem(int id);
    // Whether the item's amount enters the taxable base; the income-tax item never does.
    void SetTaxable(int id, bool taxable);

    // --- base wages ---
    void SaveBaseWage(int indexId, double baseWage, int inService);

    // --- the month's amounts ---
    // The records of an employee (or a marker) dated from … to, with what this session staged.
    TDataPacket WageAmounts(int employee, const QString& from, const QString& to) const;
    // One amount of an employee and item (or a marker) for the month starting on the key date.
    void SaveWageAmount(int employee, int item, const QString& keyDate, double amount);
    // Drops what this session staged and did not save.
    void DropStaged() { Staged.clear(); }

    // --- income tax ---
    // Replaces the bracket table (min exclusive, max inclusive, rate as a fraction, the tax at
    // min), in the order given.
    struct TBracket {
        double Min, Max, Rate, Tax;
    };
    void ReplaceTaxBrackets(const std::vector<TBracket>& brackets);

    // --- piece rates (WorkRates.cpp) ---
    // The work types (ShortName, memo, id) by id.
    TDataPacket WorkTypes() const;
    // Adds a work type (the id given is not used) or changes the one of the id; returns its id.
    int SaveWorkType(int id, const QString& name, const QString& memo, bool add);
    void DeleteWorkType(int id);
    // The procedures (gx, gz, gzid, cost, id) by work type, then id.
    TDataPacket WorkProcedures() const;
    // The work type is named: exactly one work type may bear the name. Returns the procedure's id.
    int SaveWorkProcedure(int id, const QString& workTypeName, const QString& name, double price, bool add);
    void DeleteWorkProcedure(int id);
    // The records dated from … to, or every record (ShortName, date, workkname, workoname, Quantity,
    // cost, SumTo, id, workoid, PersonID), by date and id.
    TDataPacket PieceRateRecords(bool every, const QString& from, const QString& to) const;
    // Adds (Id 0) or replaces a record; returns its id. The amount is kept to the fen.
    qint64 SavePieceRateRecord(const TPieceRateRecord& record);
    void DeletePieceRateRecord(qint64 id);
    TFen PieceRateTotal(const QString& personId, const QString& from, const QString& to) const;
    // The templates (CodeName, ShortName, ID, Use) and a template's lines (IndexID, ID, PersonID,
    // KID, OID, Quantity, Use, EUserCode, EName, KName, OName, cost, SumTo), every one or only
    // those in use.
    TDataPacket PieceTemplates(bool inUseOnly) const;
    TDataPacket PieceTemplateLines(int templateId, bool inUseOnly) const;
    // Mode 'A' adds, 'M' changes, 'D' deletes (a template with its lines); returns the id saved.
    int SavePieceTemplate(int id, const QString& name, const QString& code, int inUse, QChar mode);
    int SavePieceTemplateLine(int indexId, int templateId, const QString& personId, int procedureId,
                              double quantity, int inUse, QChar mode);

private:
    void RequireRight(int module, const QString& what) const;
    bool MonthAllocated(const QString& keyDate) const;
    void CheckPieceRateMonth(const QString& date) const;
    void CheckKeyDate(int employee, const QString& keyDate) const;
    void CheckEmployee(int indexId) const;
    void StageEmployeeAmount(int employee, int item, const QString& keyDate, TFen fen);
    bool StagingFactsKnown(int employee, int item, const QString& keyDate) const;
    void ReadStagingFacts(int employee, int item, const QString& keyDate);
    TPayItem StoredItem(int id) const;

    TLedger& Books;
    sqlite3* Db;
    // Per key date, per (employee, item): the amounts sent and not yet saved with the month.
    std::map<QString, std::map<std::pair<int, int>, TFen>> Staged;
    // What the checks of a staged amount read, kept while no commit has reached the account set
    // since (Commits, null when the set's commits are not counted: then every amount reads them).
    struct TKeyDateFacts {
        bool StartsPeriod = false;
        bool Allocated = false;
    };
    struct TEmployeeFacts {
        bool Live = false;
        bool IsClass = false;
        QString Name;
    };
    // FactsAsOf is the count the kept facts were read at, or kFactsNotKept.
    static constexpr std::uint64_t kFactsNotKept = ~std::uint64_t(0);
    const std::atomic<std::uint64_t>* Commits = nullptr;
    std::uint64_t FactsAsOf = kFactsNotKept;
    QHash<QString, TKeyDateFacts> KeyDateFacts;
    QHash<int, TEmployeeFacts> EmployeeFacts;
    QHash<int, bool> ItemFacts;
    TPayrollVouchers VoucherBills{*this, Books};
};

// The payroll's system values that only an operator with their window's right may change
// (PayAllotSetup: the allocation set-up, 174; TaxInitTotal: the wage sheet, 172, or the tax
// settings, 482; TaxWorkOrder: the tax settings); empty when the operator may.
QString PayrollSystemValueRefusal(const TLedgerOperator& op, const QString& name);
