#pragma once
// The basic-information browser: one level of a record tree at a time (accounts, cash and bank
// accounts, business units, employees, departments, areas, settlement methods, projects), with
// its classes marked, walking down into a class and back up, and the record commands add, edit,
// delete and classify that open the cards and ask the server.
#include "shell/BaseQueryForm.h"

#include <QMap>

class QAction;
class QTabWidget;
class TClientDataSet;

class TfrmAccBasicInfoList : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmAccBasicInfoList(QWidget* owner = nullptr);
    ~TfrmAccBasicInfoList() override;

    QAction* tbAdd;
    QAction* tbEdit;
    QAction* tbDel;
    QAction* tbClass;
    QAction* tbExit;
    QAction* tbConversion;  // "导入": business units from a workbook
    QTabWidget* Main_PageControl;
    TStringExGrid* LinkGrid;
    TStringExGrid* KmInfo_Grid;  // the account tabs: number, id, name, parent id
    TClientDataSet* BasicDataSet;
    TClientDataSet* KmInfo;

    // Window state.
    int ModuleNumber = 0;
    QChar Kind;
    int Level = 1;
    QString Path = QStringLiteral("\\");
    QString RootId;
    QString CurrentId;
    QString ParentId;
    QString KmShowType = QStringLiteral("0");
    QMap<int, QString> PathPerLevel;
    int AccountSystem = 0;

    // Columns, tabs and the first list; false when the window cannot open.
    bool Start(int module, QChar kind, const QString& rootId);
    bool LoadList();
    void EnterClass();
    void LeaveClass();
    void UpdateRowState(int row);
    void LoadAtypeActionExecute();

    // The record commands: "A" add, "M" modify, "D" delete, "S" classify, "F" first record.
    bool RunRecordCommand(QChar command);
    // Adds one business unit per row of the sheet "Sheet1" of a chosen .xls workbook under the
    // parent shown; every row the server refuses is reported with its reason.
    void ImportUnitsFromExcel();
    void ImportUnitsFromSheet(const QString& fileName);

    void tbAddClick() override;
    void tbEditClick() override;
    void tbDelClick() override;
    void tbClassClick() override;
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MainGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;

private:
    void SetUpColumns();
    void SetUpAccountTabs();
    bool AllAccountsTabActive() const;
    bool IsCashAndBank() const;
    QString AccountId(const char* key) const;
    int RecordPositionOf(int row) const;

    // Per command run.
    struct TCommandRun {
        QChar Letter;
        int SelectedRow = 0;
        int RecordPosition = 0;
        int CopyFlag = 1;
        int NodeIndex = 0;
        int NodeSum = 0;
    };
    bool PrepareRecordCommand(TCommandRun& run);
    bool AddRecords(const TCommandRun& run);
    bool EditRecord(const TCommandRun& run);
    bool DeleteRecord();
    bool ClassifyRecord(const TCommandRun& run);
    bool OpenCard(const TCommandRun& run, QChar mode);
    QString TableOfKind() const;
};

// Opens the browser of the kind from the root id ("00001" or "CASHANDBANK" for accounts,
// "00000" for the others) in the main window.
void ShowAccBasicInfoList(int module, QChar kind, const QString& rootId);
