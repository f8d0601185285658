#pragma once
// The piece-rate templates: named sets of lines (an employee, a procedure, a standard quantity)
// kept on the server, with the dialog of a template and the dialog of a line, which the batch
// entry from a template uses too.
#include "shell/BaseEditForm.h"
#include "shell/BaseQueryForm.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TClientDataSet;
class TExEdit;
class TProcedurePool;

// A template line as the line dialog takes and gives it. InUse is "禁用" or "在用" (in: "查询"
// hides the dialog's check box).
struct TTemplateLineValues {
    QString PersonID;
    int WorkTypeId = 0, ProcedureId = 0;
    double Quantity = 0, UnitPrice = 0;
    QString InUse, EmployeeName, WorkTypeName, ProcedureName, EmployeeCode;
};

class TfrmWorkOrderTemplate : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmWorkOrderTemplate(QWidget* owner = nullptr);

    QAction *tbAdd, *tbEdit, *tbDel, *tbExit;
    TStringExGrid* NdxGrid;
    QPushButton *btnAddT, *btnModT, *btnDelT;
    TClientDataSet* cdsQuery;
    int ModuleNumber = 0;
    bool Loading = false;

    // Selects the template of the id after loading; with none, loads the first one's lines.
    void LoadTemplateTypes(int selectId = -1);
    void LoadTemplateLines(const QString& templateId, int selectIndexId = -1);
    void btnAddTClick();
    void btnModTClick();
    void btnDelTClick();
    void NdxGridDblClick();
    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;

private:
    QString SelectedTemplateId() const;
    TTemplateLineValues LineOfRow(int row) const;
};

class TfrmAddNdx : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAddNdx(QWidget* owner = nullptr);

    TExEdit *edtUserCode, *edtName;
    QCheckBox* chkUse;
    QPushButton *btnOk, *btnCancel;
    QString Code, Name, InUse;
    bool Result = false;

    void Prepare();
    void btnOkClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TfrmAddDetail : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmAddDetail(QWidget* owner = nullptr);
    ~TfrmAddDetail() override;

    QLabel* lblNdx;
    TExEdit *cobname, *edtcost, *edtqty, *edttotal;
    QComboBox *cobworkk, *cobworko;
    QCheckBox* chkUse;
    QPushButton *btnOk, *btnCancel;
    TProcedurePool* Pool;
    TTemplateLineValues Line;
    bool Result = false;

    // False when there is no procedure to choose (after its message): the dialog is not shown.
    bool SetupTemplateLineDialog(const QString& templateName);
    void cobnameButtonClick();
    void ProcedureChosen();
    void edtqtyExit();
    void edttotalExit();
    void btnOkClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The line grids of the template window and of the batch entry share their columns 0 to 7 and
// hidden keys 1 to 5 (template ID, PersonID, work type id, procedure id, IndexID).
void WriteTemplateLineRow(TStringExGrid& grid, int row, TClientDataSet& line);
// The line of a row (a quantity of 0 taken as 1), without its in-use text.
TTemplateLineValues TemplateLineOfRow(const TStringExGrid& grid, int row);
// The row of another line of the same employee and procedure, -1 when there is none.
int DuplicateTemplateLine(const TStringExGrid& grid, const TTemplateLineValues& line, int exceptRow);

void ShowWorkOrderTemplateManage(int module);
// The template dialog: true when confirmed, with the code and name trimmed and "禁用" or "在用".
bool EditWorkOrderTemplateMaster(QString& code, QString& name, QString& inUse);
// The line dialog: true when confirmed, with the line's values.
bool EditWorkOrderTemplateDetail(const QString& templateName, TTemplateLineValues& line);

// The in-use texts of templates and lines.
inline const char kDisabledText[] = "禁用";
inline const char kInUseText[] = "在用";
