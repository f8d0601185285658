#pragma once
// The typed calls of opening the books.

#include <QString>

class AppServer;
class TQueryDataSet;

namespace OpeningServer {

// Mode 1 opens the books, 0 reverses the opening; the status.
int OpenBooks(AppServer& server, int mode);

// The opening-balance procedure for the logged-in operator: the mode, the account, the branch
// and the eight figures (year's debit, year's credit, opening balance, profit-and-loss movement,
// then the foreign four). Loads the rows of the modes that answer rows; true when
// CheckServerResult accepts the status.
bool RunOpeningBalances(TQueryDataSet& dataSet, QChar mode, const QString& accountId,
                        const QString& branchId, const double (&figures)[8]);

// A refusal answered through @prm_AppCode and @prm_ErrorMsg; Code 0 or more when done.
struct TRefusal {
    int Code = 0;
    QString Message;
};

// Writes one opening row by auxiliary item: mode "I", "U" or "D", the row's id (0 new), the
// account, the five item ids (" " for none), the quantity and the ten figures (DEBITTTL00,
// LENDTTL00, DEBIT00, LEND00, DEBITLEND, then the foreign five).
TRefusal WriteOpeningItem(const QString& mode, int rowId, const QString& accountId, const QString (&items)[5],
                          double quantity, const double (&figures)[10]);

}  // namespace OpeningServer
