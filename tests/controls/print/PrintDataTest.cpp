// The datasets a window prints from: master fields named by their labels, grid rows and fields.
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "PrintTestWindow.h"
#include "controls/StringExGrid.h"
#include "controls/print/FormPrintData.h"
#include "controls/print/PrintGrid.h"

namespace {

// The label is already a child when the labels are counted, so the first one is named lbl1. A tag
// of 0 means that no Tag property is set at all.
QLabel* AddLabel(QWidget* parent, const QString& text, QRect geometry, int tag = 0)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lbl%1").arg(parent->findChildren<QLabel*>().size()));
    label->setGeometry(geometry);
    if (tag)
        label->setProperty("Tag", tag);
    return label;
}

QLineEdit* AddEdit(QWidget* parent, const QString& name, const QString& text, QRect geometry, int tag = 0)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    if (tag)
        edit->setProperty("Tag", tag);
    return edit;
}

// Keeps the order of the fields, so comparing the lists checks their order as well as their names.
QStringList FieldNames(const TDataPacket& ds)
{
    QStringList names;
    for (const TFieldDef& f : ds.Fields)
        names.append(f.Name);
    return names;
}

}  // namespace

TEST(PrintData, LabelNamesTheControlOnlyWhenItEndsCloseBeside)
{
    struct Case {
        int gap;
        int centreShift;
        bool named;
    };
    // The label ends at x = 50 and the edit starts at 50 + gap. A gap from 0 to 4 names the
    // control, while 5 or an overlap of 1 does not. The centres may differ by 1 pixel up or down,
    // but not by 2.
    const Case cases[] = {{0, 0, true}, {3, 0, true}, {4, 1, true}, {5, 0, false},
                          {-1, 0, false}, {3, 2, false}, {3, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " shift " << c.centreShift);
        QWidget window;
        AddLabel(&window, QStringLiteral("日期："), QRect(10, 10 + c.centreShift, 40, 20));
        auto* edit = AddEdit(&window, QStringLiteral("edtDate"), QString(), QRect(50 + c.gap, 10, 80, 20));
        EXPECT_EQ(ControlFieldName(edit, &window), c.named ? QStringLiteral("日期：") : QString());
    }
}

TEST(PrintData, MasterRecordTakesPrintableControlsAndTheOperator)
{
    QWidget window;
    AddLabel(&window, QStringLiteral("单号："), QRect(10, 10, 40, 20));
    AddEdit(&window, QStringLiteral("edtNo"), QStringLiteral("0001"), QRect(52, 10, 80, 20));
    AddLabel(&window, QStringLiteral("隐藏："), QRect(10, 40, 40, 20));
    // The tag 113 takes the edit into the record although it is hidden.
    AddEdit(&window, QStringLiteral("edtHidden"), QStringLiteral("强制"), QRect(52, 40, 80, 20), 113)->hide();
    auto* panel = new QFrame(&window);
    panel->setGeometry(0, 100, 300, 100);
    // The tag 99 on the panel keeps out everything inside it, so the memo edit gives no field even
    // though it has a label beside it.
    panel->setProperty("Tag", 99);
    AddLabel(panel, QStringLiteral("备注："), QRect(10, 10, 40, 20));
    AddEdit(panel, QStringLiteral("edtMemo"), QStringLiteral("不打印"), QRect(52, 10, 80, 20));
    // A check box needs no label: its own caption is the field name, and a checked box gives a
    // tick as its value.
    auto* box = new QCheckBox(QStringLiteral("已审核"), &window);
    box->setObjectName(QStringLiteral("cbxChecked"));
    box->setGeometry(10, 70, 80, 20);
    box->setChecked(true);
    AddLabel(&window, QStringLiteral("金额："), QRect(150, 10, 40, 20));
    // The tag 88 makes this label a value instead of a name. It starts 2 pixels after the label
    // before it ends (150 + 40 = 190), so it takes its field name from there.
    AddLabel(&window, QStringLiteral("12.50"), QRect(192, 10, 60, 20), 88);

    // The operator comes in as an argument and forms the last field, after those found in the
    // window.
    const auto ds = BuildMasterData(&window, QStringLiteral("王会计"));
    ASSERT_TRUE(ds);
    EXPECT_EQ(FieldNames(*ds), (QStringList{QStringLiteral("单号："), QStringLiteral("隐藏："),
                                            QStringLiteral("已审核"), QStringLiteral("金额："),
                                            QStringLiteral("操作员")}));
    ASSERT_EQ(ds->Rows.size(), 1);
    EXPECT_EQ(ds->Rows[0], (QVector<QVariant>{QStringLiteral("0001"), QStringLiteral("强制"),
                                              QStringLiteral("√"), QStringLiteral("12.50"),
                                              QStringLiteral("王会计")}));
}

// Both edits would get the same field name, and the result is then no dataset at all, not one with
// a renamed or dropped field.
TEST(PrintData, TwoFieldsOfTheSameNameLeaveNoMasterRecord)
{
    QWidget window;
    AddLabel(&window, QStringLiteral("名称"), QRect(10, 10, 40, 20));
    AddEdit(&window, QStringLiteral("edtA"), QString(), QRect(50, 10, 80, 20));
    AddLabel(&window, QStringLiteral("名称"), QRect(10, 40, 40, 20));
    AddEdit(&window, QStringLiteral("edtB"), QString(), QRect(50, 40, 80, 20));
    EXPECT_FALSE(BuildMasterData(&window, QString()));
}

TEST(PrintData, GridRowsWithoutValuesInTheFirstColumnsAreLeftOut)
{
    TestPrintGrid* grid = nullptr;
    auto window = MakeExpenseWindow(0, &grid);
    grid->AddCol(QStringLiteral("备注"));
    // Row 0 holds the headings, so five rows leave rows 1 to 4 for data. Column 0 gives no field,
    // which puts grid column 1 at field 0.
    grid->SetRowCount(5);
    grid->SetCell(2, 1, QStringLiteral("12.50"));               // kept: an amount
    grid->SetCell(2, 2, QStringLiteral("0"));                   // zero amount, later text only
    grid->SetCell(3, 2, QStringLiteral("说明"));
    grid->SetCell(2, 3, QStringLiteral("abc"));                 // letters in an amount: empty
    grid->SetCell(1, 4, QStringLiteral("办公费"));
    grid->SetCell(2, 4, QStringLiteral("abc"));
    const auto ds = BuildGridDataSet(*grid);
    ASSERT_TRUE(ds);
    EXPECT_EQ(FieldNames(*ds), (QStringList{QStringLiteral("摘要"), QStringLiteral("金额"), QStringLiteral("备注")}));
    EXPECT_EQ(ds->Fields[1].DataType, TFieldType::ftFloat);
    EXPECT_EQ(ds->Fields[0].Size, 256);
    ASSERT_EQ(ds->Rows.size(), 3);  // rows 1, 2 (text in 备注) and 4; row 3 holds nothing
    EXPECT_EQ(ds->Rows[0][1].toDouble(), 12.5);
    // Row 3 has been dropped, so the third record is grid row 4. Its text keeps it in, and the
    // letters in its amount read as 0.
    EXPECT_EQ(ds->Rows[2][0].toString(), QStringLiteral("办公费"));
    EXPECT_EQ(ds->Rows[2][1].toDouble(), 0.0);
}

TEST(PrintData, LongColumnNamesAreShortenedWithARunningNumber)
{
    QWidget window;
    TestPrintGrid grid(&window);
    grid.AddCol(QStringLiteral("序号"));
    // A name this long is cut to its first 14 characters and gets a running number. The number
    // counts shortened names, not columns: the short name between the two long ones does not use
    // one up, so they end in ~1 and ~2.
    const QString long1 = QStringLiteral("一二三四五六七八九十一二三四五六七八九十");  // 40 bytes
    const QString long2 = QStringLiteral("甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸");
    grid.AddCol(long1);
    grid.AddCol(QStringLiteral("金额"), dpCurrency);
    grid.AddCol(long2);
    // A system ID column gives no field, so the serial number column after it becomes field 3.
    grid.AddCol(QStringLiteral("内码"))->IsSystemID = true;
    grid.AddCol(QStringLiteral("商品序列号"));
    const auto ds = BuildGridDataSet(grid);
    ASSERT_TRUE(ds);
    EXPECT_EQ(FieldNames(*ds), (QStringList{long1.left(14) + QStringLiteral("~1"), QStringLiteral("金额"),
                                            long2.left(14) + QStringLiteral("~2"),
                                            QStringLiteral("商品序列号")}));
    EXPECT_EQ(ds->Fields[3].Size, 0);  // a memo
}

TEST(PrintData, SizeColumnsGiveNumberFieldsAndAHeaderDataSet)
{
    QWidget window;
    TestPrintGrid grid(&window);
    grid.Hint = QStringLiteral("明细数据1");
    grid.AddCol(QStringLiteral("序号"));
    grid.AddCol(QStringLiteral("商品"));
    // The part before the bar is the group and the part after it the size. Such columns get the
    // group name with a running number as field name, since the group name alone would occur
    // twice.
    grid.AddCol(QStringLiteral("尺码|S"))->SaveColCustom = false;
    grid.AddCol(QStringLiteral("尺码|M"))->SaveColCustom = false;
    grid.SetRowCount(2);
    grid.SetCell(1, 1, QStringLiteral("衬衫"));
    grid.SetCell(3, 1, QStringLiteral("4"));
    const auto ds = BuildGridDataSet(grid);
    ASSERT_TRUE(ds);
    EXPECT_EQ(FieldNames(*ds), (QStringList{QStringLiteral("商品"), QStringLiteral("尺码1"), QStringLiteral("尺码2")}));
    // Grid column 3 is field 2 because column 0 is left out. The cell's text comes back as a
    // number.
    EXPECT_EQ(ds->Rows[0][2].toDouble(), 4.0);
    const auto header = BuildSizeHeaderDataSet(grid);
    ASSERT_TRUE(header);
    EXPECT_EQ(FieldNames(*header), (QStringList{QStringLiteral("尺码1"), QStringLiteral("尺码2")}));
    // The header dataset has the same field names as the size columns, with the sizes themselves
    // as its values, so S and M can be printed above the numbers.
    EXPECT_EQ(header->Rows[0][1].toString(), QStringLiteral("M"));
    // The number at the end of the grid's hint is carried over, which ties a header to its grid.
    EXPECT_EQ(SizeHeaderName(grid.Hint), QStringLiteral("尺码表头1"));
}

TEST(PrintData, StringGridPrintsUnderItsHint)
{
    QWidget window;
    auto* grid = new TStringExGrid(&window);
    grid->setObjectName(QStringLiteral("sgVoucher"));
    // This grid is a plain widget, so the print view takes the hint from a dynamic property.
    grid->setProperty("Hint", QStringLiteral("明细数据"));
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetCellsPos(1, 0, QStringLiteral("摘要"));
    grid->SetCellsPos(2, 0, QStringLiteral("借方"));
    grid->GridCols()->Items(2)->SetDataTypePro(dpCurrency);
    grid->SetCellsPos(1, 1, QStringLiteral("提现"));
    grid->SetCellsPos(2, 1, QStringLiteral("500.00"));
    IPrintableGrid* print = PrintableGridOf(grid);
    ASSERT_TRUE(print);
    EXPECT_EQ(print->PrintHint(), QStringLiteral("明细数据"));
    EXPECT_EQ(PrintableGridOf(grid), print);  // one print view per grid
    const auto ds = BuildGridDataSet(*print);
    ASSERT_TRUE(ds);
    EXPECT_EQ(FieldNames(*ds), (QStringList{QStringLiteral("摘要"), QStringLiteral("借方")}));
    // Of the two data rows only row 1 is filled; the empty row 2 is left out here and comes back
    // once PrintEmptyRows is set.
    ASSERT_EQ(ds->Rows.size(), 1);
    EXPECT_EQ(ds->Rows[0][1].toDouble(), 500.0);
    // A grid laid out as pages keeps its empty rows in their places.
    grid->setProperty("PrintEmptyRows", true);
    EXPECT_EQ(BuildGridDataSet(*print)->Rows.size(), 2);
    // The grid's own parts are no fields of the window.
    for (QWidget* w : WindowComponents(&window))
        EXPECT_TRUE(w == grid || !grid->isAncestorOf(w)) << w->metaObject()->className();
}
