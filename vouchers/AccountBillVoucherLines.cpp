// The voucher window's lines as the operator edits them: summaries and accounts chosen through
// the selectors, the business unit of a receivables or payables line, the auxiliary items of a
// line between the grid and its record, inserting, deleting, switching and balancing lines, and
// the account rules of the voucher type.
#include "vouchers/AccountBillVoucherForm.h"

#include "controls/ExEdit.h"
#include "platform/ClientDataSet.h"
#include "platform/Gbk.h"
#include "platform/QuotedStr.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/SetupServerCalls.h"
#include "setup/SystemConfig.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/RecordLookups.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "vouchers/AccountInputSubjectCheckItem.h"
#include "vouchers/KivBtnEdit.h"
#include "vouchers/VLAccountGrid.h"
#include "vouchers/core/VoucherTypeRules.h"

#include <QAction>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

namespace {

// Byte limit given to GbkLeft when unit, department, employee, project and settlement ids go into
// a line record. The names shown in the grid are not cut.
constexpr int kIdBytes = 51;

// Works on the magnitude, so a negative amount counts as present. An amount equal to the tolerance
// still counts as none.
bool Present(double amount) { return qAbs(amount) > AmountTolerance(); }

// The item flags of an account, read for the transfers between grid and record.
struct TAccountFlags {
    // Stays false when the query fails or finds no such account, which lets WriteLineAuxItems tell
    // an unknown account from one that has no items.
    bool Read = false;
    bool Unit = false, Dep = false, Emp = false, Qty = false, Project = false, Settle = false;
    QString CustomItemSelect;
};

// Runs on the shared QueryDataSet2 and closes it before returning, so a caller must not be reading
// its own rows from that data set. The result is a plain copy and stays valid afterwards.
TAccountFlags ReadAccountFlags(const QString& accountId)
{
    TAccountFlags flags;
    TClientDataSet* q = DataModule1->QueryDataSet2;
    const QString sql = QStringLiteral("SELECT SelfID, LongName, CheckQty, CheckDep, CheckClient, CheckBType, "
                                       "CheckEType,CheckJType,CheckMType,CheckMTypeID,CustomItemSelect FROM AAAAAGE "
                                       "WHERE SelfID = %1")
                            .arg(QuotedStr(accountId));
    if (OpenSQL(sql, q) && !q->IsEmpty()) {
        const auto on = [q](const char* name) { return q->FieldByName(QString::fromLatin1(name))->AsInteger() == 1; };
        flags.Read = true;
        // Either column makes the line carry a business unit; both lead to the same grid cell and
        // the same ClientID.
        flags.Unit = on("CheckBType") || on("CheckClient");
        flags.Dep = on("CheckDep");
        flags.Emp = on("CheckEType");
        flags.Qty = on("CheckQty");
        flags.Project = on("CheckMType");
        flags.Settle = on("CheckJType");
        flags.CustomItemSelect = q->FieldByName("CustomItemSelect")->AsString();
    }
    q->Close();
    return flags;
}

// Day 0 of the JDate numbers; dates are stored as days counted from here, so 1899-12-31 is day 1.
// WriteLineAuxItems treats 0 as no date.
const QDate kDayZero(1899, 12, 30);

// Text in another format gives an invalid QDate, not an error, so callers test isValid() before
// counting days.
QDate DateOfText(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

void TfrmBill_AccountForm::WireGrid()
{
    normal_grid->OnEnterKeyDown = [this](QObject*) { Normal_GridEnterKeyDown(); };
    normal_grid->OnButtonClick = [this](QObject*) { Normal_GridButtonClick(); };
    normal_grid->OnButtonEditExit = [this](QObject*) { Normal_GridButtonEditExit(); };
    // Remembers the cell the editor was opened on. The current row may already be another one when
    // the editor is left, and StoreEditedSummary needs the old one.
    normal_grid->OnSelectCells = [this](QObject*, int row, int col) {
        editedRow_ = row;
        editedCol_ = col;
    };
    // The number is the item the dialog should focus. The second argument is true for price and
    // quantity, which closes those two links on lines whose ReadOnlyFlag is T.
    normal_grid->OnClientClick() = [this](QObject*) { OpenLineItemLink(4, false); };
    normal_grid->OnDepClick() = [this](QObject*) { OpenLineItemLink(1, false); };
    normal_grid->OnPersonClick() = [this](QObject*) { OpenLineItemLink(2, false); };
    normal_grid->OnPriceClick() = [this](QObject*) { OpenLineItemLink(5, true); };
    normal_grid->OnQtyClick() = [this](QObject*) { OpenLineItemLink(5, true); };
}

// Moves the grid's cursor in the current line; the editor is then on that cell.
void TfrmBill_AccountForm::MoveToColumn(int col)
{
    normal_grid->SetCurrentCol(col);
    // Reads the position back from the grid instead of trusting col, so the remembered cell is the
    // one the grid really stands on.
    editedRow_ = normal_grid->CurrentRow();
    editedCol_ = normal_grid->CurrentCol();
}

// The summary typed into the grid's editor belongs to the line it was typed on.
void TfrmBill_AccountForm::StoreEditedSummary()
{
    // The editor's text is a summary only if the editor was opened on the summary column and is
    // still showing. The row is checked too, because lines may have been removed since it was
    // remembered.
    if (editedCol_ != vcAbstract || EditMode == u'I' || !normal_grid->RowInRange(editedRow_)
        || !normal_grid->CellEditor()->isVisible())
        return;
    const QString text = normal_grid->EditText();
    // Leaving an unchanged summary must not mark the voucher as modified, so the texts are
    // compared first.
    if (text != normal_grid->GetAbstract(editedRow_)) {
        normal_grid->SetAbstract(editedRow_, text);
        Modified = true;
    }
}

// ---- type rules --------------------------------------------------------------------------------

bool TfrmBill_AccountForm::CheckVoucherTypeRules()
{
    // If the voucher type cannot be located, the rules keep their default values and the check
    // below still runs with them.
    TVoucherTypeRules rules;
    if (dstVoucherType->Active() && dstVoucherType->Locate(QStringLiteral("vtid"), VoucherTypeID)) {
        const auto text = [this](const char* name) {
            TField* field = dstVoucherType->FindField(QString::fromLatin1(name));
            // A column the data set lacks yields an empty rule text instead of a null dereference.
            return field ? field->AsString() : QString();
        };
        rules = {text("dContain"), text("lContain"), text("dlContain"), text("dNotContain"), text("lNotContain"),
                 text("dlNotContain")};
    }
    QStringList debitIds, creditIds;
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        const QString id = Line(row).AccountID.trimmed();
        if (id.isEmpty())
            continue;
        // The sides are tested separately: a line with both amounts enters both lists, and one
        // with neither enters none. Ids are cut to ten characters, so 000010000200003 is checked
        // as 0000100002, the account above it.
        if (Present(normal_grid->GetDebit(row)))
            debitIds << id.left(10);
        if (Present(normal_grid->GetLend(row)))
            creditIds << id.left(10);
    }
    const TTypeRuleResult result = CheckTypeRules(rules, debitIds, creditIds);
    if (result.Broken == TBrokenTypeRule::None)
        return true;
    ShowMessageForm(QStringLiteral("错误"),
                    Label3->text() + BrokenRuleText(result.Broken) + QStringLiteral("\r   ")
                        + ListAccountNames(result.RuleList),
                    QStringLiteral("myok"), QString(), QStringLiteral("stop"));
    return false;
}

// Uses the shared QueryDataSet, which has to be closed and emptied of parameters before the server
// call sets up the list. The names are joined with the same line break and indent that
// CheckVoucherTypeRules puts before the first one.
QString TfrmBill_AccountForm::ListAccountNames(const QString& accountIds)
{
    TClientDataSet* q = DataModule1->QueryDataSet;
    q->Close();
    q->Params().Clear();
    SetupServer::ListAccountTree(*DataModule1->GetServer(), accountIds, 0, GetCurrentUserID());
    q->Open();
    QStringList names;
    for (q->First(); !q->Eof(); q->Next())
        names << q->FieldByName("LongName")->AsString();
    q->Close();
    return names.join(QStringLiteral("\r   "));
}

// Judges by account alone, not by amounts, and the two accounts may stand on different lines.
// Lines on 000050000200001 and 0000400001 together give true; either one without the other gives
// false.
bool TfrmBill_AccountForm::HasProfitCarryForwardLines()
{
    const QString incomeRoot = GetSystemAccountID(QStringLiteral("ACCOUNT_ROOT_INCOME_ID")).left(5);
    bool profit = false, income = false;
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        const QString& id = Line(row).AccountID;
        if (id.isEmpty())
            continue;
        profit = profit || id.left(10) == QLatin1String("0000500002");
        income = income || (!incomeRoot.isEmpty() && id.left(5) == incomeRoot) || id.left(5) == QLatin1String("00004");
    }
    return profit && income;
}

// ---- choosing summaries and accounts ---------------------------------------------------------

void TfrmBill_AccountForm::ChooseAccount(bool byEnter)
{
    // Nothing on the line changes until an account has been chosen, found usable and, where it
    // needs items, had its dialog confirmed. With byEnter the typed text is passed to the selector
    // as the search; the button passes none.
    const int row = normal_grid->CurrentRow();
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'B', u'A', byEnter ? u'1' : u'0', byEnter ? normal_grid->EditText() : QString(), QString(),
                         QString(), 1, chosen, 0)
        || chosen.isEmpty())
        return;
    const TAccBaseRecord account = chosen.first();
    if (!IsSubjectUsableInVoucher(account.SelfID)) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("所选的科目不能在此使用!"), QStringLiteral("myok"),
                        QString(), QStringLiteral("info2"));
        return;
    }
    const QChar unitKind = GetSubjectUnitKind(account.SelfID);
    // Must be worked out before takeAccount runs, since that overwrites the line's AccountID.
    const bool otherAccount = Line(row).AccountID != account.SelfID;
    const auto takeAccount = [&] {
        if (otherAccount) {  // the items of the account the line had go with it
            LineAuxItems = TAsstAcnt();
            // Runs while the record still holds the old account, so it is that account's flags
            // that decide which unit, department, employee, quantity, project and settlement
            // fields are blanked. Setting AccountID first would leave the old account's items
            // behind.
            WriteLineAuxItems(true);
        }
        Line(row).AccountID = account.SelfID;
        const QString path = GetSubjectPathText(account.SelfID);
        normal_grid->SetSubjectName(row, path);
        normal_grid->SetEditText(account.CodeName);
        normal_grid->SetSubjectCode(row, account.CodeName);
        normal_grid->SetSubjectUnit(row, QString());
    };
    if (SubjectHasAuxCheck(account.SelfID) || AccountNeedsCustomItems(account.SelfID)) {
        TAsstAcnt items;
        // Choosing the same account again opens the dialog on the line's present items; another
        // account starts blank except for the voucher's date.
        if (!otherAccount) {
            ReadLineAuxItems();
            items = LineAuxItems;
        } else {
            const QDate voucherDay = DateOfText(date_edit->text());
            items.JDate = voucherDay.isValid() ? double(kDayZero.daysTo(voucherDay)) : 0;
        }
        if (!InputLineAuxItems(account.SelfID, check_edit->text().isEmpty(), true, items, 0)) {
            // Escape leaves the line as it was, and the cell shows its own account again.
            normal_grid->SetEditText(normal_grid->GetSubjectCode(row));
            return;
        }
        Modified = true;
        // takeAccount empties LineAuxItems when the account changes, so the confirmed items are
        // assigned after it. They are then written under the new account's flags.
        takeAccount();
        LineAuxItems = items;
        WriteLineAuxItems(false);
    } else {
        Modified = true;
        takeAccount();
        ReadLineAuxItems();
    }
    // The unit is asked only when the items dialog has not named it already.
    if (unitKind != u' ' && LineAuxItems.BTypeID.isEmpty()) {
        ReadLineAuxItems();
        TAccBaseArray units;
        // Cancelling here keeps the account, which has already been taken.
        if (!SelectBasicInfo(u'B', unitKind, u'1', QString(), QString(), QString(), 256, units, 0) || units.isEmpty())
            return;
        // Set directly because WriteLineAuxItems transfers a unit only for accounts whose flags
        // ask for one, while unitKind comes from a separate lookup.
        Line(row).ClientID = GbkLeft(units.first().SelfID, kIdBytes);
        LineAuxItems.BTypeID = units.first().SelfID;
        LineAuxItems.BTypeName = units.first().LongName;
        normal_grid->SetSubjectUnit(row, units.first().LongName);
        normal_grid->SetBType(row, units.first().LongName);
        WriteLineAuxItems(false);
    }
    if (LoadLineForeignRate(account.SelfID, row, 0)) {
        normal_grid->SetOutMoney(true);
        LayoutGrid();
        // After Enter the cursor stops in column 5 first; the next Enter there goes on to the
        // debit.
        MoveToColumn(byEnter ? 5 : vcDebit);
    } else {
        // Clears the currency, rate and foreign amount the line may still have from its previous
        // account.
        normal_grid->SetOutKind(row, QString());
        normal_grid->SetOutRate(row, 0);
        normal_grid->SetOutAmount(row, 0);
        MoveToColumn(vcDebit);
    }
}

void TfrmBill_AccountForm::Normal_GridButtonClick()
{
    // Only the summary and account cells have a chooser; a click in another column does nothing,
    // and a cancelled phrase choice leaves the cell alone.
    const int row = normal_grid->CurrentRow();
    if (EditMode == u'I' || normal_grid->ReadOnly() || !normal_grid->GetRowFlag(row))
        return;
    if (normal_grid->CurrentCol() == vcAbstract) {
        QString phrase;
        if (Services().Vouchers.SelectSummaryPhrase(320, phrase)) {
            normal_grid->SetAbstract(row, phrase);
            MoveToColumn(vcSubjectName);
            Modified = true;
        }
    } else if (normal_grid->CurrentCol() == vcSubjectName) {
        ChooseAccount(false);
    }
}

void TfrmBill_AccountForm::Normal_GridEnterKeyDown()
{
    if (EditMode == u'I')
        return;
    // Enter walks along the line: summary, account, column 5 for a foreign currency account,
    // debit, credit, then the summary of the next line.
    const int row = normal_grid->CurrentRow();
    switch (normal_grid->CurrentCol()) {
    case vcAbstract: {
        QString phrase = normal_grid->EditText();
        // The phrase library looks a typed phrase up once it is built.
        if (!phrase.isEmpty() && Services().Vouchers.SelectSummaryPhrase)
            Services().Vouchers.SelectSummaryPhrase(320, phrase);
        // Stored whatever the lookup returned, so typed text that matches no phrase is kept.
        normal_grid->SetAbstract(row, phrase);
        Modified = true;
        MoveToColumn(vcSubjectName);
        break;
    }
    case vcSubjectName:
        ChooseAccount(true);
        break;
    case vcDebit:
        MoveToColumn(vcLend);
        Modified = true;
        RecalcLinePrice(row);
        break;
    case vcLend: {
        Modified = true;
        RecalcLinePrice(row);
        if (!LinesEditable)
            break;
        if (normal_grid->RowCount() == row) {
            if (!normal_grid->CheckCurrentRowComplete())
                break;
            normal_grid->SetRowCount(row + 1);
        }
        normal_grid->SetCurrentRow(row + 1);
        MoveToColumn(vcAbstract);
        if (IsConfigOn(17)) {
            normal_grid->SetAbstract(row + 1, normal_grid->GetAbstract(row));
            // The editor is already open on the new cell and needs the same text. If the two
            // differed, StoreEditedSummary would later write the editor's text over the copy.
            normal_grid->SetEditText(normal_grid->GetAbstract(row));
            normal_grid->CellEditor()->EditBox()->selectAll();  // typing replaces the copied summary
        }
        break;
    }
    case 5:
        MoveToColumn(vcDebit);
        Modified = true;
        break;
    }
}

void TfrmBill_AccountForm::Normal_GridButtonEditExit()
{
    // Goes by the remembered cell, whereas the price below is worked out for the current row.
    StoreEditedSummary();
    const int row = normal_grid->CurrentRow();
    const int col = normal_grid->CurrentCol();
    if ((col == vcDebit || col == vcLend) && normal_grid->GetQty(row) > 0) {
        const double qty = normal_grid->GetQty(row);
        const double debit = normal_grid->GetDebit(row);
        // The debit takes precedence, and the credit is used when there is none: a debit of 100
        // for a quantity of 4 gives 25. The quantity test above keeps the division from meeting
        // zero.
        normal_grid->SetPrice(row, Present(debit) ? debit / qty : normal_grid->GetLend(row) / qty);
    }
}

// Keeps the record in step with the grid after an amount was typed. A credit of 90 for a quantity
// of 3 gives a price of 30 and a LendTotal of 90. Lines with no quantity, or a negative one, are
// left alone.
void TfrmBill_AccountForm::RecalcLinePrice(int row)
{
    const double qty = normal_grid->GetQty(row);
    if (qty <= 0)
        return;
    TVoucherLineRec& rec = Line(row);
    if (Present(normal_grid->GetDebit(row))) {
        normal_grid->SetPrice(row, normal_grid->GetDebit(row) / qty);
        rec.DebitTotal = normal_grid->GetDebit(row);
    } else {
        normal_grid->SetPrice(row, normal_grid->GetLend(row) / qty);
        rec.LendTotal = normal_grid->GetLend(row);
    }
    rec.Price = normal_grid->GetPrice(row);
}

// ---- line commands -----------------------------------------------------------------------------

void TfrmBill_AccountForm::acInsertEntryExecute()
{
    const int row = normal_grid->CurrentRow();
    // A line without an account is still blank, so no further blank line is put above it.
    if (Line(row).AccountID.isEmpty())
        return;
    const int last = normal_grid->RowCount();
    normal_grid->InsertRow(row);
    // Touches the record past the end before the loop, so that the vector does any growing now.
    // Growth during an assignment below could invalidate the reference on its other side.
    Line(last + 1);
    for (int r = last; r >= row; --r)
        Line(r + 1) = Line(r);
    Line(row) = TVoucherLineRec();
    Modified = true;
}

void TfrmBill_AccountForm::acDeleteEntryExecute()
{
    const int row = normal_grid->CurrentRow();
    if (!normal_grid->GetRowFlag(row)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("只读分录不能进行删分!"), QStringLiteral("myok"), QString(),
                        QString());
        return;
    }
    // Taken before DeleteRow, because the loop needs the count from before the deletion.
    const int last = normal_grid->RowCount();
    normal_grid->DeleteRow(row);
    for (int r = row; r < last; ++r)
        Line(r) = Line(r + 1);
    Line(last) = TVoucherLineRec();
    Modified = true;
}

void TfrmBill_AccountForm::acDLSwitchExecute()
{
    if (EditMode != u'I')
        normal_grid->SwitchDebitLend();
}

void TfrmBill_AccountForm::acAutoBalanceExecute()
{
    if (EditMode == u'I')
        return;
    normal_grid->AutoBalance();
    // Set even when the grid found nothing to adjust.
    Modified = true;
}

void TfrmBill_AccountForm::Image1Click()
{
    const QString accountId = Line(normal_grid->CurrentRow()).AccountID;
    if (accountId.isEmpty() || !(SubjectHasAuxCheck(accountId) || AccountNeedsCustomItems(accountId)))
        return;
    // LineAuxItems is shared by the whole window and may still describe another line, so it is
    // refreshed before the dialog edits it. A cancelled dialog writes nothing back to the line.
    ReadLineAuxItems();
    if (InputLineAuxItems(accountId, check_edit->text().isEmpty(), true, LineAuxItems, 0))
        WriteLineAuxItems(false);
}

// ---- auxiliary items between grid and record ---------------------------------------------------

void TfrmBill_AccountForm::ReadLineAuxItems()
{
    // Names come from the grid and ids from the record, so both must describe the same row. Only
    // items flagged for the account are overwritten; the other fields of LineAuxItems keep what
    // they held.
    const int row = normal_grid->CurrentRow();
    const TVoucherLineRec& rec = Line(row);
    const TAccountFlags flags = ReadAccountFlags(rec.AccountID);
    TAsstAcnt& items = LineAuxItems;
    if (flags.Read) {
        if (flags.Unit) {
            items.BTypeName = normal_grid->GetBType(row);
            items.BTypeID = rec.ClientID;
        }
        if (flags.Dep) {
            items.DepName = normal_grid->GetDep(row);
            items.DepID = rec.DeptID;
        }
        if (flags.Emp) {
            items.ETypeName = normal_grid->GetPerson(row);
            items.ETypeID = rec.PersonID;
        }
        if (flags.Qty) {
            items.Qty = rec.Quantity;
            items.Price = rec.Price;
            // WriteLineAuxItems fills one side and zeroes the other, so the sum is the line's
            // amount: 120 and 0 give 120. The direction comes from the grid, and a line without a
            // debit counts as credit.
            items.Total = rec.DebitTotal + rec.LendTotal;
            items.Direction = Present(normal_grid->GetDebit(row)) ? u'd' : u'l';
        }
        if (flags.Project) {
            items.MTypeName = normal_grid->GetItem(row);
            items.MTypeID = rec.ItemsID;
        }
        if (flags.Settle) {
            const QString ticket = normal_grid->GetTicket(row);
            // The cell holds the settlement type and the number joined by a colon and a space,
            // split at the first such pair: "A: 17" gives type A and number 17.
            const int p = int(ticket.indexOf(QStringLiteral(": ")));
            items.JTypeName = ticket.left(qMax(p, 0));
            items.JBillNo = ticket.mid(p + 2);
            items.JTypeID = rec.SettleID;
            // A line without a settlement date starts from the voucher's date.
            const QString date = normal_grid->GetTicketDate(row);
            const QDate voucherDay = DateOfText(date_edit->text());
            // The text 1899-12-31 counts as no date, just like an empty cell. If the voucher's own
            // date cannot be read either, the login date is used.
            const QDate day = date.isEmpty() || date == QLatin1String("1899-12-31")
                                  ? (voucherDay.isValid() ? voucherDay : GetLoginDate())
                                  : QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
            items.JDate = double(kDayZero.daysTo(day));
        }
    }
    if (!flags.CustomItemSelect.isEmpty() && !SelectsNoCustomItem(flags.CustomItemSelect))
        CopyCustomItems(rec, items);
}

// The reverse of ReadLineAuxItems: names go to the grid, ids to the record, again only for items
// flagged on the line's account. AccountID must therefore be set before the call.
void TfrmBill_AccountForm::WriteLineAuxItems(bool skipCustomItems)
{
    const int row = normal_grid->CurrentRow();
    TVoucherLineRec& rec = Line(row);
    const TAccountFlags flags = ReadAccountFlags(rec.AccountID);
    const TAsstAcnt& items = LineAuxItems;
    if (!flags.Read) {
        rec.ClearCustomItems();
    } else {
        if (flags.Unit) {
            normal_grid->SetBType(row, items.BTypeName);
            rec.ClientID = GbkLeft(items.BTypeID, kIdBytes);
            // Any kind other than T is labelled as a supplier.
            normal_grid->SetBTypeKind(row, items.BTypeKind == u'T' ? QStringLiteral("客　户") : QStringLiteral("供应商"));
        }
        if (flags.Dep) {
            normal_grid->SetDep(row, items.DepName);
            rec.DeptID = GbkLeft(items.DepID, kIdBytes);
        }
        if (flags.Emp) {
            normal_grid->SetPerson(row, items.ETypeName);
            rec.PersonID = GbkLeft(items.ETypeID, kIdBytes);
        }
        if (flags.Qty) {
            normal_grid->SetQty(row, items.Qty);
            normal_grid->SetPrice(row, items.Price);
            // ReadLineAuxItems sets a lower-case letter, so the case is evened out before
            // comparing.
            const bool debit = items.Direction.toUpper() == u'D';
            // Both sides are cleared first so that a changed direction leaves no old amount.
            // Turning a debit of 50 into a credit ends with debit 0 and credit 50.
            normal_grid->SetLend(row, 0);
            normal_grid->SetDebit(row, 0);
            (debit ? normal_grid->SetDebit(row, items.Total) : normal_grid->SetLend(row, items.Total));
            rec.Quantity = items.Qty;
            rec.Price = items.Price;
            rec.DebitTotal = debit ? items.Total : 0;
            rec.LendTotal = debit ? 0 : items.Total;
        }
        if (flags.Project) {
            normal_grid->SetItem(row, items.MTypeName);
            rec.ItemsID = GbkLeft(items.MTypeID, kIdBytes);
        }
        if (flags.Settle) {
            normal_grid->SetTicketDate(row, items.JDate == 0 ? QString()
                                                             : kDayZero.addDays(qint64(items.JDate)).toString(QStringLiteral("yyyy-MM-dd")));
            // Must use the separator that ReadLineAuxItems splits on.
            normal_grid->SetTicket(row, items.JTypeName + QStringLiteral(": ") + items.JBillNo);
            rec.SettleID = GbkLeft(items.JTypeID, kIdBytes);
            rec.JBillNo = GbkLeft(items.JBillNo, 30);
            // Read back from the grid, so the record holds exactly the date text shown there,
            // including an empty one.
            rec.JDate = normal_grid->GetTicketDate(row);
        }
        if (!flags.CustomItemSelect.isEmpty() && !SelectsNoCustomItem(flags.CustomItemSelect) && !skipCustomItems)
            CopyCustomItems(items, rec);
    }
    normal_grid->RecalcTotals();
    Modified = true;
}

// Stricter than Image1Click: an account that has custom items but no auxiliary check opens nothing
// here. The current line's items are reloaded first, and they are written back only when the
// dialog is confirmed.
void TfrmBill_AccountForm::OpenLineItemLink(int focusItem, bool amountLink)
{
    const QString accountId = Line(normal_grid->CurrentRow()).AccountID.trimmed();
    if (accountId.isEmpty() || (amountLink && Line(normal_grid->CurrentRow()).ReadOnlyFlag == QLatin1String("T"))
        || !SubjectHasAuxCheck(accountId))
        return;
    ReadLineAuxItems();
    if (InputLineAuxItems(accountId, check_edit->text().isEmpty(), true, LineAuxItems, focusItem))
        WriteLineAuxItems(false);
}
