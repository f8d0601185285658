#pragma once
// The entry functions of the vouchers subsystem: the voucher window, search, review, posting,
// closing and the voucher tools. Each creates its window itself; MDI windows return at once,
// dialogs return when closed.
#include <QChar>
#include <QString>

// A new voucher window: document kind (1000 an accounting voucher), voucher id (0 none), load
// mode ("B" a new voucher), edit mode ("E" editable) and source mode letter.
void OpenVoucherWindow(int docKind, int voucherId, QChar loadMode, QChar editMode, QChar sourceMode);
void OpenVoucherSearch(int module, QChar mode);
// The voucher list and review window.
void ShowCheckEA(int module);
// The posting dialog: "W" post, "C" undo review, "U" undo posting.
void ShowRecordForm(int module, QChar mode);
// Exchange gain and loss.
void ShowHDSYForm();
void ShowCarryForwardProfitLoss();
// Period closing: "C" close, "U" reverse the close.
void ShowCheckOut(int module, QChar mode);
// Voucher renumbering.
void ShowAccountSerialNumber(int module);
// The draft-voucher list.
void ShowBrowscwWindow(int module, const QString& caption);
// The voucher import (1) or export (2) wizard.
void OpenVoucherImportExport(int direction);
// Continuous voucher printing.
void OpenVoucherBatchPrint();
void OpenYearEndClose(int module);
// The summary-phrase dialog; the phrase chosen comes back in phrase.
void SelectSummaryPhrase(int module, QString& phrase);
