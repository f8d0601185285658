#pragma once
// "打印设置": the number and names of a window's print styles and the common print switches.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TfrmPrintSetup : public QDialog {
    Q_OBJECT

public:
    explicit TfrmPrintSetup(QWidget* parent = nullptr);

    QString SectionName;  // the window section edited

    QLabel* Label_Count;
    QLineEdit* Edit_Count;
    QSpinBox* UpDown_Count;
    QTableWidget* CountGrid;
    QPushButton* bbYes;
    QPushButton* bbCancel;
    QGroupBox* GroupBox1;
    QCheckBox* cbxSelectAfterPrint;
    QCheckBox* cbxShowWareInfo;
    QCheckBox* cbxShowWarePhoto;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Edit_CountChange();
    void bbYesClick();
    void SetRowCount(int rows);
    QString RowText(int row) const;
    void SetRowText(int row, const QString& text);
};
