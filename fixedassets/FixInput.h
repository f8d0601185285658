#pragma once
// The condition dialog of the fixed-asset reports: a period (the depreciation table) or a range of
// periods with an optional asset category (the accumulated workload).
#include "shell/BaseEditForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class TExEdit;

class TfrmFixInput : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TfrmFixInput(QWidget* parent = nullptr);

    QComboBox *cbxFrom, *cbxTo;
    QLabel *lblTo, *lblType;
    TExEdit* etFixType;
    QPushButton *bbOk, *bbCancel;

    QChar Kind = u'D';
    int FromPeriod = 0, ToPeriod = 0;
    QString Filter;

    void Prepare(QChar kind, const QString& caption);
    void bbOkClick();
    void ChooseCategory();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// Both periods 0 when cancelled; kind "D" gives 0 as the second period.
void ShowFixInput(QChar kind, int& fromPeriod, int& toPeriod, const QString& caption, QString& filter);
