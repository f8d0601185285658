#pragma once
// The typed calls of the server methods the voucher window makes: each takes its values, fills
// the argument list of its catalogue row and answers what the window reads back. The header and
// the lines of a voucher are prepared for "VchProvider" and read by the caller's dataset.
#include <QList>
#include <QString>
#include <QVariant>

class AppServer;

namespace VoucherServer {

struct TVoucherHeader {
    QString Date;
    int ModuleNo = 0;
    int OriginID = 0;
    int Kind = 1000;
    QString Summary;
    int VoucherTypeID = 0;
    int Number = 0;
    int Period = 1;
    QString MakerID;
    int Attachments = 0;
};
// The new header's id; negative when refused.
int AddVoucherHeader(AppServer& server, const TVoucherHeader& header);

struct TVoucherAnswer {
    int Result = 0;     // negative when refused
    QString ErrorText;  // the server's words for the refusal
};
// Makes the newly written voucher a regular one.
TVoucherAnswer CommitVoucher(AppServer& server, int newId);
// The newly written voucher takes the place of voucher billId.
TVoucherAnswer ReplaceVoucher(AppServer& server, int billId, int newId);

// A voucher read from an exchange file, with the ids the data check found for its lines.
struct TImportedLine {
    QString AccountID, ClientID, PersonID, DepartmentID;
    double Debit = 0, Credit = 0, Quantity = 0;
    QString Summary;
};
struct TImportedVoucher {
    QString Date;
    int Attachments = 0;
    QList<TImportedLine> Lines;
};
// Saves the vouchers, each on its own as a typed one is saved; one answer per voucher, in order
// (Result the new voucher's id, or negative with the reason).
QList<TVoucherAnswer> SaveImportedVouchers(AppServer& server, const QList<TImportedVoucher>& vouchers);

// The next free number of the type for the date, as text.
QString NextVoucherNumber(AppServer& server, int kind, const QString& date, int voucherType);
// Whether another voucher than billId of the type has the number of the key ("PP-number").
bool IsVoucherNumberTaken(AppServer& server, int kind, int billId, const QString& key, int voucherType);

// One review transition ("O" audit, "U", "E", "Z", "Y", "X", "P", "D"): the status, 0 when made.
// With "R" (billId 0) the lines of the vouchers dated text1 to text2 are prepared for
// QueryProvider (flag "TRUE": the audited ones too).
int ChangeVoucherState(AppServer& server, const QString& letter, int billId, const QString& operatorId,
                       const QString& text1 = QString(), const QString& text2 = QString(),
                       const QString& flag = QString());
// 5059 "R": the posting dialog's vouchers prepared for QueryProvider; the status.
int GetBatchPostInfo(AppServer& server, const QString& operatorId);

// 1 when some account of the voucher is hidden from the operator.
int CheckVoucherRights(AppServer& server, int billId, const QString& operatorId);
// Prepare the header row or the line rows of the voucher; the status.
int GetVoucherHeader(AppServer& server, int billId);
int GetVoucherLines(AppServer& server, int billId);

// The summary-phrase library. Listing prepares the rows for QueryProvider: "A" the kinds, "B" every
// phrase, "S" the phrases of kind typeId, "Q" the phrases matching text. Each answers its status.
int ListSummaryPhrases(AppServer& server, int typeId, const QString& text, const QString& mode);
// Mode "A" adds (phraseId 0), "U" changes; typeId 0 for a kind.
int SaveSummaryPhrase(AppServer& server, int phraseId, int typeId, const QString& text, const QString& spellCode,
                      const QString& code, const QString& mode);
// Mode "O" the one entry phraseId, "G" every phrase of kind typeId.
int DeleteSummaryPhrases(AppServer& server, int phraseId, int typeId, const QString& mode);

// Paging (direction 0 next, 1 previous, 3 first, 4 last) and locating (2, key the number text,
// keyText the voucher type): the voucher found, 0 none, -1 nothing before the first.
int FindVoucher(AppServer& server, int direction, const QVariant& key, const QString& keyText);
// Deletes voucher billId: the result code and the server's words for a refusal.
TVoucherAnswer DeleteVoucher(AppServer& server, int billId);

// Cash flow: the items (mode 1) or voucher billId's stored allocation, prepared for
// QueryProvider; each answers its status.
int GetCashFlowItems(AppServer& server);
int GetVoucherCashFlow(AppServer& server, int billId);
// One storing step (mode -1, -2, -3) or one allocation row (mode 0): the status.
int SaveVoucherCashFlow(AppServer& server, int mode, const QString& date, int billId, int itemId, double inflow,
                        double outflow);

}  // namespace VoucherServer
