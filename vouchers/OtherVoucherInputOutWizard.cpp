// The wizard's frame, its pages and buttons, the account mapping both directions share, and the
// whole export. The import's reading, checking and storing are in
// OtherVoucherInputOutWizardImport.cpp.
#include "vouchers/OtherVoucherInputOutWizard.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "controls/print/PrintButton.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/AccBaseArray.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "vouchers/core/VoucherExchangeFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStackedWidget>

namespace {

// The caption row is counted in, so an empty mapping shows seven numbered lines.
constexpr int kMappingRows = 8;
// The mapping grid's hidden columns in its link grid.
constexpr int kLinkSelfId = 4;
constexpr int kLinkRecordId = 5;

const QColor kGreyed(0x80, 0x80, 0x80);

void Prompt(const QString& text, const QString& icon = QString())
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), icon);
}

// The dates go to the stored procedure as text in this form, whatever the format shown in the edit
// box.
QString DateText(const QDateEdit* edit) { return edit->date().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

TfrmOtherVoucherInputOutWizard::TfrmOtherVoucherInputOutWizard(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TfrmOtherVoucherInputOutWizard;
    TWindowBuilder b(this);
    b.Window("frmOtherVoucherInputOutWizard", QStringLiteral("凭证导入导出向导"), {640, 460});
    lbTitle = b.Add<QLabel>(this, "lbTitle", QString(), {12, 8, 616, 24});
    nbNavigator = b.Add<QStackedWidget>(this, "nbNavigator", QString(), {8, 36, 624, 376});
    // The order has to match the TPage values, because ShowPage and Page convert directly between
    // a TPage and the index in the stack.
    static const char* const pageNames[] = {"Choice", "Import_LoadFile", "Advance", "Export_SelectDate",
                                            "ViewVoucher", "Run"};
    for (int i = 0; i < 6; ++i) {
        Pages[i] = b.Add<QWidget>(nbNavigator, pageNames[i]);
        nbNavigator->addWidget(Pages[i]);
    }

    QWidget* page = Pages[Choice];
    rbExport = b.Add<QRadioButton>(page, "rbExport", QStringLiteral("导出凭证"), {40, 60, 200, 22}, &T::ChoiceClick);
    rbImport = b.Add<QRadioButton>(page, "rbImport", QStringLiteral("导入凭证"), {40, 100, 200, 22}, &T::ChoiceClick);
    labExplain = b.Add<QLabel>(page, "labExplain", QString(), {40, 150, 540, 44});
    labExplain->setWordWrap(true);

    page = Pages[Import_LoadFile];
    b.Add<QLabel>(page, "labFile", QStringLiteral("请选择需要导入的凭证文件"), {40, 60, 400, 20});
    edtVoucherFile = b.Add<QLineEdit>(page, "edtVoucherFile", QString(), {40, 90, 480, 24});
    btnBrowse = b.Add<QPushButton>(page, "btnBrowse", QStringLiteral("..."), {524, 90, 32, 24}, &T::btnBrowseClick);

    // One page serves both directions. EnterAdvance and btnNextClick adapt the grid, the option
    // boxes and the heading each time it is entered.
    page = Pages[Advance];
    labOption = b.Add<QLabel>(page, "labOption", QString(), {4, 0, 616, 20});
    gbExportInfo = b.Add<QGroupBox>(page, "gbExportInfo", QStringLiteral("导出辅助信息"), {4, 24, 300, 70});
    cbDepartment = b.Add<QCheckBox>(gbExportInfo, "cbDepartment", QStringLiteral("部    门"), {10, 22, 70, 20});
    cbEmployee = b.Add<QCheckBox>(gbExportInfo, "cbEmployee", QStringLiteral("经 办 人"), {82, 22, 70, 20});
    cbUnit = b.Add<QCheckBox>(gbExportInfo, "cbUnit", QStringLiteral("往来单位"), {154, 22, 70, 20});
    cbQuantity = b.Add<QCheckBox>(gbExportInfo, "cbQuantity", QStringLiteral("数    量"), {226, 22, 70, 20});
    gbInfoFormat = b.Add<QGroupBox>(page, "gbInfoFormat", QStringLiteral("辅助信息格式"), {312, 24, 308, 70});
    rbCode = b.Add<QRadioButton>(gbInfoFormat, "rbCode", QStringLiteral("编    号"), {10, 22, 100, 20});
    rbName = b.Add<QRadioButton>(gbInfoFormat, "rbName", QStringLiteral("名    称"), {120, 22, 100, 20});
    gbMapping = b.Add<QGroupBox>(page, "gbMapping", QStringLiteral("对应科目设置"), {4, 100, 616, 272});
    sgAtyeConvert = b.Add<TStringExGrid>(gbMapping, "sgAtyeConvert", QString(), {8, 20, 600, 216});
    rbUseMapping = b.Add<QRadioButton>(gbMapping, "rbUseMapping", QStringLiteral("使用科目自动对应"), {8, 244, 150, 20},
                                       &T::MappingEnabledClick);
    rbNoMapping = b.Add<QRadioButton>(gbMapping, "rbNoMapping", QStringLiteral("禁用科目对应"), {170, 244, 150, 20},
                                      &T::MappingEnabledClick);
    pmMapping = b.Add<QMenu>(sgAtyeConvert, "pmMapping");
    pmMapping->addAction(b.Add<QAction>(pmMapping, "miAddRow", QStringLiteral("添加一条空白记录"), {}, &T::AddMappingRow));
    pmMapping->addAction(b.Add<QAction>(pmMapping, "miDeleteRow", QStringLiteral("删除该项对应关系"), {}, &T::DeleteMappingRow));
    pmMapping->addAction(b.Add<QAction>(pmMapping, "miClear", QStringLiteral("清空所有对应关系"), {}, &T::ClearMapping));
    pmMapping->addAction(b.Add<QAction>(pmMapping, "miReload", QStringLiteral("重新导入对应关系"), {}, &T::ReloadMapping));

    page = Pages[Export_SelectDate];
    auto* gbFormat = b.Add<QGroupBox>(page, "gbFormat", QStringLiteral("请选择导出凭证格式标准"), {40, 40, 540, 70});
    rbOwnFormat = b.Add<QRadioButton>(gbFormat, "rbOwnFormat", QStringLiteral("本系统标准格式"), {20, 28, 160, 22});
    rbV800Format = b.Add<QRadioButton>(gbFormat, "rbV800Format", QStringLiteral("V800格式"), {220, 28, 160, 22});
    auto* gbDates = b.Add<QGroupBox>(page, "gbDates", QStringLiteral("请选择导出凭证日期范围"), {40, 130, 540, 70});
    dtpBeginDate = b.Add<QDateEdit>(gbDates, "dtpBeginDate", QString(), {20, 28, 130, 24});
    b.Add<QLabel>(gbDates, "labTo", QStringLiteral("至"), {162, 30, 20, 20});
    dtpEndDate = b.Add<QDateEdit>(gbDates, "dtpEndDate", QString(), {190, 28, 130, 24});

    page = Pages[ViewVoucher];
    grdVoucherList = b.Add<TStringExGrid>(page, "grdVoucherList", QString(), {0, 0, 624, 346});
    labHint = b.Add<QLabel>(page, "labHint", QString(), {4, 352, 300, 20});

    page = Pages[Run];
    lbFileTitl = b.Add<QLabel>(page, "lbFileTitl", QStringLiteral("鼠标移动到此处察看导入文件信息"), {4, 0, 240, 20});
    labEditHint = b.Add<QLabel>(page, "labEditHint", QStringLiteral("(双击修改导入信息)"), {250, 0, 140, 20});
    labCheckHint = b.Add<QLabel>(page, "labCheckHint", QStringLiteral("请先进行数据检查，才能使用导入功能！"), {396, 0, 228, 20});
    pbProgress = b.Add<QProgressBar>(page, "pbProgress", QString(), {4, 24, 616, 16});
    rbShowList = b.Add<QRadioButton>(page, "rbShowList", QStringLiteral("显示导入列表"), {4, 46, 120, 20},
                                     &T::ShowListOrErrors);
    rbShowErrors = b.Add<QRadioButton>(page, "rbShowErrors", QStringLiteral("显示导入出错信息"), {130, 46, 140, 20},
                                       &T::ShowListOrErrors);
    cbSingle = b.Add<QCheckBox>(page, "cbSingle", QStringLiteral("单个修改"), {280, 46, 100, 20});
    // The state grid and the error list take up the same rectangle, so one of them has to be
    // hidden; the two radio buttons above choose between them.
    grdState = b.Add<TStringExGrid>(page, "grdState", QString(), {0, 70, 624, 306});
    ltbErrorMessage = b.Add<QListWidget>(page, "ltbErrorMessage", QString(), {0, 70, 624, 306});

    btnCheck = b.Add<QPushButton>(this, "btnCheck", QStringLiteral("数据检查"), {8, 424, 90, 26},
                                  [this] { CheckImportData(); });
    btnPrior = b.Add<QPushButton>(this, "btnPrior", QStringLiteral("上一步(&P)"), {262, 424, 86, 26}, &T::btnPriorClick);
    btnNext = b.Add<QPushButton>(this, "btnNext", QStringLiteral("下一步(&N)"), {354, 424, 86, 26}, &T::btnNextClick);
    btnRun = b.Add<QPushButton>(this, "btnRun", QStringLiteral("开始(&R)"), {446, 424, 86, 26}, &T::btnRunClick);
    btnExit = b.Add<QPushButton>(this, "btnExit", QStringLiteral("退出(&X)"), {546, 424, 86, 26}, &QDialog::reject);

    cbDepartment->setChecked(true);
    cbEmployee->setChecked(true);
    cbUnit->setChecked(true);
    cbQuantity->setChecked(true);
    rbCode->setChecked(true);
    rbUseMapping->setChecked(true);
    rbOwnFormat->setChecked(true);
    rbShowList->setChecked(true);
    ltbErrorMessage->hide();
    // The check button sits on the frame and not on the Run page, so changing the page does not
    // hide it. LeaveAdvance shows it for an import and btnPriorClick hides it again.
    btnCheck->hide();
    for (QDateEdit* edit : {dtpBeginDate, dtpEndDate}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
    }

    // The link grid holds the internal id of each chosen account; the visible cells show just its
    // code and name.
    sgAtyeConvert->SetCreateLinkGrid(true);
    sgAtyeConvert->SetOptions(sgAtyeConvert->Options() | goEditing);
    sgAtyeConvert->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgAtyeConvert, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmMapping->popup(sgAtyeConvert->mapToGlobal(at)); });
    // Merely selecting a cell counts as a change of the mapping, so leaving the page asks.
    sgAtyeConvert->OnSelectCell = [this](QObject*, int, int, bool&) { MappingModified = true; };
    sgAtyeConvert->OnSetEditText = [this](QObject*, int, int, const QString&) { MappingModified = true; };
    // Double click and cell button share one handler. It needs no column test, since
    // ChooseMappingAccount ignores the columns that do not hold an own account.
    const auto chooseAtCursor = [this](QObject*) { ChooseMappingAccount(sgAtyeConvert->Col(), sgAtyeConvert->Row()); };
    sgAtyeConvert->OnDblClick = chooseAtCursor;
    sgAtyeConvert->OnButtonClick = chooseAtCursor;
    sgAtyeConvert->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        // Enter opens the account choice only in the own-account columns, and the key is set to 0
        // so that the grid does not act on it too. In the file code column Enter keeps its normal
        // effect.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && MappingOwnColumn(sgAtyeConvert->Col())) {
            ChooseMappingAccount(sgAtyeConvert->Col(), sgAtyeConvert->Row());
            key = 0;
        }
    };

    grdVoucherList->SetReadOnly(true);
    grdVoucherList->SetOptions(grdVoucherList->Options() | goRowSelect);
    grdState->SetReadOnly(true);
    // Only the amounts of a voucher line may be typed over; the records are chosen.
    grdState->OnSelectCell = [this](QObject*, int col, int row, bool&) {
        // The test for a voucher number shuts out blank rows. The read-only state is set anew at
        // each selection, so leaving an amount cell locks the grid again although goEditing stays
        // set.
        const bool amount = (col == colDebit || col == colCredit) && !grdState->Cells(colNumber, row).trimmed().isEmpty();
        grdState->SetReadOnly(!amount);
        if (amount)
            grdState->SetOptions(grdState->Options() | goEditing);
    };
    grdState->OnDblClick = [this](QObject*) { CorrectImportCell(grdState->Col(), grdState->Row()); };

    // This set serves both the mapping and the export rows, one after the other, so each use
    // closes it when its rows have been read.
    dstVoucherList = NewProcedureDataSet(this);
    dstCheckLine = NewProcedureDataSet(this);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FormCreate();
}

TfrmOtherVoucherInputOutWizard::~TfrmOtherVoucherInputOutWizard() = default;

// ---- frame and pages ----------------------------------------------------------------------

void TfrmOtherVoucherInputOutWizard::Prepare(int mode)
{
    // The buttons are put into their starting state first; btnNextClick below then changes them
    // for the page it opens.
    btnPrior->setEnabled(false);
    btnRun->setEnabled(false);
    btnNext->setEnabled(true);
    (mode == 1 ? rbImport : rbExport)->setChecked(true);
    setWindowTitle(mode == 1 ? QStringLiteral("凭证导入向导") : QStringLiteral("凭证导出向导"));
    // Called directly, so that WizardMode is right whether or not checking a radio button from
    // code reaches the handler.
    ChoiceClick();
    labExplain->setText(mode == 1 ? QStringLiteral("本功能允许用户导入本系统财务凭证接口文件和V800凭证接口文件！")
                                  : QStringLiteral("本功能允许用户导出本系统财务凭证接口文件和V800凭证接口文件！"));
    lbTitle->setText(windowTitle());
    QString start, end;
    // If the current period cannot be determined, the date boxes keep the values they have.
    if (CurrentPeriodDates(start, end)) {
        dtpBeginDate->setDate(QDate::fromString(start, Qt::ISODate));
        dtpEndDate->setDate(QDate::fromString(end, Qt::ISODate));
    }
    ShowPage(Choice);
    // The menu command has already settled the direction, so the choice page is passed over and
    // the user starts at the file page or the date page.
    btnNextClick();
    // Cleared last, so that nothing done while preparing leads to the question whether to save the
    // mapping.
    MappingModified = false;
}

void TfrmOtherVoucherInputOutWizard::ChoiceClick()
{
    // 1 stands for import and 2 for export; Prepare takes 1 in the same sense.
    WizardMode = rbImport->isChecked() ? 1 : 2;
}

bool TfrmOtherVoucherInputOutWizard::IsImport() const { return rbImport->isChecked(); }

void TfrmOtherVoucherInputOutWizard::ShowPage(TPage page) { nbNavigator->setCurrentIndex(page); }

TfrmOtherVoucherInputOutWizard::TPage TfrmOtherVoucherInputOutWizard::Page() const
{
    return TPage(nbNavigator->currentIndex());
}

void TfrmOtherVoucherInputOutWizard::btnNextClick()
{
    // An import goes from Choice over Import_LoadFile and Advance to Run. An export goes from
    // Choice over Export_SelectDate and Advance to ViewVoucher, where btnRun writes the file.
    switch (Page()) {
    case Choice:
        if (IsImport()) {
            ShowPage(Import_LoadFile);
        } else {
            ShowPage(Export_SelectDate);
            labOption->setText(QStringLiteral("请选择要导出凭证的辅助信息 设置科目对应关系"));
        }
        btnPrior->setEnabled(true);
        break;
    case Import_LoadFile:
        // A refused file keeps the user on this page. The check also has to come before
        // EnterAdvance, because it finds out the file's format, and the format decides which
        // mapping is loaded.
        if (!CheckImportFile())
            return;
        ShowPage(Advance);
        btnPrior->setEnabled(true);
        EnterAdvance();
        // What these boxes choose is read when the export preview is built, so they are disabled
        // for an import and enabled again on the export path.
        gbExportInfo->setEnabled(false);
        gbInfoFormat->setEnabled(false);
        labOption->setText(QStringLiteral("请设置导入文件的科目对应关系"));
        break;
    case Advance:
        // No page is set here, since LeaveAdvance chooses it by direction after it has settled
        // unsaved mapping changes.
        LeaveAdvance();
        break;
    case Export_SelectDate:
        ShowPage(Advance);
        btnPrior->setEnabled(true);
        EnterAdvance();
        gbExportInfo->setEnabled(true);
        gbInfoFormat->setEnabled(true);
        break;
    case ViewVoucher:
        ShowPage(Run);
        btnNext->setEnabled(false);
        btnRun->setEnabled(true);
        break;
    case Run:
        break;
    }
}

void TfrmOtherVoucherInputOutWizard::btnPriorClick()
{
    switch (Page()) {
    case Import_LoadFile:
    case Export_SelectDate:
        ShowPage(Choice);
        btnPrior->setEnabled(false);
        break;
    case Advance:
        ShowPage(IsImport() ? Import_LoadFile : Export_SelectDate);
        btnPrior->setEnabled(false);
        break;
    case ViewVoucher:
    case Run:
        // EnterAdvance is not called on the way back, so the mapping grid stays as it was left.
        // The results are built afresh when Next is pressed again, which is why Run is disabled
        // until then.
        ShowPage(Advance);
        btnNext->setEnabled(true);
        btnRun->setEnabled(false);
        btnCheck->hide();
        break;
    case Choice:
        break;
    }
}

void TfrmOtherVoucherInputOutWizard::btnRunClick()
{
    if (IsImport())
        StoreImportedVouchers();
    else
        WriteExportFile();
}

void TfrmOtherVoucherInputOutWizard::btnBrowseClick()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("文本文件 (*.txt *.TXT)"), QStringLiteral("所有文件 (*.*)")});
    if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edtVoucherFile->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

// The file of page 1 must exist and be an exchange file; both variants are taken, each with its
// own mapping.
bool TfrmOtherVoucherInputOutWizard::CheckImportFile()
{
    // Shows the message and returns false, so that each test below can refuse and leave in one
    // statement.
    const auto refuse = [](const QString& text) {
        ShowSystemMessageBox(text, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
        return false;
    };
    const QString name = edtVoucherFile->text().trimmed();
    if (name.isEmpty())
        return refuse(QStringLiteral("必须输入一个有效的文件名！"));
    QFile file(name);
    if (!file.exists())
        return refuse(QStringLiteral("凭证文件不存在，请重新输入一个有效的文件名！"));
    // A file that exists but cannot be opened yields an empty line, which fails the marker test
    // below and is refused like any other unsuitable file.
    const QByteArray firstLine = file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray();
    // Latin-1 turns each byte into one character, so the line can be converted whatever encoding
    // its names have; just the format is used from it.
    const TExchangeInfo info = ReadExchangeInfoLine(QString::fromLatin1(firstLine));
    if (!firstLine.contains("V2005") && !firstLine.contains("V800"))
        return refuse(QStringLiteral("该文件不是一个有效的凭证列表文件，请选择正确的凭证文件！"));
    FileIsV800 = info.format == TExchangeFormat::V800;
    return true;
}

void TfrmOtherVoucherInputOutWizard::EnterAdvance()
{
    // Code 1 is the V800 format and code 2 the own format. An import takes it from the file, an
    // export from the radio buttons. It has to be set before LoadMapping, because each format has
    // its own mapping.
    if (IsImport())
        FormatCode = FileIsV800 ? QStringLiteral("1") : QStringLiteral("2");
    else
        FormatCode = rbOwnFormat->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
    LoadMapping();
}

void TfrmOtherVoucherInputOutWizard::LeaveAdvance()
{
    // Pending changes are settled before the next step, because the export query receives a format
    // code and not the grid. Unsaved pairs would be visible here but unknown to the server.
    if (MappingModified) {
        if (ShowSystemMessageBox(QStringLiteral("是保存当前科目对应关系设置？"), QStringLiteral("提示"), MB_OKCANCEL,
                                 MB_ICONQUESTION)
            == IDOK) {
            SaveMapping();
        } else {
            // Declining loads the stored mapping again, so that the grid does not go on showing
            // pairs that were not saved.
            LoadMapping();
        }
        MappingModified = false;
    }
    if (!IsImport()) {
        BuildExportPreview();
        ShowPage(ViewVoucher);
        btnNext->setEnabled(false);
        btnRun->setEnabled(true);
        return;
    }
    // The Run button is not enabled on this path: the page asks for the data check first, and the
    // check button appears for that purpose.
    ReadImportFile();
    btnCheck->show();
    ShowPage(Run);
    btnNext->setEnabled(false);
}

// ---- the account mapping ------------------------------------------------------------------

int TfrmOtherVoucherInputOutWizard::RunMappingProc(const QString& mode, const QString& ownId, const QString& fileCode,
                                                   const QString& type, const QString& from, const QString& to,
                                                   bool open)
{
    // The data set is prepared once for this procedure and then reused with new parameter values,
    // so each call has to set every parameter or it would inherit one from the call before.
    if (dstVoucherList->ProcedureName() != QLatin1String("AAAABIO"))
        PrepareProcedure(*dstVoucherList, QStringLiteral("AAAABIO"));
    dstVoucherList->Close();
    TParams& p = dstVoucherList->Params();
    p.ParamByName(QStringLiteral("@ID"))->SetValue(QStringLiteral("-1"));
    p.ParamByName(QStringLiteral("@AtypeID1"))->SetValue(ownId);
    p.ParamByName(QStringLiteral("@AtypeID2"))->SetValue(fileCode);
    p.ParamByName(QStringLiteral("@Type"))->SetValue(type);
    // The mode selects the work: "S" reads the mapping, "D" deletes it, "I" adds one pair and "A"
    // fetches the voucher lines for the export.
    p.ParamByName(QStringLiteral("@Mode"))->SetValue(mode);
    p.ParamByName(QStringLiteral("@StartDate"))->SetValue(from);
    p.ParamByName(QStringLiteral("@EndDate"))->SetValue(to);
    dstVoucherList->Execute();
    const int result = ProcedureReturnValue(*dstVoucherList);
    // Rows are loaded just for callers that ask for them and when the result is not negative. Such
    // a caller reads them from dstVoucherList and closes it afterwards.
    if (open && result >= 0)
        LoadProcedureRows(*dstVoucherList);
    return result;
}

bool TfrmOtherVoucherInputOutWizard::MappingOwnColumn(int col) const
{
    // The own account takes two neighbouring columns, code and name: 2 and 3 for an import, 1 and
    // 2 for an export. The remaining column, 1 or 3, holds the code used in the file.
    return IsImport() ? (col == 2 || col == 3) : (col == 1 || col == 2);
}

void TfrmOtherVoucherInputOutWizard::SetMappingHeaders()
{
    // The captions follow the direction of translation, from file code to own account for an
    // import and the other way for an export. LoadMapping fills the cells in the same order.
    const QStringList captions = IsImport()
        ? QStringList{QStringLiteral("序号"), QStringLiteral("文件中科目编码"), QStringLiteral("对应科目编码"),
                      QStringLiteral("对应科目名称")}
        : QStringList{QStringLiteral("序号"), QStringLiteral("科目编码"), QStringLiteral("科目名称"),
                      QStringLiteral("对应导出科目编码")};
    sgAtyeConvert->SetColCount(4);
    for (int c = 0; c < 4; ++c) {
        TGridCol* col = sgAtyeConvert->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(captions[c]);
        col->Width = c == 0 ? 48 : 176;
        col->SetControlType(MappingOwnColumn(c) ? ctButton : ctDefault);
        // Own accounts can be chosen but not typed, since typing would change the visible code
        // without changing the id in the link grid, and the id is what gets saved.
        col->SetReadOnly(c == 0 || MappingOwnColumn(c));
    }
}

void TfrmOtherVoucherInputOutWizard::LoadMapping()
{
    sgAtyeConvert->ClearRows();
    // The grid shrinks to the caption and one line first, and the loop then adds a row for each
    // stored pair.
    sgAtyeConvert->SetRowCount(2);
    SetMappingHeaders();
    int row = 0;
    if (RunMappingProc(QStringLiteral("S"), {}, {}, FormatCode, {}, {}, true) != -1) {
        for (dstVoucherList->First(); !dstVoucherList->Eof(); dstVoucherList->Next()) {
            ++row;
            sgAtyeConvert->SetRowCount(row + 1);
            const auto field = [this](const char* name) {
                return dstVoucherList->FieldByName(QString::fromLatin1(name))->AsString();
            };
            sgAtyeConvert->SetCells(0, row, QString::number(row));
            // The internal account id is kept out of sight in the link grid; SaveMapping sends
            // this id and not the visible code.
            sgAtyeConvert->LinkGrid()->SetCells(kLinkSelfId, row, field("AtypeID1"));
            sgAtyeConvert->LinkGrid()->SetCells(kLinkRecordId, row, field("ID"));
            const QStringList cells = IsImport()
                ? QStringList{field("AtypeID2"), field("CodeName"), field("LongName")}
                : QStringList{field("CodeName"), field("LongName"), field("AtypeID2")};
            // The three texts go into columns 1 to 3, because column 0 has the line number.
            for (int c = 0; c < 3; ++c)
                sgAtyeConvert->SetCells(c + 1, row, cells[c]);
        }
    }
    dstVoucherList->Close();
    // One empty row to type into, and never fewer than eight.
    sgAtyeConvert->SetRowCount(std::max(kMappingRows, row + 2));
    // The rows after the stored pairs get just a number. With 3 pairs there are 8 rows and 4 to 7
    // are free; with 10 pairs there are 12 rows and 11 is free.
    for (int r = row + 1; r < sgAtyeConvert->RowCount(); ++r)
        sgAtyeConvert->SetCells(0, r, QString::number(r));
}

void TfrmOtherVoucherInputOutWizard::SaveMapping()
{
    // The stored pairs of this format are deleted first and the grid is then written as a whole.
    // That way changed and removed lines need no tracking, and the other format's mapping is left
    // alone.
    RunMappingProc(QStringLiteral("D"), {}, {}, FormatCode);
    const int fileColumn = IsImport() ? 1 : 3;
    for (int row = 1; row < sgAtyeConvert->RowCount(); ++row) {
        const QString own = sgAtyeConvert->LinkGrid()->Cells(kLinkSelfId, row).trimmed();
        const QString code = sgAtyeConvert->Cells(fileColumn, row).trimmed();
        // A line with just one half filled in is passed over, and so are the blank lines at the
        // end.
        if (!own.isEmpty() && !code.isEmpty())
            RunMappingProc(QStringLiteral("I"), own, code, FormatCode);
    }
}

void TfrmOtherVoucherInputOutWizard::ChooseMappingAccount(int col, int row)
{
    // The caption row, the file code column and a grid switched off by rbNoMapping are ignored, so
    // the callers can pass the cursor position unchecked.
    if (!MappingOwnColumn(col) || row < 1 || !sgAtyeConvert->isEnabled())
        return;
    TAccBaseArray chosen;
    // Leaving the choice without an account keeps the line as it was, and the mapping does not
    // count as changed.
    if (!SelectBasicInfo(u'B', u'A', u'0', QString(), QString(), QString(), 1, chosen, 0) || chosen.isEmpty())
        return;
    const TAccBaseRecord& account = chosen.first();
    sgAtyeConvert->LinkGrid()->SetCells(kLinkSelfId, row, account.SelfID);
    // The name goes into the column after the code, so an import fills 2 and 3 and an export 1 and
    // 2, the pair that MappingOwnColumn describes.
    const int codeColumn = IsImport() ? 2 : 1;
    sgAtyeConvert->SetCells(codeColumn, row, account.CodeName);
    sgAtyeConvert->SetCells(codeColumn + 1, row, account.LongName);
    // The cursor goes on to the file code, the half of the pair that has to be typed.
    sgAtyeConvert->SetCol(IsImport() ? 1 : 3);
    MappingModified = true;
}

void TfrmOtherVoucherInputOutWizard::AddMappingRow()
{
    // The row count before the growth is the index of the new row, and also its number: with 8
    // rows the added one is row 8.
    const int row = sgAtyeConvert->RowCount();
    sgAtyeConvert->SetRowCount(row + 1);
    sgAtyeConvert->SetCells(0, row, QString::number(row));
    MappingModified = true;
}

void TfrmOtherVoucherInputOutWizard::DeleteMappingRow()
{
    const int row = sgAtyeConvert->Row();
    bool holdsText = false;
    // Column 0 is left out of the test because its line number would make each row look filled.
    for (int c = 1; c <= 3; ++c)
        holdsText = holdsText || !sgAtyeConvert->Cells(c, row).trimmed().isEmpty();
    if (!holdsText || row <= 1)
        return;
    sgAtyeConvert->DeleteRow(row);
    // The numbers are plain cell texts, so the lines that moved up have to be numbered again.
    for (int r = 1; r < sgAtyeConvert->RowCount(); ++r)
        sgAtyeConvert->SetCells(0, r, QString::number(r));
    MappingModified = true;
}

void TfrmOtherVoucherInputOutWizard::ClearMapping()
{
    // This clears the grid alone. The stored pairs go when the page is left and saving is
    // confirmed; until then ReloadMapping brings them back.
    if (ShowSystemMessageBox(QStringLiteral("是否删除当前所有的科目对应关系记录？"), QStringLiteral("提示"), MB_OKCANCEL)
        != IDOK)
        return;
    sgAtyeConvert->ClearRows();
    sgAtyeConvert->SetRowCount(kMappingRows);
    for (int r = 1; r < kMappingRows; ++r) {
        for (int c = 0; c < 4; ++c)
            sgAtyeConvert->SetCells(c, r, QString());
        // The hidden ids are cleared with the texts. An id left behind would be paired by
        // SaveMapping with a code typed later into the same line.
        sgAtyeConvert->LinkGrid()->SetCells(kLinkSelfId, r, QString());
        sgAtyeConvert->LinkGrid()->SetCells(kLinkRecordId, r, QString());
        sgAtyeConvert->SetCells(0, r, QString::number(r));
    }
    MappingModified = true;
}

void TfrmOtherVoucherInputOutWizard::ReloadMapping()
{
    // Reads the stored pairs again and so drops whatever was changed since the last save.
    LoadMapping();
    MappingModified = false;
}

void TfrmOtherVoucherInputOutWizard::MappingEnabledClick()
{
    // Switching the mapping off keeps the pairs in the grid and just locks and greys it. For an
    // export, BuildExportPreview then asks the server for type 3 in place of the format code.
    const bool enabled = rbUseMapping->isChecked();
    sgAtyeConvert->setEnabled(enabled);
    QPalette palette = sgAtyeConvert->palette();
    palette.setColor(QPalette::Base, enabled ? QApplication::palette().color(QPalette::Base) : kGreyed);
    sgAtyeConvert->setPalette(palette);
}

// ---- the export ---------------------------------------------------------------------------

void TfrmOtherVoucherInputOutWizard::SetupListColumns(TStringExGrid* grid, bool withSuffix)
{
    // The suffix tells whether the auxiliary columns hold codes or names, following rbCode.
    // Without withSuffix the captions stay neutral.
    const QString suffix = !withSuffix ? QString() : rbCode->isChecked() ? QStringLiteral("编号") : QStringLiteral("名称");
    const QHash<int, QString> captions = {
        {colState, QStringLiteral("状态")},        {colDate, QStringLiteral("制单日期 ")},
        {colType, QStringLiteral("凭证类别")},     {colNumber, QStringLiteral("凭证号")},
        {colAttachments, QStringLiteral("附件张数")}, {colSummary, QStringLiteral("摘要")},
        {colAccount, QStringLiteral("科目编码")},  {colDebit, QStringLiteral("借方金额")},
        {colCredit, QStringLiteral("贷方金额")},   {colMaker, QStringLiteral("制单人姓名")},
        {colDepartment, QStringLiteral("部门") + suffix}, {colEmployee, QStringLiteral("经办人") + suffix},
        {colSupplier, QStringLiteral("供应商") + suffix}, {colCustomer, QStringLiteral("客户") + suffix},
        {colQuantity, QStringLiteral("数量")},
    };
    grid->ClearRows();
    grid->SetColCount(kListColumns);
    for (int c = 0; c < kListColumns; ++c) {
        TGridCol* col = grid->GridCols()->Items(c);
        col->ColIndex = c;
        col->SetCaption(captions.value(c));
        // A column with no caption gets the width -1; the others get 80, and the summary 140
        // because its text is longer.
        col->Width = captions.contains(c) ? (c == colSummary ? 140 : 80) : -1;
        grid->SetColColor(c, QColor());
    }
}

void TfrmOtherVoucherInputOutWizard::BuildExportPreview()
{
    // The columns are set up anew for each preview, because the code or name choice on the page
    // before changes their captions.
    SetupListColumns(grdVoucherList, true);
    const bool byCode = rbCode->isChecked();
    const bool v800 = FormatCode == QLatin1String("1");
    // With the mapping disabled type 3 is sent in place of the format code. The date layout below
    // goes by FormatCode and so does not depend on this.
    const QString type = rbNoMapping->isChecked() ? QStringLiteral("3") : FormatCode;
    // Qt keeps override cursors on a stack, so this call has to be matched by the restore after
    // the loop.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunMappingProc(QStringLiteral("A"), {}, {}, type, DateText(dtpBeginDate), DateText(dtpEndDate), true);
    // One row is added for the caption, and there are at least two rows, so a range without
    // vouchers still shows one empty line.
    grdVoucherList->SetRowCount(std::max(2, dstVoucherList->RecordCount() + 1));
    const auto field = [this](const QString& name) { return dstVoucherList->FieldByName(name)->AsString(); };
    // Joins a prefix and the chosen form into a field name: "d" becomes dCodeName when codes are
    // wanted and dFullName when names are.
    const auto record = [&](const char* prefix) {
        return field(QLatin1String(prefix) + (byCode ? QStringLiteral("CodeName") : QStringLiteral("FullName")));
    };
    int row = 0;
    int vouchers = 0;
    QString lastNumber, lastType;
    for (dstVoucherList->First(); !dstVoucherList->Eof(); dstVoucherList->Next()) {
        ++row;
        const QString date = field(QStringLiteral("BillDate"));
        // V800 gets the bare date: the first ten characters of 2024-03-05 00:00:00 give
        // 2024-03-05, and a text that is no date gives an empty cell. The own format keeps the
        // field's text unchanged.
        grdVoucherList->SetCells(colDate, row, v800 ? QDate::fromString(date.left(10), Qt::ISODate).toString(Qt::ISODate) : date);
        grdVoucherList->SetCells(colType, row, field(QStringLiteral("pzlbz")));
        grdVoucherList->SetCells(colNumber, row, field(QStringLiteral("PZH")));
        grdVoucherList->SetCells(colAttachments, row, field(QStringLiteral("FJZS")));
        grdVoucherList->SetCells(colSummary, row, field(QStringLiteral("ZY")));
        grdVoucherList->SetCells(colAccount, row, field(QStringLiteral("KMCODE")));
        grdVoucherList->SetCells(colDebit, row, field(QStringLiteral("JFTOTAL")));
        grdVoucherList->SetCells(colCredit, row, field(QStringLiteral("DFTOTAL")));
        for (int c = 9; c <= 11; ++c)
            grdVoucherList->SetCells(c, row, QStringLiteral("0"));
        grdVoucherList->SetCells(colMaker, row, field(QStringLiteral("zd_efullname")));
        // An unticked box leaves its cell empty, and since the file is written from this grid the
        // field is empty there as well.
        if (cbDepartment->isChecked())
            grdVoucherList->SetCells(colDepartment, row, record("d"));
        if (cbEmployee->isChecked())
            grdVoucherList->SetCells(colEmployee, row, record("e"));
        if (cbUnit->isChecked()) {
            // A line has one trading partner, which goes into the customer or the supplier column
            // by the IsClient flag; the other column stays empty.
            const bool customer = field(QStringLiteral("IsClient")).trimmed() == QLatin1String("1");
            grdVoucherList->SetCells(customer ? colCustomer : colSupplier, row, record("b"));
        }
        if (cbQuantity->isChecked())
            grdVoucherList->SetCells(colQuantity, row, field(QStringLiteral("QTY")));
        const QString number = grdVoucherList->Cells(colNumber, row);
        const QString typeWord = grdVoucherList->Cells(colType, row);
        // A new voucher is counted when the number or the type differs from the line before, so
        // lines of one voucher have to follow each other. Number 1 twice, then 2, then 2 of
        // another type make three vouchers.
        if (number != lastNumber || typeWord != lastType)
            ++vouchers;
        lastNumber = number;
        lastType = typeWord;
    }
    dstVoucherList->Close();
    QApplication::restoreOverrideCursor();
    labHint->setText(QStringLiteral("凭证张数:") + QString::number(vouchers));
}

// Writes the file from the preview grid and not from a new query, so it holds the lines the user
// has just seen.
bool TfrmOtherVoucherInputOutWizard::WriteExportFile()
{
    const TExchangeFormat format = FormatCode == QLatin1String("1") ? TExchangeFormat::V800 : TExchangeFormat::Own;
    const QString fileName = ExchangeFileName(format, GetProgramPath(), QDateTime::currentDateTime());
    // The header takes the first four characters of the start date setting, so 2024-01-01 would
    // give 2024.
    const QString header = ExchangeHeaderLine(format, GetSysValue(QStringLiteral("CO_LongName")),
                                              GetSysValue(QStringLiteral("inidate")).left(4));
    QList<TExchangeLine> lines;
    for (int row = 1; row < grdVoucherList->RowCount(); ++row) {
        const auto cell = [&](int col) { return grdVoucherList->Cells(col, row); };
        // Passes over rows without a voucher number, such as the empty line of a preview that
        // found nothing.
        if (cell(colNumber).trimmed().isEmpty())
            continue;
        TExchangeLine line;
        line.date = cell(colDate);
        line.voucherType = cell(colType);
        line.voucherNumber = cell(colNumber);
        line.attachments = cell(colAttachments);
        line.summary = cell(colSummary);
        line.accountCode = cell(colAccount);
        line.debit = cell(colDebit);
        line.credit = cell(colCredit);
        line.maker = cell(colMaker);
        line.department = cell(colDepartment);
        line.employee = cell(colEmployee);
        line.supplier = cell(colSupplier);
        line.customer = cell(colCustomer);
        line.quantity = cell(colQuantity);
        lines.append(line);
        grdVoucherList->SetCells(colState, row, QStringLiteral("已导出"));
    }
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write does
    // not leave a half-written file under the final name. The tests run from left to right and
    // stop at the first failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteExchangeFile(header, lines)) < 0 || !file.commit())
        return false;
    ExportedFile = QDir::toNativeSeparators(fileName);
    Prompt(QStringLiteral("数据文件成功导出，文件路径：") + ExportedFile + QStringLiteral("。"));
    return true;
}

void OpenVoucherImportExport(int mode)
{
    // Both directions are refused while the opening of the books is not finished, before a wizard
    // is created.
    if (IsInitNotOver()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("系统还未开账，不能使用该模块。"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    try {
        TfrmOtherVoucherInputOutWizard wizard(QApplication::activeWindow());
        // Prepare has to run before the window is shown, since it sets the direction, the dates
        // and the first page.
        wizard.Prepare(mode);
        ExecModal(wizard);
    } catch (const std::exception&) {
        // A failed server call ends the wizard; the connection reports itself on the next call.
    }
}
