// The basic-record trees on the server, over the real transport: each kind's save (add, change,
// add below a leaf), the classify check and the delete, with every refusal the data can cause.
#include "SetupFixture.h"

#include "shell/DataModule1.h"

namespace {

// The kinds whose cards save through the server, with their tables.
struct TKindCase {
    // The letter picks the argument layout in Save; 'D', 'J' and 'M' have no case of their own
    // there and share the default branch.
    char Kind;
    const char* Table;
};
// A kind added here also needs its branch in Save, because an unknown letter falls through to the
// procedures used for 'M'.
const TKindCase kKinds[] = {{'E', "AAAAADG"}, {'D', "AAAAABS"}, {'Z', "AAAAAAJ"},
                            {'J', "AAAAAIK"}, {'M', "AAAAAIJ"}, {'B', "AAAAABY"}};

// Saves, classify checks and deletes go through the server, while the rows they leave are read
// with plain SQL, so a status and its effect are checked separately.
class BasicRecordsTest : public SetupTest {
protected:
    AppServer& Server() { return *DataModule1->GetServer(); }

    // A card's save of the kind as the card sends it; the status.
    int Save(char kind, bool modify, const QString& id, const QString& name, const QString& code,
             const QString& birthday = {})
    {
        // The id means two things: on an add it is the parent the new record goes under, on a
        // change it is the record's own SelfID.
        const int flag = modify ? 1 : 0;
        QVariantList args;
        int method = 0;
        switch (kind) {
        case 'E':
            method = 5026;
            // Only this layout carries the birthday; for the other kinds the parameter is ignored.
            // The last element is the slot for the status.
            args = {flag, id, "AAAAADG", name, code, "", "", "", "", "", birthday, 0.0, 0};
            break;
        case 'Z':
            method = 5021;
            args = {flag, id, name, code, "", "", 0};
            break;
        case 'B':
            method = 5023;
            // The order counts: here an empty string stands between name and code, unlike in the
            // layouts for 'E' and 'Z'.
            args = {flag, id, "AAAAABY", name, "", code, "", "", "", "", "", "", 0, 0, "", "", 1, "",
                    "", 1, 0, 0};
            break;
        default: {
            // These kinds are saved by stored procedures, one for a change and another for an add,
            // so a change of 'D' runs AAAABHZ and an add AAAABFD.
            const QString procedure = kind == 'D'   ? (modify ? "AAAABHZ" : "AAAABFD")
                                      : kind == 'J' ? (modify ? "AAAABIM" : "AAAABFK")
                                                    : (modify ? "AAAABIG" : "AAAABFH");
            // The first parameter is named after what the id means in this call; the rest of the
            // list is the same for both.
            QList<QPair<QString, QVariant>> values{{modify ? "@SelfID" : "@ParentID", id},
                                                   {"@LongName", name}, {"@CodeName", code},
                                                   {"@Memo", ""}, {"@Bopomofo", ""}};
            // The status is the procedure's return value, so this branch leaves the function here
            // and never reaches the Call below.
            return ReturnValue(CallProcedure(Server(), procedure, values));
        }
        }
        // Call writes its results back into args, so each layout must keep the status as its last
        // element.
        Server().Call(method, args);
        return args.last().toInt();
    }
    int Classify(const QString& table, const QString& selfId) { return Status(5006, table, selfId); }
    int Delete(const QString& table, const QString& selfId) { return Status(5009, table, selfId); }
    int Status(int method, const QString& table, const QString& selfId)
    {
        // The server takes the id before the table, the reverse of this function's own parameters;
        // the status comes back in the third place.
        QVariantList args{selfId, table, 0};
        Server().Call(method, args);
        return args[2].toInt();
    }
    int Count(const char* table)
    {
        // Rows flagged as deleted are left out. The table name is spliced into the text because
        // SQL cannot bind it as a parameter.
        return Value(QString("SELECT count(*) FROM %1 WHERE deleted = 0").arg(table)).toInt();
    }
    QVariantList Node(const char* table, const QString& selfId)
    {
        // Callers index the result by this column order: 0 parent, 1 index, 2 NodeSum, 3 name. An
        // id without a row gives an empty list, so index only where the record must exist.
        const auto rows = Sql(QString("SELECT ParentID, NodeIndex, NodeSum, LongName FROM %1 WHERE "
                                      "SelfID = ?").arg(table), {selfId});
        return rows.isEmpty() ? QVariantList() : rows.first();
    }
    // A voucher line naming a record in the column.
    void NameOnVoucher(const char* column, const QString& id)
    {
        // Bill, account and amount are fixed, since only the reference in the given column matters
        // to the tests.
        Sql(QString("INSERT INTO AAAAAHO (BillID, AccountID, %1, DebitTotal) VALUES (1, '0000100003', "
                    "?, 10)").arg(column), {id});
    }
};

// An id is the parent's id plus five digits: below 00001 the children are 0000100001 and
// 0000100002. Each kind goes from a new leaf to a class with two children and back to a leaf.
TEST_F(BasicRecordsTest, EachKindAddsChangesAndClassifiesByIdsOfFiveDigitsALevel)
{
    for (const TKindCase& k : kKinds) {
        SCOPED_TRACE(k.Kind);
        // The table may already hold records, so the later count is compared with this one instead
        // of a fixed number.
        const int before = Count(k.Table);
        ASSERT_EQ(Save(k.Kind, false, "00000", "一类", "K1"), 0);
        // The top ids are zero-padded to the same length, so the greatest as text is the one just
        // added.
        const QString top = Value(QString("SELECT max(SelfID) FROM %1 WHERE length(SelfID) = 5")
                                      .arg(k.Table)).toString();
        EXPECT_EQ(Node(k.Table, top), (QVariantList{"00000", 1, 0, "一类"}));
        ASSERT_EQ(Save(k.Kind, false, top, "明细甲", "K101"), 0) << "the leaf becomes a class";
        ASSERT_EQ(Save(k.Kind, false, top, "明细乙", "K102"), 0);
        // NodeSum counts the children and is 0 for a leaf: 2 after these adds, then 1 and 0 as the
        // deletes below take them away.
        EXPECT_EQ(Node(k.Table, top)[2].toInt(), 2);
        EXPECT_EQ(Node(k.Table, top + "00002"), (QVariantList{top, 2, 0, "明细乙"}));
        // The code K102 is the record's own, so the duplicate check must not count the record
        // being changed.
        EXPECT_EQ(Save(k.Kind, true, top + "00002", "明细丙", "K102"), 0);
        EXPECT_EQ(Node(k.Table, top + "00002")[3].toString(), "明细丙");
        EXPECT_EQ(Count(k.Table), before + 3);

        EXPECT_EQ(Delete(k.Table, top), -4) << "a class cannot go";
        EXPECT_EQ(Delete(k.Table, top + "00001"), 0);
        EXPECT_EQ(Node(k.Table, top)[2].toInt(), 1);
        EXPECT_EQ(Delete(k.Table, top + "00002"), 0);
        EXPECT_EQ(Node(k.Table, top)[2].toInt(), 0) << "the class is a leaf again";
        // NodeSum is 0 again, yet the next suffix is 00003, so an id cannot be derived from the
        // number of children left.
        EXPECT_EQ(Save(k.Kind, false, top, "再加", "K103"), 0);
        EXPECT_EQ(Node(k.Table, top + "00003")[0].toString(), top) << "ids are never given twice";
    }
}

TEST_F(BasicRecordsTest, SavesAreRefusedWholeByTheDataAndTheRule)
{
    struct Case {
        const char* What;
        QString Parent, Name, Code, Birthday;
        int Status;
    };
    // Code and name both equal to one record give -4, only one of them equal gives -9. The last
    // name must be longer than the name column of every kind's table for its -1 to hold.
    const QList<Case> cases{
        {"a parent that does not exist", "09999", "新记录", "N1", {}, -3},
        {"a blank code", "00000", "新记录", "  ", {}, -4},
        {"the same code and name", "00000", "已有", "Y1", {}, -4},
        {"the same code (rule 0)", "00000", "另一个", "Y1", {}, -9},
        {"the same name (rule 0)", "00000", "已有", "Y2", {}, -9},
        {"a name longer than its column", "00000", QString(31, QChar(0x4E2D)), "L1", {}, -1},
    };
    for (const TKindCase& k : kKinds) {
        // This is the record the duplicate cases collide with. The count is taken after it, so any
        // row a refused save left behind would show.
        ASSERT_EQ(Save(k.Kind, false, "00000", "已有", "Y1"), 0);
        const int before = Count(k.Table);
        for (const Case& c : cases) {
            // The letter is made a string first; adding a char to a literal would move the pointer
            // instead of joining the text.
            SCOPED_TRACE(std::string(1, k.Kind) + ": " + c.What);
            EXPECT_EQ(Save(k.Kind, false, c.Parent, c.Name, c.Code, c.Birthday), c.Status);
        }
        EXPECT_EQ(Count(k.Table), before) << "nothing saved half-way";
    }
    // The call takes the kind, W for write and the mode, and returns its status in slot 6. In the
    // loop above the code Y1 under another name gave -9 for employees; under mode 1 the same save
    // passes.
    QVariantList args{"E", "W", 1, "", "", "", 0};  // employees' codes may repeat
    Server().Call(5007, args);
    ASSERT_EQ(args[6].toInt(), 0);
    EXPECT_EQ(Save('E', false, "00000", "另一个", "Y1"), 0);
    EXPECT_EQ(Save('E', false, "00000", "已有", "Y9"), -9) << "the name still may not repeat";
    // The text is well formed, but February has no 30th day, so a check of the pattern alone would
    // let it through.
    EXPECT_EQ(Save('E', false, "00000", "生日", "B1", "2024-02-30"), -1) << "a birthday that is no date";
}

// One record of each kind is put in use, then classify, delete and an add below it are all tried.
// The add answers with codes of its own: -2 and -5 become -8, and -6 becomes -10.
TEST_F(BasicRecordsTest, RecordsInUseRefuseToBecomeClassesOrToGo)
{
    // Planted by SQL because the id 09000 must be known in advance for the next insert and the
    // case list. NodeSum is left to the column's default, which has to be 0 for the leaf check in
    // the loop.
    Sql("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeIndex, IndexID) VALUES "
        "('09000', '00000', 'OP', '操作员', 1, 900)");
    Sql("INSERT INTO AAAAAHA (PersonID, LongName) VALUES ('09000', '操作员')");
    for (char kind : {'E', 'D', 'Z', 'J', 'M', 'B'})
        ASSERT_EQ(Save(kind, false, "00000", "在用", "U1"), 0);
    // New ids depend on what the table already holds, so the record is found by its code, which is
    // saved once per table.
    auto idOf = [this](const char* table) {
        return Value(QString("SELECT SelfID FROM %1 WHERE CodeName = 'U1'").arg(table)).toString();
    };
    NameOnVoucher("PersonID", idOf("AAAAADG"));
    NameOnVoucher("ClientID", idOf("AAAAABY"));
    NameOnVoucher("SettleID", idOf("AAAAAIK"));
    NameOnVoucher("ItemsID", idOf("AAAAAIJ"));
    NameOnVoucher("ProjectID", idOf("AAAAABS"));
    // An area is not named on the voucher; here it is the unit pointing to it that keeps it in
    // use.
    Sql("UPDATE AAAAABY SET AreaID = ? WHERE CodeName = 'U1'", {idOf("AAAAAAJ")});
    // Status is the answer expected from both Classify and Delete; SaveStatus is the answer to an
    // add below the record.
    struct Case {
        const char* Table;
        QString Id;
        int Status;
        char Kind;
        int SaveStatus;
    };
    const QList<Case> cases{
        {"AAAAADG", idOf("AAAAADG"), -2, 'E', -8},  // on a voucher
        {"AAAAADG", "09000", -6, 'E', -10},         // an operator
        {"AAAAABY", idOf("AAAAABY"), -2, 'B', -8},  // receivables
        {"AAAAAIK", idOf("AAAAAIK"), -2, 'J', -8},
        {"AAAAAIJ", idOf("AAAAAIJ"), -2, 'M', -8},
        {"AAAAABS", idOf("AAAAABS"), -5, 'D', -8},  // used by the books
        {"AAAAAAJ", idOf("AAAAAAJ"), -2, 'Z', -8},  // a unit lies in the area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Table) + " " + c.Id.toStdString());
        EXPECT_EQ(Classify(c.Table, c.Id), c.Status);
        EXPECT_EQ(Delete(c.Table, c.Id), c.Status);
        EXPECT_EQ(Save(c.Kind, false, c.Id, "下级", "SUB"), c.SaveStatus);
        EXPECT_EQ(Node(c.Table, c.Id)[2].toInt(), 0) << "still a leaf";
    }
    ASSERT_EQ(Save('E', false, "00000", "部门里的人", "P1"), 0);
    // A second department is needed because the first already answers -5 for its voucher line;
    // this one has only an employee to hold it.
    ASSERT_EQ(Save('D', false, "00000", "有人的部门", "D2"), 0);
    const QString department = Value("SELECT SelfID FROM AAAAABS WHERE CodeName = 'D2'").toString();
    // Save sends only name, code and birthday for an employee and leaves the other fields blank,
    // so the link is set by SQL.
    Sql("UPDATE AAAAADG SET BranchID = ? WHERE CodeName = 'P1'", {department});
    EXPECT_EQ(Delete("AAAAABS", department), -2) << "a department with employees";
    EXPECT_EQ(Classify("AAAAABS", "09999"), -1) << "no such record";
    EXPECT_EQ(Delete("AAAAXXX", "00001"), -1) << "no such table";
}

// One ordinary account gets a single obstacle at a time, each removed before the next, so every
// status has one cause. The delete that finally passes shows that nothing else was holding the
// account.
TEST_F(BasicRecordsTest, AccountsKeptBySystemOrBooksCannotGo)
{
    const QString cash = GetSystemAccountID("ACCOUNT_CASH_MONEY_ID");
    const QString firstOfCost =
        Value("SELECT min(SelfID) FROM AAAAAGE WHERE ParentID = '00006' AND NodeSum = 0").toString();
    // Takes a second-level leaf under 00001 without an AAAAAGF row, since such a row would itself
    // refuse the delete with -7.
    const QString plain = Value("SELECT min(SelfID) FROM AAAAAGE g WHERE length(SelfID) = 10 AND "
                                "NodeSum = 0 AND ParentID = '00001' AND NOT EXISTS (SELECT 1 FROM "
                                "AAAAAGF f WHERE f.AccountID = g.SelfID)").toString();
    // min over no rows is null and reads as an empty string, which would make the statements below
    // match nothing.
    ASSERT_FALSE(plain.isEmpty());
    // The underscore asks for at least one more character, so the root 00006 itself stays and only
    // the accounts below it go.
    Sql("DELETE FROM AAAAAGE WHERE SelfID LIKE '00006_%' AND SelfID <> ?", {firstOfCost});
    // Removes the other possible ground for refusal, so that -111 can only come from being the
    // last account.
    Sql("DELETE FROM AAAAAGF WHERE AccountID = ?", {firstOfCost});
    EXPECT_EQ(Delete("AAAAAGE", "00001"), -3) << "a class root";
    EXPECT_EQ(Delete("AAAAAGE", cash), -3) << "a system account";
    EXPECT_EQ(Delete("AAAAAGE", firstOfCost), -111) << "the last account of its class";
    Sql("INSERT INTO AAAAAGF (ProjectID, AccountID) VALUES ('00002', ?)", {plain});
    EXPECT_EQ(Delete("AAAAAGE", plain), -7) << "a business module's account";
    Sql("DELETE FROM AAAAAGF WHERE AccountID = ?", {plain});
    Sql("INSERT INTO AAAAAGP (AccountID, Quantity) VALUES (?, 3)", {plain});
    EXPECT_EQ(Delete("AAAAAGE", plain), -112);
    Sql("DELETE FROM AAAAAGP");
    Sql("UPDATE AAAAAGE SET DebitTTL00 = 5 WHERE SelfID = ?", {plain});
    EXPECT_EQ(Classify("AAAAAGE", plain), -2) << "an opening balance";
    EXPECT_EQ(Delete("AAAAAGE", plain), -2);
    Sql("UPDATE AAAAAGE SET DebitTTL00 = 0 WHERE SelfID = ?", {plain});
    EXPECT_EQ(Classify("AAAAAGE", plain), 0);
    // Read just before the delete, so the test does not depend on how many accounts the chart
    // holds.
    const int children = Node("AAAAAGE", "00001")[2].toInt();
    EXPECT_EQ(Delete("AAAAAGE", plain), 0);
    EXPECT_EQ(Node("AAAAAGE", "00001")[2].toInt(), children - 1);
}

TEST_F(BasicRecordsTest, RulesAreStoredPerKindAndReadBackByPosition)
{
    // The kinds are written as letters but read back as numbers: A, B and M come back as 0, 1 and
    // 6.
    for (const auto& [kind, mode] : QList<QPair<QString, int>>{{"A", 2}, {"B", 1}, {"M", 2}}) {
        QVariantList args{kind, "W", mode, "", "", "", 0};
        Server().Call(5007, args);
        EXPECT_EQ(args[6].toInt(), 0);
    }
    // The refused write must also leave the stored rule alone: B still reads back as 1 at the end.
    QVariantList bad{"B", "W", 3, "", "", "", 0};
    Server().Call(5007, bad);
    EXPECT_EQ(bad[6].toInt(), -1) << "a mode that is no rule";
    QVariantList read{"A", "R", 0, "", "", "", 0};
    Server().Call(5007, read);
    ASSERT_EQ(read[6].toInt(), 0);
    TClientDataSet* data = DataModule1->BasicDataSet;
    data->Close();
    data->Open();
    QList<QPair<int, int>> rules;
    for (data->First(); !data->Eof(); data->Next())
        rules.append({data->FieldByName("SUBNAME")->AsInteger(), data->FieldByName("MODE")->AsInteger()});
    // The whole list is compared, so a rule left over for another kind would fail the test as
    // well.
    EXPECT_EQ(rules, (QList<QPair<int, int>>{{0, 2}, {1, 1}, {6, 2}}));
}

}  // namespace
