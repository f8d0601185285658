/*
 * Edits the opening debit and credit amounts of the cash-flow items for a month before the books
 * start, and writes a changed cell to the server once it is left. OpenOpeningData fills the month
 * list and has LoadItems show the items. MainGridSelectCell then remembers the position and text
 * of the amount cell entered, and SaveEditedCell compares against them when the selection moves,
 * the month changes or the window closes. A link grid holds the item ids in the same rows as the
 * visible grid, so the two have to be cleared and filled together.
 */
#include "statements/MoneyStreamIni.h"

#include "controls/InplaceEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "statements/CashFlowServerCalls.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {

// The order matters: colCode to colDirection are tested as a range, and column 0 as the edited
// column means that no cell is remembered.
enum { colRowNo, colCode, colName, colDirection, colDebit, colCredit };

constexpr int kMinimumRows = 17;
const QString kInflow = QStringLiteral("流入");
// Eleven names are enough, since only months before the start month are offered and that is
// December at the latest.
const char* const kMonthNames[] = {"一月份", "二月份", "三月份", "四月份", "五月份", "六月份",
                                   "七月份", "八月份", "九月份", "十月份", "十一月份"};

void Message(const QString& caption, const QString& text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

bool IsAmountColumn(int col) { return col == colDebit || col == colCredit; }

// The month the books start in: of the opening date once they are opened, else the login month.
int StartMonth()
{
    try {
        if (GetSysValue(QStringLiteral("INIOVER")).trimmed() == QLatin1String("1")) {
            const QString opened = GetSysValue(QStringLiteral("INIDATE")).trimmed();
            // An empty opening date counts as today. Text in another form gives an invalid date
            // and, like an exception here, leads to the login month below.
            const QDate date = opened.isEmpty() ? QDate::currentDate() : QDate::fromString(opened, QStringLiteral("yyyy-MM-dd"));
            if (date.isValid())
                return date.month();
        }
    } catch (const std::exception&) {
    }
    return GetLoginDate().month();
}

}  // namespace

TMoneyStreamIniform::TMoneyStreamIniform(QWidget* owner, bool mdiChild) : TfrmBaseQueryForm(owner, mdiChild)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("MoneyStreamIniform"));
    setWindowTitle(QStringLiteral("现金流量初始数据"));
    lblCaption->setText(QStringLiteral("现金流量初始数据"));
    // The new month selector goes directly behind the caption. The cast relies on the base form
    // laying out this panel with a QHBoxLayout.
    auto* title = static_cast<QHBoxLayout*>(pnlTitle->layout());
    auto* month = new QWidget(pnlTitle);
    title->insertWidget(title->indexOf(lblCaption) + 1, month);
    QHBoxLayout* row = b.Row(month, QMargins(), 4);
    Label1 = b.Add<QLabel>(month, "Label1", QStringLiteral("初始化月份："), row);
    cmbmonth = b.Add<QComboBox>(month, "cmbmonth", QString(), row, &TMoneyStreamIniform::cmbmonthChange);
    cmbmonth->setMinimumWidth(100);
    cmbmonth->installEventFilter(this);
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbExit->setText(QStringLiteral("退出"));
    tbExit->setVisible(true);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MainGrid->SetCreateLinkGrid(true);
    // Its single column holds the id of the item shown in the same row of the main grid.
    MainGrid->LinkGrid()->SetColCount(1);
    MainGrid->LinkGrid()->GridCols()->Items(0)->ColIndex = 0;
    MainGrid->SetOptions(MainGrid->Options() | goEditing);
    MainGrid->OnSelectCell = [this](QObject*, int col, int row, bool&) { MainGridSelectCell(col, row); };
    // Digits, Backspace and one decimal point: an amount is never negative.
    MainGrid->OnKeyPress = [this](QObject*, QChar& key) {
        if (key.unicode() == 8 || (key >= u'0' && key <= u'9'))
            return;
        // While a cell is being edited the text is taken from the editor, so a point typed there
        // already counts. A null character then discards the key.
        const QString typed = MainGrid->EditorMode() && MainGrid->InplaceEditor() ? MainGrid->InplaceEditor()->text()
                                                                                 : QString();
        if (key != u'.' || typed.contains(u'.'))
            key = QChar();
    };
    MainGrid->OnDrawCell = [this](QObject*, int col, int row, const QRect& rect, TGridDrawState state) {
        // Shades the three descriptive columns that cannot be edited. The caption row, the amount
        // columns and a selected cell are left as the grid draws them.
        if (row < 1 || col < colCode || col > colDirection || state.testFlag(gdSelected) || !MainGrid->Canvas())
            return;
        QPainter& p = *MainGrid->Canvas();
        p.fillRect(rect, QColor(0xEE, 0xEE, 0xEE));
        p.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, MainGrid->Cells(col, row));
    };
    CW_GetMoneyStreamIniSet = new TClientDataSet(this);
    CW_GetMoneyStreamIniSet->setObjectName(QStringLiteral("CW_GetMoneyStreamIniSet"));
    CW_GetMoneyStreamIniSet->SetProviderName(QStringLiteral("QueryProvider"));
    CW_GetMoneyStreamIniSet->SetRemoteServer(DataModule1->ComConnect);
    resize(760, 520);
    FormCreate();
}

// Gives 0 when the list is empty, as the current index is then -1.
int TMoneyStreamIniform::SelectedMonth() const { return cmbmonth->currentIndex() + 1; }

// Column 0 is not an amount column, so SaveEditedCell does nothing after this.
void TMoneyStreamIniform::ForgetEditedCell()
{
    EditCol = EditRow = 0;
    EditText.clear();
}

// A login in January stops at the message. Otherwise the month list is filled first, because
// LoadItems takes the month to show from it.
void TMoneyStreamIniform::OpenOpeningData()
{
    if (GetLoginDate().month() == 1) {
        Message(QStringLiteral("提示"), QStringLiteral("现在是一月，不需要输入初始数据"));
        return;
    }
    const int start = StartMonth();
    // Blocked so that the refilling cannot reach cmbmonthChange, which would save and load against
    // a half-built list. LoadItems is called once at the end instead.
    cmbmonth->blockSignals(true);
    cmbmonth->clear();
    // A start month of April offers January to March, and March is then preselected.
    for (int m = 1; m < start && m <= 11; ++m)
        cmbmonth->addItem(QString::fromUtf8(kMonthNames[m - 1]));
    cmbmonth->setCurrentIndex(cmbmonth->count() - 1);
    cmbmonth->blockSignals(false);
    if (start == 1) {
        ShowSystemMessageBox(QStringLiteral("期初是一月份，不用设置现金流量的初始数据。"), QStringLiteral("提示"), MB_OK,
                             MB_ICONINFORMATION);
        return;
    }
    LoadItems();
}

// Sets up the columns and replaces the rows with the items and their amounts for the selected
// month. When the read fails, the rows and LoadedMonth stay as they were, so they still belong
// together.
void TMoneyStreamIniform::LoadItems()
{
    const QStringList captions{"序号", "编码", "名称", "方向", "借方期初", "贷方期初"};
    MainGrid->SetColCount(6);
    for (int c = 0; c < 6; ++c) {
        TGridCol* col = MainGrid->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(captions[c]);
        col->SetReadOnly(c >= colCode && c <= colDirection);
        if (IsAmountColumn(c)) {
            col->SetControlType(ctCurrency);
            col->Alignment = taRightJustify;
        }
    }
    MainGrid->GridCols()->Items(colRowNo)->SetReadOnly(true);
    MainGrid->LoadColSetup(QString());
    QApplication::processEvents();
    const std::optional<int> read = CashFlowServer::ReadCashFlowItems(*CW_GetMoneyStreamIniSet, 1);
    if (!read || *read == -1)
        return;
    const int status = *read;
    // This status empties both grids even when no items come with it.
    if (status == -100) {
        MainGrid->ClearRows();
        MainGrid->LinkGrid()->ClearRows();
    }
    const int items = CW_GetMoneyStreamIniSet->RecordCount();
    if (items > 0) {
        MainGrid->ClearRows();
        MainGrid->LinkGrid()->ClearRows();
        // Five items still give 17 rows; thirty give 31, one of them for the captions.
        MainGrid->SetRowCount(std::max(kMinimumRows, items + 1));
        // Saving uses this month and not the list's, because on a change of month the list already
        // shows the new one while the edited cell still belongs to the old.
        LoadedMonth = SelectedMonth();
        // The amounts of the months lie in separate fields: March gives "03" and so D_Ttl03 and
        // L_Ttl03.
        const QString suffix = QStringLiteral("%1").arg(LoadedMonth, 2, 10, QLatin1Char('0'));
        int row = 0;
        for (CW_GetMoneyStreamIniSet->First(); !CW_GetMoneyStreamIniSet->Eof(); CW_GetMoneyStreamIniSet->Next()) {
            const auto text = [this](const QString& field) {
                return CW_GetMoneyStreamIniSet->FieldByName(field)->AsString().trimmed();
            };
            ++row;
            MainGrid->LinkGrid()->SetCells(0, row, text("id"));
            MainGrid->SetCells(colRowNo, row, QString::number(row));
            MainGrid->SetCells(colCode, row, text("CodeName"));
            MainGrid->SetCells(colName, row, text("ShortName"));
            // Whatever is not "+" is shown as an outflow. SaveEditedCell turns the label back into
            // the sign, so both places have to use the same text.
            MainGrid->SetCells(colDirection, row, text("Direction") == QLatin1String("+") ? kInflow : QStringLiteral("流出"));
            MainGrid->SetCells(colDebit, row, RoundByKind(3, StrToFloatSafe(3, text("D_Ttl" + suffix))));
            MainGrid->SetCells(colCredit, row, RoundByKind(3, StrToFloatSafe(3, text("L_Ttl" + suffix))));
        }
        CW_GetMoneyStreamIniSet->Close();
    } else if (status != -100) {
        // The rows were not replaced on this path, so the remembered cell is still valid and is
        // kept.
        return;
    }
    // The remembered text belongs to the rows just replaced; keeping it would compare an old
    // amount with a new cell.
    ForgetEditedCell();
}

// Writes the remembered cell if its text has changed since it was entered, and puts the old text
// back when the write fails. It leaves the remembered position in place; the callers or LoadItems
// reset it.
void TMoneyStreamIniform::SaveEditedCell()
{
    const int col = EditCol, row = EditRow;
    if (!IsAmountColumn(col) || row < 1)
        return;
    const QString text = MainGrid->Cells(col, row).trimmed();
    if (text == EditText)
        return;
    // An emptied cell is not written: it shows the stored amount again.
    if (text.isEmpty() || MainGrid->Cells(colRowNo, row).trimmed().isEmpty()) {
        // A row without a number lies past the last item and has no id to write under, so it gets
        // its earlier text back too.
        MainGrid->SetCells(col, row, EditText);
        return;
    }
    int status = 0;
    try {
        // The call carries both amounts of the row, the unchanged one being read from its cell.
        status = CashFlowServer::WriteCashFlowOpening(
            *DataModule1->GetServer(), MainGrid->LinkGrid()->Cells(0, row).toInt(), MainGrid->Cells(colCode, row),
            MainGrid->Cells(colName, row), MainGrid->Cells(colDirection, row) == kInflow ? "+" : "-",
            StrToFloatSafe(3, MainGrid->Cells(colDebit, row)), StrToFloatSafe(3, MainGrid->Cells(colCredit, row)),
            LoadedMonth);
    } catch (const std::exception&) {
        // An exception is handled like the server's own error status, so both end in the message
        // and the restored text.
        status = -1;
    }
    if (status == -1) {
        Message(QStringLiteral("错误"), QStringLiteral("修改数据错误!"));
        MainGrid->SetCells(col, row, EditText);
        return;
    }
    // Shows the stored amount in the same form that LoadItems gives it.
    MainGrid->SetCells(col, row, RoundByKind(3, StrToFloatSafe(3, text)));
}

// The cell being left is saved before the new one is remembered, as both use the same three
// fields. An empty cell is not remembered, so text typed into the blank rows below the items is
// not sent.
void TMoneyStreamIniform::MainGridSelectCell(int col, int row)
{
    if (EditCol != 0 || EditRow != 0)
        SaveEditedCell();
    ForgetEditedCell();
    if (IsAmountColumn(col) && !MainGrid->Cells(col, row).isEmpty()) {
        EditCol = col;
        EditRow = row;
        EditText = MainGrid->Cells(col, row);
    }
}

void TMoneyStreamIniform::cmbmonthChange()
{
    // The cell being edited is kept before the other month's amounts replace it.
    MainGrid->HideEditor();
    SaveEditedCell();
    LoadItems();
}

// Handles Escape while the grid has the key; keyPressEvent does the same for the rest of the
// window. Zeroing the key marks it as used.
void TMoneyStreamIniform::MainGridKeyDown(int& key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        key = 0;
        close();
    }
}

void TMoneyStreamIniform::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfrmBaseQueryForm::keyPressEvent(e);
}

void TMoneyStreamIniform::closeEvent(QCloseEvent* e)
{
    // The editor is closed first because SaveEditedCell reads the text of the cell and not that of
    // the editor.
    MainGrid->HideEditor();
    SaveEditedCell();
    // Keeps a later change of selection from saving the same cell again.
    ForgetEditedCell();
    TfrmBaseQueryForm::closeEvent(e);
}

void ShowMoneyStreamIni(int module)
{
    auto* window = new TMoneyStreamIniform(QApplication::activeWindow(), true);
    window->ModuleNumber = module;
    ShowAsChildWindow(window);
    // Runs after the window is shown. If it ends with one of the January messages, the window
    // stays open without items.
    window->OpenOpeningData();
}
