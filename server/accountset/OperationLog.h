#pragma once
// The operation log of an account set: one record per editing command of a list window, listed
// in the order written and cleared as a whole.
#include "platform/DataPacket.h"

#include <QString>

struct sqlite3;

struct TOperationRecord {
    QString OperatorID;
    QString ComputerName;
    QString ComputerIP;
    QString LoginDate;
    QString ModuleName;
    QString ModuleEvent;
    QString WorkContent;
};

// Writes the record with the operator's name, the company name and the time of writing.
void WriteOperationRecord(sqlite3* db, const TOperationRecord& record);
// Every record, its columns as text.
TDataPacket OperationRecords(sqlite3* db);
// Deletes every record; the number deleted.
int ClearOperationRecords(sqlite3* db);
