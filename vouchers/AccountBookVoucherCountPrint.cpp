#include "vouchers/AccountBookVoucherCountPrint.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "controls/print/FromPrint.h"
#include "controls/print/PrintButton.h"
#include "controls/print/PrintInfo.h"
#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "vouchers/AccountBillVoucherForm.h"
#include "vouchers/VoucherTypeBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kSeeOthersVouchers = 418;

void Refuse(const char* text)
{
    ShowMessageForm(QStringLiteral("错误"), QString::fromUtf8(text), QStringLiteral("myok"), QString(), QString());
}

}  // namespace

TprintcountForm::TprintcountForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TprintcountForm;
    TWindowBuilder<T> b(this);
    b.Window("printcountForm", QStringLiteral("凭证连续打印"), {330, 170});
    b.Add<QFrame>(this, "Bevel1", QString(), {8, 8, 220, 154})->setFrameShape(QFrame::Box);
    b.Add<QLabel>(this, "Label1", QStringLiteral("会计期间"), {20, 24, 60, 20});
    StartPeriod_Box = b.Add<QComboBox>(this, "StartPeriod_Box", QString(), {84, 22, 130, 22});
    for (int p = 1; p <= 12; ++p)
        StartPeriod_Box->addItem(ZeroPad2(p));
    b.Add<QLabel>(this, "Label2", QStringLiteral("凭证类型"), {20, 60, 60, 20});
    cbVoucherType = b.Add<QComboBox>(this, "cbVoucherType", QString(), {84, 58, 130, 22});
    b.Add<QLabel>(this, "Label3", QStringLiteral("凭 证 号"), {20, 96, 60, 20});
    edtStartNo = b.Add<TExEdit>(this, "edtStartNo", QStringLiteral("0"), {84, 94, 56, 22});
    b.Add<QLabel>(this, "Label4", QStringLiteral("到"), {146, 96, 14, 20});
    edtEndNo = b.Add<TExEdit>(this, "edtEndNo", QStringLiteral("0"), {158, 94, 56, 22});
    btnPrint = b.Add<QPushButton>(this, "btnPrint", QStringLiteral("打印(&P)"), {238, 22, 84, 26}, &T::btnRPClick);
    btnRP = b.Add<QPushButton>(this, "btnRP", QStringLiteral("打印凭证(&P)"), {238, 22, 84, 26}, &T::btnRPClick);
    btnRP->raise();
    btnClose = b.Add<QPushButton>(this, "btnClose", QStringLiteral("退出(&E)"), {238, 58, 84, 26}, &T::btnCloseClick);
    for (TExEdit* box : {edtStartNo, edtEndNo}) {
        box->setText(QStringLiteral("0"));
        box->setAlignment(Qt::AlignRight);
        box->installEventFilter(this);
    }
    QueryDataSet2 = new TClientDataSet(this);
    QueryDataSet2->setObjectName(QStringLiteral("QueryDataSet2"));
    QueryDataSet2->SetProviderName(QStringLiteral("QueryProvider2"));
    QueryDataSet2->SetRemoteServer(DataModule1->ComConnect);

    VoucherWindow = std::make_unique<TfrmBill_AccountForm>();
    VoucherWindow->LoadVoucherTypes();
    FormCreate();
}

TprintcountForm::~TprintcountForm() = default;

void TprintcountForm::FillVoucherTypes()
{
    FillVoucherTypeBox(cbVoucherType, QueryDataSet2);
    QueryDataSet2->Close();
}

QList<int> TprintcountForm::VouchersOfRange(int period, int voucherType, int first, int last)
{
    QString sql = QStringLiteral("select BillID from AAAAAHR where Period = %1 and VoucherNo >= %2 and VoucherNo <= %3"
                                 " and CountType = %4 and Draft = 2")
                      .arg(period)
                      .arg(first)
                      .arg(last)
                      .arg(voucherType);
    if (!IsCurrentUserManager() && !CheckUserRight(kSeeOthersVouchers, false))
        sql += QStringLiteral(" and AuditingMan = ") + QuotedStr(GetCurrentUserID());
    QList<int> ids;
    if (OpenSQL(sql + QStringLiteral(" order by VoucherNo, BillID"), QueryDataSet2))
        for (QueryDataSet2->First(); !QueryDataSet2->Eof(); QueryDataSet2->Next())
            ids.append(QueryDataSet2->FieldByName("BillID")->AsInteger());
    QueryDataSet2->Close();
    return ids;
}

// Every voucher of the run prints: the voucher window's own questions (audited only, save first)
// belong to printing the voucher it shows.
std::unique_ptr<TFormPrintClass> TprintcountForm::PrepareVoucherJob(int billId, const TReportDocument* sharedTemplate,
                                                                   TPrintInfoCache& infos)
{
    VoucherWindow->EditMode = u'I';
    VoucherWindow->LoadVoucher(1000, billId, u'D');
    if (VoucherWindow->BillID != billId)
        return nullptr;
    VoucherWindow->PreparePrintJob();
    TPrintPopupMenu* menu = VoucherWindow->PrintPopupMenu;
    menu->RebuildStyleMenu();
    auto job = std::make_unique<TFormPrintClass>();
    job->Window = VoucherWindow.get();
    job->Action = paPrint;
    job->Style = menu->CurrentStyle();
    job->FormMode = menu->FormMode;
    job->Connection = menu->SotcketConnet;
    job->PrintID = menu->PrintIDInfo();
    job->ExtraDataSets = menu->PrintDataSets;
    job->InfoCache = &infos;
    PrepareFormReport(*job, sharedTemplate);
    return job;
}

void TprintcountForm::PrintVouchers(const QList<int>& vouchers)
{
    std::vector<std::unique_ptr<TFormPrintClass>> jobs;
    QList<const TPrintReport*> reports;
    try {
        // A template file serves the whole run; one generated from the window carries the names
        // and marks of the voucher it was made from, so each voucher then has its own.
        const TReportDocument* shared = nullptr;
        TPrintInfoCache infos;
        for (int billId : vouchers) {
            if (auto job = PrepareVoucherJob(billId, shared, infos)) {
                if (jobs.empty() && HasTemplateFile(*job))
                    shared = &job->Report.Document;
                reports.append(&job->Report);
                jobs.push_back(std::move(job));
            }
        }
        TPrintReport::PrintAll(reports);
    } catch (const std::exception& error) {
        Refuse(error.what());
    }
}

void TprintcountForm::btnRPClick()
{
    const int first = StrToIntSafe(edtStartNo->text()), last = StrToIntSafe(edtEndNo->text());
    if (first <= 0 || first > last) {
        Refuse("凭证起止编号录入错误！");
        return;
    }
    const QList<int> vouchers =
        VouchersOfRange(StartPeriod_Box->currentIndex() + 1, cbVoucherType->currentData().toInt(), first, last);
    if (vouchers.isEmpty()) {
        Refuse("可打印的凭证张数为0!");
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintVouchers(vouchers);
    QApplication::restoreOverrideCursor();
}

void TprintcountForm::btnCloseClick() { reject(); }

// Leaving a number box writes back the number read from it.
bool TprintcountForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == edtStartNo || watched == edtEndNo)) {
        auto* box = static_cast<TExEdit*>(watched);
        box->setText(QString::number(StrToIntSafe(box->text())));
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void OpenVoucherBatchPrint()
{
    TprintcountForm dialog(QApplication::activeWindow());
    dialog.FillVoucherTypes();
    dialog.StartPeriod_Box->setCurrentIndex(qBound(0, GetSysPeriod() - 1, 11));
    ExecModal(dialog);
}
