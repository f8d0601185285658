/*
 * Compares the opening balances of two accounts, fixed-asset value and accumulated depreciation,
 * with the business figures. LoadBeginData4 finds the accounts, their auxiliary flags and the
 * permitted mode, then FillBeginData4 queries the balances and fills both pages. The fetch buttons
 * go through TakeBusinessFigure, which has the server take over a figure and then fills the pages
 * again. All queries of balances share QueryExDataSet, so each one replaces the previous result.
 */
#include "setup/InitialAccountDataCheck.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

namespace {

// Smallest row count of the grid, header included, so that a result of two accounts does not leave
// it nearly bare.
constexpr int kMinimumRows = 12;

// The auxiliary flags of an account: department, supplier, employee, customer, project,
// settlement and quantity, "0000000" when it has none or cannot be read.
QString AuxFlagsOf(const QString& accountId)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    const QString sql = "SELECT CAST(CheckDep AS varchar(1)) + CAST(CheckBtype AS varchar(1))"
                        " + CAST(CheckEtype AS varchar(1)) + CAST(CheckClient AS varchar(1))"
                        " + CAST(CheckMtype AS varchar(1)) + CAST(CheckJType AS varchar(1))"
                        " + CAST(CheckQty AS varchar(1)) AS hesuan FROM AAAAAGE WHERE SelfID = "
                        + QuotedStr(accountId);
    // An account that cannot be read therefore counts as one without auxiliary accounting.
    // Otherwise the text has one digit per flag: "0010001" means employee and quantity.
    if (!SelectThroughProcedure(*dataSet, sql) || dataSet->Eof())
        return QStringLiteral("0000000");
    return dataSet->FieldByName(QStringLiteral("hesuan"))->AsString();
}

double Number(TQueryDataSet& dataSet, const char* field)
{
    return StrToFloatSafe(3, dataSet.FieldByName(QString::fromLatin1(field))->AsString());
}

}  // namespace

TFrmBeginData4::TFrmBeginData4(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("FrmBeginData4", QStringLiteral("期初开账检查"), {460, 320});
    PageControl = b.Add<QTabWidget>(this, "PageControl", QString(), {8, 8, 444, 266});
    tsGetData = b.Add<QWidget>(PageControl, "tsGetData");
    tsCheckData = b.Add<QWidget>(PageControl, "tsCheckData");
    PageControl->addTab(tsGetData, QStringLiteral("取得数据"));
    PageControl->addTab(tsCheckData, QStringLiteral("检查数据"));
    b.Add<QLabel>(tsGetData, "lblBusiness", QStringLiteral("期初业务数据"), {110, 12, 120, 20});
    b.Add<QLabel>(tsGetData, "lblLedger", QStringLiteral("期初账务数据"), {240, 12, 120, 20});
    b.Add<QLabel>(tsGetData, "lblFix", QStringLiteral("固定资产--"), {12, 40, 90, 20});
    Fix_Edit1 = b.Add<TExEdit>(tsGetData, "Fix_Edit1", QString(), {110, 38, 120, 22});
    Fix_Edit2 = b.Add<TExEdit>(tsGetData, "Fix_Edit2", QString(), {240, 38, 120, 22});
    btnFixGet = b.Add<QPushButton>(tsGetData, "btnFixGet", QStringLiteral("取数"), {370, 37, 60, 24},
                                   &TFrmBeginData4::GetFixValue);
    b.Add<QLabel>(tsGetData, "lblHisp", QStringLiteral("累计折旧--"), {12, 72, 90, 20});
    Hisp_Edit1 = b.Add<TExEdit>(tsGetData, "Hisp_Edit1", QString(), {110, 70, 120, 22});
    Hisp_Edit2 = b.Add<TExEdit>(tsGetData, "Hisp_Edit2", QString(), {240, 70, 120, 22});
    btnHispGet = b.Add<QPushButton>(tsGetData, "btnHispGet", QStringLiteral("取数"), {370, 69, 60, 24},
                                    &TFrmBeginData4::GetFixDep);
    // The boxes only display what FillBeginData4 calculated; nothing is read back from them.
    for (TExEdit* box : {Fix_Edit1, Fix_Edit2, Hisp_Edit1, Hisp_Edit2})
        box->setReadOnly(true);
    Main_Grid = b.Add<TStringExGrid>(tsCheckData, "Main_Grid", QString(), {0, 0, 438, 236});
    Main_Grid->SetReadOnly(true);
    Main_Grid->SetColCount(4);
    const char* captions[] = {"行号", "科目全名", "期初业务数据", "期初账务数据"};
    const int widths[] = {44, 170, 106, 106};
    for (int c = 0; c < 4; ++c) {
        Main_Grid->SetColWidths(c, widths[c]);
        TGridCol* column = Main_Grid->GridCols()->Items(c);
        column->SetCaption(QString::fromUtf8(captions[c]));
        // The two amount columns, 2 and 3, are aligned to the right.
        if (c >= 2)
            column->Alignment = taRightJustify;
    }
    btnExit = b.Add<QPushButton>(this, "btnExit", QStringLiteral("退出&X"), {372, 284, 80, 26}, &QDialog::reject);
    // Must exist before LoadBeginData4, which passes it on by reference.
    QueryExDataSet = NewProcedureDataSet();
    FormCreate();
}

// Defined here, where TQueryDataSet is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TFrmBeginData4::~TFrmBeginData4() = default;

bool TFrmBeginData4::LoadBeginData4()
{
    // The ids come first: the flags are looked up by them, and FillBeginData4 picks its rows by
    // them.
    FixValueID = GetProjectAccountID(QStringLiteral("ACCOUNT_FIX_VALUE_ID"));
    FixDepID = GetProjectAccountID(QStringLiteral("FixDep"));
    FixValueFlags = AuxFlagsOf(FixValueID);
    FixDepFlags = AuxFlagsOf(FixDepID);
    // Once this system value is 1, the mode the caller asked for is overruled and the dialog only
    // displays.
    if (StrToIntSafe(GetSysValue(QStringLiteral("Iniover"))) == 1)
        Mode = QLatin1Char('R');
    // Only mode W may fetch; any other letter leaves both buttons disabled.
    btnFixGet->setEnabled(Mode == QLatin1Char('W'));
    btnHispGet->setEnabled(Mode == QLatin1Char('W'));
    return FillBeginData4();
}

bool TFrmBeginData4::FillBeginData4()
{
    // Cleared before the query, so a failed query leaves no old rows in the grid.
    Main_Grid->ClearRows();
    if (!ExecOpeningBalanceCheck(QLatin1Char('B'), QStringLiteral("00000"), QString(), 0, 0, 0, 0, *QueryExDataSet))
        return false;
    int rows = 0;
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next()) {
        const QString id = QueryExDataSet->FieldByName(QStringLiteral("SelfID"))->AsString().trimmed();
        // The query can return other accounts too; only the two being compared are shown.
        if (id != FixValueID && id != FixDepID)
            continue;
        // The DEBITTTL00 and LENDTTL00 pair is the ledger side and the SW pair the business side,
        // as the columns below show.
        const double debit = Number(*QueryExDataSet, "DEBITTTL00"), credit = Number(*QueryExDataSet, "LENDTTL00");
        const double swDebit = Number(*QueryExDataSet, "SWDEBITTTL"), swCredit = Number(*QueryExDataSet, "SWLENDTTL");
        const bool debitAccount = IsDebitDirection(QueryExDataSet->FieldByName(QStringLiteral("DIRECTION"))->AsString());
        ++rows;
        // Row 0 is the header, so row number n needs at least n + 1 rows.
        if (Main_Grid->RowCount() <= rows)
            Main_Grid->SetRowCount(rows + 1);
        Main_Grid->SetCells(0, rows, QString::number(rows));
        Main_Grid->SetCells(1, rows, QueryExDataSet->FieldByName(QStringLiteral("LongName"))->AsString());
        // Each balance is shown as positive on the account's own side. A credit account with
        // business debit 100 and credit 400 shows 300; a debit account with the same figures shows
        // -300.
        Main_Grid->SetCells(2, rows, RoundByKind(3, debitAccount ? swDebit - swCredit : swCredit - swDebit));
        Main_Grid->SetCells(3, rows, RoundByKind(3, debitAccount ? debit - credit : credit - debit));
        // The boxes have fixed sides whatever DIRECTION says: asset value is debit less credit,
        // depreciation is credit less debit.
        if (id == FixValueID) {
            Fix_Edit1->setText(RoundByKind(3, swDebit - swCredit));
            Fix_Edit2->setText(RoundByKind(3, debit - credit));
        } else {
            Hisp_Edit1->setText(RoundByKind(3, swCredit - swDebit));
            Hisp_Edit2->setText(RoundByKind(3, credit - debit));
        }
    }
    // Two accounts would need 4 rows with the spare one, so the minimum of 12 applies.
    Main_Grid->SetRowCount(std::max(kMinimumRows, rows + 2));
    return true;
}

void TFrmBeginData4::TakeBusinessFigure(const QString& accountId, const QString& flags, const QString& refusal)
{
    // One set flag is enough to refuse, since the single figure would not be divided among the
    // auxiliary items. The refusal text comes from the caller because it names the account
    // concerned.
    if (flags != QLatin1String("0000000")) {
        ShowMessageForm(QStringLiteral("提示"), refusal, QStringLiteral("myok"), QString(), QString());
        return;
    }
    // The figures are read again only after the server call succeeded. The refill uses the same
    // dataset, so nothing from this call may be needed afterwards.
    if (ExecOpeningBalanceCheck(QLatin1Char('G'), accountId, QString(), 0, 0, 0, 0, *QueryExDataSet))
        FillBeginData4();
}

void TFrmBeginData4::GetFixValue()
{
    TakeBusinessFigure(FixValueID, FixValueFlags,
                       QStringLiteral("固定资产所对应的科目进行了辅助核算，不能直接提取业务数据！"
                                      "请在“期初账务数据”模块中进行数据录入。"));
}

void TFrmBeginData4::GetFixDep()
{
    TakeBusinessFigure(FixDepID, FixDepFlags,
                       QStringLiteral("累计折旧所对应的科目进行了辅助核算，不能直接提取业务数据！"
                                      "请在“期初账务数据”模块中进行数据录入。"));
}

void ShowBeginData4(QChar mode)
{
    TFrmBeginData4 dialog;
    // The mode has to be set before loading, which may lower it to R and sets the buttons from it.
    dialog.Mode = mode;
    // When the figures cannot be loaded, the dialog is not shown at all.
    if (dialog.LoadBeginData4())
        ExecModal(dialog);
}
