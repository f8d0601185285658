#pragma once
// The dialog that adds or edits one cash-flow item: its name, its code (two characters per
// level, the parent's code in front) and its direction. It saves through the server and stays
// open after a refusal, with the focus in the code box.
#include "shell/BaseEditForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

class TAddMoneyStreamform : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TAddMoneyStreamform(QWidget* parent = nullptr);

    QLabel *Label1, *Label2;
    QLineEdit *edtname, *edtcode;
    QGroupBox* rgDirection;
    QRadioButton *rbIn, *rbOut;
    QPushButton *btbyes, *btbno;

    bool Result = false;
    int ItemID = 0, ParentID = 0, NodeSum = 0;
    QString Code, Name, Direction, ParentCode;
    QChar Mode = u'A';

    // The boxes as the mode opens them.
    void Init();
    void btbyesClick();
    void btbnoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Saves through the server; false keeps the dialog open.
    bool Save(const QString& parentCode);
    void Refuse(QLineEdit* box, const QString& caption, const QString& text);
};

// Runs the dialog for mode 'A' (add) or 'U' (edit the item given); true only when an item was
// added.
bool EditCashFlowItem(int id, int parentId, int nodeSum, const QString& code, const QString& name,
                      const QString& direction, QChar mode);
