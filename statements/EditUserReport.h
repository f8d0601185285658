#pragma once
// The name and memo of a report being audited and stored.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfmEditUserReport : public QDialog {
    Q_OBJECT
public:
    explicit TfmEditUserReport(QWidget* parent = nullptr);

    QLineEdit* EName;
    QPlainTextEdit* mmMemo;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// True with the name and memo typed when confirmed; both come in prefilled.
bool EditUserReport(QString& name, QString& memo);
