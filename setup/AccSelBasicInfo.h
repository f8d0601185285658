#pragma once
// The shared basic-information selector: every kind of basic record is chosen through one modal
// window that lists one class level at a time, enters and leaves classes, filters, marks several
// records, returns whole classes and remembers the class path per kind. It is a list window, so
// it keeps the speed find, print, column set-up and operation log of its base.
#include "setup/AccBaseArray.h"
#include "shell/BaseQueryForm.h"

#include <QString>

class QAction;
class QComboBox;
class TExEdit;
class TStringExGrid;

// Option bits of SelectBasicInfo.
enum : quint16 {
    sbRememberPath = 0x0004,
    sbChooseClass = 0x0008,
    sbAllButton = 0x0010,
    sbAllButton2 = 0x0020,
    sbMultiSelect = 0x0040,
    sbSubjectTree = 0x0100,
};

// One remembered class path (a slot of the per-kind cache).
struct TPtypeRember {
    int Level = -1;
    QString SelfID;
    QString ParentID;
    QString ClassPath[12];
    int LevelRows[12] = {};
    int LevelTopRows[12] = {};
};

// The cash and bank rows of the cash-and-bank account mode.
struct TCashRecordEntry {
    QString CodeName, LongName, SelfID;
    int NodeSum = 0;
};
using Tcashrecord = TCashRecordEntry[5];

class TfrmSelectBasicInfo : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmSelectBasicInfo(QWidget* owner = nullptr);
    ~TfrmSelectBasicInfo() override;

    // Items of the inherited toolbar TBToolbar1 (their bottom buttons follow them).
    QAction* tbSelect;
    QAction* tbAdd;
    QAction* tbClass;
    QAction* tbAll;
    QAction* tbExit;
    QComboBox* ComboBox2;
    TExEdit* edtFiltrate;
    TStringExGrid* LinkGrid;
    int ModuleNumber = 0;

    // Window state.
    QChar Kind;
    quint16 Options = 0;
    QChar FilterField = QLatin1Char('0');
    QString FilterText;
    QString DepartmentID;
    QString DataName;
    QString CallerParentID;
    QString CurrentParentID;
    QString CurrentClassID;
    int ClassLevel = 0;
    QString ClassPath[12];
    int LevelRows[12] = {};
    int LevelTopRows[12] = {};
    int UnitMode = 0;
    bool UnitSwitch = false;
    int CacheSlot = 0;
    bool Accepted = false;
    bool ChooseAll = false;
    bool FilterActive = false;
    bool HasRecords = false;
    int RangeAnchorRow = 0;
    TAccBaseArray Results;
    Tcashrecord CashBankRows;
    QString StartID;  // the record made current when its list is shown first

    void Inidata(QChar kind, QChar filterField, const QString& filterText, const QString& parentId,
                 const QString& departmentId, quint16 options);
    // Loads the first list, shows the window (unless the find shortcut chose), builds Results.
    bool LoadData();
    // The parts of LoadData before and after the modal run.
    bool LoadFirstList();
    void BuildResults();
    void FillSelectGrid();
    // The start record current, when the list shown holds it.
    void ShowStartRecord();
    void EnterClass();
    void LeaveClass();
    void BuildClassPath(const QString& parentId);
    void RestoreClassPath();

    int SelectedRows();
    bool MarkRow(int row, QChar action);
    bool IsRecordRow(int row) const;
    bool IsClassRow(int row) const;
    bool IsMarked(int row) const;

    void tbSelectClick();
    void tbAddClick() override;
    void tbClassClick() override;
    void tbAllClick();
    void edtFiltrateButtonClick();
    void MainGridDblClick() override;
    void MainGridKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MainGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x = 0,
                           int y = 0) override;

    bool IsUnitKind() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AskLevelList(const QString& parentId);
    void OpenList();
    void CloseList();
    bool FindSingleRecord();
    void AccountModes();
    void ApplyToolbar();
    void SaveCacheSlot();
    void StoreLevelRows();
    void SetResultFromRow(TAccBaseRecord& record, int row) const;
    // The colours of a row without a mark.
    void PaintUnmarked(int row);
    bool m_addDisabled = false;
};

// The result of a choice is copied into result; false (and result unchanged) when nothing was
// chosen.
bool SelectBasicInfo(QChar modeLetter, QChar kind, QChar filterField, const QString& filterText,
                     const QString& parentId, const QString& departmentId, quint16 options,
                     TAccBaseArray& result, int reserved);
// The picker of the kind on its first list, with the record of the id current when that list
// holds it (a box that already holds its record opens the picker on it).
bool SelectBasicInfoAt(QChar kind, const QString& parentId, const QString& startId, quint16 options,
                       TAccBaseArray& result);
// How many live records of the kind the text names by code (field 1) or full name (field 2):
// an exact match counts alone, else every record containing the text.
int CountMatchingBasicInfo(QChar kind, QChar field, const QString& text, const QString& parentId);
// Empties every remembered class path (a change of account set).
bool InitBasicInfoCache();
// The cache slot of the number (1 to 9), for inspection.
const TPtypeRember& BasicInfoCacheSlot(int slot);
