/*
 * Keeps the registered procedures and gives a handler its access to one call's parameters and
 * rows. Add turns a catalogue row into a definition with converted defaults, Find looks it up by
 * code, and DeclaredParams builds the parameter list from it. Text, Int and Float all read through
 * Value, which like SetOutput refuses an undeclared name. Rows leave a call as a packet, as
 * encoded bytes, or through StreamFromSnapshot as a function that fetches more on demand.
 */
#include "server/procedures/ProcedureTable.h"

#include "server/methods/MethodTable.h"
#include "platform/FieldValue.h"
#include "server/ledger/Ledger.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"
#include "server/storage/Storage.h"

QVariant TProcedureCall::Value(const QString& name) const
{
    const TParam* param = Params.FindParam(name);
    if (!param)
        throw EMethodError("Procedure has no parameter " + name);
    return param->Value();
}

QString TProcedureCall::Text(const QString& name) const
{
    const QVariant value = Value(name);
    return FieldValueToString(value);
}

int TProcedureCall::Int(const QString& name) const
{
    return FieldValueToInteger(Value(name), name);
}

double TProcedureCall::Float(const QString& name) const
{
    return FieldValueToFloat(Value(name), name);
}

void StreamFromSnapshot(TProcedureCall& call, int readers,
                        const std::function<TStreamedRows(const std::vector<sqlite3*>& snapshot)>& open)
{
    call.Session.Ledger();  // refuses a session without an operator logged in to a set
    struct TRowsOnSnapshot {
        std::shared_ptr<TSnapshotReaders> Readers;
        TSnapshotReaders::TTaken Taken;
        TRowSource Next;  // reads Taken
        ~TRowsOnSnapshot()
        {
            // Next reads through the connections in Taken, so it has to go before they are handed
            // back for another list to use.
            Next = nullptr;
            Readers->Give(std::move(Taken));
        }
    };
    // Shared, because the copyable MoreRows function holds it: the readers go back when its last
    // copy is dropped, or at once if `open` throws.
    auto held = std::make_shared<TRowsOnSnapshot>();
    held->Readers = call.Session.SnapshotReaders();
    held->Taken = held->Readers->Take(*call.Session.AccountSet(), readers);
    std::vector<sqlite3*> snapshot;
    for (const std::unique_ptr<TDatabase>& reader : held->Taken.Readers)
        snapshot.push_back(reader->Handle());
    TStreamedRows rows = open(snapshot);
    held->Next = std::move(rows.Next);
    call.Rows.Fields = std::move(rows.Fields);
    call.MoreRows = [held](qsizetype count) { return held->Next(count); };
}

TDataPacket TProcedureCall::Packet() const
{
    // Encoded bytes win over Rows when there are any.
    return EncodedRows.Bytes.isEmpty() ? Rows : DecodeDataPacket(EncodedRows.Bytes);
}

void TProcedureCall::SetOutput(const QString& name, const QVariant& value)
{
    TParam* param = Params.FindParam(name);
    if (!param)
        throw EMethodError("Procedure has no parameter " + name);
    param->SetValue(value);
}

TParams TProcedureDef::DeclaredParams() const
{
    TParams params;
    // The return value must come first, as parameter 0, and starts at 0.
    params.CreateParam(TFieldType::ftInteger, kReturnValueParam, ptResult)->SetValue(0);
    for (const TProcParam& p : Params)
        params.CreateParam(p.DataType, p.Name, p.ParamType)->SetValue(p.Default);
    return params;
}

namespace {

// A declared parameter's default: its catalogue text, or the type's empty value.
QVariant DefaultOf(const TCallParam& param)
{
    const QString name = QString::fromUtf8(param.Name);
    // A null Default means the catalogue gives none; an empty text still goes through the
    // conversion.
    if (param.Default)
        return ConvertToFieldType(QString::fromUtf8(param.Default), param.Type, name);
    if (param.Type == TFieldType::ftString)
        return QVariant(QString(""));
    return ConvertToFieldType(0, param.Type, name);
}

}  // namespace

void TProcedureTable::Add(const TStoredProcedure& stored, TProcedureHandler run, TCallAccess access)
{
    TProcedureDef procedure{QString::fromLatin1(stored.Code), {}, access == TCallAccess::LoginPath,
                            std::move(run), stored.Right};
    for (const TCallParam& param : stored.Params)
        procedure.Params.append({QString::fromUtf8(param.Name), param.Type, param.Direction,
                                 DefaultOf(param)});
    // Find folds the case the same way, so codes differing only in case collide here.
    const QString key = procedure.Code.toUpper();
    if (Codes.contains(key))
        throw std::logic_error("Second procedure " + procedure.Code.toStdString());
    Procedures.append(procedure);
    // The index stays right because procedures are only ever appended.
    Codes.insert(key, int(Procedures.size()) - 1);
}

const TProcedureDef* TProcedureTable::Find(const QString& code) const
{
    const auto it = Codes.constFind(code.trimmed().toUpper());
    // The pointer leads into the list, so a later Add may invalidate it.
    return it == Codes.constEnd() ? nullptr : &Procedures[*it];
}
