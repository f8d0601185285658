#pragma once
// The posting dialog: posts, unposts or unaudits every voucher of a range in one server run
// (AAAABIS), after an explanation and the list of the open periods' vouchers, and shows the
// count of vouchers done and the numbers of those the server refused.
#include "shell/BaseEditForm.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TClientDataSet;
class TStringExGrid;

class TRecordForm : public TfrmBaseEditForm {
    Q_OBJECT
public:
    explicit TRecordForm(QWidget* owner = nullptr);
    ~TRecordForm() override;

    QStackedWidget* Notebook1;
    QWidget *Page1, *Page2, *Page3, *Page4;
    QGroupBox* Main_GroupBox;
    QLabel* RecordLabels[5];  // RecordLabel1 to RecordLabel5
    TStringExGrid* Main_Grid;
    QGroupBox *Date_GroupBox, *Number_GroupBox, *Return_GroupBox;
    QDateEdit *StartDate_Edit, *EndDate_Edit;
    QComboBox* cbCountType;
    QLineEdit *StartNumber_Edit, *EndNumber_Edit;
    QLabel *Info_Label1, *Info_Label2;
    QLabel* ReturnLabels[4];  // Return_Label1 to Return_Label4
    QPushButton *Load_Button, *Up_Button, *Next_Button, *Cancel_Button;
    std::unique_ptr<TClientDataSet> QueryExDataSet;
    std::unique_ptr<TClientDataSet> dstVoucherType;

    QChar Mode = u'W';  // "W" post, "U" unpost, "C" unaudit
    int PageNumber = 1;

    // Prepares the dialog for the mode; false when the voucher list cannot be loaded (the dialog
    // is then not shown).
    bool PrepareRecordForm();
    bool LoadRecordList();
    void FillRecordGrid();
    void ExecuteRecord();
    void LoadMemoActionExecute();
    void UpActionExecute();
    void DownActionExecute();

private:
    void ShowPage(int page);
    void FillVoucherTypes();
    QString Word() const;
};

// The entry of the three menu commands.
void ShowRecordForm(int module, QChar mode);
