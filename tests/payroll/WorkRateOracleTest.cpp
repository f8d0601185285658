// A seeded random month of piece-rate records entered as the windows enter them (the record
// dialog by quantity and by amount, and a batch from a template), checked against a plain
// recomputation in whole units: each employee's piece-rate total from 5113 (the wage sheet's
// "计件工资") is the sum of price x quantity rounded to the fen per record; after a price change
// the recompute makes every listed record its quantity times the new price; the records the
// list shows are the ones written.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "payroll/ESalaryPform.h"
#include "payroll/WorkOrderTemplateQuery.h"
#include "payroll/WorkProcedurePool.h"
#include "payroll/WorkRateServerCalls.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/PayrollCalls.h"
#include "shell/SelectDate.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>

#include <map>
#include <cmath>
#include <random>
#include <set>
#include <tuple>

namespace {

// A written record in whole units: the price in fen, the quantity in ten-thousandths.
struct TWritten {
    QString Person, Date;
    int Procedure = 0;
    qint64 Quantity = 0;
    qint64 Price = 0;
};

// Price x quantity in fen, half away from zero.
qint64 Fen(qint64 priceFen, qint64 quantity)
{
    return (priceFen * quantity + 5000) / 10000;
}

qint64 Units(const QString& text, int decimals)
{
    const QStringList parts = text.split(u'.');
    QString fraction = parts.value(1).leftJustified(decimals, u'0');
    return parts[0].toLongLong() * qint64(std::pow(10, decimals)) + fraction.toLongLong();
}

class WorkRateOracleTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        SetCalendarPeriods(2026);
        auto db = Fixture.OpenAccountSet();
        db->Exec("DELETE FROM AAAAADG WHERE SelfID <> '00000'");
        for (int i = 1; i <= 5; ++i)
            db->Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, deleted)"
                      " VALUES (?, '00000', ?, ?, 0, 1, ?, 0)",
                      {QString("0020%1").arg(i), QString("E%1").arg(i), QString("员工%1").arg(i), 200 + i});
        PieceRateServer::SaveWorkType(Server(), 0, "车工", QString(), u'A');
        for (const auto& [name, price] : {std::pair{"粗车", 1.25}, std::pair{"精车", 2.83}, std::pair{"抛光", 0.37}})
            Procedures[PieceRateServer::SaveWorkProcedure(Server(), 0, "车工", name, price, u'A')] = qint64(price * 100 + 0.5);
    }
    AppServer& Server() { return *DataModule1->GetServer(); }

    std::map<int, qint64> Procedures;  // id -> price in fen
    std::vector<TWritten> Written;
};

TEST_F(WorkRateOracleTest, TotalsAndTheRecomputeAgreeWithAPlainRecomputation)
{
    std::mt19937 random(20261227);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int i = 0; i < 60; ++i) {
        TAddSalaryPform dialog;
        dialog.Mode = u'A';
        dialog.Record.Date = "2026-01-01";
        dialog.PeriodStart = "2026-01-01";
        dialog.PeriodEnd = "2026-01-31";
        ASSERT_TRUE(dialog.SetupPieceSalaryDialog());
        const int index = pick(3);
        dialog.cobworko->setCurrentIndex(index);
        dialog.Pool->ShowProcedurePrice(dialog.Pool->ProcedureIds[index]);
        const int employee = 1 + pick(5);
        dialog.cobname->setText(QString("员工%1").arg(employee));
        dialog.Record.PersonID = QString("0020%1").arg(employee);
        dialog.dtdate->setDate(QDate(2026, 1, 1 + pick(31)));
        if (i % 3 == 2) {  // the amount typed, the quantity derived
            dialog.edttotal->setText(QString::number(1 + pick(50000) / 100.0, 'f', 2));
            dialog.edttotalExit();
        } else {
            dialog.edtqty->setText(QString::number(1 + pick(999999) / 10000.0, 'f', 4));
            dialog.edtqtyExit();
        }
        dialog.btbyesClick();
        ASSERT_TRUE(dialog.Saved) << i;
        Written.push_back({dialog.Record.PersonID, dialog.dtdate->date().toString("yyyy-MM-dd"),
                           dialog.Pool->ProcedureIds[index], Units(dialog.edtqty->text(), 4),
                           Procedures[dialog.Pool->ProcedureIds[index]]});
    }

    // A batch of a template with a line per employee.
    const int day = PieceRateServer::SaveTemplate(Server(), 0, "日常", "01", 1, u'A');
    for (int e = 1; e <= 5; ++e) {
        const int procedure = std::next(Procedures.begin(), pick(3))->first;
        const double quantity = 1 + pick(99999) / 10000.0;
        PieceRateServer::SaveTemplateLine(Server(), 0, day, QString("0020%1").arg(e), procedure, quantity, 1, u'A');
    }
    TfrmWorkOrderTemplateQuery batch;
    batch.OfferedDate = "2026-01-20";
    batch.PeriodStart = "2026-01-01";
    batch.PeriodEnd = "2026-01-31";
    batch.Prepare();
    for (int row = 1; batch.IsBatchLine(row); ++row)
        Written.push_back({batch.MainGrid->LinkGrid()->Cells(2, row), "2026-01-20",
                           batch.MainGrid->LinkGrid()->Cells(4, row).toInt(), Units(batch.MainGrid->Cells(6, row), 4),
                           Procedures[batch.MainGrid->LinkGrid()->Cells(4, row).toInt()]});
    batch.tbSaveClick();
    ASSERT_TRUE(batch.Saved);

    std::map<QString, qint64> expected;
    for (const TWritten& w : Written)
        expected[w.Person] += Fen(w.Price, w.Quantity);
    for (const auto& [person, fen] : expected) {
        QVariantList args = {person, "2026-01-01", "2026-01-31", 0.0, 0};
        CallMethod(Server(), PayrollCalls::GetPieceRateTotal, args);
        EXPECT_EQ(qRound64(args[3].toDouble() * 100), fen) << person.toStdString();
    }

    // The list shows what was written; after a price change the recompute takes the new price.
    TESalaryPform list;
    {
        ScopedResponder modal;
        modal.OnDialogOf<TdlgSelectDate>([](TdlgSelectDate& d) {
            d.udYear->setValue(2026);
            d.cbMonth->setCurrentIndex(0);
            d.accept();
        });
        list.InitPieceSalaryList();
    }
    std::multiset<std::tuple<QString, QString, qint64>> listed, wrote;
    int rows = 0;
    for (int row = 1; !list.MainGrid->Cells(0, row).isEmpty(); ++row, ++rows)
        listed.insert({list.MainGrid->LinkGrid()->Cells(3, row), list.MainGrid->Cells(2, row),
                       Units(list.MainGrid->Cells(5, row), 4)});
    for (const TWritten& w : Written)
        wrote.insert({w.Person, w.Date, w.Quantity});
    EXPECT_EQ(rows, int(Written.size()));
    EXPECT_TRUE(listed == wrote);

    Fixture.OpenAccountSet()->Exec("UPDATE AAAAAIS SET cost = cost + 0.11");
    list.LoadPieceRateRecords();
    list.tbAllClick();
    for (int row = 1; !list.MainGrid->Cells(0, row).isEmpty(); ++row) {
        const qint64 price = Units(list.MainGrid->Cells(6, row), 2);
        EXPECT_EQ(Units(list.MainGrid->Cells(7, row), 2), Fen(price, Units(list.MainGrid->Cells(5, row), 4))) << row;
    }
}

} // namespace
