/*
 * Enters the demo's work types, priced procedures, two piece-rate templates and a few dated
 * records through the payroll engine. Procedure ids returned by the engine are kept in table
 * order, so an index into the table also finds the id. The same three template lines feed both
 * templates and, with varied quantities, the records.
 */
#include "server/accountset/DemoWorkRates.h"

#include "server/ledger/Ledger.h"
#include "server/payroll/Payroll.h"
#include "server/storage/Statement.h"

#include <QDate>

#include <vector>

namespace {

struct TDemoProcedure {
    const char* WorkType;
    const char* Name;
    double Price;
};

constexpr TDemoProcedure kProcedures[] = {
    {"车工", "粗车", 1.5}, {"车工", "精车", 2.8}, {"车工", "车螺纹", 3.2}, {"装配", "部件装配", 4.5}, {"装配", "总装", 12},
};

// Employee code, procedure, quantity: the template's day of work.
struct TDemoLine {
    const char* Employee;
    int Procedure;  // index into kProcedures
    double Quantity;
};

constexpr TDemoLine kTemplateLines[] = {{"006", 0, 120}, {"007", 1, 80}, {"008", 3, 40}};

// A code that matches no leaf employee gives an empty id here, not an exception.
QString SelfIdOf(sqlite3* db, const char* code)
{
    TStatement select(db, "SELECT SelfID FROM AAAAADG WHERE CodeName = ? AND NodeSum = 0");
    select.Bind(QString::fromLatin1(code));
    return select.Step() ? select.Text(0) : QString();
}

QString PeriodStart(sqlite3* db, int period)
{
    TStatement select(db, "SELECT StartDate FROM AAAAAGH WHERE Period = ?");
    select.Bind(period);
    return select.Step() ? select.Text(0) : QString();
}

}  // namespace

void WriteDemoWorkRates(sqlite3* db)
{
    TLedger ledger(db, QStringLiteral("00000"));
    TPayroll payroll(ledger);
    for (const char* workType : {"车工", "装配"})
        payroll.SaveWorkType(0, QString::fromUtf8(workType), QString(), true);
    std::vector<int> procedures;
    for (const TDemoProcedure& p : kProcedures)
        procedures.push_back(payroll.SaveWorkProcedure(0, QString::fromUtf8(p.WorkType), QString::fromUtf8(p.Name), p.Price, true));

    const int daily = payroll.SavePieceTemplate(0, QStringLiteral("日常计件"), QStringLiteral("01"), 1, u'A');
    const int night = payroll.SavePieceTemplate(0, QStringLiteral("夜班计件"), QStringLiteral("02"), 0, u'A');
    for (const TDemoLine& line : kTemplateLines) {
        const QString person = SelfIdOf(db, line.Employee);
        payroll.SavePieceTemplateLine(0, daily, person, procedures[line.Procedure], line.Quantity, 1, u'A');
        // The night template takes half of each quantity, 60 for 006 against 120 in the daily one.
        payroll.SavePieceTemplateLine(0, night, person, procedures[line.Procedure], line.Quantity / 2, 1, u'A');
    }

    // A few days of the current month, so that its wage sheet shows piece-rate wages; January's
    // sheet is saved already, its net without them.
    for (int period : {2}) {
        const QDate start = QDate::fromString(PeriodStart(db, period), Qt::ISODate);
        for (int day : {2, 9, 16}) {
            // addDays counts from the period's first day, so 2, 9 and 16 fall on the 3rd, 10th and
            // 17th of a month that starts on the 1st.
            const QString date = start.addDays(day).toString(Qt::ISODate);
            for (const TDemoLine& line : kTemplateLines) {
                // Adding day and period makes the quantities differ from date to date: 006 gets
                // 120 + 2 + 2 = 124 on the first one, and at 1.5 each an amount of 186.
                const double quantity = line.Quantity + day + period;
                const double price = kProcedures[line.Procedure].Price;
                payroll.SavePieceRateRecord({0, date, SelfIdOf(db, line.Employee), procedures[line.Procedure], quantity,
                                             quantity * price});
            }
        }
    }
}
