#pragma once
// The find and replace dialogs of an editor: a text to find (and in the replace dialog a
// replacement), shown beside the editor without blocking it. The buttons call the handlers the
// owner gives; the search itself is the owner's.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TFindDialog : public QDialog {
    Q_OBJECT
public:
    enum TKind { Find, Replace };
    TFindDialog(QWidget* owner, TKind kind);

    QLineEdit *edtFindText, *edtReplaceText;
    QPushButton *btnFindNext, *btnReplace, *btnReplaceAll, *btnCancel;
    std::function<void()> OnFind, OnReplace;

    QString FindText() const;
    QString ReplaceText() const;
};
