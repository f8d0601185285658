#include "server/sql/ClientWritePolicy.h"

#include <strings.h>

namespace {

struct TClientWrite {
    const char* Table;
    // Null: rows may be inserted, changed and deleted. Otherwise only this column may be changed.
    const char* Column;
    // The window whose own SQL text writes it.
    const char* Window;
};

// Each subsystem adds the tables its windows' own texts write, with the window; nothing else.
constexpr TClientWrite kClientWrites[] = {
    // Only switch 73's row: the trigger AAAAAHK_client_rows keeps the others to the configuration window.
    {"AAAAAHK", "Stats", "TfrmInitSetup (set-up wizard): switch 73, profit and loss closed by the statement method"},
    {"AAAAAGN", nullptr, "TfrmZcfz (financial report window): saved reports, working records and the lock"},
    // The triggers of ReportCheckGuards.cpp ask right 153 and right 159.
    {"AAAAAGQ", nullptr, "TfmBalanceFormula (舍位平衡公式): a report's rounding balance formulas"},
    {"AAAAAGL", nullptr, "TfmReportRelationFormula (勾稽关系): the check equations, saved under a temporary tag"},
    {"AAAAAIO", nullptr, "TfrmPersonTaxRate (个人所得税税率): the income-tax brackets, replaced in one batch"},
    {"AAAAAIR", "Tax", "TfrmPersonTaxSetup (个人所得税设置): whether a pay item enters the taxable base"},
    // Only the amount: the triggers of AAAAAIT ask right 171, keep it to the fen and lock allocated months.
    {"AAAAAIT", "SumTo", "TESalaryPform (piece-rate records): 重算 sets each amount to quantity x unit price"},
    // The triggers of OperatorRightsGuards.cpp ask the session's right 10 (right 0 for the name).
    {"AAAAAGX", nullptr, "TfrmLimitGroup (user groups): groups, their remarks and rights"},
    {"AAAAAGY", nullptr, "TGroupExcludeForm (exclusions of a user group)"},
    {"AAAAAGZ", nullptr, "TGroupCheckForm (an operator's user groups)"},
    // The triggers of AllocationSettingsGuards.cpp ask right 174.
    {"AAAAAIU", nullptr, "TPayAllotSetup (工资分配设置): the allocation settings, replaced in one batch"},
    {"AAAAADG", "LongName", "TfrmSetUserLimit (operators): the administrator's full name, row 00000 only"},
    // The uses and the delete mark; the triggers of ChequeGuards.cpp keep the state table, ask
    // right 414 and refuse every insert and removal to client text.
    {"AAAAAHW", "useman", "TFrm_checkuse (支票使用): drawing, writing off or voiding a cheque"},
    {"AAAAAHW", "usetime", "TFrm_checkuse (支票使用)"},
    {"AAAAAHW", "uselimit", "TFrm_checkuse (支票使用)"},
    {"AAAAAHW", "usemoney", "TFrm_checkuse (支票使用)"},
    {"AAAAAHW", "gathereid", "TFrm_checkuse (支票使用)"},
    {"AAAAAHW", "hxr", "TFrm_checkuse (支票使用)"},
    {"AAAAAHW", "used", "TFrm_checkuse (支票使用)"},
    {"AAAAAHW", "blankouttime", "TFrm_checkuse (支票使用)"},
    {"AAAAAHW", "status", "TFrm_checkuse (支票使用)"},
    {"AAAAAHW", "deleted", "TFrm_checkmanage (支票管理): the delete mark of an unused cheque"},
};

bool SameName(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

}  // namespace

bool ClientMayInsertOrDelete(const char* table)
{
    for (const TClientWrite& write : kClientWrites) {
        if (SameName(write.Table, table) && !write.Column)
            return true;
    }
    return false;
}

bool ClientMayUpdate(const char* table, const char* column)
{
    for (const TClientWrite& write : kClientWrites) {
        if (SameName(write.Table, table) && (!write.Column || SameName(write.Column, column)))
            return true;
    }
    return false;
}

QString ClientWriteRefusal(const char* table, const char* column)
{
    const QString name = QString::fromUtf8(table ? table : "");
    if (column)
        return QStringLiteral("SQL text may not change column %1 of table %2: it is written only through the "
                              "server's own calls")
            .arg(QString::fromUtf8(column), name);
    return QStringLiteral("SQL text may not write table %1: it is written only through the server's own calls")
        .arg(name);
}
