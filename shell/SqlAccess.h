#pragma once
// SQL text and stored procedures: OpenSQL runs SQL text on the server (method 5011), stored
// procedures run through a TQueryDataSet on "DataSetProvider", and the few procedure calls that
// several books and tools share. Every text value placed into SQL text goes through QuotedStr.
#include "platform/QuotedStr.h"
#include "shell/QueryDataSet.h"

#include <QChar>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class TClientDataSet;
class TFieldDefs;

// Sends the SQL text (5011) and, when the status is 0, loads the dataset from its own provider
// with an empty data request. Without a dataset the text is only sent. The dataset is closed,
// its filter text emptied and its parameters cleared first. False for any other status or any
// failure; never raises and shows nothing.
bool OpenSQL(const QString& sql, TClientDataSet* dataSet);

// Stored procedures. A new dataset on DataModule1->ComConnect and "DataSetProvider".
std::unique_ptr<TQueryDataSet> NewProcedureDataSet(QObject* owner = nullptr);
// Closes the dataset, names the procedure, clears its parameters and filter, fetches the
// procedure's parameter list.
void PrepareProcedure(TQueryDataSet& dataSet, const QString& procedureName);
// Parameter 0 after Execute; -1 when the list holds none.
int ProcedureReturnValue(const TQueryDataSet& dataSet);
// Loads the rows of the procedure executed last, in packets, and moves to the first.
void LoadProcedureRows(TQueryDataSet& dataSet);
// Runs a SELECT through the generic select procedure and loads its rows; false when it found
// none (-2).
bool SelectThroughProcedure(TQueryDataSet& dataSet, const QString& sql);

// The query condition of the account books.
struct TEveryRecord {
    QString SAtypeId;      // first account SelfID of the range
    QString EAtypeId;      // last account SelfID of the range
    QString DepartmentId;
    QString code;
    QString LongName;
    QString direction;
    qint32 TimeMode = 0;   // by periods or by dates
    qint32 StartPeriod = 0;
    qint32 EndPeriod = 0;
    QString StartDate;     // "YYYY-MM-DD"
    QString EndDate;
    qint32 Abolish = 0;    // sent as @lAbolish
    qint32 Accounte = 0;   // @lAccounte
    qint32 Other = 0;      // @lOther
    qint32 Visable = 0;    // @lVisable
    bool CheckQty = false;
};

// Shared procedure calls; each reports its return value through CheckServerResult. Exceptions
// reach the caller.
bool ExecSystemRebuild(int beginPeriod, int bakDly, int basicinfo, int clearGD, int clearGZ,
                       int clearCN);
bool ExecAssistBookProc(QChar mode, const QString& pubId, const QString& fieldName, QVariant& value);
bool ExecOpeningBalanceCheck(QChar mode, const QString& accountId, const QString& branchId,
                             double debitTotal, double lendTotal, double ttl00, double debitLend,
                             TQueryDataSet& dataSet);
bool OpenLedgerRangeQuery(QChar mode, const QString& accountId, const QString& sAtype,
                          const QString& eAtype, int sClass, int eClass, int last,
                          TQueryDataSet& dataSet);
bool OpenDetailLedgerQuery(QChar mode, const TEveryRecord& query, TQueryDataSet& dataSet);
// The same without reading its rows, which the caller then reads with NextProcedurePacket.
bool RunDetailLedgerQuery(QChar mode, const TEveryRecord& query, TQueryDataSet& dataSet);
// The next packet of the rows of the procedure executed last (from its first row when asked),
// while the server makes the rest: fewer rows than asked only with the last packet. Raises
// EDatabaseError when the answer holds no packet, and any error of the connection.
TDataPacket NextProcedurePacket(int records, bool fromFirst);
// The same packet still encoded (DecodeDataPacket reads it), with the number of rows the server
// says it holds, so that the next one may be asked for before this one is read.
QByteArray NextProcedurePacketBytes(int records, bool fromFirst, int& rows);
// How a long book reads its rows: a small first packet, a screen and more, which the window
// paints while the server reads on, then large ones.
inline constexpr int kFirstPacketRows = 200;
inline constexpr int kRowsPerPacket = 10000;
// Reads the rows of the procedure executed last, a first packet of `first` rows and then packets
// of `rest`: `take` takes in each packet (the first on this thread, each later one on a thread of
// its own while the next one comes, so it touches no widget), then `show` shows what is taken in
// on this thread, with whether it was the first packet and whether the last. Raises what
// NextProcedurePacket, `take` and `show` raise, and EDatabaseError when a later packet does not
// hold the first one's fields (the server lost the list) or as many rows as the server said.
void ReadProcedurePackets(int first, int rest, const std::function<void(const TDataPacket& packet, bool last)>& take,
                          const std::function<void(bool first, bool last)>& show);
// Says that the book was not read to its end and is therefore not shown, and why.
void ShowBookNotReadWhole(const QString& book, const QString& reason);

// Method 5063: the two figures of the daily cash or bank book of the account. Always true.
bool GetDailyOpeningBalance(int kind, const QString& accountId, double& debit, double& credit);

// The text of column field of the table's row whose SelfID is selfId (through QueryDataSet2);
// value is left as it is when there is no such row.
void GetFieldBySelfID(const QString& table, const QString& selfId, const QString& field,
                      QString& value);

// A new empty in-memory dataset with a copy of the definitions; null when there are none. The
// caller owns it.
TClientDataSet* CloneClientDataSet(const TFieldDefs* fieldDefs);
