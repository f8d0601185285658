#pragma once
// The formula wizards ("公式向导"): the formula of one report cell built as a list of terms, each
// an operator, an account picked from the account tree (double click, Enter or drag) and the kind
// of amount wanted. TfmFormulaWizard serves the statements with one account function (the balance
// sheet, the income statement, the cash-flow statement); TfrmFormulaWizard every other report,
// each term choosing a balance or a movement.
#include "statements/core/FormulaWizardTerms.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TStringExGrid;

// An account of the report window's list, in code order.
struct TWizardAccount {
    QString SelfId, ParentId, Code, Name;
};

class TFormulaWizardDialog : public QDialog {
    Q_OBJECT
public:
    QTreeWidget* tvAccounts;
    TStringExGrid* gdTerms;
    QComboBox* cbCalcType;  // "计算类型" of the balance-or-movement wizard
    QComboBox* cbAmount;    // "金额类型"
    QLabel* Label1;
    QLineEdit* edtResult;   // "公式结果"
    QPushButton *btnFinish, *btnCancel;
    QMenu *popTree, *popGrid;
    QAction *acSelectAccount, *acExpandAll, *acCollapseAll, *acAddRow, *acInsertRow, *acDeleteRow;

    // The tree of the accounts (at most six levels) and the terms of the formula.
    void Load(const QList<TWizardAccount>& accounts, const QString& formula);
    // The result text from the terms as they stand.
    void RebuildResult();
    // The code of the chosen leaf account into the current term's code column.
    void SelectAccount();
    // An account dropped on a term row: its code there, "+" when the row has no operator.
    void DropAccount(QTreeWidgetItem* item, int row);
    void AddRow();
    void InsertRow();
    void DeleteRow();

protected:
    TFormulaWizardDialog(TWizardMode mode, const QString& function, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int ChooserColumn(int col) const;
    void PlaceChooser(int col, int row);
    void HideChoosers();
    void ChooserChanged(QComboBox* list);
    bool ChooserKey(QComboBox* list, int key, Qt::KeyboardModifiers modifiers);
    QList<TWizardTerm> Terms() const;
    void SetTermRows(int rows);

    const TWizardMode Mode;
    const QString Function;
    QTreeWidgetItem* DragItem = nullptr;
    int ChooserRow = 0;
};

class TfmFormulaWizard : public TFormulaWizardDialog {
    Q_OBJECT
public:
    TfmFormulaWizard(const QString& function, QWidget* parent = nullptr);
};

class TfrmFormulaWizard : public TFormulaWizardDialog {
    Q_OBJECT
public:
    explicit TfrmFormulaWizard(QWidget* parent = nullptr);
};

// The wizard of the balance sheet, the income statement or the cash-flow statement (tags -1 to
// -3; false at once for any other): true on "完成(&F)" with the result text as it stands.
bool ShowFormulaWizard2(int reportTag, const QList<TWizardAccount>& accounts, QString& formula);
// The wizard of any report: true on "完成(&F)" with the result text trimmed.
bool ShowFormulaWizard1(int reportTag, const QList<TWizardAccount>& accounts, QString& formula);
