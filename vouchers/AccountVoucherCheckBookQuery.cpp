/*
 * Lists the vouchers of a period, one row per voucher line, and has the server review, post or
 * sign them, or undo these steps. A query takes the condition from a dialog, lets the server
 * prepare the list, reads it into a data set and hands it to two parallel grids: the visible one,
 * and a linked one with the ids behind each row. The batch commands meet in RunBatchAction, which
 * walks the rows, sends one request per voucher and writes the new state back into the cells
 * without a new query. Much of this relies on a voucher's rows standing next to each other.
 */
#include "vouchers/AccountVoucherCheckBookQuery.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "platform/ClientDataSet.h"
#include "setup/SetupWidgets.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/RecordLookups.h"
#include "shell/ServerResult.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "vouchers/AccountVoucherCheckCondition.h"
#include "vouchers/VoucherListRows.h"
#include "vouchers/VoucherServerCalls.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QThreadPool>
#include <utility>

namespace {

// The grid's least number of rows, the header row included, so a short list still fills the window
// with blank rows.
constexpr int kMinimumRows = 20;
constexpr int kCustomItems = 16;
constexpr int kRefusalsListed = 20;

// Row colours by the audit and posting cells ($00BBGGRR of the design, as RGB).
const QColor kEntered(0xA9, 0xCF, 0xEB);
const QColor kAudited(0xF0, 0xF5, 0xB4);
const QColor kAuditedPosted(0xFF, 0xFF, 0xFF);
const QColor kPostedOnly(0xB9, 0xE2, 0xE3);
const QColor kInk(0, 0, 0);
const QColor kReversedInk(255, 0, 0);

// A line's colours by its voucher's marks.
QColor LineBackground(bool audited, bool posted)
{
    return audited ? (posted ? kAuditedPosted : kAudited) : (posted ? kPostedOnly : kEntered);
}
const QColor& LineInk(bool reversed) { return reversed ? kReversedInk : kInk; }

// The statuses CheckServerResult lets pass without a message.
bool StatusPasses(int status)
{
    // The passes test with this instead of CheckServerResult, so that refusals are collected for
    // one message at the end and do not interrupt the run voucher by voucher. A status of 57
    // passes, -1 is a refusal, and -108 is the one negative value let through.
    return status == 0 || (status >= 1 && status <= 1000000000) || status == -108;
}

QString RefusalText(int status, const QString& number)
{
    // A status without a text of its own is shown by its number, so a refusal is never reported
    // empty.
    QString text = ServerResultText(status);
    if (text.isEmpty())
        text = QStringLiteral("错误号：") + QString::number(status);
    return text + QStringLiteral("(凭证号：") + number + QStringLiteral(")");
}

constexpr int kTextColumnMaxWidth = 240;

void Inform(const QString& text)
{
    ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QString());
}

// What sets one review pass apart from another: the letter sent to the server, the column
// rewritten on success, and whether the operator's id is written there or the cell is emptied. The
// two texts are UTF-8 and have to go through fromUtf8 before use.
struct TReviewPass {
    QChar Mode;
    int StateColumn;
    bool Sets;
    const char* Verb;
    const char* Completion;
};

const TReviewPass& ReviewPassOf(QChar mode)
{
    static const TReviewPass passes[] = {
        {u'O', TCheckEAForm::colAudit, true, "审核", "所有符合审核条件的凭证已经审核完成！"},
        {u'U', TCheckEAForm::colAudit, false, "反审核", "所有符合反审核条件的凭证已经反审核完成！"},
        {u'P', TCheckEAForm::colPost, true, "记账", "所有符合记账条件的凭证已经记账完成！"},
        {u'D', TCheckEAForm::colPost, false, "反记账", "所有符合反记账条件的凭证已经反记账完成！"},
    };
    for (const TReviewPass& pass : passes)
        if (pass.Mode == mode)
            return pass;
    // An unknown letter falls back to the review pass, the first entry. The table is static, so
    // the reference returned stays valid.
    return passes[0];
}

}  // namespace

TCheckEAForm::TCheckEAForm(QWidget* owner) : TfrmBaseQueryForm(owner, true)
{
    setObjectName(QStringLiteral("CheckEAForm"));
    setWindowTitle(QStringLiteral("凭证序时簿"));
    lblCaption->setText(QStringLiteral("凭证序时簿"));
    // Item refers to the form's own action pointer, so the loop below fills the members while it
    // sets the actions up. An entry without a handler gets no connection in the loop; tbExit is
    // connected to the window's close after it.
    struct TItem {
        QAction*& Item;
        const char* Name;
        const char* Caption;
        const char* Hint;
        void (TCheckEAForm::*Handler)();
    };
    const TItem items[] = {
        {tbAdd, "tbAdd", "签字", "出纳签字", nullptr},
        {tbDel, "tbDel", "反签字", "反出纳签字", nullptr},
        {tbCheck, "tbCheck", "审核", nullptr, &TCheckEAForm::tbCheckClick},
        {tbRed, "tbRed", "反审核", nullptr, &TCheckEAForm::tbRedClick},
        {tbJob, "tbJob", "全部审核", nullptr, &TCheckEAForm::tbJobClick},
        {tbDraft, "tbDraft", "记账", nullptr, &TCheckEAForm::tbDraftClick},
        {tbConversion, "tbConversion", "反记账", nullptr, &TCheckEAForm::tbConversionClick},
        {tbBillMode, "tbBillMode", "调阅", nullptr, &TCheckEAForm::OpenSelectedVoucher},
        {tbQuery, "tbQuery", "查询", nullptr, &TCheckEAForm::tbQueryClick},
        {tbExit, "tbExit", "退出", nullptr, nullptr},
    };
    for (const TItem& item : items) {
        item.Item = ToolItem(QString::fromLatin1(item.Name));
        item.Item->setText(QString::fromUtf8(item.Caption));
        if (item.Hint)
            item.Item->setToolTip(QString::fromUtf8(item.Hint));
        item.Item->setVisible(true);
        // The handler is copied into the lambda because the table is local and gone by the time an
        // action is triggered.
        if (item.Handler)
            connect(item.Item, &QAction::triggered, this, [this, handler = item.Handler] { (this->*handler)(); });
    }
    connect(tbExit, &QAction::triggered, this, &QWidget::close);

    // The list and the side lookups have a data set and a provider each, so a lookup in the middle
    // of a pass does not disturb the open list.
    QueryExDataSet = std::make_unique<TClientDataSet>();
    QueryExDataSet->SetProviderName(QStringLiteral("QueryProvider"));
    QueryExDataSet->SetRemoteServer(DataModule1->ComConnect);
    QueryDataSet2 = std::make_unique<TClientDataSet>();
    QueryDataSet2->SetProviderName(QStringLiteral("QueryProvider2"));
    QueryDataSet2->SetRemoteServer(DataModule1->ComConnect);

    // Paints the signature, review and posting cells as tick marks. The cells really hold user
    // ids, which the passes and the colouring read as "set" when not blank. The drawing_ flag
    // stops painting from entering itself again, and row 0 is the header.
    MainGrid->OnDrawCell = [this](QObject*, int col, int row, const QRect& rect, TGridDrawState) {
        if (drawing_ || row <= 0)
            return;
        drawing_ = true;
        // The grid passes a position, and columns may stand elsewhere than their index says; the
        // cells are read by index.
        const int logical = MainGrid->GridCols()->Items(col)->ColIndex;
        if (logical == colCashier || logical == colAudit || logical == colPost) {
            QPainter& p = *MainGrid->Canvas();
            // The fill covers the user id drawn as text before the tick goes on top; a row without
            // a colour gets white.
            p.fillRect(rect, MainGrid->GetRowColor(row).isValid() ? MainGrid->GetRowColor(row) : QColor(Qt::white));
            // Only the row with the voucher number gets a tick, so a reviewed voucher of three
            // lines shows one tick and not three, although all three cells are filled.
            if (!MainGrid->Cells(logical, row).trimmed().isEmpty() && !MainGrid->Cells(colNumber, row).trimmed().isEmpty())
                p.drawText(rect.topLeft() + QPoint(2, 2 + p.fontMetrics().ascent()), QStringLiteral("√"));
        }
        drawing_ = false;
    };
    FormCreate();
}

TCheckEAForm::~TCheckEAForm() = default;

void TCheckEAForm::SetupCheckGrid()
{
    static const char* const captions[kColumns] = {"行号", "日期", "凭证编号", "签字", "审核", "记账",
                                                   "凭证说明", "凭证摘要", "科目编号", "科目名称", "借方", "贷方"};
    MainGrid->SetColCount(kColumns);
    // The linked grid has to be created before LinkGrid() is used in the next lines.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(kLinkColumns);
    for (int c = 0; c < kLinkColumns; ++c)
        MainGrid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    for (int c = 0; c < kColumns; ++c) {
        TGridCol* column = MainGrid->GridCols()->Items(c);
        column->ColIndex = c;
        column->SetCaption(QString::fromUtf8(captions[c]));
        if (c == colDebit || c == colCredit)
            column->SetControlType(ctCurrency);
        else if (c == colDate)
            column->SetControlType(ctDate);  // sized to a whole date
    }
    MainGrid->FitDateCol(colDate);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect | goRangeSelect);
    MainGrid->SetReadOnly(true);
    // Sorting would scatter a voucher's rows. The date and number stand only on its first row, and
    // SameVoucher and the passes compare neighbouring rows, so the order of the server's list must
    // be kept.
    MainGrid->SortOptions.CanSort = false;
    MainGrid->SetRowCount(kMinimumRows);
}

bool TCheckEAForm::QueryCheckList(bool fromQueryButton)
{
    // A quiet reload repeats the last condition without asking. Cancelling the dialog is the only
    // case answered with false; on opening it also closes the window, while from the query button
    // the old list stays.
    if (!QuietReload && !SelectCheckCondition(IncludeAudited, StartDate, EndDate)) {
        if (!fromQueryButton)
            close();
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // When loading fails after the query button, the rows of the previous condition are cleared,
    // since they no longer match the one just chosen.
    if (LoadCheckList())
        FillCheckGrid();
    else if (fromQueryButton)
        MainGrid->ClearRows();
    QApplication::restoreOverrideCursor();
    return true;
}

bool TCheckEAForm::LoadCheckList()
{
    QueryExDataSet->Close();
    QueryExDataSet->Params().Clear();
    QueryExDataSet->SetFiltered(false);
    ReadTypeShortNames();
    // The "R" request with voucher id 0 has the server prepare the list for the user and the
    // dates. It has to come before Open, as no query text is given to the data set here.
    const int status = VoucherServer::ChangeVoucherState(*DataModule1->GetServer(), QStringLiteral("R"), 0,
                                                         GetCurrentUserID(), StartDate, EndDate,
                                                         IncludeAudited ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    // A quiet reload skips the check and so brings up no message; it opens the data set whatever
    // the status was.
    if (!QuietReload && !CheckServerResult(status, QString()))
        return false;
    QueryExDataSet->Open();
    return true;
}

void TCheckEAForm::ReadTypeShortNames()
{
    typeShortNames_.clear();
    if (!OpenSQL(QStringLiteral("select vtid, VtShortName from AAAAAHS"), QueryDataSet2.get()))
        return;
    TField* type = QueryDataSet2->FieldByName(QStringLiteral("vtid"));
    TField* name = QueryDataSet2->FieldByName(QStringLiteral("VtShortName"));
    // The key is the type's number as text, because the lines look it up by the text of their
    // CountType. If the query fails the table stays empty and a voucher numbered 12 is listed as
    // "_12".
    for (QueryDataSet2->First(); !QueryDataSet2->Eof(); QueryDataSet2->Next())
        typeShortNames_.insert(QString::number(type->AsInteger()), name->AsString());
    QueryDataSet2->Close();
}

namespace {

// The listed lines as the grid and its linked grid show them. The texts of a row are made when
// the grid first reads it, so a period of many lines is listed without making all of them.
struct TShownField {
    int Column;
    const char* Field;
};

// The values of one loaded list, with each field name resolved to its index once, so that reading
// a row needs no search by name. ShortNames is a copy of its own: the next query clears the form's
// table while these rows may still be on show.
struct TReviewListLines {
    static constexpr TShownField kShown[] = {
        {TCheckEAForm::colSummary, "Summary"},   {TCheckEAForm::colComment, "Comment"},
        {TCheckEAForm::colCode, "CodeName"},     {TCheckEAForm::colName, "LongName"},
        {TCheckEAForm::colDebit, "DEBITTOTAL"},  {TCheckEAForm::colCredit, "LENDTOTAL"},
        {TCheckEAForm::colCashier, "casherid"},  {TCheckEAForm::colAudit, "Checke"},
        {TCheckEAForm::colPost, "Accounte"}};
    // The order must be that of the linked grid's column constants, since HiddenText, Reversed and
    // StartsVoucher use those constants as indexes into it.
    static constexpr const char* kHidden[TCheckEAForm::kLinkColumns] = {
        "BillID", "SelfID", "Direction", "OldABolish", "CountType", "ClientID", "NUMBER"};

    TReviewListLines(const TClientDataSet& list, const QHash<QString, QString>& shortNames)
        : Rows(list), ShortNames(shortNames)
    {
        for (size_t i = 0; i < std::size(kShown); ++i)
            Shown[i] = TVoucherListRows::Field(list, kShown[i].Field);
        for (int i = 0; i < TCheckEAForm::kLinkColumns; ++i)
            Hidden[i] = TVoucherListRows::Field(list, kHidden[i]);
        Date = TVoucherListRows::Field(list, "DATE");
        Audit = TVoucherListRows::Field(list, "Checke");
        Post = TVoucherListRows::Field(list, "Accounte");
    }

    QString HiddenText(int row, int column) const { return Rows.Text(row, Hidden[column]); }
    bool Reversed(int row) const { return Rows.Is(row, Hidden[TCheckEAForm::linkOldAbolish], QLatin1String("T")); }
    bool Audited(int row) const { return !Rows.Blank(row, Audit); }
    bool Posted(int row) const { return !Rows.Blank(row, Post); }
    bool StartsVoucher(int row) const { return Rows.StartsVoucher(row, Hidden[TCheckEAForm::linkBillID]); }

    TVoucherListRows Rows;
    QHash<QString, QString> ShortNames;  // voucher type → its short name
    int Shown[std::size(kShown)];
    int Hidden[TCheckEAForm::kLinkColumns];
    int Date, Audit, Post;
};

// Serves both grids from the same shared lines: one instance gives the visible texts and colours,
// the other, with linked_ set, the hidden ids. Rows count from 0 here and from 1 in the grid, so
// record 0 stands in grid row 1 and shows line number 1.
class TReviewListTexts : public TGridRowSource {
public:
    TReviewListTexts(std::shared_ptr<const TReviewListLines> lines, bool linked)
        : lines_(std::move(lines)), linked_(linked) {}

    void RowTexts(int row, std::vector<QString>& texts) const override
    {
        const TReviewListLines& l = *lines_;
        if (linked_) {
            texts.resize(TCheckEAForm::kLinkColumns);
            for (int i = 0; i < TCheckEAForm::kLinkColumns; ++i)
                texts[size_t(i)] = l.HiddenText(row, i);
            return;
        }
        texts.resize(TCheckEAForm::kColumns);
        texts[TCheckEAForm::colRowNo] = QString::number(row + 1);
        for (size_t i = 0; i < std::size(l.kShown); ++i)
            texts[size_t(l.kShown[i].Column)] = l.Rows.Text(row, l.Shown[i]);
        // Date and number go on a voucher's first line only; type "记" with number 12 gives "记_12".
        // On later lines they stay blank, which the tick marks and NumberText count on.
        if (l.StartsVoucher(row)) {
            texts[TCheckEAForm::colDate] = l.Rows.Text(row, l.Date);
            texts[TCheckEAForm::colNumber] = l.ShortNames.value(l.HiddenText(row, TCheckEAForm::linkCountType))
                                             + QStringLiteral("_") + l.HiddenText(row, TCheckEAForm::linkNumber);
        }
    }
    // The colours come with the texts, so a long list is not coloured line by line up front.
    void RowColours(int row, std::optional<QColor>& background, std::optional<QColor>& text) const override
    {
        if (linked_)
            return;
        background = LineBackground(lines_->Audited(row), lines_->Posted(row));
        text = LineInk(lines_->Reversed(row));
    }

private:
    std::shared_ptr<const TReviewListLines> lines_;
    bool linked_;
};

// Lets go of the lines listed before once the grids hold the new ones. They are only values,
// whose texts count their users atomically, so a worker thread frees them: freeing a long list
// costs about as much as reading it.
void FreeOnWorker(std::shared_ptr<const void> lines)
{
    // There are no earlier lines on the first fill, hence the test. The lambda is mutable because
    // it gives up its own captured pointer.
    if (lines)
        QThreadPool::globalInstance()->start([lines = std::move(lines)]() mutable { lines.reset(); });
}

}  // namespace

void TCheckEAForm::FillCheckGrid()
{
    MainGrid->BeginUpdate();
    MainGrid->ClearRows();
    const int count = QueryExDataSet->Active() ? QueryExDataSet->RecordCount() : 0;
    // One row is added for the header: 5 lines need 6 rows and get the minimum of 20, 100 lines
    // get 101.
    MainGrid->SetRowCount(std::max(kMinimumRows, count + 1));
    if (count > 0) {
        const auto lines = std::make_shared<const TReviewListLines>(*QueryExDataSet, typeShortNames_);
        MainGrid->SetRowSource(std::make_shared<TReviewListTexts>(lines, false), 1, count);
        MainGrid->LinkGrid()->SetRowSource(std::make_shared<TReviewListTexts>(lines, true), 1, count);
        FreeOnWorker(std::exchange(listedLines_, lines));
    } else {
        FreeOnWorker(std::exchange(listedLines_, nullptr));
    }
    // The widths follow the texts, so this comes after the row sources are set. The limit keeps
    // one long text from pushing the amounts out of view.
    MainGrid->WidenColsToText({MainGrid->ColIndexToPos(colSummary), MainGrid->ColIndexToPos(colComment),
                               MainGrid->ColIndexToPos(colName)},
                              kTextColumnMaxWidth);
    MainGrid->EndUpdate();
}

void TCheckEAForm::ColourRow(int row)
{
    // The colours come from the cells, so a pass has to write the new state into the row before it
    // calls this. The loaded lines are no help there, as they keep the state they were read with.
    ColourLine(row, !MainGrid->Cells(colAudit, row).trimmed().isEmpty(),
               !MainGrid->Cells(colPost, row).trimmed().isEmpty(),
               MainGrid->LinkGrid()->Cells(linkOldAbolish, row).trimmed() == QLatin1String("T"));
}

void TCheckEAForm::ColourLine(int row, bool audited, bool posted, bool reversed)
{
    const QColor colour = LineBackground(audited, posted);
    if (MainGrid->GetRowColor(row) != colour)
        MainGrid->SetRowColor(row, colour);
    const QColor& ink = LineInk(reversed);
    if (MainGrid->GetRowFontColor(row) != ink)
        MainGrid->SetRowFontColor(row, ink);
}

bool TCheckEAForm::HoldsLine(int row) const
{
    // The header, the blank filler rows and any row outside the grid all answer false, so callers
    // can step past either end of the list without a check of their own.
    return row > 0 && row < MainGrid->RowCount() && !MainGrid->LinkGrid()->Cells(linkBillID, row).trimmed().isEmpty();
}

int TCheckEAForm::BillIdOf(int row) const { return StrToIntSafe(MainGrid->LinkGrid()->Cells(linkBillID, row)); }

bool TCheckEAForm::SameVoucher(int row, int otherRow) const
{
    // Both rows must hold a line; otherwise two blank rows would count as one voucher.
    return HoldsLine(row) && HoldsLine(otherRow) && BillIdOf(row) == BillIdOf(otherRow);
}

QString TCheckEAForm::NumberText(int row) const
{
    // A voucher's later rows carry no number: it stands on its first row.
    while (row > 1 && MainGrid->Cells(colNumber, row).isEmpty() && SameVoucher(row - 1, row))
        --row;
    return MainGrid->Cells(colNumber, row);
}

bool TCheckEAForm::HasCashOrBankLine(int row) const
{
    // Any line of the voucher counts, also one above the row asked about.
    while (row > 1 && SameVoucher(row - 1, row))
        --row;
    // The first part of the condition lets the loop start; it then runs to the voucher's last row.
    // A blank starting row is caught by the test inside.
    for (int r = row; r == row || SameVoucher(r, row); ++r)
        if (HoldsLine(r) && IsCashOrBankSubject(MainGrid->LinkGrid()->Cells(linkSelfID, r)))
            return true;
    return false;
}

// Stretches a range to the full vouchers at both ends, because a pass changes only the rows within
// its range. With one voucher on rows 3 to 5 and the next on 6 to 8, a selection of rows 5 to 6
// becomes 3 to 8. An end on a blank row stays where it is.
void TCheckEAForm::WidenToWholeVouchers(int& firstRow, int& lastRow) const
{
    if (HoldsLine(firstRow))
        while (firstRow > 1 && BillIdOf(firstRow - 1) == BillIdOf(firstRow))
            --firstRow;
    if (HoldsLine(lastRow))
        while (lastRow + 1 < MainGrid->RowCount() && BillIdOf(lastRow + 1) == BillIdOf(lastRow))
            ++lastRow;
}

bool TCheckEAForm::CustomItemMissing(int billId)
{
    // The required flags of items 1 to 16 (the last row stands for the items beyond the table).
    bool required[kCustomItems + 1] = {};
    if (OpenSQL(QStringLiteral("select NotNeed from AAAAAGS "), QueryDataSet2.get())) {
        bool last = false;
        QueryDataSet2->First();
        // Once the table runs out, the last flag read is repeated: with 12 rows, items 13 to 16
        // take the flag of row 12. If the query fails, no item is required and nothing can be
        // missing.
        for (int item = 1; item <= kCustomItems; ++item) {
            if (!QueryDataSet2->Eof()) {
                last = TextToBool(QueryDataSet2->FieldByName(QStringLiteral("NotNeed"))->AsString());
                QueryDataSet2->Next();
            }
            required[item] = last;
        }
    }
    const QString bill = QString::number(billId);
    QString used;
    if (OpenSQL(QStringLiteral("select a.CustomItemSelect from AAAAAGE a join AAAAAHO o on a.SelfID = o.AccountID"
                               " where o.BillID = ") + bill,
                QueryDataSet2.get())
        && !QueryDataSet2->IsEmpty())
        used = QueryDataSet2->FieldByName(QStringLiteral("CustomItemSelect"))->AsString();
    bool missing = false;
    if (OpenSQL(QStringLiteral("select m.* from AAAAAHM m join AAAAAHO o on m.BillSerial = o.BillSerial"
                               " where o.BillID = ") + bill,
                QueryDataSet2.get())
        && !QueryDataSet2->IsEmpty()) {
        for (int item = 1; item <= kCustomItems && !missing; ++item) {
            // Items 11 to 14 are left out of the test, whatever their flags say.
            if (item >= 11 && item <= 14)
                continue;
            TField* value = QueryDataSet2->FieldByName(QStringLiteral("CustomItem") + QString::number(item));
            // The selection text is read from its 30th character backwards: item 1 is at index 29,
            // item 16 at index 14. Beyond the end of a shorter or empty text mid() gives nothing,
            // so the item counts as not used. A field that is not found does not count as missing
            // either.
            missing = required[item] && value && value->AsString().trimmed().isEmpty()
                      && used.mid(30 - item, 1) == QLatin1String("1");
        }
    }
    QueryDataSet2->Close();
    return missing;
}

// Gives the reason why a voucher may not be sent for review, or an empty text. It walks downwards
// only, so the row passed in has to be the voucher's first. The units are tested before the custom
// items, because those cost three more queries.
QString TCheckEAForm::AuditCheckProblem(int row, const QString& number)
{
    for (int r = row; r == row || SameVoucher(r, row); ++r) {
        const QString account = MainGrid->LinkGrid()->Cells(linkSelfID, r);
        // A kind that is a space means the account needs no unit; any other kind requires one on
        // that line.
        if (!GetSubjectUnitKind(account).isSpace() && MainGrid->LinkGrid()->Cells(linkClientID, r).trimmed().isEmpty())
            return QStringLiteral("凭证号为：“") + number + QStringLiteral("”的凭证包含应收应付科目,需要在凭证上设置对应的往来单位！");
    }
    if (CustomItemMissing(BillIdOf(row)))
        return QStringLiteral("凭证号为：“") + number + QStringLiteral("”的凭证还有必填自定义项没有填写！");
    return {};
}

// Sends one request for each voucher that qualifies between the two rows. The first row met of a
// voucher decides: it is sent or refused, and handledRow and handledOk keep the outcome for the
// rows after it. A refusal does not stop the pass.
TCheckEAForm::TPassResult TCheckEAForm::RunReviewPass(QChar mode, int firstRow, int lastRow)
{
    const TReviewPass& pass = ReviewPassOf(mode);
    const QString operatorId = GetCurrentUserID();
    TPassResult result;
    int handledRow = -1;     // the last row whose voucher was sent or refused in this pass
    bool handledOk = false;
    for (int row = firstRow; row <= lastRow; ++row) {
        if (!HoldsLine(row))
            continue;
        const bool audited = !MainGrid->Cells(colAudit, row).trimmed().isEmpty();
        const bool posted = !MainGrid->Cells(colPost, row).trimmed().isEmpty();
        // Review takes what is not yet reviewed, the reversal of posting takes what is posted, and
        // the other two need a voucher that is reviewed but not posted. The test reads the row's
        // own cells, so a voucher's later rows still show the old state here and get as far as the
        // copy below.
        const bool skipped = mode == u'O' ? audited
                           : mode == u'D' ? !posted
                                          : posted || !audited;  // "U" and "P"
        if (skipped)
            continue;
        // After a success the other rows take over the new cell and colour; after a refusal they
        // stay as they are, and the voucher is not sent a second time.
        if (handledRow >= 0 && SameVoucher(handledRow, row)) {
            if (handledOk) {
                MainGrid->SetCells(pass.StateColumn, row, MainGrid->Cells(pass.StateColumn, handledRow));
                ColourRow(row);
            }
            continue;
        }
        const QString number = NumberText(row);
        handledRow = row;
        handledOk = false;
        if (mode == u'O') {
            const QString problem = AuditCheckProblem(row, number);
            if (!problem.isEmpty()) {
                // A voucher stopped by the local check counts as refused but not as sent.
                result.Refusals.append(problem);
                continue;
            }
        }
        const int status = VoucherServer::ChangeVoucherState(*DataModule1->GetServer(), QString(mode), BillIdOf(row),
                                                             operatorId, StartDate, EndDate, QStringLiteral("TRUE"));
        ++result.Sent;
        if (!StatusPasses(status)) {
            result.Refusals.append(RefusalText(status, number));
            continue;
        }
        handledOk = true;
        ++result.Done;
        MainGrid->SetCells(pass.StateColumn, row, pass.Sets ? operatorId : QString());
        ColourRow(row);
    }
    return result;
}

TCheckEAForm::TPassResult TCheckEAForm::RunSignaturePass(bool sign, int firstRow, int lastRow, bool& anyQualified)
{
    const QString operatorId = GetCurrentUserID();
    TPassResult result;
    anyQualified = false;
    int handledRow = -1;
    bool handledOk = false;
    // Reviewed or posted vouchers are passed over; their signature can no longer be changed from
    // here.
    for (int row = firstRow; row <= lastRow; ++row) {
        if (!HoldsLine(row) || !MainGrid->Cells(colAudit, row).trimmed().isEmpty()
            || !MainGrid->Cells(colPost, row).trimmed().isEmpty())
            continue;
        if (!HasCashOrBankLine(row))
            continue;
        // Set before the test for an existing signature, so a selection of vouchers already signed
        // does not bring up the message that only cash and bank vouchers can be signed.
        anyQualified = true;
        // One request per voucher: its other rows take the state the request gave.
        if (handledRow >= 0 && SameVoucher(handledRow, row)) {
            if (handledOk)
                MainGrid->SetCells(colCashier, row, MainGrid->Cells(colCashier, handledRow));
            continue;
        }
        // A voucher already in the wanted state needs no request, so signing skips signed ones and
        // withdrawing skips unsigned ones.
        const bool signedAlready = !MainGrid->Cells(colCashier, row).trimmed().isEmpty();
        if (signedAlready == sign)
            continue;
        const QString number = NumberText(row);
        handledRow = row;
        handledOk = false;
        const int status = VoucherServer::ChangeVoucherState(*DataModule1->GetServer(), sign ? QStringLiteral("Y") : QStringLiteral("X"),
                                                             BillIdOf(row), operatorId);
        ++result.Sent;
        if (!StatusPasses(status)) {
            result.Refusals.append(RefusalText(status, number));
            continue;
        }
        handledOk = true;
        ++result.Done;
        // The row colour depends on review and posting only, so no recolouring is needed after a
        // signature.
        MainGrid->SetCells(colCashier, row, sign ? operatorId : QString());
    }
    return result;
}

void TCheckEAForm::ShowPassEnd(const QString& verb, const QString& completion, const TPassResult& result)
{
    if (result.Refusals.isEmpty()) {
        Inform(completion);
        return;
    }
    // With 25 refusals the first 20 are listed and one more line counts the remaining 5.
    QStringList lines = result.Refusals.mid(0, kRefusalsListed);
    if (result.Refusals.size() > kRefusalsListed)
        lines.append(QStringLiteral("……另有 %1 张凭证未能%2。").arg(result.Refusals.size() - kRefusalsListed).arg(verb));
    // "The others are done" only when this pass did change some other voucher.
    const QString head = result.Done > 0 ? QStringLiteral("以下 %1 张凭证未能%2，其余符合条件的凭证已经%2完成：\r")
                                         : QStringLiteral("以下 %1 张凭证未能%2：\r");
    // The placeholders are filled before the refusals are appended, so a percent sign in a server
    // text is not taken for one. Both places of the verb are filled by the same arg call.
    Inform(head.arg(result.Refusals.size()).arg(verb) + lines.join(QLatin1Char('\r')));
}

// Turns a command letter into a pass. "S" and "C" sign and withdraw the signature, "A" reviews the
// whole list, and the others are review modes applied to the selected rows. These letters are not
// all the server's: "A" is sent as "O", "S" as "Y" and "C" as "X".
void TCheckEAForm::RunBatchAction(QChar letter)
{
    int firstRow = 1;
    int lastRow = MainGrid->RowCount() - 1;
    if (letter != u'A') {
        const TGridRect selection = MainGrid->Selection();
        firstRow = selection.Top;
        lastRow = selection.Bottom;
        WidenToWholeVouchers(firstRow, lastRow);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (letter == u'S' || letter == u'C') {
        bool anyQualified = false;
        const TPassResult result = RunSignaturePass(letter == u'S', firstRow, lastRow, anyQualified);
        // The wait cursor ends before the closing message, which waits for the user.
        QApplication::restoreOverrideCursor();
        if (letter == u'S' && !anyQualified)
            Inform(QStringLiteral("出纳签字只能对包含现金银行的凭证进行签字！"));
        else if (letter == u'S')
            ShowPassEnd(QStringLiteral("签字"), QStringLiteral("所有符合出纳签字条件的凭证已经签字完成！"), result);
        else
            ShowPassEnd(QStringLiteral("反签字"), QStringLiteral("所有符合出纳反签字条件的凭证已经反签字完成！"), result);
        MainGrid->update();
        return;
    }
    const TReviewPass& pass = ReviewPassOf(letter == u'A' ? u'O' : letter);
    const TPassResult result = RunReviewPass(pass.Mode, firstRow, lastRow);
    QApplication::restoreOverrideCursor();
    ShowPassEnd(QString::fromUtf8(pass.Verb), QString::fromUtf8(pass.Completion), result);
    MainGrid->update();
}

void TCheckEAForm::OpenSelectedVoucher()
{
    const QString id = MainGrid->LinkGrid()->Cells(linkBillID, MainGrid->Row()).trimmed();
    if (id.isEmpty())
        return;
    Services().Vouchers.OpenVoucherWindow(1000, StrToIntSafe(id), u'D', u'E', u'N');
    // The voucher may have been changed in its window, so the list is read again under the same
    // condition. The flag must be reset afterwards, or the query button would no longer ask for a
    // condition.
    QuietReload = true;
    QueryCheckList();
    QuietReload = false;
}

void TCheckEAForm::tbAddClick()
{
    TfrmBaseQueryForm::tbAddClick();
    RunBatchAction(u'S');
}

void TCheckEAForm::tbDelClick()
{
    TfrmBaseQueryForm::tbDelClick();
    RunBatchAction(u'C');
}

// A double click on the grid comes here as well, so testing the right in this handler covers both
// ways in.
void TCheckEAForm::tbCheckClick()
{
    if (CheckUserRight(202, true))
        RunBatchAction(u'O');
}

void TCheckEAForm::tbRedClick()
{
    if (CheckUserRight(202, true))
        RunBatchAction(u'U');
}

void TCheckEAForm::tbJobClick() { RunBatchAction(u'A'); }

void TCheckEAForm::tbDraftClick()
{
    if (CheckUserRight(203, true))
        RunBatchAction(u'P');
}

void TCheckEAForm::tbConversionClick()
{
    if (CheckUserRight(219, true))
        RunBatchAction(u'D');
}

void TCheckEAForm::tbQueryClick() { QueryCheckList(true); }

void TCheckEAForm::MainGridDblClick() { tbCheckClick(); }

void TCheckEAForm::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        // The key is cleared to mark it as used, then the window closes the same way as from the
        // toolbar.
        key = 0;
        tbExit->trigger();
    }
}

void ShowCheckEA(int module)
{
    if (IsInitNotOver()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    auto* window = new TCheckEAForm(QApplication::activeWindow());
    window->ModuleNumber = module;
    window->QuietReload = false;
    // The columns must exist before their saved layout is loaded, and both come before the window
    // is shown.
    window->SetupCheckGrid();
    window->MainGrid->LoadColSetup(QString());
    ShowAsChildWindow(window);
    // Lets the new window paint itself before the condition dialog opens over it. Cancelling that
    // dialog closes the window again.
    QApplication::processEvents();
    window->QueryCheckList();
}
