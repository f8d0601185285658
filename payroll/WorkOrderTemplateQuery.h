#pragma once
// Batch entry from a template: the lines of a template in use, their quantities adjusted and
// lines added, changed or removed for this one entry, saved as one piece-rate record each on the
// production date. A line saved is marked and not sent again, so a save that stopped at a refused
// record goes on with the rest.
#include "shell/BaseQueryForm.h"

class QAction;
class QDateEdit;
class TClientDataSet;
struct TTemplateLineValues;

class TfrmWorkOrderTemplateQuery : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmWorkOrderTemplateQuery(QWidget* owner = nullptr);

    QAction *tbAdd, *tbEdit, *tbDel, *tbSave, *tbExit;
    TStringExGrid* NdxGrid;
    QDateEdit* dtDate;
    TClientDataSet* cdsQuery;
    QString OfferedDate, PeriodStart, PeriodEnd;
    // Saved: the whole batch went through. AnySaved: at least one record of it did.
    bool Saved = false, AnySaved = false;
    bool Loading = false;

    void Prepare();
    void LoadUsedTemplates();
    void LoadUsedTemplateLines(const QString& templateId);
    // The quantity cell of the line left: two decimals, 0 refused as 1, the amount recomputed.
    void RecomputeBatchLine(int row);
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void tbSaveClick();
    void tbExitClick();
    void MainGridDblClick() override;
    // The entry owns the window: closing it ends the modal run and frees nothing.
    void FormClose() override {}

    bool IsBatchLine(int row) const;
    bool IsSavedLine(int row) const;

private:
    TTemplateLineValues LineOfRow(int row) const;
    void WriteLine(int row, const TTemplateLineValues& line);
    void Renumber();
};

// True when records were saved from the batch (the record list then reloads).
bool ShowWorkOrderTemplateQuery(const QString& date, const QString& periodStart, const QString& periodEnd);
