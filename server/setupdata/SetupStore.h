#pragma once
// The statements of the set-up data: every value is bound, never spliced into the text (table
// and column names come only from the module's own lists). Changes of several rows run in one
// unit of work.
#include "server/storage/Database.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace SetupData {

inline QList<QVariantList> Rows(TDatabase& set, const QString& sql, const QVariantList& binds = {})
{
    TStatement statement(set.Handle(), sql);
    return statement.BindAll(binds).Rows();
}

// The first column of the first row; a null variant when there is no row.
inline QVariant One(TDatabase& set, const QString& sql, const QVariantList& binds = {})
{
    TStatement statement(set.Handle(), sql);
    return statement.BindAll(binds).Scalar();
}

inline void Run(TDatabase& set, const QString& sql, const QVariantList& binds = {})
{
    TStatement statement(set.Handle(), sql);
    statement.BindAll(binds).Run();
}

}  // namespace SetupData
