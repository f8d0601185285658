#pragma once
// The find dialog "查找表格": moves a grid's current row to the next row whose cell in the chosen
// column contains a text (compared exactly, case included).
#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class TStringExGrid;
class TXpButton;

enum TGridFindDirection { fdWhole = 0, fdUp = 1, fdDown = 2 };

class TfrmGridFind : public QDialog {
    Q_OBJECT
public:
    explicit TfrmGridFind(TStringExGrid& grid, QWidget* parent = nullptr);

    QComboBox* cbxColName;
    QLineEdit* edtValue;
    QWidget* RadioGroup;
    TXpButton *bbFind, *bbCancel;

    int Direction() const;
    void SetDirection(int direction);
    // Searches from the grid's current row; a hit becomes the current row. False (after the
    // message) when the text is blank or no row holds it.
    bool Find();

private:
    TStringExGrid& grid_;
    QRadioButton* directions_[3];
};

// Runs the find: with repeat, at once downwards from the current row without the dialog;
// otherwise in the dialog, whose column, text and direction are kept for the next time.
void ShowGridFindDialog(TStringExGrid& grid, bool repeat, int& column, QString& text, int& direction);
