/*
 * Builds the SQL of two wage indexes; IF NOT EXISTS makes running either again a no-op.
 */
#include "server/schema/WageRecordIndex.h"

std::string WageRecordIndexMigration()
{
    return "CREATE INDEX IF NOT EXISTS [AAAAAIP_employee_date] ON [AAAAAIP] ([ETypeRec], [Date]);\n";
}

std::string WageAmountIndexMigration()
{
    return "CREATE INDEX IF NOT EXISTS [AAAAAIP_employee_item] ON [AAAAAIP] ([ETypeRec], [SalaryID], [Date], [SumTo]);\n";
}
