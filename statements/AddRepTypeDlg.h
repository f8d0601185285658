#pragma once
// The header of a custom report: its name, memo, number of columns and each column's caption.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class TStringExGrid;

class TAddRepTypeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TAddRepTypeDlg(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QLineEdit* edtName;
    QLineEdit* edtMemo;
    QLineEdit* edtColCount;
    TStringExGrid* gdCaptions;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // The caption grid with a row per column of the count box.
    void SizeCaptionGrid();
    void btnOKClick();

    int SelfId = 0;  // 0 for a new report
};

// Edits the header of the custom report selfId, or (0 or less) a new one; true when stored.
bool EditReportType(int selfId);
