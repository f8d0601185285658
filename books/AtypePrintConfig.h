#pragma once
// The print settings of an account book: the dialog that edits them and their storage on the
// server, one row per account.
#include "books/core/AtypePrintRecord.h"
#include "shell/BaseEditForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TClientDataSet;

class TAtypePrintConfigForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TAtypePrintConfigForm(QWidget* owner = nullptr);

    QGroupBox* GroupBox1;
    QCheckBox *NextTotal_CheckBox, *BeforeTotal_CheckBox, *Month_CheckBox, *AllYear_CheckBox;
    QLineEdit* HowManyRow_Edit;
    QPushButton *Ok_Button, *Cancel_Button;
    TAtypePrintRecord Record;

    void ShowRecord();
    // Takes the controls into the record; false after the message when the row count is refused.
    bool ValidateBookPrintConfig();

protected:
    void showEvent(QShowEvent* event) override;
};

// The settings dialog on a copy of the record; the record receives the copy however the dialog
// closes. True when closed with 确定.
bool EditBookPrintConfig(TAtypePrintRecord& record);

// 5057 "R": the record's settings from the account's stored row (left in dataSet); false when the
// account has none (-102) or the read failed (-101, after the message).
bool ReadBookPrintSettings(TClientDataSet& dataSet, const QString& accountId, TAtypePrintRecord& record);
// 5057 "W"; false after the server's message when refused.
bool WriteBookPrintSettings(const TAtypePrintRecord& record);
