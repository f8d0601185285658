#pragma once
// The stored-procedure registry: each procedure declares its "@" parameters (name, type,
// direction, default) so that AS_GetParams can list them, and runs on a TProcedureCall.
// Procedures are registered explicitly from RegisterAllProcedures (Procedures.h), each for its row
// of the call catalogue (platform/calls/), which gives its code and parameters.

#include "platform/DataPacket.h"
#include "platform/PacketWire.h"
#include "platform/Params.h"
#include "server/methods/MethodTable.h"
#include "server/storage/ReadAheadRows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class TSession;
struct sqlite3;

struct TProcParam {
    QString Name;  // with its "@"
    TFieldType DataType = TFieldType::ftString;
    TParamType ParamType = ptInput;
    QVariant Default;
};

// One run of a procedure: its parameters (0 = the return value), the rows it gives.
class TProcedureCall {
public:
    TProcedureCall(TSession& session, TParams params) : Session(session), Params(std::move(params)) {}

    TSession& Session;
    TParams Params;
    TDataPacket Rows;
    // A long list read straight into the RepeatsAbove wire form instead (Rows stays empty), sent
    // as it is to a reader that asks for that form.
    TEncodedPacket EncodedRows;

    // The rows as a packet, whichever way they came.
    TDataPacket Packet() const;
    // Where set, the rows that follow Rows, handed out as a provider's packets ask for them:
    // the next `count` rows, fewer only at the end.
    std::function<QList<QVector<QVariant>>(qsizetype count)> MoreRows;

    // Values by parameter name (without regard to case); a missing name raises EMethodError.
    QVariant Value(const QString& name) const;
    QString Text(const QString& name) const;
    int Int(const QString& name) const;
    double Float(const QString& name) const;
    void SetOutput(const QString& name, const QVariant& value);
};

// A list read a packet at a time: its fields, and the source of its rows.
struct TStreamedRows {
    QList<TFieldDef> Fields;
    TRowSource Next;
};

// Streams the call's rows from what `open` makes on a snapshot of the session's set of its own,
// read by up to `readers` connections (at least the first; TStorage::OpenAccountSetSnapshots): a
// long list's first screen goes out before its last row is read, and every packet reads the set
// as it stood at the call. The call keeps the readers until its last packet, and the session
// then keeps them for its next list. Refuses a session without an operator logged in to a set.
void StreamFromSnapshot(TProcedureCall& call, int readers,
                        const std::function<TStreamedRows(const std::vector<sqlite3*>& snapshot)>& open);

// Returns the procedure's return value.
using TProcedureHandler = std::function<int(TProcedureCall& call)>;

struct TProcedureDef {
    QString Code;
    QList<TProcParam> Params;  // the "@" parameters in order, without the return value
    bool LoginPath = false;    // callable before an operator has logged in
    TProcedureHandler Run;
    TCallRight Right;          // what the catalogue row asks of the operator

    // The parameter list AS_GetParams delivers: the return value, then every "@" parameter with
    // its default.
    TParams DeclaredParams() const;
};

inline const QString kReturnValueParam = QStringLiteral("@RETURN_VALUE");

class TProcedureTable {
public:
    // Registers the handler of a catalogue row. Throws std::logic_error on a second procedure of
    // one code.
    void Add(const TStoredProcedure& stored, TProcedureHandler run,
             TCallAccess access = TCallAccess::LoggedIn);
    const TProcedureDef* Find(const QString& code) const;  // without regard to case
    int Count() const { return int(Procedures.size()); }
    const QList<TProcedureDef>& All() const { return Procedures; }

private:
    QList<TProcedureDef> Procedures;
    QHash<QString, int> Codes;
};
