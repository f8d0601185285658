#pragma once
// The client dataset through which every stored procedure of the server runs. Each request to
// its provider (parameters, records, row request, execution) carries as owner data the pair
// [class name, ProcedureName], so that the provider "DataSetProvider" knows the procedure;
// the data request carries none.
#include "platform/ClientDataSet.h"

#include <QString>

class TQueryDataSet : public TClientDataSet {
    Q_OBJECT
public:
    static inline const QString kClassName = QStringLiteral("TQueryDataSet");
    static inline const QString kProviderName = QStringLiteral("DataSetProvider");

    explicit TQueryDataSet(QObject* owner = nullptr);

    QString ProcedureName() const { return m_procedureName; }
    void SetProcedureName(const QString& name) { m_procedureName = name; }

    // FetchParams asks for ProcedureName's parameters; Execute sends every parameter, of every
    // direction, and takes back what the procedure returns (both from TClientDataSet).

protected:
    QVariant RequestOwnerData() override;

private:
    QString m_procedureName;
};
