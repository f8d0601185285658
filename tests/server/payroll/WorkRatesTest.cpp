// The piece-rate part of the payroll engine on a small book: work types and procedures with their
// refusals, records kept to the fen and four decimals, the lock of an allocated month on every
// road, and templates with their lines.
#include "../ledger/LedgerBook.h"

#include "platform/calls/PayrollCalls.h"
#include "platform/calls/WorkRateCalls.h"
#include "server/payroll/Payroll.h"

#include <functional>

using namespace WorkRateCalls;

namespace {

// SetUp leaves one work type with one procedure at 1.25, which most amounts below are worked out
// from. Refusals are tested as tables of actions: each is run through RefusalOf and its code
// compared.
class WorkRatesTest : public LedgerBook {
protected:
    void SetUp() override
    {
        LedgerBook::SetUp();
        // Four employees for three situations: 00001 and 00004 can have records, 00002 is a class
        // (NodeSum 1), and 00003 is marked deleted.
        db->Exec("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, deleted) VALUES"
                 " ('00001', '00000', 'E1', '张三', 0, 1, 101, 0), ('00002', '00000', 'E2', '车间', 1, 1, 102, 0),"
                 " ('00003', '00000', 'E3', '李四', 0, 1, 103, 1), ('00004', '00000', 'E4', '王五', 0, 1, 104, 0)");
        january = Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").c_str();
        januaryEnd = Scalar("SELECT EndDate FROM AAAAAGH WHERE Period = 1").c_str();
        february = Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 2").c_str();
        lathe = P().SaveWorkType(0, "车工", "", true);
        rough = P().SaveWorkProcedure(0, "车工", "粗车", 1.25, true);
    }

    // Keeps one engine per operator and makes it on first use, so a test can switch between an
    // operator with rights and kNobody without building anew.
    TPayroll& P(const QString& operatorId = kAdmin)
    {
        auto& payroll = payrolls[operatorId];
        if (!payroll)
            payroll = std::make_unique<TPayroll>(Ledger(operatorId));
        return *payroll;
    }

    // Answers the refusal's code, or 0 when the action went through. Another kind of exception is
    // not caught and fails the test, so a database error can't pass for a refusal.
    static int RefusalOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const ELedgerError& refusal) {
            return refusal.Code;
        }
        return 0;
    }

    // Field names are compared without regard to case. The field must be in the packet: index
    // stays -1 otherwise, and no row has such a value.
    static QStringList Column(const TDataPacket& rows, const QString& field)
    {
        int index = -1;
        for (int i = 0; i < rows.Fields.size(); ++i)
            if (rows.Fields[i].Name.compare(field, Qt::CaseInsensitive) == 0)
                index = i;
        QStringList values;
        for (const auto& row : rows.Rows)
            values << row[index].toString();
        return values;
    }

    // Id 0 adds a record. The amount is passed as given and not worked out from the price, so
    // tests can send values that need rounding.
    qint64 Record(const QString& date, double quantity, double amount, const QString& person = "00001")
    {
        return P().SavePieceRateRecord({0, date, person, rough, quantity, amount});
    }

    // The marker is a wage amount whose employee and item are both kAllocatedMonth; 1 locks the
    // month, and 0 opens it again.
    void AllocateJanuary() { P().SaveWageAmount(PayrollCalls::kAllocatedMonth, PayrollCalls::kAllocatedMonth, january, 1); }

    std::map<QString, std::unique_ptr<TPayroll>> payrolls;
    QString january, januaryEnd, february;
    int lathe = 0, rough = 0;
};

TEST_F(WorkRatesTest, WorkTypesAndProceduresKeepTheirRules)
{
    // The id sent with an add is not used; quotes are stored as typed.
    const int assembly = P().SaveWorkType(77, "装配'A'", "", true);
    EXPECT_EQ(assembly, lathe + 1);
    const int fine = P().SaveWorkProcedure(0, "装配'A'", "精车", 2.8, true);
    // The same procedure name under another work type is no duplicate.
    const int second = P().SaveWorkProcedure(0, "车工", "精车", 3, true);
    EXPECT_EQ(Column(P().WorkTypes(), "ShortName"), QStringList({"车工", "装配'A'"}));
    // The procedure of the second work type was added before this one and is still listed last, so
    // the order isn't that of adding.
    EXPECT_EQ(Column(P().WorkProcedures(), "id"),
              QStringList({QString::number(rough), QString::number(second), QString::number(fine)}))
        << "by work type, then by id";
    EXPECT_EQ(Column(P().WorkProcedures(), "gz")[2], "装配'A'");

    // The limit counts two bytes for such a character: 25 of them make exactly 50, and one letter
    // more makes 51. Counted in UTF-8 they would already be 75.
    const QString fifty = QString(25, QChar(u'工'));
    struct Case {
        const char* Name;
        std::function<void()> Action;
        int Code;
    };
    // The last flag tells an add (true) from a change (false), so the unknown work type is a
    // change of id 99, and the rename aims an existing procedure at a name its work type already
    // has.
    const Case cases[] = {
        {"an empty name", [&] { P().SaveWorkType(0, "  ", "", true); }, Codes::Failed},
        {"a name of 51 bytes", [&] { P().SaveWorkType(0, fifty + "a", "", true); }, Codes::Failed},
        {"a memo of 101 bytes", [&] { P().SaveWorkType(0, "磨工", QString(101, 'm'), true); }, Codes::Failed},
        {"an unknown work type", [&] { P().SaveWorkType(99, "磨工", "", false); }, Codes::Failed},
        {"a duplicate procedure", [&] { P().SaveWorkProcedure(0, "车工", "粗车", 1, true); }, Codes::Duplicate},
        {"renamed onto another", [&] { P().SaveWorkProcedure(second, "车工", "粗车", 1, false); }, Codes::Duplicate},
        {"a work type nobody has", [&] { P().SaveWorkProcedure(0, "钳工", "划线", 1, true); }, Codes::Failed},
        {"a price below 0", [&] { P().SaveWorkProcedure(0, "车工", "切断", -0.01, true); }, Codes::Failed},
        {"a type with procedures", [&] { P().DeleteWorkType(lathe); }, Codes::InUse},
        {"no right 180", [&] { P(kNobody).SaveWorkType(0, "磨工", "", true); }, Codes::NoRight},
        {"no right 480", [&] { P(kNobody).DeleteWorkProcedure(second); }, Codes::NoRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RefusalOf(c.Action), c.Code);
    }
    // The id follows directly on the last one, so the refused adds above left no row behind.
    EXPECT_EQ(P().SaveWorkType(0, fifty, "", true), assembly + 1) << "50 bytes are allowed";

    // A name two work types share names no work type.
    db->Exec("INSERT INTO AAAAAIQ (id, ShortName, memo) VALUES (50, '车工', '')");
    // The row is written past the engine to get two work types of one name. It is deleted right
    // after, since the list at the end of the test would show it.
    EXPECT_EQ(RefusalOf([&] { P().SaveWorkProcedure(0, "车工", "切断", 1, true); }), Codes::Failed);
    db->Exec("DELETE FROM AAAAAIQ WHERE id = 50");

    // In use by a record or a template line, a procedure stays.
    Record(january, 1, 1.25);
    EXPECT_EQ(RefusalOf([&] { P().DeleteWorkProcedure(rough); }), Codes::InUse);
    // The record holds one procedure and the template line the other, so either kind of use is
    // tested by itself.
    const int day = P().SavePieceTemplate(0, "日常", "01", 1, u'A');
    P().SavePieceTemplateLine(0, day, "00001", second, 5, 1, u'A');
    EXPECT_EQ(RefusalOf([&] { P().DeleteWorkProcedure(second); }), Codes::InUse);
    // The procedure goes first: a work type that still has one can't be deleted.
    P().DeleteWorkProcedure(fine);
    P().DeleteWorkType(assembly);
    EXPECT_EQ(Column(P().WorkTypes(), "ShortName"), QStringList({"车工", fifty}));
}

TEST_F(WorkRatesTest, RecordsAreKeptToTheFenAndToFourDecimals)
{
    // 3.33333 is kept as 3.3333; its amount 4.166625 as 4.17.
    const qint64 id = Record(january, 3.33333, 4.166625);
    // Both columns are read in one text, so the quantity's four decimals and the amount's two are
    // checked together.
    EXPECT_EQ(Scalar("SELECT Quantity || '/' || SumTo FROM AAAAAIT WHERE ID = " + std::to_string(id)), "3.3333/4.17");
    // Dated on the last day of the period, to show that the end of a range belongs to it.
    Record(januaryEnd, 1, 1.25, "00004");
    Record(february, 2, 2.5);
    // 0.37 x 1.5 arrives as 0.5549999999999999: it is 0.555, kept as 0.56.
    const qint64 half = Record(february, 1.5, 0.37 * 1.5, "00004");
    EXPECT_EQ(Scalar("SELECT SumTo FROM AAAAAIT WHERE ID = " + std::to_string(half)), "0.56");
    // Deleted so that the counts and February's total below rest on three records.
    P().DeletePieceRateRecord(half);
    // The total is in fen: 4.17 yuan is 417. The other employee's January record and this one's
    // February record stay out.
    EXPECT_EQ(P().PieceRateTotal("00001", january, januaryEnd), 417);

    const TDataPacket month = P().PieceRateRecords(false, january, januaryEnd);
    EXPECT_EQ(Column(month, "ShortName"), QStringList({"张三", "王五"}));
    EXPECT_EQ(Column(month, "workkname")[0], "车工");
    EXPECT_EQ(Column(month, "cost")[0], "1.25");
    // With true the dates are not used, so empty ones are allowed and February's record comes too.
    EXPECT_EQ(P().PieceRateRecords(true, "", "").Rows.size(), 3);

    // "U" replaces the record it names.
    P().SavePieceRateRecord({id, february, "00004", rough, 2, 2.5});
    EXPECT_EQ(P().PieceRateTotal("00001", january, januaryEnd), 0);
    EXPECT_EQ(P().PieceRateTotal("00004", february, february), 250);

    struct Case {
        const char* Name;
        TPieceRateRecord Record;
        int Code;
    };
    // Apart from its one wrong value a case is valid, so the refusal can't come from something
    // else. The quantity 0.00001 is above 0 as sent but becomes 0 at four decimals, and "20260110"
    // lacks the dashes of a date.
    const Case cases[] = {
        {"outside every period", {0, "2099-01-01", "00001", rough, 1, 1}, Codes::Failed},
        {"no date", {0, "20260110", "00001", rough, 1, 1}, Codes::Failed},
        {"a class", {0, january, "00002", rough, 1, 1}, Codes::Failed},
        {"a deleted employee", {0, january, "00003", rough, 1, 1}, Codes::Failed},
        {"an unknown procedure", {0, january, "00001", 999, 1, 1}, Codes::Failed},
        {"a quantity of 0", {0, january, "00001", rough, 0.00001, 0}, Codes::Failed},
        {"a negative amount", {0, january, "00001", rough, 1, -1}, Codes::Failed},
        {"an unknown record", {999, january, "00001", rough, 1, 1}, Codes::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RefusalOf([&] { P().SavePieceRateRecord(c.Record); }), c.Code);
    }
    EXPECT_EQ(RefusalOf([&] { P(kNobody).SavePieceRateRecord({0, january, "00001", rough, 1, 1}); }), Codes::NoRight);
    // The record exists, so only the missing right can refuse this; the next line has the right
    // but names no record.
    EXPECT_EQ(RefusalOf([&] { P(kNobody).DeletePieceRateRecord(id); }), Codes::NoRight);
    EXPECT_EQ(RefusalOf([&] { P().DeletePieceRateRecord(999); }), Codes::Failed);
    P().DeletePieceRateRecord(id);
    // What remains is the record of January's last day and the one of February, so the refused
    // saves added nothing.
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAIT"), "2");
}

TEST_F(WorkRatesTest, AnAllocatedMonthsRecordsChangeOnNoRoad)
{
    // Both records have to be there before the month is locked, as January takes no more
    // afterwards.
    const qint64 inJanuary = Record(january, 2, 2.5);
    const qint64 inFebruary = Record(february, 2, 2.5);
    AllocateJanuary();
    // A change is checked against the month the record is in and the month it would go to. With
    // just one of the two checks, a record could be slipped into January or taken out of it.
    for (const auto& change : std::initializer_list<std::function<void()>>{
             [&] { Record(januaryEnd, 1, 1.25); },
             [&] { P().SavePieceRateRecord({inJanuary, january, "00001", rough, 3, 3.75}); },
             [&] { P().SavePieceRateRecord({inFebruary, january, "00001", rough, 3, 3.75}); },  // moved into it
             [&] { P().SavePieceRateRecord({inJanuary, february, "00001", rough, 3, 3.75}); },  // moved out of it
             [&] { P().DeletePieceRateRecord(inJanuary); }})
        EXPECT_EQ(RefusalOf(change), Codes::MonthAllocated);
    // The database refuses it to every other writer too.
    EXPECT_ANY_THROW(db->Exec("UPDATE AAAAAIT SET SumTo = 9 WHERE ID = " + std::to_string(inJanuary)));
    // These statements don't pass through the engine, so the lock has to be in the database as
    // well.
    EXPECT_ANY_THROW(db->Exec("DELETE FROM AAAAAIT WHERE ID = " + std::to_string(inJanuary)));
    EXPECT_EQ(Scalar("SELECT SumTo FROM AAAAAIT WHERE ID = " + std::to_string(inJanuary)), "2.5");
    // February stays open; reopening January (the marker cleared) opens it again.
    P().SavePieceRateRecord({inFebruary, february, "00001", rough, 4, 5});
    // Clears the marker of every month, but only January has one here. The delete after it is the
    // same one that was refused above.
    db->Exec("UPDATE AAAAAIP SET SumTo = 0 WHERE ETypeRec = -400");
    P().DeletePieceRateRecord(inJanuary);
}

TEST_F(WorkRatesTest, TemplatesHoldOneLinePerEmployeeAndProcedure)
{
    // The letter is the mode: A adds, M changes and D deletes. The fourth argument switches the
    // template on (1) or off (0).
    const int day = P().SavePieceTemplate(0, "日常计件", "01", 1, u'A');
    const int night = P().SavePieceTemplate(0, "夜班", "", 0, u'A');
    // A change answers the id it was given, so the template keeps its lines and its place in the
    // list.
    EXPECT_EQ(P().SavePieceTemplate(day, "白班计件", "01", 1, u'M'), day);
    EXPECT_EQ(Column(P().PieceTemplates(false), "ShortName"), QStringList({"白班计件", "夜班"}));
    // With true only the templates switched on are listed, which leaves out the night one.
    EXPECT_EQ(Column(P().PieceTemplates(true), "ShortName"), QStringList({"白班计件"}));

    const int first = P().SavePieceTemplateLine(0, day, "00001", rough, 3.33333, 1, u'A');
    // Switched off, so it appears in the full list of lines but not in the one asked for with
    // true.
    const int second = P().SavePieceTemplateLine(0, day, "00004", rough, 7, 0, u'A');
    EXPECT_GT(second, first);
    const TDataPacket lines = P().PieceTemplateLines(day, false);
    EXPECT_EQ(Column(lines, "EName"), QStringList({"张三", "王五"}));
    EXPECT_EQ(Column(lines, "KName")[0], "车工");
    EXPECT_EQ(Column(lines, "KID")[0], QString::number(lathe));
    EXPECT_EQ(Column(lines, "Quantity")[0], "3.3333");
    // 3.3333 x 1.25 = 4.166625 becomes 4.17, and 7 x 1.25 = 8.75 needs no rounding.
    EXPECT_EQ(Column(lines, "SumTo"), QStringList({"4.17", "8.75"})) << "price x quantity, to the fen";
    // IndexID is the line's own id; the ID column holds the template it belongs to.
    EXPECT_EQ(Column(P().PieceTemplateLines(day, true), "IndexID"), QStringList({QString::number(first)}));

    struct Case {
        const char* Name;
        std::function<void()> Action;
        int Code;
    };
    // A line is one of its kind by template, employee and procedure, so quantity and switch don't
    // save it from being a duplicate. A change is held to this as an add is.
    const Case cases[] = {
        {"a second line of one employee and procedure",
         [&] { P().SavePieceTemplateLine(0, day, "00001", rough, 1, 1, u'A'); }, Codes::Duplicate},
        {"changed onto another line", [&] { P().SavePieceTemplateLine(second, day, "00001", rough, 1, 1, u'M'); },
         Codes::Duplicate},
        {"an unknown template", [&] { P().SavePieceTemplateLine(0, 99, "00001", rough, 1, 1, u'A'); }, Codes::Failed},
        {"a quantity of 0", [&] { P().SavePieceTemplateLine(0, night, "00001", rough, 0, 1, u'A'); }, Codes::Failed},
        {"a class", [&] { P().SavePieceTemplateLine(0, night, "00002", rough, 1, 1, u'A'); }, Codes::Failed},
        {"an empty template name", [&] { P().SavePieceTemplate(0, " ", "", 1, u'A'); }, Codes::Failed},
        {"an unknown mode", [&] { P().SavePieceTemplate(0, "x", "", 1, u'X'); }, Codes::Failed},
        {"no right 483", [&] { P(kNobody).SavePieceTemplate(0, "x", "", 1, u'A'); }, Codes::NoRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(RefusalOf(c.Action), c.Code);
    }
    // The same line in another template is another line.
    P().SavePieceTemplateLine(0, night, "00001", rough, 1, 1, u'A');
    // The quantity sent differs from the stored 7 and the delete still goes through: the line is
    // found by its id.
    EXPECT_EQ(P().SavePieceTemplateLine(second, day, "00004", rough, 2, 1, u'D'), second);
    P().SavePieceTemplate(day, "", "", 0, u'D');
    // The first line was still in the template when it was deleted, so the 0 shows that it went
    // along.
    EXPECT_EQ(Scalar("SELECT count(*) FROM PieceTemplateLine WHERE ID = " + std::to_string(day)), "0")
        << "a deleted template takes its lines";
    // The line left is the night template's: deleting one template doesn't touch another's lines,
    // and the refused adds stored none.
    EXPECT_EQ(Scalar("SELECT count(*) FROM PieceTemplateLine"), "1");
}

} // namespace
