#pragma once
// "恢复出厂设置": returns this computer's grid layouts and print styles to their defaults by
// deleting the files that hold the operator's changes, and maintains the open account set's
// database on the server: its log checkpointed and the file compacted, or the file checked and
// its indexes rebuilt while the set is reserved for this session.
#include "shell/BaseForm.h"

class QAction;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

class TfrmFactorySetup : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmFactorySetup(QWidget* owner = nullptr);

    QToolBar* TBToolbar1;
    QAction* tbExit;
    QPushButton* bbFactoryGrid;
    QPushButton* bbFactoryPrint;
    QPushButton* bbClearLog;
    QPushButton* bbSQLCheck;

private:
    void bbFactoryGridClick();
    void bbFactoryPrintClick();
    void bbClearLogClick();
    void bbSQLCheckClick();
    bool Confirmed(const QPushButton* button) const;
    void ReportDone(const QPushButton* button) const;
};

// The maintenance statements of the open set's database, names delimited and texts quoted.
QString DumpLogStatement(const QString& database);
QString ShrinkStatement(const QString& database);
QString SingleUserStatement(const QString& database, bool singleUser);
QString CheckStatement(const QString& database);

void ShowFactorySetup();
