#pragma once
// The opening rows of one account kept by auxiliary item, one row per combination of its items:
// listed, added, changed and deleted against the server, which keeps the account's own opening
// figures as the sums of the rows.
#include "setup/InitialAccountDataEditInfo.h"
#include "shell/BaseQueryForm.h"

#include <memory>
#include <vector>

class QAction;
class TQueryDataSet;

class TFrmBeginData_InputD : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TFrmBeginData_InputD(QWidget* owner = nullptr);
    ~TFrmBeginData_InputD() override;

    QAction *tbSelect, *tbAdd, *tbEdit, *tbDel, *tbExit;
    QLabel* lblHint;
    TBeginItemAccount Account;
    int AuxCount = 0;
    bool Modified = false;
    std::unique_ptr<TQueryDataSet> QueryExDataSet;
    std::vector<TBeginItemRow> Rows;

    void InitInputDWindow();
    void SetInputDCols();
    void QueryInputDRows();
    // Mode "I" adds (from a copy of the current row when there is one), "U" changes, "D" deletes.
    void EditInputDRow(const QString& mode);

    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // The window always runs modally and belongs to its entry function.
    void FormClose() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool CurrentRowBlank() const;
    // On a blank row: shows the message and answers true.
    bool BlankRowRefused(const QString& message) const;
    bool TwoRowCaptions() const;
    void FillRow(int gridRow, const TBeginItemRow& row);
};

// Shows the rows of the account modally; true when anything may have changed.
bool ShowBeginDataInputD(const TBeginItemAccount& account, int auxCount);
