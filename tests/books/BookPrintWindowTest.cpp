// Book printing: the selection of the account, the print window's rows and pages, and a year's
// ledger printed to PDF through the window's print menu.
#include "BooksFixture.h"

#include "books/AtypePrintConfig.h"
#include "books/AtypePrintForm.h"
#include "books/AtypePrintSelect.h"
#include "books/DetailCount.h"
#include "books/EveryDayCash.h"
#include "books/EveryDayCashCondition.h"
#include "controls/ExEdit.h"
#include "controls/print/PrintButton.h"
#include "controls/print/PrintReport.h"
#include "controls/print/PrintSettings.h"
#include "controls/print/PrintTestWindow.h"
#include "platform/ClientDataSet.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QStringList GridRow(const TStringExGrid& grid, int row, int columns = kBookPrintColumns)
{
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << grid.Cells(c, row);
    return cells;
}

int GridRowOf(const TStringExGrid& grid, int column, const QString& text)
{
    for (int r = 1; r < grid.RowCount(); ++r)
        if (grid.Cells(column, r) == text)
            return r;
    return -1;
}

QStringList PdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The lines of a page text holding the label, each as the numbers that follow the label.
QList<QList<double>> NumbersOfLines(const QString& page, const QString& label)
{
    static const QRegularExpression number(QStringLiteral("-?\\d[\\d,]*(\\.\\d+)?"));
    QList<QList<double>> found;
    for (const QString& line : page.split(QLatin1Char('\n'))) {
        const int at = line.indexOf(label);
        if (at < 0)
            continue;
        QList<double> values;
        for (auto m = number.globalMatch(line.mid(at + label.size())); m.hasNext();)
            values << m.next().captured().remove(QLatin1Char(',')).toDouble();
        found << values;
    }
    return found;
}

}  // namespace

class BookPrintWindowTest : public BooksTest {
protected:
    // The print settings and templates are written to a program folder of the test's own.
    void SetUp() override
    {
        BooksTest::SetUp();
        SetProgramPath(Folder.path());
    }
    void TearDown() override
    {
        TPrintReport::SetPrintToFile(QString());
        SetProgramPath(QString());
        BooksTest::TearDown();
    }

    void StoreSettings(const QString& code, int rows, bool nextTotal, bool beforeTotal, bool monthNewPage)
    {
        TAtypePrintRecord record;
        SetDefaultBookPrintSettings(record, Book->AccountID(code));
        record.PageRowCount = rows;
        record.PrintNextTotal = nextTotal;
        record.PrintBeforeTotal = beforeTotal;
        record.PrintMonthNewPage = monthNewPage;
        ASSERT_TRUE(WriteBookPrintSettings(record));
    }

    // The print window of the account as the selection opens it, its settings read.
    std::unique_ptr<TAtypePrintForm> PrintWindow(const QString& code, const QString& direction)
    {
        auto window = std::make_unique<TAtypePrintForm>();
        window->Record.AccountID = window->CurrentAccountID = Book->AccountID(code);
        window->Record.CodeName = code;
        window->Record.Direction = direction;
        window->ReadSettings();
        window->ShowBookPrintSettings();
        return window;
    }

    QTemporaryDir Folder;
};

// The list of the kind the caller names, the row marks of accounts with sub-accounts, one empty
// row after the list; 确定 on it does nothing, on an account opens its print window and loads the
// list again; 其它项目 offers the cover and title page and lets an account be chosen.
TEST_F(BookPrintWindowTest, TheSelectionListsTheAccountsOfTheKind)
{
    ScopedResponder modal;
    modal.OnDialogOf<TAtypePrintSelectForm>([](TAtypePrintSelectForm& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "账表打印选择框");
        EXPECT_TRUE(dialog.Detail_Button->isChecked());
        EXPECT_FALSE(dialog.Select_Button->isEnabled());
        const int accounts = dialog.MemoDataSet->RecordCount();
        ASSERT_GT(accounts, 8);
        EXPECT_EQ(dialog.Main_Grid->RowCount(), accounts + 2);
        const int bank = GridRowOf(*dialog.Main_Grid, 1, "1012");
        ASSERT_GT(bank, 0);
        EXPECT_EQ(dialog.Main_Grid->Cells(0, bank), QString::number(bank) + " ↓");
        const int cash = GridRowOf(*dialog.Main_Grid, 1, "1001");
        EXPECT_EQ(GridRow(*dialog.Main_Grid, cash, 4), QStringList({QString::number(cash), "1001", "库存现金", "借"}));

        dialog.Main_Grid->SetRow(accounts + 1);  // the empty row after the list
        dialog.Ok_Button->click();               // no print window: the responder would fail

        ScopedResponder inner;
        inner.OnDialogOf<TAtypePrintForm>([](TAtypePrintForm& window) {
            EXPECT_EQ(window.AtypeNameLabel->text(), "1001库存现金");
            EXPECT_EQ(window.Record.Direction.toLower(), "d");
            EXPECT_EQ(window.PageRowCount_Label->text(), "每页打印的行数：80");
            EXPECT_EQ(window.MonthNewPage_Label->text(), "每月报表使用新的一页");
            EXPECT_EQ(window.NextTotal_Label->text(), "不打印见次页合计");
            window.CancelAction->trigger();
        });
        dialog.Main_Grid->SetRow(cash);
        dialog.Ok_Button->click();
        EXPECT_EQ(inner.Shown().size(), 1);
        EXPECT_EQ(dialog.Main_Grid->Cells(1, cash), "1001");  // loaded again

        dialog.Other_Button->click();
        EXPECT_TRUE(dialog.Select_Button->isEnabled());
        EXPECT_EQ(GridRow(*dialog.Main_Grid, 1, 3), QStringList({"1", "01", "账表封面"}));
        EXPECT_EQ(GridRow(*dialog.Main_Grid, 2, 3), QStringList({"2", "02", "账表扉页"}));
        EXPECT_EQ(dialog.Main_Grid->RowCount(), 8);
        dialog.Cash_Button->click();
        EXPECT_FALSE(dialog.Select_Button->isEnabled());
        EXPECT_EQ(dialog.Main_Grid->Cells(1, cash), "1001");
        dialog.Cancel_Button->click();
    });
    OpenBookPrint(u'D');
    EXPECT_EQ(modal.Shown().size(), 1);
}

// A list the server refuses: its message, and the dialog is not shown.
TEST_F(BookPrintWindowTest, ARefusedFirstListShowsNoDialog)
{
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    OpenBookPrint(u'X');
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].kind, TShownModal::Message);
}

// The prepared rows of a credit account over three periods: the opening of the year, each line
// with the balance rising with credits, a month total and a cumulative row between the periods,
// the current and the year's totals; printing waits for them; a change of the settings after
// preparing asks for a new preparation.
TEST_F(BookPrintWindowTest, PreparingBuildsTheYearsRowsAndPages)
{
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 5), {{"1001", 100, 0, "投入"}, {"3001", 0, 100, "投入"}},
                     TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 7), {{"3001", 30, 0, "减资"}, {"1001", 0, 30, "减资"}},
                     TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 9), {{"1001", 5.5, 0, "追加"}, {"3001", 0, 5.5, "追加"}},
                     TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(3, 10), {{"1001", 9, 0, "未记账"}, {"3001", 0, 9, "未记账"}});
    StoreSettings("3001", 80, false, false, false);
    auto window = PrintWindow("3001", "l");
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDOK);
        window->PrintAction->trigger();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Caption, "错误");
        EXPECT_EQ(modal.Shown()[0].Text, "请先准备数据！");
        EXPECT_EQ(modal.Shown()[0].SystemIcon, MB_ICONSTOP);
    }
    window->PrepareAction->trigger();
    ASSERT_TRUE(window->Ready);
    const TStringExGrid& grid = *window->Pool_Grid;
    QList<QStringList> rows;
    for (int r = 1; r < grid.RowCount(); ++r)
        rows << GridRow(grid, r, 7);
    const QString d1 = Book->DateOf(1, 5), d2 = Book->DateOf(2, 7), d3 = Book->DateOf(3, 9);
    ASSERT_GE(rows.size(), 12);
    EXPECT_EQ(rows[0].mid(2), QStringList({"期初金额", "", "", "平", ""}));
    EXPECT_EQ(rows[1].mid(0, 1) + rows[1].mid(2), QStringList({d1, "投入", "", "100", "贷", "100"}));
    EXPECT_EQ(rows[2].mid(2), QStringList({"本月合计", "", "100", "贷", "100"}));
    EXPECT_EQ(rows[3].mid(2), QStringList({"累    计", "", "100", "贷", "100"}));
    EXPECT_EQ(rows[4].mid(2), QStringList({"上月结转", "", "", "贷", "100"}));
    EXPECT_EQ(rows[5].mid(2), QStringList({"减资", "30", "", "贷", "70"}));
    EXPECT_EQ(rows[6].mid(2), QStringList({"本月合计", "30", "", "贷", "70"}));
    EXPECT_EQ(rows[7].mid(2), QStringList({"累    计", "30", "100", "贷", "70"}));
    EXPECT_EQ(rows[8].mid(2), QStringList({"上月结转", "", "", "贷", "70"}));
    EXPECT_EQ(rows[9].mid(2), QStringList({"追加", "", "5.5", "贷", "75.5"}));
    EXPECT_EQ(rows[10].mid(2), QStringList({"当前合计", "", "5.5", "贷", "75.5"}));
    EXPECT_EQ(rows[11].mid(2), QStringList({"本年累计", "30", "105.5", "贷", "75.5"}));
    EXPECT_EQ(window->BeginPage_Edit->text(), "1");
    EXPECT_EQ(window->EndPage_Edit->text(), "1");
    EXPECT_EQ(window->TotalPageCount_Label->text(), "账表的总页数：1");
    for (auto step : {TAtypePrintForm::stConfigure, TAtypePrintForm::stReadConfig, TAtypePrintForm::stQuery})
        EXPECT_TRUE(window->StepChecked(step));

    ScopedResponder modal;
    // A refused row count left with 取消 stores nothing and changes nothing the pages use.
    modal.OnDialogOf<TAtypePrintConfigForm>([](TAtypePrintConfigForm& dialog) {
        dialog.NextTotal_CheckBox->setChecked(true);
        dialog.HowManyRow_Edit->setText("0");
        dialog.Ok_Button->click();
        dialog.Cancel_Button->click();
    });
    modal.AnswerMessage("myok");
    window->ConfigAction->trigger();
    EXPECT_FALSE(window->Record.PrintNextTotal);
    EXPECT_EQ(window->NextTotal_Label->text(), "不打印见次页合计");
    modal.OnDialogOf<TAtypePrintConfigForm>([](TAtypePrintConfigForm& dialog) {
        dialog.HowManyRow_Edit->setText("30");
        dialog.Ok_Button->click();
    });
    modal.AnswerMessage("myok");
    window->ConfigAction->trigger();
    ASSERT_EQ(modal.Shown().size(), 4);
    EXPECT_EQ(modal.Shown()[3].Text, "您已经更改了打印的配置，请重新准备数据！");
    EXPECT_EQ(window->PageRowCount_Label->text(), "每页打印的行数：30");
    EXPECT_FALSE(window->StepChecked(TAtypePrintForm::stQuery));
    EXPECT_TRUE(window->Ready);  // the prepared pages still print
}

// The print menu offers the styles kept under the caption the book prints with, and the window
// takes the account's caption back when the menu closes without printing.
TEST_F(BookPrintWindowTest, TheStyleMenuOffersTheStylesTheBookPrintsWith)
{
    WritePrintMenuCount(QStringLiteral("1001-现金日记账"), 2);
    WriteStyleName(QStringLiteral("1001-现金日记账"), 2, QStringLiteral("账页横排"));
    auto window = PrintWindow("1001", "j");
    window->PrepareAction->trigger();
    ASSERT_TRUE(window->Ready);
    const QString accountCaption = window->windowTitle();
    window->PrintAction->trigger();
    QStringList styles;
    for (const QAction* item : window->PrintPopupMenu->MenuSelect()->actions())
        styles << item->text();
    EXPECT_TRUE(styles.contains("账页横排")) << styles.join(",").toStdString();
    window->PrintPopupMenu->hide();
    EXPECT_EQ(window->windowTitle(), accountCaption);
}

// An account without lines of the year prints its two closing rows, empty and level, without an
// opening.
TEST_F(BookPrintWindowTest, AnAccountWithoutLinesPrintsOnlyItsTotals)
{
    auto window = PrintWindow("1001", "d");
    window->PrepareAction->trigger();
    ASSERT_TRUE(window->Ready);
    ASSERT_EQ(window->Pool_Grid->RowCount(), 3);
    EXPECT_EQ(GridRow(*window->Pool_Grid, 1, 7).mid(2), QStringList({"当前合计", "", "", "平", ""}));
    EXPECT_EQ(GridRow(*window->Pool_Grid, 2, 7).mid(2), QStringList({"本年累计", "", "", "平", ""}));
}

// A year's ledger of a busy account printed as the user prints it: chosen in the selection,
// prepared, and printed from the print menu to a PDF. Every page but the last ends with the sums
// of its month so far, the next page starts with the same sums, and the last page holds the
// year's totals.
TEST_F(BookPrintWindowTest, AYearsLedgerPrintsWithCarryRowsOnEveryPage)
{
    qint64 yearDebit = 0, yearCredit = 0;
    for (int period = 1; period <= 12; ++period)
        for (int n = 1; n <= 22; ++n) {
            const double debit = n % 3 ? period * 100 + n + 0.25 : 0;
            const double credit = n % 3 ? 0 : period * 10 + n + 0.5;
            yearDebit += qint64(debit * 100 + 0.5);
            yearCredit += qint64(credit * 100 + 0.5);
            const QString comment = QStringLiteral("第%1月%2").arg(period).arg(n);
            if (debit > 0)
                Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(period, 1 + n),
                                 {{"1001", debit, 0, comment}, {"3001", 0, debit, comment}}, TBookState::Posted);
            else
                Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(period, 1 + n),
                                 {{"560202", credit, 0, comment}, {"1001", 0, credit, comment}}, TBookState::Posted);
        }
    StoreSettings("1001", 40, true, true, true);
    TempProgramFolder folder;
    const QString pdf = folder.Path("ledger.pdf");
    TPrintReport::SetPrintToFile(pdf);

    QList<QList<double>> carried;  // the carried-forward sums of each page, from the print grid
    int pageCount = 0, monthOpenings = 0;
    QString finalBalance;
    ScopedResponder modal;
    modal.OnDialogOf<TAtypePrintSelectForm>([&](TAtypePrintSelectForm& dialog) {
        ScopedResponder inner;
        inner.OnDialogOf<TAtypePrintForm>([&](TAtypePrintForm& window) {
            window.PrepareAction->trigger();
            ASSERT_TRUE(window.Ready);
            const TStringExGrid& grid = *window.Pool_Grid;
            // The oracle: the month's sums of the ledger rows above each carried-forward row.
            qint64 monthDebit = 0, monthCredit = 0;
            QString month;
            int ledgerRows = 0;
            QStringList balance;  // side and amount of the last ledger row
            for (int r = 1; r < grid.RowCount(); ++r) {
                const QString date = grid.Cells(0, r);
                const QString label = grid.Cells(2, r);
                if (label == "本月合计" || label == "累    计" || label == "上月结转" || label == "本年累计") {
                    EXPECT_EQ(QStringList({grid.Cells(5, r), grid.Cells(6, r)}), balance) << r;
                }
                if (label == "上月结转") {
                    EXPECT_EQ(r % 40, 2) << "it opens its page after the brought-forward row";
                    monthDebit = monthCredit = 0;
                    ++monthOpenings;
                }
                if (!date.isEmpty()) {
                    balance = QStringList({grid.Cells(5, r), grid.Cells(6, r)});
                    finalBalance = grid.Cells(6, r);
                    if (date.mid(5, 2) != month)
                        monthDebit = monthCredit = 0, month = date.mid(5, 2);
                    monthDebit += qRound64(StrToFloatSafe(3, grid.Cells(3, r)) * 100);
                    monthCredit += qRound64(StrToFloatSafe(3, grid.Cells(4, r)) * 100);
                    ++ledgerRows;
                }
                if (grid.Cells(2, r) == "见下页") {
                    EXPECT_EQ(r % 40, 0) << r;
                    EXPECT_EQ(qRound64(grid.Cells(3, r).toDouble() * 100), monthDebit) << r;
                    EXPECT_EQ(qRound64(grid.Cells(4, r).toDouble() * 100), monthCredit) << r;
                    carried << QList<double>{double(monthDebit) / 100, double(monthCredit) / 100};
                }
            }
            EXPECT_EQ(ledgerRows, 12 * 22);  // no line lost or doubled
            pageCount = window.EndPage_Edit->text().toInt();
            window.PrintPopupMenu->MenuItemClick(window.PrintPopupMenu->findChild<QAction*>("MenuPrint"));
            EXPECT_EQ(window.windowTitle(), "账表打印框");
            window.CancelAction->trigger();
        });
        dialog.Main_Grid->SetRow(GridRowOf(*dialog.Main_Grid, 1, "1001"));
        dialog.Ok_Button->click();
        dialog.Cancel_Button->click();
    });
    OpenBookPrint(u'D');

    const QStringList pages = PdfPages(pdf);
    ASSERT_GT(pageCount, 6);
    ASSERT_EQ(pages.size(), pageCount);
    ASSERT_EQ(carried.size(), pageCount - 1);
    for (int k = 0; k < pageCount; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_TRUE(pages[k].contains("1001库存现金"));
        const auto forward = NumbersOfLines(pages[k], "见下页");
        const auto brought = NumbersOfLines(pages[k], "承上页");
        if (k + 1 < pageCount) {
            ASSERT_EQ(forward.size(), 1);
            ASSERT_GE(forward[0].size(), 2);
            EXPECT_EQ(forward[0].mid(0, 2), carried[k]);
        } else {
            EXPECT_TRUE(forward.isEmpty());
        }
        if (k > 0) {
            ASSERT_EQ(brought.size(), 1);
            ASSERT_GE(brought[0].size(), 2);
            EXPECT_EQ(brought[0].mid(0, 2), carried[k - 1]);
        } else {
            EXPECT_TRUE(brought.isEmpty());
        }
    }
    const auto year = NumbersOfLines(pages.last(), "本年累计");
    ASSERT_EQ(year.size(), 1);
    ASSERT_EQ(year[0].size(), 3);
    EXPECT_EQ(qRound64(year[0][0] * 100), yearDebit);
    EXPECT_EQ(qRound64(year[0][1] * 100), yearCredit);
    EXPECT_EQ(qRound64(year[0][2] * 100), qRound64(finalBalance.toDouble() * 100)) << "the balance, not the movement";

    // Each later month opens its page with the balance it starts from; a line prints only the
    // amount it has.
    EXPECT_EQ(monthOpenings, 11);
    int printedOpenings = 0;
    for (const QString& page : pages)
        printedOpenings += NumbersOfLines(page, "上月结转").size();
    EXPECT_EQ(printedOpenings, 11);
    for (const QString& comment : {QStringLiteral("第3月1 "), QStringLiteral("第3月3 ")}) {
        const auto line = NumbersOfLines(pages.join(QString()), comment);
        ASSERT_EQ(line.size(), 1) << comment.toStdString();
        EXPECT_EQ(line[0].size(), 2) << comment.toStdString() << ": one amount and the balance";
    }
}

// A book window in the main window's work area prints its own rows with the book's title, as the
// screen shows them, and nothing of the windows beside it.
TEST_F(BookPrintWindowTest, ADetailLedgerPrintsItsOwnRowsAsTheScreenShowsThem)
{
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 5), {{"1001", 100, 0, "收现金"}, {"3001", 0, 100, "收现金"}},
                     TBookState::Posted);
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(2, 9),
                     {{"560202", 30.5, 0, "付费用"}, {"1001", 0, 30.5, "付费用"}}, TBookState::Posted);
    QMainWindow host;
    auto* area = new QMdiArea(&host);
    host.setCentralWidget(area);
    auto* other = new QLineEdit(QStringLiteral("别的窗口的内容"));
    other->setObjectName("edtOtherWindow");
    area->addSubWindow(other)->show();
    Services().Books.OpenDetailLedgerForAccount(210, AccountCondition("1001", 1, 2, false), false);
    TFrmDetailCount* ledger = OpenedWindow<TFrmDetailCount>();
    ASSERT_TRUE(ledger);
    area->addSubWindow(ledger)->show();
    host.show();

    const QString pdf = Folder.path() + "/ledger.pdf";
    TPrintReport::SetPrintToFile(pdf);
    ledger->PrintPopupMenu->MenuItemClick(ledger->PrintPopupMenu->findChild<QAction*>("MenuPrint"));
    const QString text = PdfPages(pdf).join(QString());
    ASSERT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains("别的窗口的内容"));
    EXPECT_FALSE(text.contains(QRegularExpression("=\\S*\\."))) << "no field left unresolved:\n" << text.toStdString();
    EXPECT_TRUE(text.contains(ledger->windowTitle())) << text.toStdString();
    // Each row's summary followed by its amounts, the side and the balance; an empty amount stays empty.
    const QList<QPair<QString, QList<double>>> rows{{"收现金", {100, 100}},
                                                   {"付费用", {30.5, 69.5}},
                                                   {"当前累计", {100, 30.5, 69.5}}};
    for (const auto& [summary, numbers] : rows) {
        SCOPED_TRACE(summary.toStdString());
        const auto lines = NumbersOfLines(text, summary);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), numbers);
    }
    // Each entry line starts with its month and day and shows the side of its balance.
    for (const QString& date : {Book->DateOf(1, 5), Book->DateOf(2, 9)}) {
        const QRegularExpression monthAndDay("^\\s*" + date.mid(5, 2) + "\\s+" + date.mid(8, 2) + "\\s.*借");
        EXPECT_EQ(text.split('\n').filter(monthAndDay).size(), 1) << date.toStdString() << "\n" << text.toStdString();
    }
    delete ledger;
}

// The opening is the balance before the year's first period: a line of its first day is counted
// once, in its own row.
TEST_F(BookPrintWindowTest, TheOpeningLeavesOutTheLinesOfTheFirstDay)
{
    Book->AddVoucher(TVoucherBook::kOwnOnly, Book->DateOf(1, 1), {{"1001", 12, 0, "元旦"}, {"3001", 0, 12, "元旦"}},
                     TBookState::Posted);
    auto window = PrintWindow("1001", "d");
    window->PrepareAction->trigger();
    ASSERT_TRUE(window->Ready);
    EXPECT_EQ(GridRow(*window->Pool_Grid, 1, 7).mid(2), QStringList({"期初金额", "", "", "平", ""}));
    EXPECT_EQ(GridRow(*window->Pool_Grid, 2, 7).mid(2), QStringList({"元旦", "12", "", "借", "12"}));
}

// The books' print commands open the selection on their own kind.
TEST_F(BookPrintWindowTest, TheBooksPrintCommandsOpenTheSelectionOfTheirKind)
{
    Services().Books.OpenDetailLedgerForAccount(207, AccountCondition("1001", 3, 3, true), true);
    TFrmDetailCount* ledger = OpenedWindow<TFrmDetailCount>();
    ASSERT_TRUE(ledger);
    ScopedResponder modal;
    modal.OnDialogOf<TAtypePrintSelectForm>([](TAtypePrintSelectForm& dialog) {
        EXPECT_TRUE(dialog.Detail_Button->isChecked());
        dialog.Cancel_Button->click();
    });
    modal.OnDialogOf<TSEveryAtypeForm>([](TSEveryAtypeForm& dialog) {
        dialog.AtypeUser_Edit->setText("1001");
        dialog.Ok_Button->click();
    });
    modal.OnDialogOf<TAtypePrintSelectForm>([](TAtypePrintSelectForm& dialog) {
        EXPECT_TRUE(dialog.Cash_Button->isChecked());
        dialog.Cancel_Button->click();
    });
    ledger->tbDetail->trigger();
    Services().Books.ShowEveryDayCash(206, u'C');
    TFrmEveryDayCash* journal = OpenedWindow<TFrmEveryDayCash>();
    ASSERT_TRUE(journal);
    journal->tbDetail->trigger();
    EXPECT_EQ(modal.Shown().size(), 3);
}
