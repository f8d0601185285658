/*
 * Lets the user choose consistency tests, has the server run them one after another, and shows the
 * outcome in a grid. btnRunClick lays out one grid row per ticked box, with the test number in the
 * hidden link grid; RunChecks then walks those rows and RunCheck writes each result into the
 * status column. Messages of failed tests gather in Errors, emptied once per run, and a double
 * click on a failed row hands them to TfrmCheckMessage. The grid is work list and display at once,
 * so its rows must be filled before RunChecks starts.
 */
#include "maintenance/InterCheckAccount.h"

#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ShellServerCalls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>

namespace {

constexpr int kMinMessageRows = 30;
// These texts are state as well as display: MainGridDblClick compares the status cell with kWrong
// to decide whether there is something to list.
const QString kCorrect = QStringLiteral("正确");
const QString kWrong = QStringLiteral("错误");

// 15 × 15 state icons; number 1 marks a test row.
QList<QPixmap> StateIcons(const QStyle* style)
{
    // The order matters: the link grid stores an index into this list as text.
    return {style->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(15, 15),
            style->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(15, 15)};
}

void AddHeader(TWindowBuilder<TfrmBaseEditForm>& b, QWidget* window)
{
    auto* title = b.Add<QLabel>(window, "lblWelcome", QStringLiteral("欢迎使用数据库内部对账功能"), {16, 10, 420, 22});
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    b.Add<QLabel>(window, "lblIntro1", QStringLiteral("本功能主要是为了提供一个用户能够检查数据库内部错误的方法，"),
                  {16, 36, 430, 20});
    b.Add<QLabel>(window, "lblIntro2", QStringLiteral("使用户能够发现数据库目前的问题所在，并及时修复它。"),
                  {16, 56, 430, 20});
}

}  // namespace

TfrmInterCheckAccount::TfrmInterCheckAccount(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TfrmBaseEditForm> b(this);
    b.Window("frmInterCheckAccount", QStringLiteral("数据库内部对账"), {460, 330});
    AddHeader(b, this);
    Notebook1 = b.Add<QStackedWidget>(this, "Notebook1", QString(), {10, 84, 440, 190});
    auto* choices = new QWidget;
    choices->setObjectName("PageChoices");
    Notebook1->addWidget(choices);
    chkCheckAccount1 = b.Add<QCheckBox>(choices, "chkCheckAccount1", QStringLiteral("检查已结账月份的明细账是否和总账相符"),
                                        {20, 20, 400, 22});
    chkCheckAccount2 = b.Add<QCheckBox>(choices, "chkCheckAccount2", QStringLiteral("检查科目余额是否和已登账凭证相符"),
                                        {20, 50, 400, 22});
    // The number sent to the server as the test to run; btnRunClick copies it into the link grid,
    // so the order of the boxes on the page is free.
    chkCheckAccount1->setProperty("Tag", 1);
    chkCheckAccount2->setProperty("Tag", 2);
    chkCheckAccount1->setChecked(true);
    chkCheckAccount2->setChecked(true);

    auto* results = new QWidget;
    results->setObjectName("PageResults");
    Notebook1->addWidget(results);
    MainGrid = b.Add<TStringExGrid>(results, "MainGrid", QString(), {0, 0, 440, 190});
    // The link grid runs parallel to the visible rows and holds what the user does not see: column
    // 1 the test number, column 2 the icon index.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->LinkGrid()->SetColCount(3);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetReadOnly(true);
    MainGrid->SetColCount(3);
    const QStringList captions{QString(), QStringLiteral("项目"), QStringLiteral("状态")};
    const QList<int> widths{24, 320, 70};
    for (int col = 0; col < 3; ++col) {
        MainGrid->GridCols()->Items(col)->SetCaption(captions[col]);
        MainGrid->SetColWidths(col, widths[col]);
    }
    // The header and seven rows, more than the two tests can fill; RunChecks stops at the first
    // blank one.
    MainGrid->SetRowCount(8);
    MainGrid->OnDrawCell = [this](QObject*, int col, int row, const QRect& rect, TGridDrawState) {
        DrawStateIcon(col, row, rect);
    };
    MainGrid->OnDblClick = [this](QObject*) { MainGridDblClick(); };

    btnPrev = b.Add<QPushButton>(this, "btnPrev", QStringLiteral("上一页(&P)"), {180, 290, 85, 28},
                                 [this] { btnPrevClick(); });
    btnPrev->hide();
    btnRun = b.Add<QPushButton>(this, "btnRun", QStringLiteral("开始(&R)"), {272, 290, 85, 28},
                                [this] { btnRunClick(); });
    btnClose = b.Add<QPushButton>(this, "btnClose", QStringLiteral("退出(&E)"), {364, 290, 85, 28}, [this] { close(); });
    ilState = StateIcons(style());
    InterCheckAccount = std::make_unique<TClientDataSet>();
    InterCheckAccount->SetProviderName(QStringLiteral("QueryProvider2"));
    InterCheckAccount->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

// Defined here, where TClientDataSet is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TfrmInterCheckAccount::~TfrmInterCheckAccount() = default;

void TfrmInterCheckAccount::btnRunClick()
{
    // Both grids are emptied, or a second run with fewer boxes ticked would find rows of the first
    // and run them again.
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    Notebook1->setCurrentIndex(1);
    btnPrev->show();
    int row = 0;
    for (QCheckBox* box : {chkCheckAccount1, chkCheckAccount2}) {
        if (!box->isChecked())
            continue;
        // Counts ticked boxes only, so the rows stay without gaps. With just the second box
        // ticked, row 1 holds test 2.
        ++row;
        MainGrid->LinkGrid()->SetCellsPos(1, row, QString::number(box->property("Tag").toInt()));
        MainGrid->LinkGrid()->SetCellsPos(2, row, QStringLiteral("1"));
        MainGrid->SetCellsPos(1, row, box->text());
    }
    // Painted at once, because RunChecks keeps the window thread busy and the new page would
    // otherwise appear only after the tests.
    MainGrid->repaint();
    repaint();
    RunChecks();
}

void TfrmInterCheckAccount::RunChecks()
{
    TBusyCursor sqlWait;
    Errors.clear();
    for (int row = 1; row < MainGrid->RowCount() && !MainGrid->CellsPos(1, row).trimmed().isEmpty(); ++row)
        RunCheck(row, MainGrid->LinkGrid()->CellsPos(1, row).toInt());
}

// A status below 0 means the test could not run: it is shown as failed, with the reason in the
// error list, never as passed.
void TfrmInterCheckAccount::RunCheck(int row, int test)
{
    // The one dataset serves every test, so rows and parameters of the previous test go first.
    InterCheckAccount->Close();
    InterCheckAccount->Params().Clear();
    const int status = ShellServer::OpenSQLText(*DataModule1->GetServer(), QStringLiteral("Exec AAAABFE %1").arg(test));
    if (status < 0) {
        MainGrid->SetCellsPos(2, row, kWrong);
        Errors << QStringLiteral("对账未能执行（服务器返回错误号 %1）").arg(status);
        return;
    }
    // Status 0 passes without loading anything; a positive one still has to be judged by its rows,
    // and an empty result passes too.
    if (status == 0) {
        MainGrid->SetCellsPos(2, row, kCorrect);
        return;
    }
    InterCheckAccount->LoadFromDataRequest();
    InterCheckAccount->First();
    if (InterCheckAccount->Eof()) {
        MainGrid->SetCellsPos(2, row, kCorrect);
        return;
    }
    MainGrid->SetCellsPos(2, row, kWrong);
    // Appends, so that messages of an earlier failed test in the same run are kept.
    for (; !InterCheckAccount->Eof(); InterCheckAccount->Next())
        Errors << InterCheckAccount->FieldByName(QStringLiteral("Message"))->AsString();
}

void TfrmInterCheckAccount::DrawStateIcon(int col, int row, const QRect& rect)
{
    QPainter* p = MainGrid->Canvas();
    if (!p || col != 0 || row < 1)
        return;
    const int icon = MainGrid->LinkGrid()->CellsPos(2, row).trimmed().toInt();
    // The blank test is needed beside the range test: toInt gives 0 for an empty text, which would
    // draw the first icon on unused rows.
    if (MainGrid->LinkGrid()->CellsPos(2, row).trimmed().isEmpty() || icon < 0 || icon >= ilState.size())
        return;
    const QPixmap& image = ilState[icon];
    // Centres the icon: in a cell 24 wide at x = 0 the centre is 11, less 15 / 2 = 7 gives 4,
    // which leaves 4 pixels to the left and 5 to the right.
    p->drawPixmap(rect.center() - QPoint(image.width() / 2, image.height() / 2), image);
}

void TfrmInterCheckAccount::MainGridDblClick()
{
    const int row = MainGrid->Row();
    // Row 0 is the header; rows that passed or were not run do nothing.
    if (row >= 1 && MainGrid->CellsPos(2, row) == kWrong)
        ShowCheckMessage(Errors, MainGrid->CellsPos(1, row));
}

void TfrmInterCheckAccount::btnPrevClick()
{
    Notebook1->setCurrentIndex(0);
    btnPrev->hide();
}

TfrmCheckMessage::TfrmCheckMessage(const QStringList& messages, const QString& title, QWidget* owner)
    : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TfrmBaseEditForm> b(this);
    b.Window("frmCheckMessage", QStringLiteral("对账错误列表"));
    resize(560, 400);
    auto* header = b.Add<QLabel>(this, "lblHeader", QStringLiteral("对账错误列表"), {12, 8, 300, 22});
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    labTitle = b.Add<QLabel>(this, "labTitle", title.isEmpty() ? QStringLiteral("内部错误") : title, {12, 32, 530, 20});
    MainGrid = b.Add<TStringExGrid>(this, "MainGrid", QString(), {12, 56, 536, 296});
    MainGrid->SetReadOnly(true);
    MainGrid->SetColCount(2);
    MainGrid->GridCols()->Items(0)->SetCaption(QStringLiteral("行号"));
    MainGrid->GridCols()->Items(1)->SetCaption(QStringLiteral("错误信息"));
    MainGrid->SetColWidths(0, 50);
    MainGrid->SetColWidths(1, 470);
    // One row per message plus the header, padded to the minimum: 5 messages give 30 rows, 40 give
    // 41.
    MainGrid->SetRowCount(qMax(int(messages.size()) + 1, kMinMessageRows));
    for (int i = 0; i < messages.size(); ++i) {
        MainGrid->SetCellsPos(0, i + 1, QString::number(i + 1));
        MainGrid->SetCellsPos(1, i + 1, messages[i]);
    }
    btnClose = b.Add<QPushButton>(this, "btnClose", QStringLiteral("退出(&E)"), {462, 362, 85, 28}, [this] { reject(); });
    FormCreate();
}

void ShowInterCheckAccount()
{
    // Covers construction as well as the modal run, since the constructor already uses the data
    // module's connection.
    try {
        TfrmInterCheckAccount form(QApplication::activeWindow());
        ExecModal(form);
    } catch (const std::exception& e) {
        // The two-argument arg fills both places in one pass, so a "%1" inside the exception's
        // text is not replaced in turn.
        ShowMessageForm(QStringLiteral("错误"),
                        QStringLiteral("创建窗体时发生错误！%1原生错误信息： %2 ").arg("\r", QString::fromUtf8(e.what())),
                        QStringLiteral("myok"), QString(), QStringLiteral("stop"));
    }
}

void ShowCheckMessage(const QStringList& messages, const QString& title)
{
    TfrmCheckMessage form(messages, title, QApplication::activeWindow());
    ExecModal(form);
}
