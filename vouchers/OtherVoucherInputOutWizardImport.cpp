// The import half of the voucher wizard: the file read into the import list with its accounts
// mapped, the server's check of every name and code, the operator's corrections, and the
// vouchers saved by the server one by one as a typed voucher is saved, sent several a call.
#include "vouchers/OtherVoucherInputOutWizard.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "setup/AccBaseArray.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "vouchers/VoucherServerCalls.h"
#include "vouchers/core/VoucherExchangeFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>

#include <cmath>
#include <optional>

namespace {

// The check procedure leaves this text in a parameter whose name or code it did not find.
// CheckImportRow compares it whole, so it must stay exactly as the server writes it.
const QString kNotFound = QStringLiteral("#~HaveNo~#.");
const QColor kMissing(0xFF, 0xFF, 0x00);  // the yellow of a text the books do not know
const QColor kKnown(Qt::white);

// The columns the server checks, in order, with the parameter that carries each one and the
// column that receives the id found.
struct TCheckStep {
    int Column;
    const char* Param;
    int ResultColumn;
};
// The position in this table links three things: the texts CheckedLine sends, the answers in Found
// and the columns CheckImportRow marks. Supplier and customer share colUnitId, so on a row that
// gives both and finds both, the customer's id stays because its step comes later.
constexpr TCheckStep kCheckSteps[] = {
    {TfrmOtherVoucherInputOutWizard::colMaker, "@InputOperName", TfrmOtherVoucherInputOutWizard::colMakerId},
    {TfrmOtherVoucherInputOutWizard::colEmployee, "@Etype", TfrmOtherVoucherInputOutWizard::colEmployeeId},
    {TfrmOtherVoucherInputOutWizard::colSupplier, "@AAAAABY", TfrmOtherVoucherInputOutWizard::colUnitId},
    {TfrmOtherVoucherInputOutWizard::colCustomer, "@Ctype", TfrmOtherVoucherInputOutWizard::colUnitId},
    {TfrmOtherVoucherInputOutWizard::colDepartment, "@Dtype", TfrmOtherVoucherInputOutWizard::colDepartmentId},
    {TfrmOtherVoucherInputOutWizard::colAccount, "@Kmcode", TfrmOtherVoucherInputOutWizard::colAccountId},
};

// The selector kind of each column a double click corrects.
QChar SelectorKind(int col)
{
    using W = TfrmOtherVoucherInputOutWizard;
    // The maker and the employee are picked from the same selector, 'E'. The null QChar tells
    // CorrectImportCell that the column cannot be corrected by selection.
    switch (col) {
    case W::colAccount: return u'A';
    case W::colMaker: return u'E';
    case W::colDepartment: return u'D';
    case W::colEmployee: return u'E';
    case W::colSupplier: return u'S';
    case W::colCustomer: return u'C';
    default: return QChar();
    }
}

// Each column SelectorKind accepts is also in kCheckSteps, so CorrectImportCell does not meet the
// -1. A column added to one of the two has to be added to the other.
int ResultColumnOf(int col)
{
    for (const TCheckStep& step : kCheckSteps)
        if (step.Column == col)
            return step.ResultColumn;
    return -1;
}

// An amount as the file or the operator wrote it; nothing when it is not a plain number.
std::optional<double> Amount(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

bool BothAmountsZero(const QString& debit, const QString& credit)
{
    // An amount that cannot be read stands in as 1 and so does not count as zero: "" with "0.00"
    // is true, "abc" with "" is false. CheckImportRow therefore tests for unreadable amounts
    // separately.
    return Amount(debit).value_or(1) == 0 && Amount(credit).value_or(1) == 0;
}

void SetParam(TQueryDataSet& dataSet, const char* name, const QVariant& value)
{
    dataSet.Params().ParamByName(QString::fromLatin1(name))->SetValue(value);
}

void Prepared(TQueryDataSet& dataSet, const char* procedure)
{
    // The data set is kept from row to row, so the procedure is prepared again only when another
    // one was loaded in between.
    if (dataSet.ProcedureName() != QLatin1String(procedure))
        PrepareProcedure(dataSet, QString::fromLatin1(procedure));
}

// The header of the voucher a row begins: the row's date (empty: today) and attachments.
VoucherServer::TImportedVoucher ImportedVoucherAt(const TStringExGrid& list, int row)
{
    using W = TfrmOtherVoucherInputOutWizard;
    const QString dateText = list.Cells(W::colDate, row).trimmed();
    const QDate read = QDate::fromString(dateText.left(10), Qt::ISODate);
    VoucherServer::TImportedVoucher voucher;
    // Only the first ten characters are read as a date, which drops a time: "2024-03-05 00:00:00"
    // is sent as "2024-03-05". A text that is no ISO date is sent as it stands, leaving the
    // judgement to the server.
    voucher.Date = dateText.isEmpty() ? QDate::currentDate().toString(Qt::ISODate)
                   : read.isValid()   ? read.toString(Qt::ISODate)
                                      : dateText;
    voucher.Attachments = StrToIntSafe(list.Cells(W::colAttachments, row));
    return voucher;
}

// A row as a voucher line, with the ids the data check found.
VoucherServer::TImportedLine ImportedLineAt(const TStringExGrid& list, int row)
{
    using W = TfrmOtherVoucherInputOutWizard;
    const auto cell = [&](int col) { return list.Cells(col, row); };
    VoucherServer::TImportedLine line;
    line.AccountID = cell(W::colAccountId);
    line.ClientID = cell(W::colUnitId);
    line.PersonID = cell(W::colEmployeeId);
    line.DepartmentID = cell(W::colDepartmentId);
    line.Debit = Amount(cell(W::colDebit)).value_or(0);
    line.Credit = Amount(cell(W::colCredit)).value_or(0);
    line.Quantity = StrToFloatSafe(1, cell(W::colQuantity));
    line.Summary = cell(W::colSummary);
    return line;
}

// Lines one save call carries: enough that the round trips stop counting, few enough that the
// progress bar moves often. A voucher travels whole, so a call holds more when one voucher does,
// up to the lines a voucher may have: the most one request can carry with room to spare.
constexpr int kLinesPerSaveCall = 250;
constexpr int kMostLinesPerVoucher = 10000;

// A voucher of the import list: what is sent, the name its refusal is listed under and the last
// row it was read from.
struct TListedVoucher {
    VoucherServer::TImportedVoucher Voucher;
    QString Name;
    // Lets the progress bar move to the end of a voucher once its batch has been answered.
    int LastRow = 0;
};

QString RefusalText(const QString& name, const QString& reason)
{
    return name + QStringLiteral(" 号凭证导入失败  : ") + reason;
}

// The vouchers of the import list in order: rows of one date, number and type word in a run are
// one voucher; rows without a number or without amounts are left out.
QList<TListedVoucher> ListedVouchers(const TStringExGrid& list)
{
    using W = TfrmOtherVoucherInputOutWizard;
    QList<TListedVoucher> vouchers;
    // The starting words are only placeholders; the isEmpty test below is what makes the first row
    // kept begin a voucher.
    QString lastDate = QStringLiteral("First"), lastNumber = lastDate, lastType = lastDate;
    for (int row = 1; row < list.RowCount(); ++row) {
        const auto cell = [&](int col) { return list.Cells(col, row); };
        // A row left out does not touch the remembered date, number and type, so a zero line in
        // the middle of a voucher does not split it in two.
        if (cell(W::colNumber).trimmed().isEmpty() || BothAmountsZero(cell(W::colDebit), cell(W::colCredit)))
            continue;
        // Only neighbouring kept rows are compared, and by their exact text. Rows numbered 1, 1,
        // 2, 1 on one date with one type give three vouchers, the last 1 being a voucher of its
        // own.
        const bool sameVoucher = !vouchers.isEmpty() && cell(W::colDate) == lastDate
                                 && cell(W::colNumber) == lastNumber && cell(W::colType) == lastType;
        // The header comes from the voucher's first kept row; the attachments written on its later
        // rows are not read. The name joins type and number, for example "记_12".
        if (!sameVoucher)
            vouchers.append(
                {ImportedVoucherAt(list, row), cell(W::colType) + QStringLiteral("_") + cell(W::colNumber)});
        lastDate = cell(W::colDate);
        lastNumber = cell(W::colNumber);
        lastType = cell(W::colType);
        vouchers.last().Voucher.Lines.append(ImportedLineAt(list, row));
        vouchers.last().LastRow = row;
    }
    return vouchers;
}

// The vouchers not yet sent.
struct TImportBatch {
    QList<TListedVoucher> Vouchers;
    // The sum of the line counts of Vouchers; StoreImportedVouchers adds to it with each voucher
    // and compares it with kLinesPerSaveCall.
    int Lines = 0;
};

// Saves the batch's vouchers, each on its own, and empties it; every refusal is listed with its
// voucher and the reason. Returns how many were saved.
int SaveImportedBatch(TImportBatch& batch, QListWidget& errors)
{
    if (batch.Vouchers.isEmpty())
        return 0;
    QList<VoucherServer::TImportedVoucher> vouchers;
    for (const TListedVoucher& listed : std::as_const(batch.Vouchers))
        vouchers.append(listed.Voucher);
    // The answers are matched to the vouchers by position, so both lists must keep the same order.
    const QList<VoucherServer::TVoucherAnswer> answers =
        VoucherServer::SaveImportedVouchers(*DataModule1->GetServer(), vouchers);
    int saved = 0;
    for (int i = 0; i < batch.Vouchers.size(); ++i) {
        // When the server returns fewer answers than vouchers were sent, value() supplies a
        // refusal with -1 for the rest, so that no voucher drops out of the report.
        const VoucherServer::TVoucherAnswer answer =
            answers.value(i, {-1, QStringLiteral("服务器没有回答这张凭证")});
        // Only a positive result counts as saved; 0 and negative results are listed, with the
        // number itself when the server gave no text.
        if (answer.Result > 0) {
            ++saved;
            continue;
        }
        errors.addItem(RefusalText(batch.Vouchers[i].Name, answer.ErrorText.isEmpty()
                                                               ? QStringLiteral("保存失败（%1）").arg(answer.Result)
                                                               : answer.ErrorText));
    }
    // The caller goes on filling the same batch, so vouchers left in it would be sent a second
    // time.
    batch = TImportBatch();
    return saved;
}

}  // namespace

// ---- reading ------------------------------------------------------------------------------

bool TfrmOtherVoucherInputOutWizard::ReadImportFile()
{
    SetupListColumns(grdState, false);
    ltbErrorMessage->clear();
    UnreadableLines = 0;
    QFile file(edtVoucherFile->text().trimmed());
    // The bytes are kept after reading because MarkImportedFile writes them back with a new
    // marker. A file that does not open is handed on as empty content.
    FileBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const TExchangeReadResult read = ReadExchangeFile(FileBytes);
    if (!read.refusal.isEmpty()) {
        ltbErrorMessage->addItem(read.refusal);
        // A refused file counts as one unreadable line, which keeps CheckImportData from passing.
        UnreadableLines = 1;
        return false;
    }
    lbFileTitl->setToolTip(read.info.text);
    ImportCount = read.info.importCount;
    FileIsV800 = read.info.format == TExchangeFormat::V800;
    FormatCode = FileIsV800 ? QStringLiteral("1") : QStringLiteral("2");
    for (const TExchangeProblem& problem : read.problems)
        ltbErrorMessage->addItem(QStringLiteral("第 %1 行：%2").arg(problem.lineNumber).arg(problem.reason));
    // The lines that could be read still go into the list below, but a single unreadable one makes
    // this method return false and the later check fail.
    UnreadableLines = int(read.problems.size());

    QList<TExchangeMapping> mappings;
    // Row 0 holds no mapping. Column 2 goes first into the pair and column 1 second; swapping them
    // would turn the mapping round.
    for (int row = 1; row < sgAtyeConvert->RowCount(); ++row)
        mappings.append({sgAtyeConvert->Cells(2, row).trimmed(), sgAtyeConvert->Cells(1, row).trimmed()});
    const TExchangeAccountMap accounts(mappings);

    // One row more than the lines for the heading, and never fewer than 2 rows, so the list keeps
    // an empty row under its heading when the file holds no lines.
    grdState->SetRowCount(std::max(2, int(read.lines.size()) + 1));
    int row = 0;
    for (const TExchangeLine& line : read.lines) {
        ++row;
        // A text's place in this list is its grid column, so the order must agree with the col
        // constants used to read the rows. The account code is mapped here already, so the check
        // and the saving see the account set's own code.
        const QStringList cells = {QString(), line.date, line.voucherType, line.voucherNumber, line.attachments,
                                   line.summary, accounts.OwnCodeFor(line.accountCode), line.debit, line.credit,
                                   QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), line.maker,
                                   QString(), QString(), QString(), line.department, line.employee, line.supplier,
                                   line.customer, line.quantity};
        for (int c = 0; c < cells.size(); ++c)
            grdState->SetCells(c, row, cells[c]);
    }
    ShowListOrErrors();
    return UnreadableLines == 0;
}

void TfrmOtherVoucherInputOutWizard::ShowListOrErrors()
{
    grdState->setVisible(rbShowList->isChecked());
    ltbErrorMessage->setVisible(!rbShowList->isChecked());
}

void TfrmOtherVoucherInputOutWizard::AdvanceProgress(int value)
{
    const int before = pbProgress->value();
    pbProgress->setValue(value);
    // Painted whenever the bar moves by a visible step, so that it moves while the window waits.
    const int span = std::max(1, pbProgress->maximum() - pbProgress->minimum());
    // Steps are compared in whole percent of the range. With a range of 1 to 201, value 2 gives
    // 100 / 200 = 0 and value 3 gives 200 / 200 = 1, so the bar is painted at every second row.
    // repaint() draws at once, without waiting for the event loop, which does not run during the
    // work.
    if (value == pbProgress->minimum() || (value - pbProgress->minimum()) * 100 / span
                                              != (before - pbProgress->minimum()) * 100 / span)
        pbProgress->repaint();
}

// ---- checking -----------------------------------------------------------------------------

void TfrmOtherVoucherInputOutWizard::SetColumnColour(int col, bool missing)
{
    grdState->SetColColor(col, missing ? kMissing : kKnown);
}

bool TfrmOtherVoucherInputOutWizard::CheckImportRow(int row)
{
    const auto cell = [&](int col) { return grdState->Cells(col, row); };
    bool failed = false;
    // Tested apart from the zero test, because BothAmountsZero does not report an amount that
    // cannot be read.
    const bool amountsRead = Amount(cell(colDebit)) && Amount(cell(colCredit));
    if (!amountsRead || BothAmountsZero(cell(colDebit), cell(colCredit))) {
        grdState->SetCells(colState, row, QStringLiteral("出错"));
        SetColumnColour(colDebit, true);
        SetColumnColour(colCredit, true);
        failed = true;
    } else {
        SetColumnColour(colDebit, false);
        SetColumnColour(colCredit, false);
    }
    // The names and codes are checked even when the amounts have failed, so one run shows the
    // operator all of the row's errors.
    const TLineCheck& answer = CheckedLine(row);
    const bool passed = answer.Passed && !failed;
    grdState->SetCells(colState, row, passed ? QStringLiteral("通过检查") : QStringLiteral("出错"));
    for (int s = 0; s < int(std::size(kCheckSteps)); ++s) {
        const TCheckStep& step = kCheckSteps[s];
        const bool given = !cell(step.Column).trimmed().isEmpty();
        // An empty column has nothing to look up and is passed over. The account is the exception
        // on a failed row: it is looked at even when empty, so that a missing account code can be
        // coloured.
        if (!given && (passed || step.Column != colAccount))
            continue;
        const QString& found = answer.Found[s];
        const bool missing = !passed && found == kNotFound;
        // Found holds the id when the lookup succeeded. For a missing text the id column keeps
        // what it had, so the not-found mark does not get into the voucher lines.
        if (!missing)
            grdState->SetCells(step.ResultColumn, row, found);
        SetColumnColour(step.Column, missing);
    }
    return passed;
}

// Rows that agree in all checked texts share one server call through CheckedTexts. The reference
// returned points into that container and should be used up before the next insertion or clearing,
// as CheckImportRow does within one row.
const TfrmOtherVoucherInputOutWizard::TLineCheck& TfrmOtherVoucherInputOutWizard::CheckedLine(int row)
{
    QStringList texts;
    for (const TCheckStep& step : kCheckSteps)
        texts << grdState->Cells(step.Column, row);
    // The server is told only whether there is a quantity, not how much: 5 and 7 both become "1"
    // and can share an answer, while 0 becomes an empty text.
    texts << (StrToFloatSafe(3, grdState->Cells(colQuantity, row)) != 0 ? QStringLiteral("1") : QString());
    // The separator keeps neighbouring texts apart; without it "ab" and "c" would make the same
    // key as "a" and "bc".
    const QString key = texts.join(QChar(0x1F));
    const auto known = CheckedTexts.constFind(key);
    if (known != CheckedTexts.constEnd())
        return *known;

    TQueryDataSet& check = *dstCheckLine;
    Prepared(check, "AAAABDS");
    // Each parameter is set again before each execution, because the last one left its ids or
    // not-found marks in the same parameters.
    for (int s = 0; s < int(std::size(kCheckSteps)); ++s)
        SetParam(check, kCheckSteps[s].Param, texts[s]);
    SetParam(check, "@CheckQTY", texts.last());
    check.Execute();
    TLineCheck answer;
    answer.Passed = ProcedureReturnValue(check) == 0;
    // The parameters carry the texts in and the ids out. They are collected in table order, so
    // that Found[s] belongs to kCheckSteps[s].
    for (const TCheckStep& step : kCheckSteps)
        answer.Found << check.Params().ParamByName(QString::fromLatin1(step.Param))->AsString();
    return *CheckedTexts.insert(key, answer);
}

bool TfrmOtherVoucherInputOutWizard::CheckImportData()
{
    // Answers of an earlier check are dropped, since the books may have gained an account or a
    // name in the meantime.
    CheckedTexts.clear();
    const int rows = grdState->RowCount() - 1;
    pbProgress->setRange(1, std::max(1, rows));
    // Lines that never reached the list cannot fail row by row, so they are counted against the
    // result here.
    bool allPassed = UnreadableLines == 0;
    for (int row = 1; row <= rows; ++row) {
        AdvanceProgress(row);
        // ListedVouchers leaves out rows without a number too, so they need no check.
        if (grdState->Cells(colNumber, row).trimmed().isEmpty())
            continue;
        if (!CheckImportRow(row))
            allPassed = false;
    }
    grdState->SetTopRow(1);
    grdState->update();
    pbProgress->setValue(pbProgress->minimum());
    pbProgress->setRange(0, std::max(1, rows));
    pbProgress->setValue(0);
    if (allPassed) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("数据检查成功!可以运行导入。"), QStringLiteral("myok"),
                        QString(), QString());
        // A failed check leaves the button in the state it had.
        btnRun->setEnabled(true);
    } else {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("检查出有未知信息，请变色的数据修改后再运行导入。"),
                        QStringLiteral("myok"), QString(), QString());
    }
    return allPassed;
}

void TfrmOtherVoucherInputOutWizard::CorrectImportCell(int col, int row)
{
    const QChar kind = SelectorKind(col);
    if (kind.isNull() || row < 1 || grdState->Cells(colNumber, row).trimmed().isEmpty())
        return;
    TAccBaseArray chosen;
    if (!SelectBasicInfo(u'B', kind, u'0', QString(), QString(), QString(), 1, chosen, 0) || chosen.isEmpty())
        return;
    const TAccBaseRecord& record = chosen.first();
    // Taken before the loop, which overwrites this very cell; the other rows are compared with the
    // old text.
    const QString before = grdState->Cells(col, row);
    const QString text = col == colAccount ? record.CodeName : record.LongName;
    const int resultColumn = ResultColumnOf(col);
    for (int r = 1; r < grdState->RowCount(); ++r) {
        // The clicked row is always corrected. Others follow when they hold the same text and
        // cbSingle is off: if "销售" stands in five rows, one choice corrects all five.
        if (r != row && (cbSingle->isChecked() || grdState->Cells(col, r) != before))
            continue;
        grdState->SetCells(col, r, text);
        // The id is stored along with the text, so the two agree without another call. The state
        // column is not touched and shows the old result until the next check.
        grdState->SetCells(resultColumn, r, record.SelfID);
    }
    SetColumnColour(col, false);
    grdState->update();
}

// ---- storing ------------------------------------------------------------------------------

int TfrmOtherVoucherInputOutWizard::StoreImportedVouchers()
{
    const int rows = grdState->RowCount() - 1;
    pbProgress->setRange(1, std::max(1, rows));
    ltbErrorMessage->clear();
    int stored = 0;
    TImportBatch batch;
    const auto send = [&] {
        // Read before the save, which empties the batch and with it the last row.
        const int lastRow = batch.Vouchers.isEmpty() ? 0 : batch.Vouchers.last().LastRow;
        stored += SaveImportedBatch(batch, *ltbErrorMessage);
        if (lastRow > 0)
            AdvanceProgress(lastRow);
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const TListedVoucher& listed : ListedVouchers(*grdState)) {
        const int lines = int(listed.Voucher.Lines.size());
        // Whole vouchers are gathered up to 250 lines. With 240 lines waiting, a voucher of 20
        // lines first sends the 240 and then begins a new batch. A voucher of 400 lines goes into
        // an empty batch and is sent alone, as whatever follows it exceeds the limit. One too long
        // to send also flushes the waiting vouchers first, which keeps the refusals in list order.
        if (batch.Lines > 0 && (batch.Lines + lines > kLinesPerSaveCall || lines > kMostLinesPerVoucher))
            send();
        if (lines > kMostLinesPerVoucher) {
            ltbErrorMessage->addItem(RefusalText(listed.Name, QStringLiteral("凭证有%1行分录，超过了一张凭证最多的%2行")
                                                                  .arg(lines).arg(kMostLinesPerVoucher)));
            // The voucher is refused here without a call to the server, and the import goes on
            // with the next one.
            continue;
        }
        batch.Vouchers.append(listed);
        batch.Lines += lines;
    }
    // Sends what the loop left waiting; with an empty batch it makes no call and does not move the
    // bar.
    send();
    // Each override cursor has to be taken back once, and this comes before the message so that
    // the operator does not meet it under a wait cursor.
    QApplication::restoreOverrideCursor();
    pbProgress->setRange(0, std::max(1, rows));
    pbProgress->setValue(0);
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("有") + QString::number(stored) + QStringLiteral("张凭证被导入成功"),
                    QStringLiteral("myok"), QString(), QStringLiteral("info"));
    // The marker is written once a run, whatever number of vouchers was stored.
    MarkImportedFile();
    if (ltbErrorMessage->count() > 0) {
        rbShowErrors->setChecked(true);
        ShowListOrErrors();
    }
    return stored;
}

void TfrmOtherVoucherInputOutWizard::MarkImportedFile()
{
    TExchangeMarker marker;
    marker.format = FormatCode == QLatin1String("1") ? TExchangeFormat::V800 : TExchangeFormat::Own;
    marker.startYear = GetSysValue(QStringLiteral("inidate")).left(4);
    marker.operatorName = GetCurrentUserName();
    marker.importCount = ImportCount + 1;
    marker.importedAt = QDateTime::currentDateTime();
    // FileBytes and ImportCount are both renewed, so a second run in the same window builds on the
    // first: a count of 0 becomes 1, then 2.
    FileBytes = WithExchangeMarker(FileBytes, marker);
    ImportCount = marker.importCount;
    // QSaveFile writes beside the target and replaces it only on commit, so a failed opening or a
    // short write leaves the operator's file as it was.
    QSaveFile file(edtVoucherFile->text().trimmed());
    if (file.open(QIODevice::WriteOnly) && file.write(FileBytes) == FileBytes.size())
        file.commit();
}
