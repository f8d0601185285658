/*
 * Runs one list window in three modes: additions or opening assets (A), decreases (D) and the
 * month's depreciation (Z). ShowFixAdd sets the mode, then InitFixAddList shapes the columns and
 * loads the rows. The visible grid holds what the user reads, while its link grid holds the record
 * ids and figures at the same row numbers, so both must be filled, moved and cleared together.
 * Edits update single rows; a depreciation run gathers the ticked rows, writes their lines,
 * requests one voucher and reloads the list.
 */
#include "fixedassets/FixAdd.h"

#include "controls/StringExGrid.h"
#include "fixedassets/FixAddEdit.h"
#include "fixedassets/FixDecEdit.h"
#include "fixedassets/FixedAssetServerCalls.h"
#include "fixedassets/FixedAssetsDeliberateDepreciation.h"
#include "fixedassets/core/Depreciation.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/FixedAssetCalls.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SetupWidgets.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/EditInputBox.h"
#include "shell/MessageForm.h"
#include "shell/SelectDateWindow.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <cmath>

namespace {

// The depreciation mode's columns.
enum { colRowNo, colMark, colCode, colName, colStand, colDate, colMonths, colCost, colDepreciation, colRate,
       colResidual, colNet, colAmount };
// The hidden values of a row: the record's id, and in the depreciation mode the card's figures.
enum { linkId = 1, linkMethod, linkOriTotal, linkHisdep, linkNetvalue, linkPvalrate, linkPvalue, linkPmonth,
       linkAmonth, linkDepartment, linkDepTotal, linkWorkload, linkRemaining };

const QString kHint = QStringLiteral("提示信息");
// The mark column holds a row's state in the depreciation mode: empty is unticked, this one is
// ticked, kDone is already depreciated and kFinished has nothing to depreciate. The code compares
// these exact texts.
const QString kTicked = QStringLiteral("√");
const QString kDone = QStringLiteral("折");
const QString kFinished = QStringLiteral("完");
// The books take in the vouchers of the fixed-asset module.
constexpr int kAssetVouchersSwitch = 85;
constexpr int kReverseModule = 164;

void Say(const QString& caption, const QString& text, const QString& icon = QString())
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), icon);
}

// Whatever answer is not the OK button counts as a refusal.
bool AskOk(const QString& text)
{
    return ShowMessageForm(kHint, text, QStringLiteral("myokcancel"), QString(), QString()) == QLatin1String("myok");
}

QString Money(double value) { return RoundByKind(3, value); }

// The first ten characters hold a yyyy-MM-dd date, so a time behind it is dropped.
QString DayText(const QString& date) { return date.trimmed().left(10); }

}  // namespace

TfrmFixAdd::TfrmFixAdd(QWidget* owner, bool mdiChild) : TfrmBaseQueryForm(owner, mdiChild)
{
    setObjectName(QStringLiteral("frmFixAdd"));
    resize(960, 560);
    tbAdd = ToolItem(QStringLiteral("tbAdd"));
    tbEdit = ToolItem(QStringLiteral("tbEdit"));
    tbDel = ToolItem(QStringLiteral("tbDel"));
    tbAll = ToolItem(QStringLiteral("tbAll"));
    tbCheck = ToolItem(QStringLiteral("tbCheck"));
    tbNoCheck = ToolItem(QStringLiteral("tbNoCheck"));
    tbDate = ToolItem(QStringLiteral("tbDate"));
    tbExit = ToolItem(QStringLiteral("tbExit"));
    // This action is made here and placed before tbEdit; SetupListMode decides whether it is seen.
    tbQuerySee = new QAction(QStringLiteral("查看"), this);
    tbQuerySee->setObjectName(QStringLiteral("tbQuerySee"));
    TBToolbar1->insertAction(tbEdit, tbQuerySee);
    tbQuerySee->setVisible(false);
    tbAll->setText(QStringLiteral("全部选择"));
    tbCheck->setText(QStringLiteral("折旧"));
    tbNoCheck->setText(QStringLiteral("反折旧"));
    connect(tbQuerySee, &QAction::triggered, this, [this] { tbQuerySeeClick(); });
    connect(tbDate, &QAction::triggered, this, [this] { tbDateClick(); });
    connect(tbAll, &QAction::triggered, this, [this] { tbAllClick(); });
    connect(tbCheck, &QAction::triggered, this, [this] { tbCheckClick(); });
    connect(tbNoCheck, &QAction::triggered, this, [this] { tbNoCheckClick(); });
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    // The link grid must exist before InitFixAddList, because SetupListMode and the row methods
    // use LinkGrid() without testing it.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetReadOnly(true);
    MainGrid->OnSelectCell = [this](QObject*, int, int, bool&) {
        // The update waits for the event loop, so it reads the grid's row after the selection
        // handler has returned.
        QTimer::singleShot(0, this, [this] { UpdateCommands(); });
    };
    cdsFixAdd = new TClientDataSet(this);
    cdsFixAdd->setObjectName(QStringLiteral("cdsFixAdd"));
    cdsFixAdd->SetProviderName(QStringLiteral("QueryProvider"));
    cdsFixAdd->SetRemoteServer(DataModule1->ComConnect);
    // A second dataset is needed because lookups run while LoadOperationList is still stepping
    // through cdsFixAdd; sharing one would lose the place in the list.
    cdsExecSql = new TClientDataSet(this);
    cdsExecSql->setObjectName(QStringLiteral("cdsExecSql"));
    cdsExecSql->SetProviderName(QStringLiteral("QueryProvider2"));
    cdsExecSql->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

TfrmFixAdd::~TfrmFixAdd() = default;

// Mode and Opening must be set before this call, since both the columns and the query depend on
// them.
void TfrmFixAdd::InitFixAddList()
{
    SetupListMode();
    // The column setup is loaded after SetupListMode, which would otherwise overwrite its widths
    // with the defaults.
    MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    LoadOperationList(QString(), QString());
    // Depreciation starts with the open rows ticked, so the user takes out exceptions instead of
    // picking assets one by one.
    if (Mode == u'Z')
        tbAllClick();
}

void TfrmFixAdd::SetupListMode()
{
    // toInt gives 0 for an empty or non-numeric value, which then reads as books not yet started.
    BooksStarted = GetSysValue(QStringLiteral("iniover")).toInt();
    // The hidden columns go up to linkRemaining, which is 13, so 15 columns cover them.
    MainGrid->LinkGrid()->SetColCount(15);
    for (int c = 0; c < 15; ++c)
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    // Once the books have started, opening assets can be looked at but not changed. The
    // depreciation case below sets the same buttons again for itself.
    const bool viewOnly = Opening && BooksStarted != 0;
    tbAdd->setVisible(!viewOnly);
    tbEdit->setVisible(!viewOnly);
    tbDel->setVisible(!viewOnly);
    tbQuerySee->setVisible(viewOnly);
    QString caption;
    QStringList captions;
    switch (Mode.unicode()) {
    case u'Z':
        caption = QStringLiteral("固定资产计提折旧");
        // The order must match colRowNo to colAmount, because the depreciation rows are written
        // and read through those numbers.
        captions = {"行号", "折旧选择", "编号", "名称", "规格型号", "入账日期", "使用月份（工作量）", "入账原值",
                    "累计折旧", "残值率%", "残值额", "净值额", "当期折旧额"};
        tbAdd->setVisible(false);
        tbEdit->setVisible(false);
        tbDel->setVisible(false);
        tbQuerySee->setVisible(true);
        tbCheck->setVisible(true);
        tbNoCheck->setVisible(true);
        tbAll->setVisible(true);
        tbDate->setVisible(false);
        break;
    case u'D':
        caption = QStringLiteral("固定资产减少");
        // EditDecrease writes columns 3, 4 and 5 by number, so the mode, date and reason have to
        // stay in these places.
        captions = {"行号", "编号", "名称", "减少方式", "清理日期", "清理原因"};
        tbDate->setText(QStringLiteral("清理日期"));
        tbDate->setVisible(true);
        break;
    default:
        caption = Opening ? QStringLiteral("固定资产期初录入") : QStringLiteral("固定资产增加");
        // SetAdditionRow fills a row in this order, so a column added here needs a value there
        // too.
        captions = {"行号", "编号", "名称", "规格型号", "入账日期", "使用月份（工作量）", "入账原值", "累计折旧",
                    "残值率%"};
        tbDate->setText(QStringLiteral("入账日期"));
        tbDate->setVisible(false);
        break;
    }
    setWindowTitle(caption);
    lblCaption->setText(caption);
    MainGrid->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        MainGrid->GridCols()->Items(c)->ColIndex = c;
        MainGrid->GridCols()->Items(c)->SetCaption(captions[c]);
        MainGrid->SetColWidths(c, c == colRowNo ? 35 : 90);
    }
}

// Gives an empty text for a row without a record. The grid is padded with blank rows, so callers
// test for this before acting.
QString TfrmFixAdd::IdOf(int row) const
{
    return MainGrid->LinkGrid()->Cells(linkId, row).trimmed();
}

// Puts the id into the link grid and the visible values into the same row of the main grid. The
// three money texts are parsed and formatted again, while the months text is shown as it came.
void TfrmFixAdd::SetAdditionRow(int row, const QString& id, const QString& code, const QString& name,
                                const QString& stand, const QString& date, const QString& months,
                                const QString& cost, const QString& depreciation, const QString& rate)
{
    MainGrid->LinkGrid()->SetCells(linkId, row, id);
    MainGrid->SetRows(row, {QString::number(row), code.trimmed(), name.trimmed(), stand.trimmed(), DayText(date),
                            months, Money(StrToFloatSafe(2, cost)), Money(StrToFloatSafe(2, depreciation)),
                            Money(StrToFloatSafe(2, rate))});
}

// The row for the decrease mode, with the id hidden in the same way as in SetAdditionRow.
void TfrmFixAdd::SetDecreaseRow(int row, const QString& id, const QString& code, const QString& name,
                                const QString& mode, const QString& date, const QString& cause)
{
    MainGrid->LinkGrid()->SetCells(linkId, row, id);
    MainGrid->SetRows(row, {QString::number(row), code.trimmed(), name.trimmed(), mode.trimmed(), DayText(date),
                            cause.trimmed()});
}

// True only if the query ran and returned a row, so a failure and an empty result look alike to
// the caller. The result stays in cdsExecSql until the next query there, so fields must be read
// before another lookup.
bool TfrmFixAdd::Lookup(const QString& sql)
{
    return OpenSQL(sql, cdsExecSql) && !cdsExecSql->IsEmpty();
}

// Reloads the list for the current period, or for a span of days when both dates are given.
// Earlier ticks and typed amounts are lost, because both grids are emptied first.
void TfrmFixAdd::LoadOperationList(const QString& dateFrom, const QString& dateTo)
{
    MainGrid->ClearRows();
    // Clearing the hidden values too keeps an old id from surviving behind a row that is now
    // blank.
    MainGrid->LinkGrid()->ClearRows();
    for (int r = 0; r < MainGrid->RowCount(); ++r)
        MainGrid->SetRowColor(r, MainGrid->Color());
    QString from = dateFrom, to = dateTo;
    cdsFixAdd->Close();
    cdsFixAdd->Params().Clear();
    int period = Opening ? 0 : GetSysValue(QStringLiteral("Period")).toInt();
    // Period 0 stands for the opening assets, and dates do not apply to them.
    if (period == 0)
        from = to = QString();
    // A period of -1 makes the dates decide. In period 5 with both dates given the call gets -1
    // and the two days; without dates it gets 5, 0 and 0.
    if (!from.isEmpty() && !to.isEmpty())
        period = -1;
    const int dayFrom = from.isEmpty() ? 0 : DateStrToInt(from, false);
    const int dayTo = to.isEmpty() ? 0 : DateStrToInt(to, false);
    int rows = 0;
    // On -1 the loop is skipped and the list is left empty.
    if (FixedAssetServer::ListAssetsForOperation(*DataModule1->GetServer(), Mode, period, dayFrom, dayTo) != -1) {
        cdsFixAdd->Open();
        // Row 0 is the heading, hence the extra row; short lists are padded to 20 rows. With 30
        // records the grid gets 31.
        MainGrid->SetRowCount(std::max(20, cdsFixAdd->RecordCount() + 1));
        const auto text = [&](const char* field) { return cdsFixAdd->FieldByName(QString::fromLatin1(field))->AsString(); };
        for (cdsFixAdd->First(); !cdsFixAdd->Eof(); cdsFixAdd->Next()) {
            // The number is provisional: rows moves on only when the record is accepted, so a
            // skipped asset leaves no gap and the next one reuses its row.
            const int row = rows + 1;
            if (Mode == u'A') {
                SetAdditionRow(row, text("BillID"), text("CodeName"), text("LongName"), text("stand"), text("date"),
                               text("Pmonth"), text("OriTotal"), text("Hisdep"), text("Pvalrate"));
            } else if (Mode == u'D') {
                // An empty mode id becomes 0 so that the statement built from it stays complete.
                const QString modeId = text("AddminusID").trimmed().isEmpty() ? QStringLiteral("0") : text("AddminusID");
                const QString modeName =
                    Lookup(QStringLiteral("Select * From AAAAAIA where [IndexID]= ") + modeId)
                        ? cdsExecSql->FieldByName(QStringLiteral("LongName"))->AsString()
                        : QString();
                SetDecreaseRow(row, text("BillID"), text("CodeName"), text("LongName"), modeName, text("date"),
                               text("comment"));
            } else if (!PrepareDepreciationRow(row)) {
                // The loop's own step still moves to the next record.
                continue;
            }
            rows = row;
        }
        cdsFixAdd->Close();
    }
    RowCount = rows;
    // Sized again from the accepted rows, since skipped assets were counted in the first size.
    MainGrid->SetRowCount(std::max(20, RowCount + 1));
    MainGrid->SetTopRow(1);
    MainGrid->SetRow(1);
    UpdateCommands();
}

// Fills a row of the depreciation mode and works out this period's amount. It returns false before
// touching a cell when the asset is not to be depreciated, so the caller can reuse the row.
bool TfrmFixAdd::PrepareDepreciationRow(int row)
{
    const auto text = [&](const char* field) { return cdsFixAdd->FieldByName(QString::fromLatin1(field))->AsString(); };
    const auto number = [&](const char* field) { return StrToFloatSafe(2, text(field)); };
    if (text("DoFixDep").trimmed() == QLatin1String("0"))
        return false;
    MainGrid->SetCells(colRowNo, row, QString::number(row));
    MainGrid->SetCells(colCode, row, text("CodeName").trimmed());
    MainGrid->SetCells(colName, row, text("LongName").trimmed());
    MainGrid->SetCells(colStand, row, text("stand").trimmed());
    MainGrid->SetCells(colDate, row, DayText(text("date")));
    MainGrid->SetCells(colMonths, row, Money(number("Pmonth")));
    MainGrid->SetCells(colCost, row, Money(number("OriTotal")));
    MainGrid->SetCells(colDepreciation, row, Money(number("Hisdep")));
    MainGrid->SetCells(colRate, row, Money(number("Pvalrate")));
    MainGrid->SetCells(colResidual, row, Money(number("Pvalue")));
    MainGrid->SetCells(colNet, row, Money(number("Netvalue")));
    TStringExGrid* link = MainGrid->LinkGrid();
    link->SetCells(linkId, row, text("BillID").trimmed());
    link->SetCells(linkMethod, row, text("Deptype").trimmed());
    // These figures are kept beside the visible ones; the run later reads the workload and the
    // remaining amount back from here.
    const std::pair<int, const char*> figures[] = {
        {linkOriTotal, "OriTotal"}, {linkHisdep, "Hisdep"}, {linkNetvalue, "Netvalue"}, {linkPvalrate, "Pvalrate"},
        {linkPvalue, "Pvalue"},     {linkPmonth, "Pmonth"}, {linkAmonth, "Amonth"},     {linkDepTotal, "depTotal"},
        {linkWorkload, "WorkDay"},  {linkRemaining, "DepRemain"}};
    for (const auto& [column, field] : figures)
        link->SetCells(column, row, Money(number(field)));
    link->SetCells(linkDepartment, row, text("DepartmentID").trimmed());

    const double depTotal = number("depTotal");
    // A total of zero or more means the period's depreciation is already recorded, so the row
    // shows that amount and cannot be ticked. A negative total means it is still to be done.
    if (depTotal >= 0) {
        MainGrid->SetRowColor(row, QColor(255, 255, 225));  // clInfoBk
        MainGrid->SetCells(colMark, row, kDone);
        MainGrid->SetCells(colAmount, row, Money(depTotal));
        return true;
    }
    MainGrid->SetRowColor(row, MainGrid->Color());
    const double workload = StrToFloatSafe(3, text("WorkDay"));
    const double remaining = StrToFloatSafe(3, text("DepRemain"));
    double rate = 0, amount = 0;
    const QString method = text("Deptype").trimmed();
    // The amount is capped at what is left to depreciate: with 100 calculated and 80 remaining,
    // the row proposes 80. The cap applies only when the calculation succeeds.
    if (CalcMonthDepreciation(method, rate, amount, number("OriTotal"), number("Hisdep"), number("Netvalue"),
                              number("Pvalrate"), number("Pvalue"), number("Pmonth"), number("Amonth"), workload)
        && remaining < amount)
        amount = remaining;
    // With no amount the asset is finished, except for a workload asset that still has something
    // remaining. That one keeps an empty mark, because it may simply have had no work this period.
    if (amount > 0)
        MainGrid->SetCells(colAmount, row, Money(amount));
    else if (method != kWorkload || remaining <= 0)
        MainGrid->SetCells(colMark, row, kFinished);
    return true;
}

void TfrmFixAdd::UpdateCommands()
{
    // The row number cell tells a record from a blank padding row.
    const bool onRecord = !MainGrid->Cells(colRowNo, MainGrid->Row()).trimmed().isEmpty();
    tbEdit->setEnabled(onRecord);
    tbDel->setEnabled(onRecord);
    tbQuerySee->setEnabled(onRecord);
}

// RowCount counts records without the heading, so after the increment it is also the index of the
// new row. From 5 records in a 20 row grid it becomes 6, and the grid grows to 21.
void TfrmFixAdd::AppendRow()
{
    ++RowCount;
    MainGrid->SetRowCount(std::max(MainGrid->RowCount(), RowCount + 1) + 1);
}

void TfrmFixAdd::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    // The button is hidden in this state, but the handler keeps the rule for itself as well.
    if (Opening && BooksStarted != 0) {
        AskOk(QStringLiteral("期初已过，不能增加期初固定资产！"));
        return;
    }
    if (Mode == u'A') {
        // A count query returns a row even when nothing matches, so the number has to be tested
        // and not just the result of Lookup.
        if (Lookup(QStringLiteral("select count(*) as Acount from AAAAAIA where mode =2 and ntype = 0 and AccountID is null "))
            && cdsExecSql->FieldByName(QStringLiteral("Acount"))->AsInteger() > 0) {
            Say(kHint, QStringLiteral("固定资产增减方式没有填写完对应科目，不能做固定资产增加！"));
            return;
        }
        TFixCardResult card;
        ShowFixAddEdit(0, false, Opening, card);
        // An id of 0 means no card was created, and the list stays as it was.
        if (card.BillID == 0)
            return;
        AppendRow();
        SetAdditionRow(RowCount, QString::number(card.BillID), card.CodeName, card.LongName, card.Stand,
                       DateIntToStr(int(card.Date)), card.Pmonth, card.OriTotal, card.Hisdep, card.Pvalrate);
    } else if (Mode == u'D') {
        TFixDecInfo decrease;
        ShowFixDecEdit(0, false, decrease);
        // As for additions, a decrease without an id adds no row.
        if (decrease.BillID == 0)
            return;
        AppendRow();
        SetDecreaseRow(RowCount, QString::number(decrease.BillID), decrease.CodeName, decrease.LongName,
                       decrease.Addminus, DateIntToStr(int(decrease.Date)), decrease.Comment);
    } else {
        // The depreciation mode has nothing to add, and returning here keeps the selection from
        // moving.
        return;
    }
    MainGrid->SetRow(RowCount);
    UpdateCommands();
}

// Returns the audit entry of the voucher found by the statement. Empty covers both no voucher and
// one not yet audited, so callers treat a non-empty text as locked.
QString TfrmFixAdd::AuditedVoucherOf(const QString& sql)
{
    return Lookup(sql) ? cdsExecSql->FieldByName(QStringLiteral("checke"))->AsString().trimmed() : QString();
}

void TfrmFixAdd::tbEditClick()
{
    TfrmBaseQueryForm::tbEditClick();
    if (Mode == u'Z')
        EditDepreciationAmount();
    else if (Mode == u'D')
        EditDecrease();
    else
        EditAddition();
}

// Opens the selected asset's card, read-only if something already depends on it. The tests run in
// turn and stop at the first that locks the card, so the user sees one reason at most.
void TfrmFixAdd::EditAddition()
{
    const QString id = IdOf(MainGrid->Row());
    if (id.isEmpty())
        return;
    bool readOnly = false;
    if (Opening) {
        if (BooksStarted != 0) {
            if (!AskOk(QStringLiteral("期初已过，不能修改期初建固定资产！")))
                return;
            // The user has agreed to continue, so the card opens for viewing only.
            readOnly = true;
        }
    } else {
        // The first test looks for an audited voucher joined to this asset's record.
        if (!AuditedVoucherOf(QStringLiteral("Select a.checke From AAAAAHR a , AAAAAID b where (a.originvchcode = "
                                             "b.acountcode)and(b.Deleted=0) and (b.BillID=%1) and (a.ModeNo = 2)")
                                  .arg(id))
                 .isEmpty()) {
            Say(kHint, QStringLiteral("选择的固定资产已审核或已计提折旧，资料不能修改。资产资料以只读方式打开。"));
            readOnly = true;
        }
        if (!readOnly) {
            // If the depreciation records cannot be read, the card is opened read-only without a
            // message, since it cannot be shown to be free of them.
            if (!OpenSQL(QStringLiteral("select count(*) num from AAAAAIC where fixcode = ") + id, cdsExecSql)) {
                readOnly = true;
            } else if (cdsExecSql->FieldByName(QStringLiteral("num"))->AsInteger() != 0) {
                Say(kHint, QStringLiteral("选择的固定资产已折旧，资料不能修改。资产资料以只读方式打开。"));
                readOnly = true;
            }
        }
        if (!readOnly) {
            // A failed lookup leaves the text empty, which differs from 0, so here too an
            // unanswered question locks the card.
            const QString changes = Lookup(QStringLiteral("select count(*) as number from AAAAAIE where fixcode =") + id)
                                        ? cdsExecSql->FieldByName(QStringLiteral("number"))->AsString().trimmed()
                                        : QString();
            if (changes != QLatin1String("0")) {
                Say(kHint, QStringLiteral("选择的固定资产变更或减值，资料不能修改。资产资料以只读方式打开。"));
                readOnly = true;
            }
        }
    }
    // toInt gives 0 for text that is not a number, so a damaged id is refused along with negative
    // ones.
    if (id.toInt() <= 0) {
        Say(kHint, QStringLiteral("选择记录出错,请重新选择！"));
        return;
    }
    TFixCardResult card;
    ShowFixAddEdit(id.toInt(), readOnly, Opening, card);
    // An empty code means the card brought nothing back, and the row keeps its values.
    if (card.CodeName.isEmpty())
        return;
    SetAdditionRow(MainGrid->Row(), id, card.CodeName, card.LongName, card.Stand, DateIntToStr(int(card.Date)),
                   card.Pmonth, card.OriTotal, card.Hisdep, card.Pvalrate);
    MainGrid->SetCells(colRowNo, MainGrid->Row(), QString::number(MainGrid->Row()));
}

// The counterpart of EditAddition for decreases. Its one lock is an audited voucher, and the card
// still opens for viewing.
void TfrmFixAdd::EditDecrease()
{
    const QString id = IdOf(MainGrid->Row());
    if (id.isEmpty())
        return;
    if (id.toInt() <= 0) {
        Say(kHint, QStringLiteral("选择记录出错,请重新选择！"));
        return;
    }
    bool readOnly = false;
    if (!AuditedVoucherOf(QStringLiteral("Select a.checke From AAAAAHR a , AAAAAIB b where (a.originvchcode = "
                                         "b.acountcode) and (a.ModeNo = 2) and (b.BillID=%1)")
                              .arg(id))
             .isEmpty()) {
        Say(kHint, QStringLiteral("选择的固定资产减少已审核，资料不能修改。资产资料以只读方式打开。"));
        readOnly = true;
    }
    TFixDecInfo decrease;
    ShowFixDecEdit(id.toInt(), readOnly, decrease);
    // Nothing came back from the card, so the row is left alone.
    if (decrease.CodeName.isEmpty())
        return;
    const int row = MainGrid->Row();
    // The asset's code and name are not rewritten; the date, mode and reason are the parts of the
    // row taken from the card.
    MainGrid->SetCells(4, row, DateIntToStr(int(decrease.Date)));
    MainGrid->SetCells(3, row, decrease.Addminus.trimmed());
    MainGrid->SetCells(5, row, decrease.Comment.trimmed());
}

// Deletes the selected record on the server and then from the grid. Refusals are checked before
// the confirmation, so the user is not asked about a deletion that these checks would reject.
void TfrmFixAdd::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    const QString id = IdOf(MainGrid->Row());
    if (id.isEmpty())
        return;
    if (Opening && BooksStarted != 0) {
        Say(kHint, QStringLiteral("不能删除期初建固定资产！"));
        return;
    }
    if (!Opening) {
        // Both statements select non-empty audit entries, so finding a row is enough to refuse.
        // The tables differ because additions and decreases are kept apart.
        const QString sql = Mode == u'A'
                                ? QStringLiteral("Select a.checke From AAAAAHR a, AAAAAID b where (a.originvchcode = "
                                                 "b.acountcode)and (b.Deleted=0)and (a.checke<>'') and (b.BillID=%1)"
                                                 " and (a.ModeNo = 2)")
                                : QStringLiteral("Select a.checke From AAAAAHR a, AAAAAIB b where (a.originvchcode = "
                                                 "b.acountcode)and (a.checke<>'') and (b.BillID=%1) and (a.ModeNo = 2)");
        if (Lookup(sql.arg(id))) {
            Say(kHint, QStringLiteral("选择的固定资产已审核，资料不能删改。"));
            return;
        }
    }
    if (!AskOk(QStringLiteral("数据删除后不能恢复，请确认删除！")))
        return;
    QString error;
    // The server can still refuse an asset that has been depreciated. The two statuses tested
    // below keep the row; other results count as deleted.
    const int status = FixedAssetServer::DeleteAssetCard(*DataModule1->GetServer(), Mode, id.toInt(), error);
    if (status == FixedAssetServer::kDeleteRefusedDepreciated) {
        Say(kHint, QStringLiteral("选择的固定资产已计提折旧，资料不能删改"));
        return;
    }
    if (status == -1) {
        Say(kHint, QStringLiteral("数据库删除失败！") + (error.isEmpty() ? QString() : QStringLiteral("\n") + error));
        return;
    }
    RemoveCurrentRow();
}

// Closes the gap in both grids by moving the later rows up and renumbering them. With 5 records
// and row 2 removed, rows 3 to 5 become 2 to 4 and row 5 is cleared.
void TfrmFixAdd::RemoveCurrentRow()
{
    const int current = MainGrid->Row();
    TStringExGrid* link = MainGrid->LinkGrid();
    for (int row = current; row < RowCount; ++row) {
        MainGrid->SetRows(row, MainGrid->Rows(row + 1));
        // The hidden values move in step, otherwise a visible row would act on its neighbour's id.
        link->SetRows(row, link->Rows(row + 1));
        MainGrid->SetCells(colRowNo, row, QString::number(row));
    }
    // The last record has been copied upwards, so its old place must be emptied before the count
    // drops.
    MainGrid->ClearRow(RowCount);
    link->ClearRow(RowCount);
    --RowCount;
    // Removing row 1 leaves the selection there, since row 0 is the heading.
    if (current > 1)
        MainGrid->SetRow(current - 1);
    UpdateCommands();
}

void TfrmFixAdd::tbQuerySeeClick()
{
    const QString id = IdOf(MainGrid->Row());
    if (id.isEmpty())
        return;
    if (id.toInt() <= 0) {
        Say(kHint, QStringLiteral("选择记录出错,请重新选择！"));
        return;
    }
    TFixCardResult card;
    // The card is opened read-only, so what it returns is not used.
    ShowFixAddEdit(id.toInt(), true, Opening, card);
}

void TfrmFixAdd::tbDateClick()
{
    QString from, to;
    // A cancelled dialog or a missing end of the range keeps the present list.
    if (SelectDateRange(QStringLiteral("请输入日期段"), from, to) && !from.isEmpty() && !to.isEmpty())
        LoadOperationList(from, to);
}

// In the depreciation mode a double click ticks the row, and the amount is edited with Enter or
// the button instead.
void TfrmFixAdd::MainGridDblClick()
{
    if (Mode == u'Z')
        ToggleTick();
    else if (tbEdit->isEnabled())
        tbEditClick();
}

// Setting the key to 0 at the end marks it as handled. Unknown keys return early and keep their
// value, and a known key is used up even when its button is disabled.
void TfrmFixAdd::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (tbEdit->isEnabled())
            tbEditClick();
        break;
    case Qt::Key_Insert:
        if (tbAdd->isEnabled() && Mode != u'Z')
            tbAddClick();
        break;
    case Qt::Key_Delete:
        // The depreciation mode deletes nothing: its lines go only through the reversal.
        if (tbDel->isEnabled() && Mode != u'Z')
            tbDelClick();
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        return;
    }
    key = 0;
}

// --- the month's depreciation ---

void TfrmFixAdd::tbAllClick()
{
    // Adds ticks without clearing one. Blank rows have no id, and depreciated or finished rows
    // keep their marks.
    for (int row = 1; row < MainGrid->RowCount(); ++row) {
        const QString mark = MainGrid->Cells(colMark, row);
        if (!IdOf(row).isEmpty() && mark != kDone && mark != kFinished)
            MainGrid->SetCells(colMark, row, kTicked);
    }
}

// Ticking takes effect at once, while removing a tick asks first. Rows already depreciated or
// finished do not react.
void TfrmFixAdd::ToggleTick()
{
    const int row = MainGrid->Row();
    const QString mark = MainGrid->Cells(colMark, row);
    if (MainGrid->Cells(colRowNo, row).trimmed().isEmpty() || mark == kDone || mark == kFinished)
        return;
    if (mark.isEmpty())
        MainGrid->SetCells(colMark, row, kTicked);
    else if (AskOk(QStringLiteral("取消计提折旧会影响数据的准确性，确定不选此固定资产计提折旧吗？")))
        MainGrid->SetCells(colMark, row, QString());
}

// Lets the user replace the proposed amount of an open row. The tick is not changed, so an amount
// entered on an unticked row is not sent until the row is ticked.
void TfrmFixAdd::EditDepreciationAmount()
{
    const int row = MainGrid->Row();
    const QString mark = MainGrid->Cells(colMark, row);
    if (mark == kDone || mark == kFinished || MainGrid->Cells(colRowNo, row).trimmed().isEmpty())
        return;
    QString text = MainGrid->Cells(colAmount, row);
    // The text goes in as the current amount and comes back as the typed one; results other than 1
    // leave the cell alone.
    if (EditInputBox(2, QStringLiteral("请输入当期固定资产折旧额"), QStringLiteral("折旧额："), text, false) != 1)
        return;
    const double amount = StrToFloatSafe(2, text);
    // Depreciation may not take the net value below the residual value: with 5200 net and 200
    // residual the limit is 5000. The small tolerance in the test absorbs rounding from the
    // subtraction.
    const double limit = StrToFloatSafe(2, MainGrid->Cells(colNet, row)) - StrToFloatSafe(2, MainGrid->Cells(colResidual, row));
    // Letters read as 0, so they are refused with the same message.
    if (amount > 0 && amount <= limit + 1e-9)
        MainGrid->SetCells(colAmount, row, text);
    else
        Say(kHint, QStringLiteral("折旧金额要大于0且小于或等于固定资产净值与残值的差。"));
}

// Collects the ids of assets with a depreciation line in the period, trimmed so that they compare
// equal to IdOf. A failed query gives an empty set, the same as a period without lines.
QSet<QString> TfrmFixAdd::DepreciatedAssets(int period)
{
    QSet<QString> done;
    if (OpenSQL(QStringLiteral("SELECT FixCode FROM AAAAAIC WHERE draft=2 and period=%1").arg(period), cdsExecSql))
        for (cdsExecSql->First(); !cdsExecSql->Eof(); cdsExecSql->Next())
            done.insert(cdsExecSql->FieldByName(QStringLiteral("FixCode"))->AsString().trimmed());
    return done;
}

// The procedure is prepared on first use and kept, so a run with many assets prepares it once.
// Parameter values stay from the previous call, which is why DepreciateAsset sets them anew.
TQueryDataSet& TfrmFixAdd::LineProcedure()
{
    if (!qdsFixDec) {
        qdsFixDec = NewProcedureDataSet();
        PrepareProcedure(*qdsFixDec, QString::fromLatin1(FixedAssetCalls::WriteDepreciationLine.Code));
    }
    return *qdsFixDec;
}

// Writes one depreciation line and returns 0, or -2 after telling the user. The batch number must
// be drawn beforehand, because it marks the lines that belong to one run.
int TfrmFixAdd::DepreciateAsset(int assetId, int period, double amount, int units)
{
    TQueryDataSet& procedure = LineProcedure();
    TParams& params = procedure.Params();
    params.ParamByName(QStringLiteral("@szCurOperateID"))->SetValue(GetCurrentUserID());
    params.ParamByName(QStringLiteral("@lPeriod"))->SetValue(period);
    params.ParamByName(QStringLiteral("@IsBaseInfo"))->SetValue(0);
    params.ParamByName(QStringLiteral("@lFixID"))->SetValue(assetId);
    params.ParamByName(QStringLiteral("@fMDep"))->SetValue(amount);
    params.ParamByName(QStringLiteral("@lAcountid"))->SetValue(0);
    params.ParamByName(QStringLiteral("@nOrder"))->SetValue(BatchNumber);
    params.ParamByName(QStringLiteral("@lDepAmonth"))->SetValue(units);
    procedure.Execute();
    if (ProcedureReturnValue(procedure) < 0) {
        Say(QStringLiteral("提示"), QStringLiteral("数据库增加失败！"));
        return -2;
    }
    return 0;
}

// Runs in stages: checks on accounts and date, collection of the ticked rows, one server line per
// collected row, then one voucher for the batch. Cells may be marked finished during collection,
// but nothing is written to the server until the collection is complete.
void TfrmFixAdd::tbCheckClick()
{
    const QString subjects = Lookup(QStringLiteral("select count(*) as number from AAAAAID f,AAAAAGE a where a.NodeSum > 0"
                                                   " and f.Depatypeid =a.SelfID and f.deleted = 0 and f.isbaseinfo = 0"))
                                 ? cdsExecSql->FieldByName(QStringLiteral("number"))->AsString()
                                 : QString();
    // One asset assigned to an account with NodeSum above 0 stops the whole run, whether or not
    // that asset is ticked.
    if (StrToFloatSafe(3, subjects) > 0) {
        Say(QStringLiteral("提示"),
            QStringLiteral("存在固定资产信息对应折旧科目错误，请选择固定资产，设置成正确的折旧科目。"));
        return;
    }
    // A number from 0 to 9999 that goes with each line and with the voucher request, so the server
    // can match them.
    BatchNumber = int(QRandomGenerator::global()->bounded(10000));
    const int period = GetCurrentPeriod();
    // The login date is used, not the computer's clock, and the same text later goes with the
    // voucher request.
    const QString today = GetLoginDate().toString(QStringLiteral("yyyy-MM-dd"));
    QString start, end;
    if (GetPeriodDates(period, start, end)) {
        const int day = DateStrToInt(today, false);
        // The first and last day of the period are both allowed. Dates are compared as day
        // numbers, not as text.
        if (day < DateStrToInt(start, false) || day > DateStrToInt(end, false)) {
            ShowSystemMessageBox(QStringLiteral("折旧日期必须在本会计期间内。"), QStringLiteral("提示"), MB_OK,
                                 MB_ICONINFORMATION);
            return;
        }
    }
    // What each ticked row sends, decided before any line is written, so that a row refused as
    // already depreciated stops the run with nothing written.
    struct TRunRow {
        int Row, AssetId, Units;
        double Amount;
        QString Department;
    };
    QList<TRunRow> run;
    // These two are overwritten by each ticked row, and what they hold after the loop goes with
    // the voucher request.
    QString lastDepartment;
    double lastAmount = 0;
    // Read once before the loop, so the test for a row needs no query of its own.
    const QSet<QString> depreciated = DepreciatedAssets(period);
    TStringExGrid* link = MainGrid->LinkGrid();
    for (int row = 1; row < MainGrid->RowCount(); ++row) {
        const QString id = IdOf(row);
        if (id.isEmpty() || MainGrid->Cells(colMark, row) != kTicked)
            continue;
        lastDepartment = link->Cells(linkDepartment, row).trimmed();
        lastAmount = StrToFloatSafe(2, MainGrid->Cells(colAmount, row));
        const bool workloadMethod = link->Cells(linkMethod, row).trimmed() == kWorkload;
        const double workload = StrToFloatSafe(3, link->Cells(linkWorkload, row));
        // A workload asset without work and without an amount is passed over. It is marked
        // finished only when nothing remains; otherwise the tick stays.
        if (workloadMethod && workload == 0 && lastAmount == 0) {
            if (StrToFloatSafe(3, link->Cells(linkRemaining, row)) <= 0)
                MainGrid->SetCells(colMark, row, kFinished);
            continue;
        }
        // For the remaining rows an amount of zero or less means there is nothing to write.
        if (lastAmount <= 0) {
            MainGrid->SetCells(colMark, row, kFinished);
            continue;
        }
        // This test follows the amount tests, so a row with nothing to depreciate cannot stop the
        // run.
        if (depreciated.contains(id)) {
            ShowMessageForm(QStringLiteral("失败"),
                            QStringLiteral("对不起，此固定资产本期已经作了计提折旧操作，不能再进行计提折旧！"),
                            QStringLiteral("myok"), QString(), QStringLiteral("info"));
            return;
        }
        // The units are the whole part of the workload for that method, so 12.7 counts as 12, and
        // 1 for the other methods.
        run.append({row, id.toInt(), workloadMethod ? int(std::floor(workload)) : 1, lastAmount, lastDepartment});
    }
    // Ticked rows can all have been passed over above, so this covers more than a grid without
    // ticks.
    if (run.isEmpty()) {
        Say(QStringLiteral("提示"), QStringLiteral("您没有选择固定资产或没有一条固定资产需折旧！"));
        return;
    }
    for (const TRunRow& row : run)
        if (DepreciateAsset(row.AssetId, period, row.Amount, row.Units) < 0)
            return;  // the server took back the run's lines
    QString departmentSelfId;
    // An empty department becomes 0 to keep the statement complete. If no department is found, the
    // voucher request gets an empty identifier.
    if (Lookup(QStringLiteral("Select * From AAAAABS where [IndexID]= ") + (lastDepartment.isEmpty() ? QStringLiteral("0") : lastDepartment)))
        departmentSelfId = cdsExecSql->FieldByName(QStringLiteral("SelfID"))->AsString().trimmed();
    QString error;
    // A positive status doubles as the code from which the voucher is found below.
    const int status = FixedAssetServer::MakeRunVoucher(*DataModule1->GetServer(), today, BatchNumber,
                                                        GetCurrentUserID(), lastAmount, departmentSelfId, error);
    // Zero is a failure too and falls to the default text, which adds the server's own error.
    if (status <= 0) {
        // The server has taken back the run's lines before answering.
        QString text;
        switch (status) {
        case -2: text = QStringLiteral("对不起，本期已经作了计提折旧操作，不能再进行计提折旧！"); break;
        case -3: text = QStringLiteral("对不起，本期没有要折旧的固定资产项目！"); break;
        case -9:
        case -91: text = QStringLiteral("对不起，本月已经结转损益，不能过账！"); break;
        case -11: text = QStringLiteral("对不起，系统尚未开账，不能计提折旧！"); break;
        case -12: text = QStringLiteral("对不起，当前日期在月结存日期之前，不能计提折旧！"); break;
        case -13: text = QStringLiteral("对不起，日期不在本年内，不能计提折旧！"); break;
        case -21: text = QStringLiteral("新增凭证游标出错！"); break;
        case -134: text = QStringLiteral("科目已经删除或分类！"); break;
        case -188: text = QStringLiteral("对不起，你录入的凭证日期比已经存在凭证的最大日期小，不能过账！"); break;
        default: text = QStringLiteral("操作数据库不成功，请查证后再试！错误原因:") + error; break;
        }
        ShowMessageForm(QStringLiteral("失败"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    // The voucher window opens only with this switch on; otherwise the user just gets the success
    // message.
    if (!IsConfigOn(kAssetVouchersSwitch)) {
        ShowMessageForm(QStringLiteral("系统提示"), QStringLiteral("本期已成功进行了固定资产计提折旧！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
    } else {
        ShowMessageForm(QStringLiteral("系统提示"), QStringLiteral("本期已成功进行了固定资产计提折旧,单击确定将调阅凭证！"),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        Services().Vouchers.OpenVoucherWindow(1000, FixedAssetServer::AssetVoucherOfCode(status), u'D', u'V', u'N');
    }
    // The reload fetches the period's recorded totals, by which PrepareDepreciationRow marks rows
    // as depreciated. Rows still open come back unticked, because the automatic ticking belongs to
    // InitFixAddList.
    LoadOperationList(QString(), QString());
}

void TfrmFixAdd::tbNoCheckClick()
{
    // The reversal is done in its own window and needs its own right. The list is reloaded in
    // either case, so a refused right also discards ticks and typed amounts.
    if (CheckUserRight(kReverseModule, true))
        ShowDeliberateDepreciation(u'F');
    LoadOperationList(QString(), QString());
}

// Makes the window and fills it before showing it. The properties have to be set between the
// constructor and InitFixAddList, which reads them.
void ShowFixAdd(int module, QChar mode, bool opening)
{
    auto* window = new TfrmFixAdd(QApplication::activeWindow(), true);
    window->ModuleNumber = module;
    // The mode is compared with capital letters throughout, so a small letter is accepted here and
    // raised.
    window->Mode = mode.toUpper();
    window->Opening = opening;
    window->InitFixAddList();
    ShowAsChildWindow(window);
}
