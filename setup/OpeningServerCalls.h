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

}  // namespace OpeningServer
