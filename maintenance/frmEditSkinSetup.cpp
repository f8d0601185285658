/*
 * Lets the user choose the skin and the look of grids, edit boxes, tool bar and main background,
 * and try several of them on samples. ShowEditSkinSetup fills the skin list, loads the current
 * settings into the controls and runs the window; the list comes first because loading selects a
 * row in it. The controls hold the choices until bbYesClick, the sample grid itself keeping the
 * three grid colours. SaveSettings then copies them to the shared ClientLook() and to the client
 * settings. The preview works at once, on the style sheet of the whole application.
 */
#include "maintenance/frmEditSkinSetup.h"

#include "controls/Colors.h"
#include "controls/ExEdit.h"
#include "controls/MoneyStyle.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "controls/XpButton.h"
#include "maintenance/core/SkinFiles.h"
#include "platform/gui/Modal.h"
#include "shell/ClientSettings.h"
#include "shell/MessageForm.h"
#include "shell/WebNavigate.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QRadioButton>

namespace {

const QString kClientConfig = QStringLiteral("ClientConfig");
// Counts the header row too, so a short list still shows twelve rows, the unused ones blank.
constexpr int kMinimumSkinRows = 13;
const QColor kBtnFace = BgrColor(0xF0F0F0);
const QColor kWindow = BgrColor(0xFFFFFF);
const QColor kDefaultFooter = BgrColor(0xEEEED9);
// The numbers are in blue, green, red order: this one is red E8, green FF, blue EC.
const QColor kDefaultZebra = BgrColor(0xECFFE8);
// Column positions of the sample grid; they must follow the order of the column list in
// BuildSampleGrid.
enum { colSampleNumber, colSampleName, colSampleDecimal, colSampleAmount };

// The name in row 1 of the list. It stands for no style sheet at all, not for a file in the
// folder.
QString DefaultSkin() { return QString::fromUtf16(kDefaultSkinName); }

// A colour as the settings file keeps it: "$00BBGGRR".
QString ColourText(const QColor& colour)
{
    // The default zebra colour, for example, becomes "$00ECFFE8"; the padding to eight digits
    // supplies the leading zeros.
    return QStringLiteral("$%1").arg(ColorToBgr(colour), 8, 16, QLatin1Char('0')).toUpper();
}

bool ScreenBelow1024x768()
{
    const QSize screen = BaseFormScreenSize();
    // One short side is enough: 1280 x 720 counts as below.
    return screen.width() < 1024 || screen.height() < 768;
}

}  // namespace

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), Buttons(new QButtonGroup(this))
{
    // idClicked comes from the user's clicks and not from setChecked, which is why SetItemIndex
    // calls OnClick itself.
    connect(Buttons, &QButtonGroup::idClicked, this, [this] { if (OnClick) OnClick(); });
}

// Each button's id is its position in the list, which is what ItemIndex and SetItemIndex work
// with. There must be a place for every item. The buttons' names are built from the group's own
// name, so that has to be set before: "rgpNavigate" gives "rgpNavigate0" and "rgpNavigate1".
void TRadioGroup::SetItems(const QStringList& items, const QList<QRect>& places)
{
    TWindowBuilder b(this);
    for (int i = 0; i < items.size(); ++i) {
        const QByteArray name = (objectName() + QString::number(i)).toLatin1();
        const QRect& place = places[i];
        Buttons->addButton(b.Add<QRadioButton>(this, name.constData(), items[i],
                                               {place.x(), place.y(), place.width(), place.height()}),
                           i);
    }
}

// -1 while no button is checked.
int TRadioGroup::ItemIndex() const { return Buttons->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
    // An index without a button leaves the choice as it was. OnClick runs in either case, and also
    // when the index is already the current one, so whatever depends on the group is brought up to
    // date.
    if (QAbstractButton* button = Buttons->button(index))
        button->setChecked(true);
    if (OnClick)
        OnClick();
}

TfrmEditSkinSetup::TfrmEditSkinSetup(QWidget* owner) : TfrmBaseForm(owner, false)
{
    TWindowBuilder b(this);
    b.Window("frmEditSkinSetup", QStringLiteral("界面设置"), {760, 512});
    MainGrid = b.Add<TStringExGrid>(this, "MainGrid", QString(), {8, 8, 220, 496});
    MainGrid->SetColCount(1);
    MainGrid->SetRowCount(kMinimumSkinRows);
    MainGrid->SetReadOnly(true);
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->GridCols()->Items(0)->SetCaption(QStringLiteral("界面样式名称"));
    MainGrid->GridCols()->Items(0)->Width = 200;
    MainGrid->SetColWidths(0, 200);
    MainGrid->OnDblClick = [this](QObject*) { bbViewClick(); };

    auto* grpGrid = b.Add<QGroupBox>(this, "grpGrid", "表格样式", {236, 4, 516, 104});
    cbxUseZebra = b.Add<QCheckBox>(grpGrid, "cbxUseZebra", "显示彩色斑马线", {12, 22, 150, 22});
    cbxUseCurrency = b.Add<QCheckBox>(grpGrid, "cbxUseCurrency", "显示财务金额线", {12, 50, 150, 22});
    cbxUseFixDecimal = b.Add<QCheckBox>(grpGrid, "cbxUseFixDecimal", "显示固定小数位", {12, 78, 150, 22});
    sbGridBodyColor = b.Add<TXpBitBtn>(grpGrid, "sbGridBodyColor", "表格颜色", {200, 20, 100, 26}, [this] {
        ChooseColour(&TStringExGrid::Color, &TStringExGrid::SetColor);
    });
    sbGridZebraColor = b.Add<TXpBitBtn>(grpGrid, "sbGridZebraColor", "斑马线颜色", {200, 48, 100, 26}, [this] {
        ChooseColour(&TStringExGrid::ZebraColor, &TStringExGrid::SetZebraColor);
    });
    sbGridFooterColor = b.Add<TXpBitBtn>(grpGrid, "sbGridFooterColor", "总计行颜色", {200, 76, 100, 26}, [this] {
        ChooseColour(&TStringExGrid::FooterColor, &TStringExGrid::SetFooterColor);
    });
    GridDemo = b.Add<TStringExGrid>(this, "GridDemo", QString(), {236, 112, 516, 136});
    BuildSampleGrid();

    rgpEditFlat3D = b.Add<TRadioGroup>(this, "rgpEditFlat3D", "编辑框样式", {236, 252, 170, 96});
    rgpEditFlat3D->SetItems({"平坦样式编辑框", "下划线式编辑框", "立体样式编辑框"},
                            {{12, 20, 140, 22}, {12, 44, 140, 22}, {12, 68, 140, 22}});
    // The handler uses edtEditDemo, which is created just below. That works because adding the
    // items calls no OnClick; the first call comes from LoadSettings.
    rgpEditFlat3D->OnClick = [this] { rgpEditFlat3DClick(); };
    edtEditDemo = b.Add<TExEdit>(this, "edtEditDemo", QString(), {236, 356, 170, 22});
    edtEditDemo->setText(QStringLiteral("样式演示"));

    rgpNavigate = b.Add<TRadioGroup>(this, "rgpNavigate", "主界面背景", {414, 252, 338, 80});
    rgpNavigate->SetItems({"使用导航背景", "使用图片背景"}, {{12, 20, 140, 22}, {170, 20, 140, 22}});
    lblBackPicture = b.Add<QLabel>(rgpNavigate, "lblBackPicture", "背景图片：", {12, 50, 70, 22});
    edtBackPicture = b.Add<TExEdit>(rgpNavigate, "edtBackPicture", QString(), {84, 50, 244, 22});
    edtBackPicture->Button()->SetVisible(true);
    edtBackPicture->OnButtonClick = [this](QObject*) { edtBackPictureButtonClick(); };
    // Lets eventFilter see double clicks in the box, a second way to the file dialog besides its
    // button.
    edtBackPicture->installEventFilter(this);

    rgpToolsMode = b.Add<TRadioGroup>(this, "rgpToolsMode", "工具栏样式", {414, 338, 338, 50});
    rgpToolsMode->SetItems({"图标和文字", "只显示文字", "只显示图标"},
                           {{12, 20, 100, 22}, {120, 20, 100, 22}, {228, 20, 100, 22}});

    auto* pnlLower = b.Add<QGroupBox>(this, "pnlLower", QString(), {236, 392, 516, 72});
    cbxMaxWindows = b.Add<QCheckBox>(pnlLower, "cbxMaxWindows", "自动最大化窗口", {12, 12, 160, 22});
    cbxBaseTree = b.Add<QCheckBox>(pnlLower, "cbxBaseTree", "不显示树型分类", {200, 12, 160, 22});
    cbxModule = b.Add<QCheckBox>(pnlLower, "cbxModule", "显示窗口标题栏", {12, 40, 160, 22});
    cbxReadMenu = b.Add<QCheckBox>(pnlLower, "cbxReadMenu", "使用自定义菜单", {200, 40, 160, 22});

    bbView = b.Add<TXpBitBtn>(this, "bbView", "界面预览", {236, 474, 90, 30}, &TfrmEditSkinSetup::bbViewClick);
    BitBtn1 = b.Add<TXpBitBtn>(this, "BitBtn1", "恢复默认", {334, 474, 90, 30}, &TfrmEditSkinSetup::BitBtn1Click);
    bbYes = b.Add<TXpBitBtn>(this, "bbYes", "确定(&S)", {566, 474, 90, 30}, &TfrmEditSkinSetup::bbYesClick);
    BitBtn2 = b.Add<TXpBitBtn>(this, "BitBtn2", "退出", {662, 474, 90, 30}, [this] { reject(); });

    // toggled also follows setChecked, so "恢复默认" reaches the sample grid through these connections
    // without setting it separately.
    connect(cbxUseZebra, &QCheckBox::toggled, this, [this](bool on) { GridDemo->SetDrawZebra(on); });
    connect(cbxUseCurrency, &QCheckBox::toggled, this,
            [this](bool on) { GridDemo->CurrencyStyle()->SetDrawCurrency(on); GridDemo->update(); });
    connect(cbxUseFixDecimal, &QCheckBox::toggled, this, [this](bool on) { GridDemo->SetFixedRadixPoint(on); });
    connect(cbxMaxWindows, &QCheckBox::toggled, this, &TfrmEditSkinSetup::cbxMaxWindowsClick);
    FormCreate();
}

void TfrmEditSkinSetup::BuildSampleGrid()
{
    GridDemo->SetColCount(4);
    GridDemo->SetRowCount(6);
    GridDemo->SetReadOnly(true);
    GridDemo->SetDrawFooter(true);
    const QList<QPair<QString, int>> columns{{"行号", 40}, {"名称", 180}, {"小数", 120}, {"金额", 150}};
    for (int c = 0; c < columns.size(); ++c) {
        TGridCol* column = GridDemo->GridCols()->Items(c);
        column->SetCaption(columns[c].first);
        column->Width = columns[c].second;
        GridDemo->SetColWidths(c, columns[c].second);
    }
    GridDemo->GridCols()->Items(colSampleDecimal)->SetDataTypePro(dpDecimal);
    GridDemo->GridCols()->Items(colSampleAmount)->SetDataTypePro(dpCurrency);
    // The values have zero to three decimals, so that switching the fixed decimals on and off
    // shows a difference in the sample.
    const char* const decimals[] = {"8", "8.8", "8.88", "8.888"};
    for (int r = 1; r <= 4; ++r) {
        GridDemo->SetCells(colSampleNumber, r, QString::number(r));
        GridDemo->SetCells(colSampleName, r, QStringLiteral("样式演示%1").arg(r));
        GridDemo->SetCells(colSampleDecimal, r, QString::fromLatin1(decimals[r - 1]));
        GridDemo->SetCells(colSampleAmount, r, QString::number(1234.5 * r, 'f', 2));
    }
}

void TfrmEditSkinSetup::FillSkinList()
{
    MainGrid->ClearRows();
    MainGrid->SetCells(0, 1, DefaultSkin());
    const QStringList skins = ListFolderFiles(GetAppPath() + QStringLiteral("Skin"));
    // Row 0 is the header and row 1 the default skin, so files start at row 2 and need their
    // number plus two: 11 files still fit the 13 rows, 12 files make 14. Every file of the folder
    // is listed, whatever its ending; its content is checked at the preview.
    MainGrid->SetRowCount(std::max(kMinimumSkinRows, int(skins.size()) + 2));
    for (int i = 0; i < skins.size(); ++i)
        MainGrid->SetCells(0, i + 2, skins[i]);
}

void TfrmEditSkinSetup::LoadSettings()
{
    const QString skin = ReadClientIni(QStringLiteral("SkinFile"), QString(), kClientConfig);
    // Row 1 is selected beforehand, so a saved skin whose file has gone falls back to the default.
    MainGrid->SetRow(1);
    for (int r = 1; r < MainGrid->RowCount(); ++r)
        if (MainGrid->Cells(0, r) == skin) {
            MainGrid->SetRow(r);
            break;
        }
    // Without a saved value the navigation background, item 0, is chosen. This setting, the
    // picture and the skin are read from the client settings; the others come from ClientLook() in
    // memory.
    rgpNavigate->SetItemIndex(TextToBool(ReadClientIni(QStringLiteral("UseWebNavigate"), QStringLiteral("True"), kClientConfig)) ? 0 : 1);
    edtBackPicture->setText(ReadClientIni(QStringLiteral("BackPicture"), QString(), kClientConfig));
    const TClientLook& look = ClientLook();
    cbxUseZebra->setChecked(look.GridUseZebra);
    cbxUseCurrency->setChecked(look.GridUseCurrency);
    cbxUseFixDecimal->setChecked(look.GridUseFixDecimal);
    // Set directly as well, because a check box that already has the loaded state sends no toggled
    // signal and would leave the sample grid as it was.
    GridDemo->SetDrawZebra(look.GridUseZebra);
    GridDemo->CurrencyStyle()->SetDrawCurrency(look.GridUseCurrency);
    GridDemo->SetFixedRadixPoint(look.GridUseFixDecimal);
    GridDemo->SetColor(look.GridBodyColor);
    GridDemo->SetFooterColor(look.GridFooterColor);
    GridDemo->SetZebraColor(look.GridZebraColor);
    rgpEditFlat3D->SetItemIndex(look.EditFlatStyle);
    rgpToolsMode->SetItemIndex(look.ToolShowMode);
    cbxMaxWindows->setChecked(look.AutoMaxWindows);
    cbxModule->setChecked(look.ShowModuleTool);
    cbxBaseTree->setChecked(look.NoBaseTree);
    cbxReadMenu->setChecked(look.CustomMenu);
}

QString TfrmEditSkinSetup::SelectedSkin() const
{
    return MainGrid->Cells(0, MainGrid->Row());
}

// Serves the three colour buttons: `current` reads the colour the dialog opens with, `apply` sets
// the chosen one. Both work on the sample grid, where SaveSettings later picks the colours up;
// cancelling changes nothing.
void TfrmEditSkinSetup::ChooseColour(QColor (TStringExGrid::*current)() const,
                                     void (TStringExGrid::*apply)(const QColor&))
{
    QColorDialog dialog((GridDemo->*current)(), this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOptions(QColorDialog::DontUseNativeDialog);
    if (ExecModal(dialog) == QDialog::Accepted)
        (GridDemo->*apply)(dialog.selectedColor());
}

void TfrmEditSkinSetup::rgpEditFlat3DClick()
{
    // Cleared first, since the other two styles do not touch the underline and it would stay after
    // leaving item 1.
    edtEditDemo->SetShowDownLine(false);
    switch (rgpEditFlat3D->ItemIndex()) {
    case 0: edtEditDemo->SetBorderCtl3D(false); break;
    case 1: edtEditDemo->SetShowDownLine(true); break;
    case 2: edtEditDemo->SetBorderCtl3D(true); break;
    default: break;
    }
}

// Below 1024 x 768 every child window is maximised anyway.
void TfrmEditSkinSetup::cbxMaxWindowsClick()
{
    if (!cbxMaxWindows->isChecked() || !ScreenBelow1024x768())
        return;
    ShowMessageForm(QStringLiteral("提示"), QStringLiteral("分辩率设为1024X768以下时只能最大化窗口，不能修改该选项！"),
                    QStringLiteral("myok"), QString(), QString());
    // This sends toggled again and enters the method a second time, which returns at its first
    // test because the box is now off.
    cbxMaxWindows->setChecked(false);
}

void TfrmEditSkinSetup::edtBackPictureButtonClick()
{
    QFileDialog dialog(this, QString(), QFileInfo(edtBackPicture->text()).absolutePath());
    dialog.setObjectName(QStringLiteral("OpenPictureDialog"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)"),
                           QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpeg)")});
    if (!edtBackPicture->text().isEmpty())
        dialog.selectFile(edtBackPicture->text());
    // The text changes only after a confirmed choice. A path typed by hand is not checked here but
    // in bbYesClick.
    if (ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edtBackPicture->setText(dialog.selectedFiles().constFirst());
}

bool TfrmEditSkinSetup::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == edtBackPicture && e->type() == QEvent::MouseButtonDblClick) {
        edtBackPictureButtonClick();
        // The double click is used up here, so the edit box does not also select a word.
        return true;
    }
    return TfrmBaseForm::eventFilter(watched, e);
}

void TfrmEditSkinSetup::SetHeaderColours(const QColor& colour)
{
    for (TStringExGrid* grid : {GridDemo, MainGrid}) {
        grid->SetHeaderColor(colour);
        grid->SetFixedColor(colour);
    }
}

void TfrmEditSkinSetup::bbViewClick()
{
    const QString skin = SelectedSkin();
    // A blank row below the files gives an empty name and means the plain look, just as row 1
    // does.
    if (skin.isEmpty() || skin == DefaultSkin()) {
        qApp->setStyleSheet(QString());
        SetHeaderColours(kBtnFace);
        return;
    }
    const QString path = GetAppPath() + QStringLiteral("Skin/") + skin;
    QFile file(path);
    // A file that cannot be opened gives no bytes, which hold no rule, so it ends in the same
    // message as a file that is no style sheet. The current look then stays.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!IsStyleSheetText(bytes)) {
        ShowMessageForm(QStringLiteral("提示"),
                        QStringLiteral("界面样式文件“%1”不是有效的样式表，不能预览！").arg(QDir::toNativeSeparators(path)),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
        return;
    }
    const QString sheet = QString::fromUtf8(bytes);
    qApp->setStyleSheet(sheet);
    const QColor main = QColor::fromString(SkinMainColor(sheet));
    // Takes 8 off the number in blue, green, red order, which darkens the red part: "#dce8f5" is
    // F5E8DC in that order and becomes F5E8D4, red going from 220 to 212. The maximum keeps the
    // unsigned subtraction from wrapping round for numbers below 8. A word that is no colour gives
    // the button grey.
    SetHeaderColours(main.isValid() ? BgrColor(std::max<quint32>(ColorToBgr(main), 8) - 8) : kBtnFace);
}

// Resets the skin row, the grid, the edit style and the background. The tool bar mode and the four
// lower check boxes keep their state, and nothing is stored until "确定".
void TfrmEditSkinSetup::BitBtn1Click()
{
    MainGrid->SetRow(1);
    cbxUseZebra->setChecked(true);
    cbxUseCurrency->setChecked(true);
    cbxUseFixDecimal->setChecked(false);
    rgpEditFlat3D->SetItemIndex(0);
    rgpNavigate->SetItemIndex(0);
    edtBackPicture->setText(QString());
    SetHeaderColours(kBtnFace);
    GridDemo->SetColor(kWindow);
    GridDemo->SetFooterColor(kDefaultFooter);
    GridDemo->SetZebraColor(kDefaultZebra);
}

void TfrmEditSkinSetup::SaveSettings()
{
    WriteClientIni(QStringLiteral("SkinFile"), SelectedSkin(), kClientConfig);
    // A reference to the shared settings, so the assignments take effect in the running program;
    // the key list below is then built from the same values.
    TClientLook& look = ClientLook();
    look.GridUseZebra = cbxUseZebra->isChecked();
    look.GridUseCurrency = cbxUseCurrency->isChecked();
    look.GridUseFixDecimal = cbxUseFixDecimal->isChecked();
    look.GridBodyColor = GridDemo->Color();
    look.GridFooterColor = GridDemo->FooterColor();
    look.GridZebraColor = GridDemo->ZebraColor();
    look.EditFlatStyle = rgpEditFlat3D->ItemIndex();
    look.ToolShowMode = rgpToolsMode->ItemIndex();
    look.AutoMaxWindows = cbxMaxWindows->isChecked();
    look.ShowModuleTool = cbxModule->isChecked();
    look.NoBaseTree = cbxBaseTree->isChecked();
    look.CustomMenu = cbxReadMenu->isChecked();
    const QList<QPair<const char*, QString>> keys{
        {"GridUseZebra", BoolToText(look.GridUseZebra)},
        {"GridUseCurrency", BoolToText(look.GridUseCurrency)},
        {"GridUseFixDecimal", BoolToText(look.GridUseFixDecimal)},
        {"AutoMaxWindows", BoolToText(look.AutoMaxWindows)},
        {"ShowModuleTool", BoolToText(look.ShowModuleTool)},
        {"NoBaseTree", BoolToText(look.NoBaseTree)},
        {"CustomMenu", BoolToText(look.CustomMenu)},
        {"GridBodyColor", ColourText(look.GridBodyColor)},
        {"GridFooterColor", ColourText(look.GridFooterColor)},
        {"GridZebraColor", ColourText(look.GridZebraColor)},
        {"EditFlatStyle", QString::number(look.EditFlatStyle)},
        {"ToolShowMode", QString::number(look.ToolShowMode)},
        {"UseWebNavigate", BoolToText(rgpNavigate->ItemIndex() == 0)},
        {"BackPicture", edtBackPicture->text()},
    };
    // The names must match those read elsewhere: LoadSettings looks for "UseWebNavigate" and
    // "BackPicture" under exactly these keys.
    for (const auto& [key, value] : keys)
        WriteClientIni(QString::fromLatin1(key), value, kClientConfig);
    // Done after the keys are written, so the new background choice is already stored. The main
    // background window may not exist.
    if (frmWebNavigate) {
        frmWebNavigate->ApplyBackground();
        frmWebNavigate->update();
    }
}

void TfrmEditSkinSetup::bbYesClick()
{
    SaveSettings();
    const QString picture = edtBackPicture->text();
    // Only a notice, given when the picture background is chosen: the settings are already saved
    // and the window closes all the same.
    if (rgpNavigate->ItemIndex() == 1 && !picture.isEmpty() && !QFileInfo::exists(picture))
        ShowMessageForm(QStringLiteral("提示"),
                        QStringLiteral("背景图片文件“%1”不存在，主界面显示默认的背景图片。").arg(QDir::toNativeSeparators(picture)),
                        QStringLiteral("myok"), QString(), QStringLiteral("info"));
    accept();
}

void ShowEditSkinSetup()
{
    TfrmEditSkinSetup window(QApplication::activeWindow());
    window.FillSkinList();
    window.LoadSettings();
    // The result is not needed, because bbYesClick has saved before it accepts.
    ExecModal(window);
}
