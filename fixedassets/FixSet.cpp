/*
 * Links ledger accounts to the fixed-asset business items and compares the asset totals with the
 * ledger balances. LoadGrids runs two procedures and fills one grid from each; a hidden link grid
 * keeps the ids under the same row numbers as the visible texts. ChooseAccount changes only the
 * grid, and bbOkClick sends the links to the server one row at a time. Single values are looked up
 * through SelectText, which shares qdsSelect with the saving loop, so no look-up may come between
 * preparing a save there and reading its return value.
 */
#include "fixedassets/FixSet.h"

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/QuotedStr.h"
#include "platform/calls/FixedAssetListCalls.h"
#include "platform/gui/Modal.h"
#include "setup/AccSelBasicInfo.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

namespace {

const QString kHint = QStringLiteral("提示信息");
constexpr int kMinimumRows = 14;
// Characters of an account id that each level takes up; AccountPath cuts the id by it.
constexpr int kLevelLength = 5;
constexpr int kFixedAssetModel = 1;

// The set-up grid's columns and hidden values.
enum { colRowNo, colItem, colAccount, colCheck };
enum { linkSubject = 1, linkProject, linkAccount, linkLeaf };
// The check grid's columns and hidden values.
enum { colCheckItem = 1, colAssetTotal, colCheckAccount, colLedgerBalance };
enum { linkCheckProject = 1, linkDirection, linkCheckAccount };

// The cards' total of each item of the fixed-asset model, over the cards (not the basic items).
const char* ItemTotalSql(const QString& projectId)
{
    // Cards with deleted = 0 make up the first four items, and cards with deleted = 1 the last.
    // There a card of 10000 with HisDep 6000 and LessFix 500 adds 3500. Without isnull, one null
    // amount would make the whole difference null and the sum would pass over that card.
    if (projectId == QLatin1String("00001"))
        return "sum(CASE WHEN deleted = 0 THEN isnull(oriTotal, 0) ELSE 0 END)";
    if (projectId == QLatin1String("00002"))
        return "sum(CASE WHEN deleted = 0 THEN isnull(HisDep, 0) ELSE 0 END)";
    if (projectId == QLatin1String("00003") || projectId == QLatin1String("00004"))
        return "sum(CASE WHEN deleted = 0 THEN isnull(LessFix, 0) ELSE 0 END)";
    if (projectId == QLatin1String("00005"))
        return "sum(CASE WHEN deleted = 1 THEN isnull(oriTotal, 0) - isnull(HisDep, 0) - isnull(LessFix, 0)"
               " ELSE 0 END)";
    // Tells BusinessBalance that there is no total for this item.
    return nullptr;
}

// A number as the shortest text that reads back as the same number (12000, not 12000.0).
// Adding 0 turns a negated zero into 0, whose text is "0", not "-0".
QString NumberText(double value) { return QString::number(value + 0.0, 'g', 15); }

// True only for the answer "myok"; whatever else the message window returns counts as a no.
bool Ask(const QString& text)
{
    return ShowMessageForm(kHint, text, QStringLiteral("myokcancel"), QString(), QString()) == QLatin1String("myok");
}

void Say(const QString& text) { ShowMessageForm(kHint, text, QStringLiteral("myok"), QString(), QString()); }

// Both lists are read by the index of the captions, so they must have the same length. ColIndex is
// set to the position, which lets the column enums serve for cells and for column settings alike.
void SetColumns(TStringExGrid* grid, const QStringList& captions, const QList<int>& widths)
{
    grid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        grid->GridCols()->Items(c)->ColIndex = c;
        grid->GridCols()->Items(c)->SetCaption(captions[c]);
        grid->SetColWidths(c, widths[c]);
    }
    grid->SetCreateLinkGrid(true);
    // Five columns are enough for both grids: the highest hidden index is 4 in the set-up grid and
    // 3 in the check grid.
    grid->LinkGrid()->SetColCount(5);
    grid->SetRowCount(kMinimumRows);
}

}  // namespace

TfrmFixSet::TfrmFixSet(QWidget* parent) : TfrmBaseEditForm(parent)
{
    using T = TfrmFixSet;
    TWindowBuilder b(this);
    b.Window("frmFixSet", QStringLiteral("业务核算科目设置"), {600, 400});
    PageControl1 = b.Add<QTabWidget>(this, "PageControl1", QString(), {8, 8, 584, 346});
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("科目设置"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("对账控制"));
    gdSetup = b.Add<TStringExGrid>(TabSheet1, "gdSetup", QString(), {4, 4, 570, 306});
    gdCheck = b.Add<TStringExGrid>(TabSheet2, "gdCheck", QString(), {4, 4, 570, 306});
    bbOk = b.Add<QPushButton>(this, "bbOk", QStringLiteral("确定(&Y)"), {420, 364, 80, 26}, &T::bbOkClick);
    bbExit = b.Add<QPushButton>(this, "bbExit", QStringLiteral("退出(&X)"), {508, 364, 80, 26}, [this] { reject(); });

    SetColumns(gdSetup, {"行号", "固定项目", "对应会计科目", "是否核对"}, {35, 150, 290, 65});
    gdSetup->GridCols()->Items(colRowNo)->SetReadOnly(true);
    gdSetup->GridCols()->Items(colItem)->SetReadOnly(true);
    gdSetup->GridCols()->Items(colAccount)->SetControlType(ctButton);
    gdSetup->GridCols()->Items(colAccount)->EditReadOnly = true;
    gdSetup->GridCols()->Items(colCheck)->SetControlType(ctCheck);
    // The checked state is kept as the text "1", which bbOkClick converts with toInt for @IsCheck;
    // an empty cell gives 0.
    gdSetup->GridCols()->Items(colCheck)->CheckValue = QStringLiteral("1");
    gdSetup->SetOptions(gdSetup->Options() | goEditing);
    // The button and the double click share one handler. A double click can land on any column, so
    // ChooseAccount tests the column itself.
    gdSetup->OnButtonClick = [this](QObject*) { ChooseAccount(); };
    gdSetup->OnDblClick = [this](QObject*) { ChooseAccount(); };

    SetColumns(gdCheck, {"行号", "固定项目", "资产余额", "对应核算科目", "核算余额"}, {35, 130, 105, 170, 105});
    for (int c : {colAssetTotal, colLedgerBalance})
        gdCheck->GridCols()->Items(c)->Alignment = taRightJustify;
    gdCheck->SetReadOnly(true);
    gdCheck->SetOptions(gdCheck->Options() | goRowSelect);

    qdsSetup = NewProcedureDataSet();
    qdsCheck = NewProcedureDataSet();
    // Kept apart from the two result sets, so that names can be looked up while one of those is
    // still being walked.
    qdsSelect = NewProcedureDataSet();
    FormCreate();
}

TfrmFixSet::~TfrmFixSet() = default;

// A failed query, a query without rows and an empty statement all give the same empty text, so a
// caller cannot tell them apart. The text is copied before the dataset is closed for its next use.
QString TfrmFixSet::SelectText(const QString& sql)
{
    if (sql.isEmpty() || !SelectThroughProcedure(*qdsSelect, sql) || qdsSelect->IsEmpty())
        return QString();
    const QString text = qdsSelect->Fields().Items(0)->AsString();
    qdsSelect->Close();
    return text;
}

QString TfrmFixSet::AccountPath(const QString& accountId)
{
    const QString id = accountId.trimmed();
    QString path;
    // Starts at ten characters, which leaves out the first level, and stops before the full
    // length, which leaves out the account itself. An id of 20 characters is cut to 10 and 15 and
    // gives two names; one of 10 or fewer gives an empty path. Each level costs one query.
    for (int length = 2 * kLevelLength; length < id.size(); length += kLevelLength)
        path += SelectText(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = ") + QuotedStr(id.left(length)))
                + QStringLiteral("->");
    return path;
}

// Needs three things to give a total: a numeric model for the item, that model being the
// fixed-asset one, and an expression from ItemTotalSql. SelectText returns the first field only,
// so ModelID must stay first in the select list.
QString TfrmFixSet::BusinessBalance(const QString& projectId)
{
    const QString model = SelectText(QStringLiteral("SELECT ModelID, AccountID FROM AAAAAGF WHERE ProjectID = ")
                                     + QuotedStr(projectId));
    bool numeric = false;
    const int modelId = model.trimmed().toInt(&numeric);
    const char* total = ItemTotalSql(projectId);
    if (!numeric || modelId != kFixedAssetModel || !total)
        return QString();
    // Rounded to the fen, so that the text compares with the ledger balance's.
    return SelectText(QStringLiteral("SELECT round(%1, 2) AS FixValue FROM AAAAAID WHERE IsBaseInfo = 0")
                          .arg(QString::fromLatin1(total)));
}

// Each procedure must be executed and its rows loaded before the fill methods run, since these
// only walk the loaded rows and then close the dataset.
void TfrmFixSet::LoadGrids()
{
    PrepareProcedure(*qdsSetup, QString::fromLatin1(FixedAssetListCalls::BusinessSubjects.Code));
    qdsSetup->Params().ParamByName(QStringLiteral("@ModelID"))->SetValue(-1);
    PrepareProcedure(*qdsCheck, QString::fromLatin1(FixedAssetListCalls::BusinessSubjectChecks.Code));
    qdsSetup->Execute();
    LoadProcedureRows(*qdsSetup);
    qdsCheck->Execute();
    LoadProcedureRows(*qdsCheck);
    FillSetupGrid();
    FillCheckGrid();
}

void TfrmFixSet::FillSetupGrid()
{
    TClientDataSet& rows = *qdsSetup;
    // One row more than the records, for the headings: 20 items give 21 rows, while 5 items keep
    // the minimum of 14.
    gdSetup->SetRowCount(std::max(kMinimumRows, rows.RecordCount() + 1));
    const auto text = [&](const char* field) { return rows.FieldByName(QString::fromLatin1(field))->AsString(); };
    int row = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        ++row;
        gdSetup->SetRows(row, {QString::number(row), text("ProjectName"), text("LongName"), text("IsCheck")});
        TStringExGrid* link = gdSetup->LinkGrid();
        link->SetCells(linkSubject, row, text("subjectID"));
        link->SetCells(linkProject, row, text("projectID"));
        // Trimmed so that a blank-padded id counts as empty in the tests here and when saving.
        link->SetCells(linkAccount, row, text("AccountID").trimmed());
        link->SetCells(linkLeaf, row, text("IsLeafage"));
        // Puts the ancestors in front of the account's name; a row without an account keeps the
        // plain text set above.
        if (!link->Cells(linkAccount, row).isEmpty())
            gdSetup->SetCells(colAccount, row, AccountPath(link->Cells(linkAccount, row)) + text("LongName"));
    }
    rows.Close();
}

void TfrmFixSet::FillCheckGrid()
{
    TClientDataSet& rows = *qdsCheck;
    gdCheck->SetRowCount(std::max(kMinimumRows, rows.RecordCount() + 1));
    const auto text = [&](const char* field) { return rows.FieldByName(QString::fromLatin1(field))->AsString(); };
    int row = 0;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        ++row;
        gdCheck->SetRows(row, {QString::number(row), text("ProjectName"), text("total1"), text("LongName"),
                               text("SumTo")});
        TStringExGrid* link = gdCheck->LinkGrid();
        link->SetCells(linkCheckProject, row, text("ProjectID"));
        link->SetCells(linkDirection, row, text("direction").trimmed());
        link->SetCells(linkCheckAccount, row, text("AccountID").trimmed());
    }
    rows.Close();
    // The second pass works on the grid texts alone, as the dataset is already closed. It settles
    // the sign of the balance first, because the comparison below needs the final text.
    for (int r = 1; r <= row; ++r) {
        if (gdCheck->Cells(colCheckItem, r).isEmpty())
            continue;
        TStringExGrid* link = gdCheck->LinkGrid();
        // A credit account's balance is shown as a credit.
        if (link->Cells(linkDirection, r) == QLatin1String("l"))
            gdCheck->SetCells(colLedgerBalance, r, NumberText(-gdCheck->Cells(colLedgerBalance, r).toDouble()));
        const QString total = BusinessBalance(link->Cells(linkCheckProject, r));
        // An item without a total shows "0" and so agrees with a ledger balance whose text is "0".
        gdCheck->SetCells(colAssetTotal, r, total.isEmpty() ? QStringLiteral("0") : total);
        // Texts are compared, not numbers, so both sides must be formatted alike: "12000" against
        // "12000.00" would turn the row red.
        if (gdCheck->Cells(colAssetTotal, r) != gdCheck->Cells(colLedgerBalance, r))
            gdCheck->SetRowFontColor(r, Qt::red);
        if (!link->Cells(linkCheckAccount, r).isEmpty())
            gdCheck->SetCells(colCheckAccount, r,
                              AccountPath(link->Cells(linkCheckAccount, r)) + gdCheck->Cells(colCheckAccount, r));
    }
}

// Works only on the account column of a row that has an item. The question comes before the
// chooser, and each early return leaves the row as it was.
void TfrmFixSet::ChooseAccount()
{
    const int row = gdSetup->Row();
    if (gdSetup->GetCurColIndex() != colAccount || gdSetup->Cells(colItem, row).isEmpty())
        return;
    if (!Ask(QStringLiteral("设置会计科目会使账务产生影响，确定设置科目吗？")))
        return;
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'Q', u'A', u'0', QString(), QString(), QString(), 8, chosen, 0) || chosen.isEmpty()
        || chosen[0].SelfID.trimmed().isEmpty())
        return;
    const QString accountId = chosen[0].SelfID.trimmed();
    // The tree of the chooser hands back classes too, without their child count.
    if (SelectText(QStringLiteral("SELECT count(*) FROM AAAAAGE WHERE deleted = 0 AND ParentID = ") + QuotedStr(accountId))
        != QLatin1String("0")) {
        // Also reached when the count query fails, because SelectText then gives an empty text,
        // which is not "0".
        Say(QStringLiteral("选择的科目必须是末级科目。"));
        return;
    }
    // Only the grid changes here; the link reaches the server when bbOkClick saves. Id and shown
    // text must be set together, since saving tests the text but sends the id.
    gdSetup->LinkGrid()->SetCells(linkAccount, row, accountId);
    const QString name = chosen[0].LongName.isEmpty()
                             ? SelectText(QStringLiteral("SELECT LongName FROM AAAAAGE WHERE SelfID = ") + QuotedStr(accountId))
                             : chosen[0].LongName;
    gdSetup->SetCells(colAccount, row, AccountPath(accountId) + name);
}

void TfrmFixSet::bbOkClick()
{
    // On the check page the button does nothing and the dialog stays open.
    if (PageControl1->currentWidget() == TabSheet2)
        return;
    if (Ask(QStringLiteral("是否保存科目设置的修改？"))) {
        QStringList refused;
        int row = 1;
        // Items fill the rows from 1 without gaps, so the first row without an item name ends the
        // list.
        for (; row < gdSetup->RowCount() && !gdSetup->Cells(colItem, row).isEmpty(); ++row) {
            TStringExGrid* link = gdSetup->LinkGrid();
            // An emptied account text also drops the hidden id, so the old account is not sent
            // again; the row is then skipped.
            if (gdSetup->Cells(colAccount, row).isEmpty())
                link->SetCells(linkAccount, row, QString());
            if (link->Cells(linkAccount, row).isEmpty())
                continue;
            PrepareProcedure(*qdsSelect, QString::fromLatin1(FixedAssetListCalls::LinkBusinessAccount.Code));
            qdsSelect->Params().ParamByName(QStringLiteral("@SubjectID"))->SetValue(link->Cells(linkSubject, row).toInt());
            qdsSelect->Params().ParamByName(QStringLiteral("@AccountID"))->SetValue(link->Cells(linkAccount, row));
            qdsSelect->Params().ParamByName(QStringLiteral("@IsCheck"))->SetValue(gdSetup->Cells(colCheck, row).toInt());
            qdsSelect->Execute();
            // A return value other than 0 is a refusal. The item is noted and the loop goes on, so
            // one refusal does not hold back the rows after it.
            if (ProcedureReturnValue(*qdsSelect) != 0)
                refused << gdSetup->Cells(colItem, row);
        }
        // Done is said only when every link was stored; a refused one is named.
        if (!refused.isEmpty())
            Say(QStringLiteral("以下项目的科目设置没有保存：%1。").arg(refused.join(QStringLiteral("、"))));
        else if (row < gdSetup->RowCount())
            Say(QStringLiteral("科目设置修改完成。"));
    }
    // Runs after either answer to the question, and the dialog then closes even if some rows were
    // refused.
    LoadSystemAccountIDs();
    accept();
}

void ShowFixSet(int)
{
    TfrmFixSet dialog(QApplication::activeWindow());
    // The grids are filled before the dialog is shown, as nothing in the constructor loads them.
    dialog.LoadGrids();
    ExecModal(dialog);
}
