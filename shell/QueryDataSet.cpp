/*
 * Builds owner data at request time, so SetProcedureName comes first.
 */
#include "shell/QueryDataSet.h"

#include <QVariantList>

TQueryDataSet::TQueryDataSet(QObject* owner) : TClientDataSet(owner) {}

QVariant TQueryDataSet::RequestOwnerData()
{
    return QVariantList{kClassName, m_procedureName};
}
