#pragma once
// The piece-rate wage query: one calendar month's piece-rate wages of each top-level employee on
// each displayed procedure, with the row totals, narrowed by department. Read only.
#include "payroll/core/WorkRateQuery.h"
#include "shell/BaseQueryForm.h"

class QAction;
class QLabel;

class TWorkOIdQuery : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TWorkOIdQuery(QWidget* owner = nullptr);

    QAction *tbQuery, *tbExit;
    QLabel* labDate;
    int ModuleNumber = 0;
    QString StartDate, EndDate;
    std::vector<TPieceQueryEmployee> Employees;
    std::vector<TPieceQueryProcedure> Procedures;
    struct TRecord {
        QString PersonId, ProcedureId;
        qint64 Fen;
    };
    std::vector<TRecord> Records;

    void LoadLookups();
    // A department's SelfID, empty text for the employees without one, or "ALL".
    void FillGrid(const QString& filter);
    void tbQueryClick();
};

void ShowWorkOIdQuery(int module);
