#pragma once
// The interface settings: the skin, the grids' zebra lines, money lines, fixed decimals and
// colours, the style of edit boxes, automatic maximising, the class tree of list windows and the
// start page's background. The samples follow each change; a skin is previewed on the whole
// program; OK stores everything in "ClientConfig" and in the look every new window takes.
#include "shell/BaseForm.h"

#include <QGroupBox>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QFileDialog;
class QLabel;
class QPushButton;
class TExEdit;
class TStringExGrid;
class TXpBitBtn;

// A group of radio buttons, one of them chosen (ItemIndex -1: none).
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);
    // One radio button per item, named after the group and its index, at its place.
    void SetItems(const QStringList& items, const QList<QRect>& places);
    int ItemIndex() const;
    // Choosing a button runs OnClick, as a click does.
    void SetItemIndex(int index);
    std::function<void()> OnClick;

private:
    QButtonGroup* Buttons;
};

class TfrmEditSkinSetup : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmEditSkinSetup(QWidget* owner = nullptr);

    TStringExGrid *MainGrid, *GridDemo;
    QCheckBox *cbxUseZebra, *cbxUseCurrency, *cbxUseFixDecimal, *cbxMaxWindows, *cbxBaseTree, *cbxModule,
        *cbxReadMenu;
    TXpBitBtn *sbGridBodyColor, *sbGridZebraColor, *sbGridFooterColor;
    TRadioGroup *rgpEditFlat3D, *rgpNavigate, *rgpToolsMode;
    TExEdit *edtBackPicture, *edtEditDemo;
    QLabel* lblBackPicture;
    TXpBitBtn *bbView, *BitBtn1, *bbYes, *BitBtn2;

    void FillSkinList();
    void LoadSettings();
    void SaveSettings();
    void bbViewClick();
    void BitBtn1Click();
    void bbYesClick();
    void cbxMaxWindowsClick();
    void rgpEditFlat3DClick();
    void edtBackPictureButtonClick();
    // The skin row chosen (from 1) and its text.
    QString SelectedSkin() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildSampleGrid();
    void ChooseColour(QColor (TStringExGrid::*current)() const, void (TStringExGrid::*apply)(const QColor&));
    void SetHeaderColours(const QColor& colour);
};

void ShowEditSkinSetup();
