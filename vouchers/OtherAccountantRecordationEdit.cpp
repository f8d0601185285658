/*
 * Runs posting, unposting or unauditing of vouchers as a four-page wizard: explanation, voucher
 * list, range and result. ShowRecordForm sets Mode and calls PrepareRecordForm, which loads the
 * list before the window is shown. DownActionExecute and UpActionExecute move between the pages,
 * and entering the last page starts ExecuteRecord, which sends the range to a stored procedure and
 * shows its counts. Mode picks both the wording and the operation. The list grid and
 * QueryExDataSet share one order, since opening a voucher finds its record by row number.
 */
#include "vouchers/OtherAccountantRecordationEdit.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ServerResult.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "vouchers/VoucherServerCalls.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// The procedure's result when no voucher matches the range. ExecuteRecord treats it as an answer
// and not as a failure.
constexpr int kNoVoucherInRange = -131;
// A date edit cannot be blank, so its minimum date stands for no date chosen.
const QDate kNoDate(2000, 1, 1);

// The wording for one mode. Label1 and Label2 are two halves of one sentence, split over two lines
// of the first page, and Word is the operation's name as put into the messages.
struct TModeTexts {
    QChar Mode;
    const char* Caption;
    const char* Label1;
    const char* Label2;
    const char* Word;
};

// Finds the wording for a mode letter; an unknown letter gets the first entry, posting. The table
// is static, so the returned reference stays valid.
const TModeTexts& TextsOf(QChar mode)
{
    static const TModeTexts texts[] = {
        {u'W', "会计记账", "本模块根据用户的定义进行记账，包括总账和各明细", "分类账。便于查询账簿和输出报表。", "记账"},
        {u'U', "会计反记账", "本模块根据用户的定义进行取消记账，包括总账和各", "明细分类账！", "反记账"},
        {u'C', "会计反审核", "本模块根据用户的定义进行取消审核，包括所有的凭", "证！", "反审核"},
    };
    for (const TModeTexts& t : texts)
        if (t.Mode == mode)
            return t;
    return texts[0];
}

// Gives the short type name shown before a voucher number: 5 gives "现收". Numbers outside 1 to 9
// give an empty text and never index the array.
QString TypeText(int countType)
{
    static const char* const texts[] = {"", "记", "收", "付", "转", "现收", "现付", "银收", "银付", "转账"};
    return countType >= 1 && countType <= 9 ? QString::fromUtf8(texts[countType]) : QString();
}

// The type code sent beside the type's vtid. The two types named "转账凭证" are told apart by
// their vtid (4 and 9), which is also their code.
int TypeCode(const QString& name, int vtid)
{
    // Codes 4 and 9 are missing here because their shared name could not be a key for both.
    static const QHash<QString, int> codes = {
        {QStringLiteral("记账凭证"), 1},     {QStringLiteral("收款凭证"), 2},
        {QStringLiteral("付款凭证"), 3},     {QStringLiteral("现金收款凭证"), 5},
        {QStringLiteral("现金付款凭证"), 6}, {QStringLiteral("银行收款凭证"), 7},
        {QStringLiteral("银行付款凭证"), 8},
    };
    // Only vtid 9 gives 9 under this name; any other vtid gives 4.
    if (name == QStringLiteral("转账凭证"))
        return vtid == 9 ? 9 : 4;
    // The blank entry and names not in the table give 0.
    return codes.value(name, 0);
}

// Turns an edit's date into the text for the procedure, with an empty text when it stands at the
// minimum date.
QString DateText(const QDateEdit* edit)
{
    return edit->date() == kNoDate ? QString() : edit->date().toString(QStringLiteral("yyyy-MM-dd"));
}

void Prompt(const QString& text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
}

}  // namespace

// Builds the pages and datasets without loading data. The title and the mode's texts stay empty
// until PrepareRecordForm, because Mode is set only after construction.
TRecordForm::TRecordForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("RecordForm", QString(), {420, 300});
    Notebook1 = b.Add<QStackedWidget>(this, "Notebook1", QString(), {8, 8, 404, 244});
    Page1 = b.Add<QWidget>(Notebook1, "Page1");
    Page2 = b.Add<QWidget>(Notebook1, "Page2");
    Page3 = b.Add<QWidget>(Notebook1, "Page3");
    Page4 = b.Add<QWidget>(Notebook1, "Page4");
    // The order of adding fixes the page numbers that ShowPage and the navigation use.
    for (QWidget* page : {Page1, Page2, Page3, Page4})
        Notebook1->addWidget(page);

    Main_GroupBox = b.Add<QGroupBox>(Page1, "Main_GroupBox", QStringLiteral("模块信息"), {0, 0, 404, 244});
    static const char* const recordNames[] = {"RecordLabel1", "RecordLabel2", "RecordLabel3", "RecordLabel4", "RecordLabel5"};
    for (int i = 0; i < 5; ++i)
        RecordLabels[i] = b.Add<QLabel>(Main_GroupBox, recordNames[i], QString(), {20, 30 + i * 36, 370, 22});

    Main_Grid = b.Add<TStringExGrid>(Page2, "Main_Grid", QString(), {0, 0, 404, 244});

    Date_GroupBox = b.Add<QGroupBox>(Page3, "Date_GroupBox", QStringLiteral("选择日期范围"), {0, 0, 404, 70});
    b.Add<QLabel>(Date_GroupBox, "Label1", QStringLiteral("开始日期"), {12, 30, 56, 20});
    StartDate_Edit = b.Add<QDateEdit>(Date_GroupBox, "StartDate_Edit", QString(), {70, 28, 118, 22});
    b.Add<QLabel>(Date_GroupBox, "Label2", QStringLiteral("结束日期"), {206, 30, 56, 20});
    EndDate_Edit = b.Add<QDateEdit>(Date_GroupBox, "EndDate_Edit", QString(), {264, 28, 118, 22});
    Number_GroupBox = b.Add<QGroupBox>(Page3, "Number_GroupBox", QStringLiteral("选择凭证编号范围"), {0, 78, 404, 110});
    b.Add<QLabel>(Number_GroupBox, "Label3", QStringLiteral("凭证类型"), {12, 30, 56, 20});
    cbCountType = b.Add<QComboBox>(Number_GroupBox, "cbCountType", QString(), {70, 28, 160, 22});
    b.Add<QLabel>(Number_GroupBox, "Label4", QStringLiteral("开始编号"), {12, 70, 56, 20});
    StartNumber_Edit = b.Add<QLineEdit>(Number_GroupBox, "StartNumber_Edit", QString(), {70, 68, 118, 22});
    b.Add<QLabel>(Number_GroupBox, "Label5", QStringLiteral("结束编号"), {206, 70, 56, 20});
    EndNumber_Edit = b.Add<QLineEdit>(Number_GroupBox, "EndNumber_Edit", QString(), {264, 68, 118, 22});
    Info_Label1 = b.Add<QLabel>(Page3, "Info_Label1", QStringLiteral("（提示信息：如果您不进行选择，默认是对所有符合"), {10, 196, 390, 20});
    Info_Label2 = b.Add<QLabel>(Page3, "Info_Label2", QStringLiteral("条件凭证进行操作。）"), {10, 218, 390, 20});

    Return_GroupBox = b.Add<QGroupBox>(Page4, "Return_GroupBox", QStringLiteral("返回信息"), {0, 0, 404, 244});
    static const char* const returnNames[] = {"Return_Label1", "Return_Label2", "Return_Label3", "Return_Label4"};
    for (int i = 0; i < 4; ++i) {
        ReturnLabels[i] = b.Add<QLabel>(Return_GroupBox, returnNames[i], QString(), {20, 30 + i * 44, 370, 40});
        ReturnLabels[i]->setWordWrap(true);
    }

    Load_Button = b.Add<QPushButton>(this, "Load_Button", QStringLiteral("调阅凭证(&L)"), {8, 264, 90, 26},
                                     &TRecordForm::LoadMemoActionExecute);
    Up_Button = b.Add<QPushButton>(this, "Up_Button", QStringLiteral("上一步(&B)"), {150, 264, 80, 26},
                                   &TRecordForm::UpActionExecute);
    Next_Button = b.Add<QPushButton>(this, "Next_Button", QStringLiteral("下一步(&N)"), {236, 264, 80, 26},
                                     &TRecordForm::DownActionExecute);
    Cancel_Button = b.Add<QPushButton>(this, "Cancel_Button", QStringLiteral("退出(&X)"), {332, 264, 80, 26},
                                       &QDialog::reject);

    // The grid is a list to pick from: whole rows are selected and nothing can be typed.
    Main_Grid->SetOptions(Main_Grid->Options() | goRowSelect);
    Main_Grid->SetReadOnly(true);
    for (QDateEdit* edit : {StartDate_Edit, EndDate_Edit}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        // The minimum has to be kNoDate itself, so that the operator can go back to it to leave a
        // date open.
        edit->setMinimumDate(kNoDate);
        edit->setDate(kNoDate);
    }
    QueryExDataSet = std::make_unique<TClientDataSet>();
    QueryExDataSet->SetProviderName(QStringLiteral("QueryProvider"));
    QueryExDataSet->SetRemoteServer(DataModule1->ComConnect);
    dstVoucherType = std::make_unique<TClientDataSet>();
    dstVoucherType->SetProviderName(QStringLiteral("QueryProvider2"));
    dstVoucherType->SetRemoteServer(DataModule1->ComConnect);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FormCreate();
}

// Defined here, where TClientDataSet is a complete type, so that the smart pointers can delete
// their datasets.
TRecordForm::~TRecordForm() = default;

QString TRecordForm::Word() const { return QString::fromUtf8(TextsOf(Mode).Word); }

// Pages count from 1 and the stack's indexes from 0, so page 3 is index 2. PageNumber decides what
// the buttons do, so pages should be changed through here.
void TRecordForm::ShowPage(int page)
{
    PageNumber = page;
    Notebook1->setCurrentIndex(page - 1);
}

// Fills the type box with the names of the current type group and keeps each vtid as the entry's
// data, which ExecuteRecord reads back. If the query fails, just the blank entry remains.
void TRecordForm::FillVoucherTypes()
{
    cbCountType->clear();
    // The blank first entry carries vtid 0 and stands for no type chosen.
    cbCountType->addItem(QString(), 0);
    // Converting to a number and back makes sure that the query ends in digits, whatever text the
    // system value holds.
    const QString group = QString::number(StrToIntSafe(GetSysValue(QStringLiteral("vtGroupNo"))));
    if (OpenSQL(QStringLiteral("select * from AAAAAHS where GroupNo = ") + group, dstVoucherType.get()))
        for (dstVoucherType->First(); !dstVoucherType->Eof(); dstVoucherType->Next())
            cbCountType->addItem(dstVoucherType->FieldByName(QStringLiteral("vtName"))->AsString(),
                                 dstVoucherType->FieldByName(QStringLiteral("vtid"))->AsInteger());
    dstVoucherType->Close();
    cbCountType->setCurrentIndex(0);
}

// Sets up the texts for Mode and loads the list, so Mode must be set before the call. False means
// the list could not be loaded, and the caller then does not show the dialog.
bool TRecordForm::PrepareRecordForm()
{
    // These two lines are for problems and stay hidden until a run has something to report in
    // them.
    ReturnLabels[2]->hide();
    ReturnLabels[3]->hide();
    ShowPage(1);
    Load_Button->setEnabled(false);
    Up_Button->setEnabled(false);
    for (QLabel* info : {Info_Label1, Info_Label2})
        info->setStyleSheet(QStringLiteral("color: #0000FF"));
    for (QLabel* error : {ReturnLabels[2], ReturnLabels[3]})
        error->setStyleSheet(QStringLiteral("color: #FF0000"));
    QString start, end;
    // The range starts out as the current period. Without period dates the edits stay at kNoDate
    // and the type box has no entries, not even the blank one.
    if (CurrentPeriodDates(start, end)) {
        StartDate_Edit->setDate(QDate::fromString(start, QStringLiteral("yyyy-MM-dd")));
        EndDate_Edit->setDate(QDate::fromString(end, QStringLiteral("yyyy-MM-dd")));
        FillVoucherTypes();
    }
    const TModeTexts& texts = TextsOf(Mode);
    setWindowTitle(QString::fromUtf8(texts.Caption));
    RecordLabels[0]->setText(QString::fromUtf8(texts.Label1));
    RecordLabels[1]->setText(QString::fromUtf8(texts.Label2));
    RecordLabels[2]->setText(QStringLiteral("（重要提示：凭证记账后不能进行删除和修改，只能"));
    RecordLabels[3]->setText(QStringLiteral("使用红字冲账和补充凭证的方法进行更正。因此请您"));
    RecordLabels[4]->setText(QStringLiteral("在记账前确认是否都完全正确无误。）"));
    for (int i = 2; i < 5; ++i) {
        RecordLabels[i]->setStyleSheet(QStringLiteral("color: #0000FF"));
        // The warning that posted vouchers cannot be changed is shown only when posting.
        RecordLabels[i]->setVisible(Mode == u'W');
    }
    static const char* const captions[] = {"行号", "日期", "凭证编号", "审核", "记账", "凭证摘要"};
    Main_Grid->SetColCount(6);
    for (int c = 0; c < 6; ++c) {
        Main_Grid->GridCols()->Items(c)->ColIndex = c;
        Main_Grid->GridCols()->Items(c)->SetCaption(QString::fromUtf8(captions[c]));
    }
    Main_Grid->FitDateCol(1);
    if (!LoadRecordList())
        return false;
    FillRecordGrid();
    return true;
}

// Empties the grid and fetches the voucher list again, but leaves filling the grid to
// FillRecordGrid. The server call comes first because it prepares what Open then reads; if it
// fails, the grid stays empty and the dataset closed.
bool TRecordForm::LoadRecordList()
{
    Main_Grid->ClearRows();
    QueryExDataSet->Close();
    QueryExDataSet->Params().Clear();
    // A filter would hide records and break the match between grid rows and record positions.
    QueryExDataSet->SetFiltered(false);
    if (!CheckServerResult(VoucherServer::GetBatchPostInfo(*DataModule1->GetServer(), GetCurrentUserID()), QString()))
        return false;
    QueryExDataSet->Open();
    return true;
}

// Writes one grid row for each record, in dataset order. LoadRecordList must have opened the
// dataset before.
void TRecordForm::FillRecordGrid()
{
    Main_Grid->ClearRows();
    // Room for the captions, the records and one spare row, but at least 16 rows: 5 records give
    // 16 and 20 records give 22.
    Main_Grid->SetRowCount(std::max(16, QueryExDataSet->RecordCount() + 2));
    int row = 0;
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next()) {
        ++row;
        // A voucher counts as audited or posted when the field holds anything but blanks.
        const bool audited = !QueryExDataSet->FieldByName(QStringLiteral("CHECKE"))->AsString().trimmed().isEmpty();
        const bool posted = !QueryExDataSet->FieldByName(QStringLiteral("ACCOUNTE"))->AsString().trimmed().isEmpty();
        // Posted: clYellow when audited too, clMenu when posted without an audit.
        const QColor colour = posted ? (audited ? QColor(255, 255, 0) : QApplication::palette().color(QPalette::Window))
                                     : (audited ? QApplication::palette().color(QPalette::ToolTipBase) : QColor(0, 255, 255));
        // Rows not yet posted take the tooltip colour when audited and cyan when not.
        Main_Grid->SetRowColor(row, colour);
        // The number also marks the row as filled: LoadMemoActionExecute ignores a row where it is
        // blank.
        Main_Grid->SetCells(0, row, QString::number(row));
        Main_Grid->SetCells(1, row, QueryExDataSet->FieldByName(QStringLiteral("DATE"))->AsString());
        // Type 1 with number 12 reads "记_12".
        Main_Grid->SetCells(2, row, TypeText(QueryExDataSet->FieldByName(QStringLiteral("COUNTTYPE"))->AsInteger())
                                        + QStringLiteral("_") + QueryExDataSet->FieldByName(QStringLiteral("VoucherNo"))->AsString());
        Main_Grid->SetCells(5, row, QueryExDataSet->FieldByName(QStringLiteral("SUMMARY"))->AsString());
        Main_Grid->SetCells(3, row, audited ? QStringLiteral("√") : QString());
        Main_Grid->SetCells(4, row, posted ? QStringLiteral("√") : QString());
    }
    Main_Grid->WidenColsToText({5}, 320);
}

// Moves one page on and switches the buttons to suit it: a voucher can be opened only from the
// list on page 2, and there is no way back from page 1.
void TRecordForm::DownActionExecute()
{
    switch (PageNumber) {
    case 1:
        ShowPage(2);
        Load_Button->setEnabled(true);
        Up_Button->setEnabled(true);
        break;
    case 2:
        ShowPage(3);
        Load_Button->setEnabled(false);
        break;
    case 3:
        ShowPage(4);
        // Both buttons go off before the run starts and nothing turns them on again, so one dialog
        // starts the operation at most once.
        Up_Button->setEnabled(false);
        Next_Button->setEnabled(false);
        ExecuteRecord();
        break;
    default:
        break;
    }
}

// Goes back from page 2 or 3 and does nothing on the others, so the result page cannot be left
// this way.
void TRecordForm::UpActionExecute()
{
    if (PageNumber == 2) {
        ShowPage(1);
        Load_Button->setEnabled(false);
        Up_Button->setEnabled(false);
    } else if (PageNumber == 3) {
        ShowPage(2);
        Load_Button->setEnabled(true);
    }
}

// Opens the voucher of the selected row. The caption row and the spare rows hold no record, and a
// blank number in column 0 ends the call for the spare ones.
void TRecordForm::LoadMemoActionExecute()
{
    const int row = Main_Grid->Row();
    if (PageNumber != 2 || Main_Grid->Cells(0, row).trimmed().isEmpty())
        return;
    // Row 1 is the first record, so row 3 is reached by two steps from the start.
    QueryExDataSet->First();
    for (int r = 1; r < row && !QueryExDataSet->Eof(); ++r)
        QueryExDataSet->Next();
    Services().Vouchers.OpenVoucherWindow(1000, QueryExDataSet->FieldByName(QStringLiteral("BillID"))->AsInteger(),
                                          u'D', u'I', u'N');
    // The voucher may have been changed while it was open, so the list is fetched again. If that
    // fails the grid stays empty, as LoadRecordList has already cleared it.
    if (LoadRecordList())
        FillRecordGrid();
}

// Asks for confirmation, runs the procedure with the range from page 3 and writes the outcome to
// page 4. Declining sends nothing and leaves the page without a result.
void TRecordForm::ExecuteRecord()
{
    const QString word = Word();
    // The advice names only what the program offers: the backup command when it is there, and
    // the dialog's own button.
    const QString advice = Services().Maintenance.ShowDataBackup
                               ? QStringLiteral("，我们建议您在") + word + QStringLiteral("之前首先进行数据备份！")
                               : QStringLiteral("！");
    const QString question = word + QStringLiteral("过程是不可逆的") + advice + QStringLiteral("\r如果您确定要开始")
                             + word + QStringLiteral("，请按《确定》键");
    if (ShowMessageForm(QStringLiteral("警告"), question, QStringLiteral("myokcancel"), QStringLiteral("initiatcancel"),
                        QString())
        != QLatin1String("myok"))
        return;
    std::unique_ptr<TQueryDataSet> run = NewProcedureDataSet();
    PrepareProcedure(*run, QStringLiteral("AAAABIS"));
    TParams& params = run->Params();
    const QString operatorId = GetCurrentUserID();
    // The type box has no current entry when it was never filled; vtid is then 0, the same as for
    // the blank entry.
    const int vtid = cbCountType->currentIndex() >= 0 ? cbCountType->currentData().toInt() : 0;
    // The mode letter is what tells the procedure which of the three operations to carry out.
    params.ParamByName(QStringLiteral("@cPubLib"))->SetValue(QString(Mode));
    params.ParamByName(QStringLiteral("@OperateID"))->SetValue(operatorId);
    params.ParamByName(QStringLiteral("@CheckEtype"))->SetValue(operatorId);
    // A date left at the minimum goes out as an empty text, not as the first day of 2000.
    params.ParamByName(QStringLiteral("@StartDate"))->SetValue(DateText(StartDate_Edit));
    params.ParamByName(QStringLiteral("@EndDate"))->SetValue(DateText(EndDate_Edit));
    params.ParamByName(QStringLiteral("@lSNumber"))->SetValue(StrToIntSafe(StartNumber_Edit->text()));
    params.ParamByName(QStringLiteral("@lENumber"))->SetValue(StrToIntSafe(EndNumber_Edit->text()));
    // This parameter works both ways: it takes the type code in and brings back the number of
    // vouchers in the period. Its value must therefore be read again after Execute.
    params.ParamByName(QStringLiteral("@lVchCount"))->SetValue(TypeCode(cbCountType->currentText(), vtid));
    params.ParamByName(QStringLiteral("@lVchRow"))->SetValue(0);
    params.ParamByName(QStringLiteral("@lNumber"))->SetValue(vtid);
    // Comes back with the numbers of the vouchers that were found wrong.
    params.ParamByName(QStringLiteral("@sNumber"))->SetValue(QString());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    run->Execute();
    QApplication::restoreOverrideCursor();
    const int result = ProcedureReturnValue(*run);
    ReturnLabels[2]->hide();
    ReturnLabels[3]->hide();
    // Read before the branches because the closing message needs it too.
    const QString errors = params.ParamByName(QStringLiteral("@sNumber"))->AsString();
    // Tested ahead of CheckServerResult so that an empty range gets its own message and the counts
    // below are still filled in.
    if (result == kNoVoucherInRange) {
        Prompt(QStringLiteral("没有符合条件的凭证信息！"));
        ReturnLabels[2]->setText(QStringLiteral("没有符合条件的凭证信息！"));
        ReturnLabels[2]->show();
    } else if (!CheckServerResult(result, QString())) {
        // After other failures the count lines stay unfilled.
        return;
    } else {
        ReturnLabels[2]->setText(QStringLiteral("错误的凭证编号为：") + errors);
        // A run can succeed as a whole and still return wrong vouchers; the red lines appear only
        // if there are some.
        if (!errors.isEmpty()) {
            ReturnLabels[3]->setText(QStringLiteral("请您核对出错的凭证。请确认正确后再记账。"));
            ReturnLabels[2]->show();
            ReturnLabels[3]->show();
        }
    }
    ReturnLabels[0]->setText(QStringLiteral("本期共有凭证张数：") + params.ParamByName(QStringLiteral("@lVchCount"))->AsString()
                             + QStringLiteral(" 张"));
    // Filled by the procedure with the number of vouchers it handled; it was sent as 0.
    ReturnLabels[1]->setText(QStringLiteral("本次操作的凭证张数：") + params.ParamByName(QStringLiteral("@lVchRow"))->AsString()
                             + QStringLiteral(" 张"));
    // The empty-range code is negative, so that case gets no second message here.
    if (result >= 0)
        Prompt(QStringLiteral("本次") + word
               + (errors.isEmpty() ? QStringLiteral("操作成功！") : QStringLiteral("操作中，有凭证出错！")));
}

// Refuses to start before the books are opened. Otherwise it sets Mode ahead of PrepareRecordForm,
// which depends on it, and shows the dialog only if the list was loaded.
void ShowRecordForm(int, QChar mode)
{
    if (IsInitNotOver()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    TRecordForm form(QApplication::activeWindow());
    form.Mode = mode;
    if (form.PrepareRecordForm())
        ExecModal(form);
}
