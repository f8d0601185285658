#pragma once
// The bill dialog ("编辑票据") of the bank bill register: one bill added ("I"), changed ("U") or
// only shown ("R").
#include "shell/BaseEditForm.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TExEdit;

// A bill as the register and the dialog hand it over.
struct TTicketValues {
    QString TicketNo, BtypeName, SumTo, ToDate, Memo;
    int Finish = 0;
};

class TfrmTicketEdit : public TfrmBaseEditForm {
    Q_OBJECT
public:
    TfrmTicketEdit(const QString& mode, const TTicketValues& values, QWidget* owner = nullptr);

    QLineEdit* edtTicketNo;
    TExEdit* edtBtype;
    QDateEdit* edtToDate;
    QLineEdit *edtTotal, *edtMemo;
    QCheckBox* ckFinish;
    QPushButton *bbYes, *bbCancel;

    // What the dialog hands back once confirmed.
    TTicketValues Values() const;
    void bbYesClick();
    // The amount read as an amount and written back rounded to the fen.
    void NormaliseAmount();
    void ChooseCounterparty();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// True when confirmed; values then hold the dialog's.
bool EditTicket(const QString& mode, TTicketValues& values);
