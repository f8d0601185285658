/*
 * Checks the client dataset on its own, with rows built in memory instead of fetched from a
 * server. Nearly every test takes the packet from Subjects, loads it with SetData and then reads,
 * searches, filters, sorts or edits through the cursor and the field objects. Column reads one
 * field down the visible rows, so a single comparison covers both which rows are shown and their
 * order, and ErrorOf turns a raised database error into text that can be searched. The last test
 * replaces the provider call with an override, so that reading in packets can be followed, and
 * broken off, without a connection.
 */
#include "platform/ClientDataSet.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// A small list of subjects: code, name, balance, quantity.
TDataPacket Subjects()
{
    TDataPacket p;
    p.Fields = {{"SelfID", TFieldType::ftString, 50},
                {"CodeName", TFieldType::ftString, 30},
                {"LongName", TFieldType::ftString, 100},
                {"Amount", TFieldType::ftFloat, 0},
                {"Qty", TFieldType::ftInteger, 0}};
    // Cells must come in the order of the field list above, since a row is matched to its fields
    // by position alone.
    const auto add = [&](const char* id, const char* code, const char* name, double amount, QVariant qty) {
        p.Rows.append({QString::fromUtf8(id), QString::fromUtf8(code), QString::fromUtf8(name),
                       QVariant(amount), qty});
    };
    add("00001", "1001", "库存现金", 100.5, 3);
    add("00002", "1002", "银行存款", -20, 0);
    // The null here and the 0 in the row before let tests tell a missing quantity from a zero one.
    // This row's code also begins with the whole code of the row before, 1002, which the
    // partial-key and wildcard cases depend on.
    add("00003", "100201", "银行存款-工行", 7.25, NullFieldValue(TFieldType::ftInteger));
    add("00004", "2202", "应付账款", 0, 12);
    return p;
}

// Moves the dataset's own cursor and leaves it on the last visible row with Eof set, so a caller
// that needs a particular row must position again afterwards. Filter and sort order both show in
// the result.
std::vector<QString> Column(TClientDataSet& ds, const char* field)
{
    std::vector<QString> values;
    for (ds.First(); !ds.Eof(); ds.Next())
        values.push_back(ds.FieldByName(field)->AsString());
    return values;
}

// Catches EDatabaseError alone; an exception of another type passes through and fails the test. If
// nothing is raised, the returned text lacks the name searched for, so the caller's check fails as
// well.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.what();
    }
    return "no exception";
}

}  // namespace

TEST(ClientDataSet, SetDataOpensWithFieldsAndCursorAtTheFirstRow)
{
    TClientDataSet ds;
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.State(), dsInactive);
    ds.SetData(Subjects());
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.FieldCount(), 5);
    // Record numbers count from 1; 0 is kept for a dataset without a current row.
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.FieldDefs().Count(), 5);

    TField* code = ds.FieldByName("codename");  // without regard to case
    EXPECT_EQ(code->FieldName(), "CodeName");
    EXPECT_EQ(code->DataType(), TFieldType::ftString);
    EXPECT_EQ(code->Size(), 30);
    EXPECT_EQ(code->AsString(), "1001");
    // The field holds text; the number is parsed from "1001" on reading.
    EXPECT_EQ(code->AsInteger(), 1001);
    EXPECT_EQ(ds.FieldByName("LONGNAME")->AsString(), "库存现金");
    EXPECT_DOUBLE_EQ(ds.FieldByName("Amount")->AsFloat(), 100.5);
    EXPECT_EQ(ds.FieldByName("Amount")->AsString(), "100.5");
    EXPECT_EQ(ds.FieldByName("Qty")->AsInteger(), 3);
    EXPECT_EQ(ds.FindField("Missing"), nullptr);
    // Lookup by name and by position give the same field object, not a copy.
    EXPECT_EQ(ds.Fields()[1], code);
}

TEST(ClientDataSet, MissingFieldRaisesNamingIt)
{
    TClientDataSet ds;
    ds.setObjectName("QueryDataSet");
    ds.SetData(Subjects());
    // The message must carry the dataset's object name as well as the field's, because the same
    // field name can occur in many datasets.
    const std::string message = ErrorOf([&] { ds.FieldByName("BillID"); });
    EXPECT_NE(message.find("'BillID'"), std::string::npos) << message;
    EXPECT_NE(message.find("QueryDataSet"), std::string::npos) << message;
}

TEST(ClientDataSet, CursorWalksForwardAndBackward)
{
    TClientDataSet ds;
    ds.SetData(Subjects());
    EXPECT_EQ(Column(ds, "CodeName"), (std::vector<QString>{"1001", "1002", "100201", "2202"}));
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 4);  // Next past the end stays on the last row

    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_FALSE(ds.Bof());
    // One step back from row 4 lands on row 3 and clears Eof, which Last had set.
    ds.Prior();
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);
    ds.Prior();
    ds.Prior();
    // Two more steps lead from row 3 to row 1, yet Bof is still false. It becomes true when a
    // further Prior finds no row to move to, just as Eof needs a Next past the last row.
    EXPECT_FALSE(ds.Bof());
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.SetRecNo(3);
    EXPECT_EQ(ds.FieldByName("SelfID")->AsString(), "00003");
}

TEST(ClientDataSet, EmptyAndClosedDatasets)
{
    // Keeps the field list and drops the rows, so the dataset opens with columns but no current
    // row.
    TDataPacket empty = Subjects();
    empty.Rows.clear();
    TClientDataSet ds;
    // A closed dataset reports Eof and a count of 0 instead of raising, while moving the cursor in
    // it does raise.
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_THROW(ds.First(), EDatabaseError);
    EXPECT_THROW(ds.Open(), EDatabaseError);  // neither provider nor data

    ds.SetData(empty);
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 0);
    // Without a current row a field reads as null, and the typed readers give their null results,
    // here an empty text.
    EXPECT_TRUE(ds.FieldByName("Qty")->IsNull());
    EXPECT_EQ(ds.FieldByName("LongName")->AsString(), "");
    EXPECT_FALSE(ds.Locate("SelfID", "00001"));

    ds.SetData(Subjects());
    TField* kept = ds.FieldByName("CodeName");
    ds.Close();
    EXPECT_EQ(ds.FieldCount(), 0);
    EXPECT_THROW(ds.FieldByName("CodeName"), EDatabaseError);
    EXPECT_TRUE(kept->IsNull());  // a field kept across Close reads as null, no dangling
    // Loading the same columns again revives the field object obtained before Close, so the old
    // pointer reads the new first row.
    ds.SetData(Subjects());
    EXPECT_EQ(kept->AsString(), "1001");
}

TEST(ClientDataSet, NullsAndConversions)
{
    TClientDataSet ds;
    ds.SetData(Subjects());
    ds.SetRecNo(3);
    TField* qty = ds.FieldByName("Qty");
    EXPECT_TRUE(qty->IsNull());
    // A null converts quietly to 0, empty text or false, so IsNull is what tells it from a real
    // zero.
    EXPECT_EQ(qty->AsInteger(), 0);
    EXPECT_EQ(qty->AsString(), "");
    EXPECT_FALSE(qty->AsBoolean());
    // Text that is no number raises instead of turning into 0.
    EXPECT_THROW(ds.FieldByName("LongName")->AsInteger(), EDatabaseError);
    EXPECT_THROW(ds.FieldByName("LongName")->AsFloat(), EDatabaseError);
    EXPECT_EQ(ds.FieldByName("Amount")->AsInteger(), 7);  // rounded
    ds.SetRecNo(2);
    EXPECT_FALSE(ds.FieldByName("Qty")->IsNull());  // 0 is a value
}

TEST(ClientDataSet, DuplicateColumnNamesGetASuffixAndFieldByNameTakesTheFirst)
{
    TDataPacket p;
    // Names clash without regard to case, and a suffix must avoid every name in the list, later
    // ones included. The second column cannot become billid_1 because the third is already
    // BillID_1, so it gets _2; the fourth finds _1 and _2 taken and gets _3. Each renamed column
    // keeps its own spelling.
    p.Fields = {{"BillID", TFieldType::ftInteger, 0}, {"billid", TFieldType::ftInteger, 0},
                {"BillID_1", TFieldType::ftString, 0}, {"BillID", TFieldType::ftInteger, 0}};
    p.Rows.append({QVariant(1), QVariant(2), QVariant(QStringLiteral("x")), QVariant(3)});
    TClientDataSet ds;
    ds.SetData(p);
    QStringList names;
    for (int i = 0; i < ds.FieldCount(); ++i)
        names << ds.Fields()[i]->FieldName();
    EXPECT_EQ(names, (QStringList{"BillID", "billid_2", "BillID_1", "BillID_3"}));
    EXPECT_EQ(ds.FieldByName("BillID")->AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("BillID_1")->AsString(), "x");
    EXPECT_EQ(ds.FieldByName("billid_2")->AsInteger(), 2);
}

TEST(ClientDataSet, LocateByOneOrSeveralFieldsWithOptions)
{
    TClientDataSet ds;
    ds.SetData(Subjects());
    struct Case {
        const char* fields;
        QVariant values;
        // 0 asks for an exact, case-sensitive match; the flags can be combined with a bitwise or.
        TLocateOptions options;
        QString expectedId;  // empty: not found
    };
    // With several fields, the values pair up with the names in order and must all match in the
    // same row. 1002 with quantity 3 fails because 3 belongs to row 00001. The space after the
    // semicolon is ignored, as an unknown field name would raise instead of returning false.
    const std::vector<Case> cases = {
        {"SelfID", "00003", 0, "00003"},
        {"selfid", QVariantList{"00004"}, 0, "00004"},
        {"CodeName", "1002", 0, "00002"},
        {"CodeName", "1002", loPartialKey, "00002"},  // the first row starting with it
        {"LongName", "银行存款-", loPartialKey, "00003"},
        {"LongName", "工行", loPartialKey, ""},  // found only inside a value, never at its start
        {"CodeName;Qty", QVariantList{"1002", 0}, 0, "00002"},
        {"CodeName; Qty", QVariantList{"1002", 3}, 0, ""},
        {"Qty", 12, 0, "00004"},
        {"Qty", "12", 0, "00004"},  // a text converted to the field's type
        {"Qty", QVariant(), 0, "00003"},  // null finds the null
        {"Amount", -20.0, 0, "00002"},
        {"SelfID", "missing", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Starting from row 1, which no case expects to find, shows both that a hit moves the
        // cursor and that a miss leaves it where it was.
        ds.SetRecNo(1);
        const bool found = ds.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, !c.expectedId.isEmpty());
        EXPECT_EQ(ds.FieldByName("SelfID")->AsString(), found ? c.expectedId : QString("00001"));
    }

    TDataPacket mixedCase;
    mixedCase.Fields = {{"SelfID", TFieldType::ftString, 0}};
    mixedCase.Rows = {{QVariant("abc")}, {QVariant("ABCd")}, {QVariant("Abc")}};
    ds.SetData(mixedCase);
    EXPECT_TRUE(ds.Locate("SelfID", "Abc", 0));
    EXPECT_EQ(ds.RecNo(), 3);
    // The cursor stands on row 3, itself a match when case is ignored, but row 1 is found: the
    // search starts at the first row, not at the current one.
    EXPECT_TRUE(ds.Locate("SelfID", "aBC", loCaseInsensitive));
    EXPECT_EQ(ds.RecNo(), 1);
    // A partial key must be a prefix of the value, so "abc" in row 1 is too short to match "abcd"
    // and row 2 is taken.
    EXPECT_TRUE(ds.Locate("SelfID", "abcd", loCaseInsensitive | loPartialKey));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_FALSE(ds.Locate("SelfID", "ABC", 0));
    EXPECT_EQ(ds.RecNo(), 2);  // unchanged
}

TEST(ClientDataSet, LocateRejectsBadArguments)
{
    TClientDataSet ds;
    ds.SetData(Subjects());
    EXPECT_NE(ErrorOf([&] { ds.Locate("Nope", 1); }).find("'Nope'"), std::string::npos);
    // Two fields with a single value raise, as does a value that cannot be converted to the
    // field's type. Neither is reported as a plain miss.
    EXPECT_THROW(ds.Locate("CodeName;Qty", "1002"), EDatabaseError);
    EXPECT_THROW(ds.Locate("Qty", "many"), EDatabaseError);
    EXPECT_THROW(ds.Locate("", 1), EDatabaseError);
}

TEST(ClientDataSet, FilterSelectsRowsAndCanBeSwitchedOffAndOn)
{
    TClientDataSet ds;
    // The filter is set while the dataset is closed and has no fields to check it against; it
    // takes effect when the data arrives. The trailing star matches any ending, so both 1002 and
    // 100201 pass.
    ds.SetFilter("CodeName = '1002*'");
    ds.SetFiltered(true);
    ds.SetData(Subjects());
    EXPECT_EQ(Column(ds, "SelfID"), (std::vector<QString>{"00002", "00003"}));
    EXPECT_EQ(ds.RecordCount(), 2);

    // A new filter applies at once to the open dataset. Quantities 3 and 12 pass the first
    // condition, 0 and null do not, and the name test then removes the row with 3, leaving 00004.
    ds.SetFilter("Qty > 0 AND NOT (LongName LIKE '%现金%')");
    EXPECT_EQ(Column(ds, "SelfID"), (std::vector<QString>{"00004"}));
    EXPECT_TRUE(ds.Locate("SelfID", "00004"));
    EXPECT_FALSE(ds.Locate("SelfID", "00001"));  // hidden by the filter

    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.Filter(), "Qty > 0 AND NOT (LongName LIKE '%现金%')");
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 1);

    // A bad filter is refused and the one in force stays.
    const std::string message = ErrorOf([&] { ds.SetFilter("Qty >"); });
    EXPECT_NE(message.find("Qty >"), std::string::npos) << message;
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.Filter(), "Qty > 0 AND NOT (LongName LIKE '%现金%')");

    // While filtering is off the text is only kept; it is checked when switched on.
    ds.SetFiltered(false);
    ds.SetFilter("Nope = 1");
    EXPECT_THROW(ds.SetFiltered(true), EDatabaseError);
    // A failed switch leaves filtering off and the full set of rows in view.
    EXPECT_FALSE(ds.Filtered());
    EXPECT_EQ(ds.RecordCount(), 4);
}

TEST(ClientDataSet, AfterCloseRunsOnEveryCloseAndCanClearParamsAndFilter)
{
    TClientDataSet ds;
    int calls = 0;
    // The handler changes the parameters and the filter of the very dataset that is closing, so
    // Close and SetData must allow for these changing while it runs.
    ds.AfterClose = [&](TClientDataSet* closed) {
        ++calls;
        closed->Params().Clear();
        closed->SetFiltered(false);
        closed->SetFilter(QString());
    };
    ds.Close();
    EXPECT_EQ(calls, 0);  // closing a closed dataset does nothing
    ds.SetFiltered(true);
    ds.SetFilter("Qty = 3");
    ds.Params().CreateParam(TFieldType::ftString, "@Root", ptInput);
    ds.SetData(Subjects());
    EXPECT_EQ(ds.RecordCount(), 1);
    // The first load showed the one row with quantity 3. This one fires the handler, which removes
    // the filter, so the new rows are seen unfiltered and the count is 4.
    ds.SetData(Subjects());  // reloading an open dataset closes it first
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ds.Params().Count(), 0);
    EXPECT_FALSE(ds.Filtered());
    EXPECT_EQ(ds.Filter(), "");
    EXPECT_EQ(ds.RecordCount(), 4);
    ds.Close();
    EXPECT_EQ(calls, 2);
}

TEST(ClientDataSet, IndexFieldNamesSortsAndKeepsTheCurrentRow)
{
    TClientDataSet ds;
    ds.SetData(Subjects());
    ds.Locate("SelfID", "00002");
    // Sorting moves the rows but the cursor follows its row: 00002 stays current although its
    // amount of -20 now puts it first.
    ds.SetIndexFieldNames("Amount");
    EXPECT_EQ(ds.FieldByName("SelfID")->AsString(), "00002");
    EXPECT_EQ(Column(ds, "SelfID"), (std::vector<QString>{"00002", "00004", "00003", "00001"}));
    ds.SetIndexFieldNames("Qty;CodeName");  // the null quantity first
    EXPECT_EQ(Column(ds, "SelfID"), (std::vector<QString>{"00003", "00002", "00001", "00004"}));
    EXPECT_THROW(ds.SetIndexFieldNames("Nope"), EDatabaseError);
    // An empty list of names drops the sort and brings back the loaded order.
    ds.SetIndexFieldNames("");
    EXPECT_EQ(Column(ds, "SelfID"), (std::vector<QString>{"00001", "00002", "00003", "00004"}));
    // Data keeps the loaded order whatever the view.
    ds.SetIndexFieldNames("LongName");
    EXPECT_EQ(ds.Data().Rows[0][0].toString(), "00001");
}

TEST(ClientDataSet, CreateDataSetAppendEditPostCancelDelete)
{
    TClientDataSet ds;
    // Without field definitions there is nothing to build the dataset from, so it raises.
    EXPECT_THROW(ds.CreateDataSet(), EDatabaseError);
    ds.FieldDefs().Add("Name", TFieldType::ftString, 20);
    ds.FieldDefs().Add("Qty", TFieldType::ftInteger);
    ds.FieldDefs().Add("Day", TFieldType::ftDateTime);
    ds.CreateDataSet();
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_THROW(ds.FieldByName("Qty")->SetAsInteger(1), EDatabaseError);  // not editing

    ds.Append();
    EXPECT_EQ(ds.State(), dsInsert);
    // The row being inserted counts already, before it is posted.
    EXPECT_FALSE(ds.IsEmpty());
    ds.FieldByName("Name")->SetAsString("b");
    ds.FieldByName("Qty")->SetAsString("2");  // converted to the field's type
    ds.FieldByName("Day")->SetAsString("2026-05-04");
    // The failed assignment leaves the earlier value in the edit buffer, so the 2 is what gets
    // posted.
    EXPECT_THROW(ds.FieldByName("Qty")->SetAsString("two"), EDatabaseError);
    ds.Post();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("Qty")->Value(), QVariant(qint32(2)));
    EXPECT_EQ(ds.FieldByName("Day")->AsDateTime(), QDateTime(QDate(2026, 5, 4), QTime(0, 0)));

    ds.Insert();  // before the current row
    ds.FieldByName("Name")->SetAsString("a");
    ds.Append();  // moving on posts the insert
    ds.FieldByName("Name")->SetAsString("c");
    ds.Post();
    EXPECT_EQ(Column(ds, "Name"), (std::vector<QString>{"a", "b", "c"}));
    EXPECT_TRUE(ds.FieldByName("Qty")->IsNull());  // c's quantity was never set

    ds.First();
    ds.Edit();
    ds.FieldByName("Name")->SetAsString("changed");
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "changed");  // the buffer is read while editing
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "a");
    // Cancelling an append drops the new row and goes back to the row that was current before it,
    // "a", not to the last one.
    ds.Append();
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "a");

    ds.Edit();
    ds.FieldByName("Qty")->SetAsInteger(9);
    ds.Next();  // posts
    ds.First();
    EXPECT_EQ(ds.FieldByName("Qty")->AsInteger(), 9);

    ds.Last();
    // Deleting the last row moves the cursor to the one before it; deleting the first, further
    // down, moves it to the row that follows. Either way "b" becomes current.
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "b");
    ds.First();
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "b");
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Eof());
    EXPECT_THROW(ds.Delete(), EDatabaseError);

    ds.Edit();  // on an empty dataset: an insert
    EXPECT_EQ(ds.State(), dsInsert);
    ds.FieldByName("Name")->SetAsString("z");
    ds.Post();
    // Removes the rows but leaves the dataset open with its fields, unlike Close.
    ds.EmptyDataSet();
    EXPECT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
}

TEST(ClientDataSet, EditingUnderAFilterAndASort)
{
    TClientDataSet ds;
    ds.SetData(Subjects());
    ds.SetIndexFieldNames("CodeName");
    ds.SetFilter("Qty >= 0");
    ds.SetFiltered(true);
    // A comparison with null does not hold, so 100201 is hidden although no quantity of it is
    // below 0.
    EXPECT_EQ(Column(ds, "CodeName"), (std::vector<QString>{"1001", "1002", "2202"}));

    ds.Append();
    ds.FieldByName("CodeName")->SetAsString("1500");
    ds.FieldByName("Qty")->SetAsInteger(1);
    ds.Post();
    EXPECT_EQ(ds.FieldByName("CodeName")->AsString(), "1500");  // the posted row is current
    EXPECT_EQ(ds.RecNo(), 3);                                    // in its sorted place

    ds.Edit();
    // The row leaves the view when it is posted, not when the value is set, and it stays in the
    // data.
    ds.FieldByName("Qty")->SetAsInteger(-1);  // now hidden by the filter
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(Column(ds, "CodeName"), (std::vector<QString>{"1001", "1002", "2202"}));

    ds.Locate("CodeName", "1002");
    ds.Delete();
    // The cursor goes to the next visible row. 100201 and 1500 come between in sort order, but the
    // filter hides both.
    EXPECT_EQ(ds.FieldByName("CodeName")->AsString(), "2202");
    ds.SetFiltered(false);
    // Codes sort as text, so 100201 comes before 1500. Four rows loaded, one added and one deleted
    // leave four.
    EXPECT_EQ(Column(ds, "CodeName"), (std::vector<QString>{"1001", "100201", "1500", "2202"}));
    EXPECT_EQ(ds.Data().Rows.size(), 4);
}

TEST(ClientDataSet, DataRoundTripsThroughThePacket)
{
    TClientDataSet ds;
    // Rows pass through the encoded form twice, here and for the copy, so a null lost or turned
    // into 0 on either pass would show in row 3.
    ds.SetData(DecodeDataPacket(EncodeDataPacket(Subjects())));
    TClientDataSet copy;
    copy.SetData(DecodeDataPacket(EncodeDataPacket(ds.Data())));
    EXPECT_EQ(Column(copy, "LongName"), Column(ds, "LongName"));
    copy.SetRecNo(3);
    EXPECT_TRUE(copy.FieldByName("Qty")->IsNull());
}

namespace {

// A provider that sends the subjects two by two and breaks off before the packet `breakAt`.
class TPacketProvider : public TClientDataSet {
public:
    // The request to fail, counted from 0; -1 never matches, as the count only goes up.
    int BreakAt = -1;
    // Requests served or refused since construction. It is not reset between reads, so BreakAt
    // must be set relative to it.
    int Packets = 0;

protected:
    QVariant DoGetRecords(int count, int& recsOut, int options, const QString&, QVariant&) override
    {
        // A read from the start carries this flag on its first request; without the reset, a
        // second read would go on from where the first ended.
        if ((options & kGetRecordsFromFirst) != 0)
            Next = 0;
        // Compares before counting, so a refused request is counted too and the one after it would
        // go through.
        if (Packets++ == BreakAt)
            throw std::runtime_error("the connection to the application server broke");
        TDataPacket packet = Subjects();
        // Past the last row this gives an empty list, so the packet still carries its fields but
        // no rows, which ends the read.
        packet.Rows = packet.Rows.mid(Next, count);
        Next += packet.Rows.size();
        recsOut = int(packet.Rows.size());
        return EncodeDataPacket(packet);
    }

private:
    // The first row of the next packet. The name hides the inherited Next method inside this
    // class; Column still reaches that method because it takes the base type.
    qsizetype Next = 0;
};

}  // namespace

// Packets are read until one comes short; a read broken off keeps none of its rows, not even
// those of an earlier read.
TEST(ClientDataSet, LoadInPacketsReadsUntilAShortPacketOrKeepsNothing)
{
    TPacketProvider ds;
    ds.LoadInPackets(2);
    EXPECT_EQ(Column(ds, "CodeName"), (std::vector<QString>{"1001", "1002", "100201", "2202"}));
    EXPECT_EQ(ds.Packets, 3) << "two full packets, then an empty one";
    // Three requests have been made, so this is 4: request 3 delivers the first two rows of the
    // new read and request 4 breaks off. The failure thus comes with rows already received, which
    // must not stay behind as a partial list.
    ds.BreakAt = ds.Packets + 1;
    EXPECT_THROW(ds.LoadInPackets(2), std::runtime_error);
    EXPECT_FALSE(ds.Active());
}
