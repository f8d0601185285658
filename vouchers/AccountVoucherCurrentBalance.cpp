/*
 * Shows the opening balance, the movements and the current balance of one account in a small
 * read-only grid. ShowCurrentBalance has LoadFigures fill the labels and the amount column from a
 * single query, then LoadQuantities fills the quantity column from three more, and the window
 * opens only if the first query found the account. All four queries run through the same shared
 * dataset, so each result must be read and closed before the next one is opened.
 */
#include "vouchers/AccountVoucherCurrentBalance.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Grid positions of the figures. Column 0 and row 0 hold the captions, so both enums start at 1.
enum { colSide = 1, colAmount = 2, colQty = 3 };
enum { rowOpening = 1, rowDebit, rowCredit, rowDebitAll, rowCreditAll, rowCurrent };

// The eight figures of the kept balances, by the column names the window reads.
const struct {
    const char* Name;
    // Pasted as it stands into the function call, as its second and third arguments.
    const char* Arguments;
} kFigures[] = {{"DebetTTL", "0,0"}, {"LendTTL", "0,1"}, {"Debet", "1,2"},   {"lend", "1,3"},
                {"DebetAll", "2,2"}, {"lendAll", "2,3"}, {"DebetY", "2,0"}, {"lendY", "2,1"}};

// Expects the account already quoted, as it is joined into the text twice. Each figure becomes one
// function call with its name as column alias: for '1001' and period 05 the first is
// dbo.AAAAAOJ('1001',0,0,0,05) DebetTTL, and the trailing comma leads on to the next figure or to
// Direction.
QString FiguresSql(const QString& account, const QString& period)
{
    QString sql = QStringLiteral("select ");
    for (const auto& figure : kFigures)
        sql += QStringLiteral("dbo.AAAAAOJ(%1,%2,0,%3) %4, ")
                   .arg(account, QLatin1String(figure.Arguments), period, QLatin1String(figure.Name));
    return sql + QStringLiteral("Direction,CodeName, LongName, CheckQty, CheckDep, CheckClient,CheckBType, "
                                "CheckEType,QtyUnit from AAAAAGE where SelfID =")
           + account;
}

// The account must come quoted, and periodCondition is either empty or starts with a blank and
// "and", because it is appended directly to the where clause. Only vouchers whose accounte has at
// least five characters count. Owing to the Group By, an account without matching lines yields no
// row at all rather than zeros, which is why callers test IsEmpty.
QString PostedQuantitySql(const QString& account, const QString& periodCondition)
{
    return QStringLiteral("Select ISNULL(SUM(c.debitqty), 0) as debitqty , ISNULL(SUM(c.lendqty), 0) as lendqty "
                          "From AAAAAHO c,AAAAAHR d Where c.BillID =d.BillID and len(d.accounte) >=5 and  "
                          "c.AccountID=")
           + account + periodCondition + QStringLiteral(" Group By c.AccountID ");
}

}  // namespace

TfrmCurBalance::TfrmCurBalance(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TfrmCurBalance> b(this);
    b.Window("frmCurBalance", QStringLiteral("最新余额一览表"), {470, 330});
    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", QString(), {8, 4, 454, 284});
    lbAFullName = b.Add<QLabel>(GroupBox1, "lbAFullName", QString(), {12, 14, 430, 18});
    lbAAudit = b.Add<QLabel>(GroupBox1, "lbAAudit", QString(), {12, 36, 430, 18});
    lbDate = b.Add<QLabel>(GroupBox1, "lbDate", QString(), {12, 58, 200, 18});
    lbQtyUnit = b.Add<QLabel>(GroupBox1, "lbQtyUnit", QString(), {230, 58, 200, 18});
    lbMType = b.Add<QLabel>(GroupBox1, "lbMType", QStringLiteral("币 种："), {330, 58, 100, 18});
    lbMType->hide();
    sgCurBalance = b.Add<TStringExGrid>(GroupBox1, "sgCurBalance", QString(), {12, 82, 430, 192});
    Button1 = b.Add<QPushButton>(this, "Button1", QStringLiteral("退出(&E)"), {386, 296, 75, 25},
                                 [this] { reject(); });

    sgCurBalance->SetColCount(4);
    // One caption row plus the six rows of the row enum.
    sgCurBalance->SetRowCount(7);
    const QStringList captions{QString(), QStringLiteral("方向"), QStringLiteral("金额"), QStringLiteral("数量")};
    const int widths[] = {110, 50, 130, 120};
    for (int c = 0; c < 4; ++c) {
        sgCurBalance->GridCols()->Items(c)->ColIndex = c;
        sgCurBalance->GridCols()->Items(c)->SetCaption(captions[c]);
        sgCurBalance->SetColWidths(c, widths[c]);
    }
    // The order must follow the row enum: entry r is written to row r + 1, so "当前余额" at index 5
    // lands in rowCurrent, 6.
    const QStringList rows{QStringLiteral("期初余额"), QStringLiteral("本期借方发生"), QStringLiteral("本期贷方发生"),
                           QStringLiteral("借方累计"), QStringLiteral("贷方累计"), QStringLiteral("当前余额")};
    for (int r = 0; r < rows.size(); ++r)
        sgCurBalance->SetCells(0, r + 1, rows[r]);
    // Applies to the user's typing; the loading methods still write cells afterwards.
    sgCurBalance->SetReadOnly(true);
    FormCreate();
}

// Returns false, with the dataset closed and a message shown, when the query fails or the account
// has no row. The grid and labels are then still unfilled, so the caller must not show the window.
bool TfrmCurBalance::LoadFigures(const QString& accountId)
{
    const QString period = ZeroPad2(GetCurrentPeriod());
    const QString account = QuotedStr(accountId);
    TClientDataSet* q = DataModule1->QueryDataSet2;
    if (!OpenSQL(FiguresSql(account, period), q) || q->IsEmpty()) {
        q->Close();
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("数据库操作失败或科目被删除！"), QStringLiteral("myok"),
                        QString(), QString());
        return false;
    }
    // These three helpers read the dataset's current row, so they are usable only until q is
    // closed below.
    const auto text = [q](const char* name) { return q->FieldByName(QString::fromLatin1(name))->AsString(); };
    const auto money = [q](const char* name) { return RoundByKind(3, q->FieldByName(QString::fromLatin1(name))->AsFloat()); };
    const auto flag = [q](const char* name) { return q->FieldByName(QString::fromLatin1(name))->AsInteger() != 0; };
    lbAFullName->setText(QStringLiteral("科  目：%1(%2)").arg(text("LongName"), text("CodeName")));
    QString items = QStringLiteral("辅助项：");
    const QList<QPair<const char*, const char*>> flags{{"CheckQty", "[数量] "},
                                                        {"CheckDep", "[部门] "},
                                                        {"CheckClient", "[客户] "},
                                                        {"CheckBType", "[供应商] "},
                                                        {"CheckEType", "[职员] "}};
    for (const auto& [field, caption] : flags)
        if (flag(field))
            items += QString::fromUtf8(caption);
    lbAAudit->setText(items);
    lbQtyUnit->setText(QStringLiteral("计量单位：") + text("QtyUnit"));
    // Only "d", after trimming, means a debit account; any other value, an empty one included, is
    // treated as credit. The side decides which figure fills the opening and current rows: "d"
    // takes DebetTTL and DebetY, otherwise LendTTL and lendY. The four movement rows show both
    // sides whatever the direction.
    const bool debitSide = text("Direction").trimmed() == QLatin1String("d");
    const QString side = debitSide ? QStringLiteral("借") : QStringLiteral("贷");
    sgCurBalance->SetCells(colSide, rowOpening, side);
    sgCurBalance->SetCells(colSide, rowCurrent, side);
    sgCurBalance->SetCells(colAmount, rowOpening, money(debitSide ? "DebetTTL" : "LendTTL"));
    sgCurBalance->SetCells(colAmount, rowCurrent, money(debitSide ? "DebetY" : "lendY"));
    sgCurBalance->SetCells(colAmount, rowDebit, money("Debet"));
    sgCurBalance->SetCells(colAmount, rowCredit, money("lend"));
    sgCurBalance->SetCells(colAmount, rowDebitAll, money("DebetAll"));
    sgCurBalance->SetCells(colAmount, rowCreditAll, money("lendAll"));
    // LoadQuantities opens its own queries on this same dataset, so every field above has to be
    // read by now.
    q->Close();
    LoadQuantities(account, period);
    return true;
}

// Quantities: the opening one, the posted ones of all periods and of the current period. A
// query that fails leaves its cells empty.
void TfrmCurBalance::LoadQuantities(const QString& account, const QString& period)
{
    TClientDataSet* q = DataModule1->QueryDataSet2;
    // Stays 0 when the account has no opening quantity, so the current quantity below then rests
    // on the posted lines alone.
    double openingQty = 0;
    if (OpenSQL(QStringLiteral("Select Sum(Quantity) As Quantity , Sum(Quantity) As QtyTTL From AAAAAGP Where "
                               "AccountID=")
                    + account + QStringLiteral(" Group By AccountID "),
                q)
        && !q->IsEmpty()) {
        sgCurBalance->SetCells(colQty, rowOpening, q->FieldByName("Quantity")->AsString());
        openingQty = q->FieldByName("QtyTTL")->AsFloat();
    }
    q->Close();
    // No period condition here: the lines of all periods are summed. Current quantity is debit
    // plus opening minus credit, so an opening 10, debit 5 and credit 3 give 12. Fifteen
    // significant digits keep large quantities out of exponent notation and hide binary rounding
    // noise.
    if (OpenSQL(PostedQuantitySql(account, QString()), q) && !q->IsEmpty())
        sgCurBalance->SetCells(colQty, rowCurrent,
                               QString::number(q->FieldByName("debitqty")->AsFloat() + openingQty
                                                   - q->FieldByName("lendqty")->AsFloat(),
                                               'g', 15));
    q->Close();
    // The same sums narrowed to one period, whose two digits are appended without quotes, as in "
    // and d.Period =05". The two cumulative rows receive no quantity.
    if (OpenSQL(PostedQuantitySql(account, QStringLiteral(" and d.Period =") + period), q) && !q->IsEmpty()) {
        sgCurBalance->SetCells(colQty, rowDebit, RoundByKind(1, q->FieldByName("debitqty")->AsFloat()));
        sgCurBalance->SetCells(colQty, rowCredit, RoundByKind(1, q->FieldByName("lendqty")->AsFloat()));
    }
    q->Close();
}

// Returns true once the window has been shown and closed, false when the figures could not be
// loaded; LoadFigures has already told the user why, so a caller needs no message of its own. The
// date shown is the login date.
bool ShowCurrentBalance(const QString& accountId)
{
    TfrmCurBalance window;
    window.lbDate->setText(QStringLiteral("日  期：") + GetLoginDate().toString(QStringLiteral("yyyy-MM-dd")));
    if (!window.LoadFigures(accountId))
        return false;
    ExecModal(window);
    return true;
}
