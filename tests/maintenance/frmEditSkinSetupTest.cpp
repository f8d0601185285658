// The interface settings in a program folder of their own: the skin list, the settings shown,
// the samples, the preview undone when the window closes without OK, and what OK stores.
#include "support/ModalResponder.h"

#include "controls/Colors.h"
#include "controls/ExEdit.h"
#include "controls/MoneyStyle.h"
#include "controls/StringExGrid.h"
#include "controls/XpButton.h"
#include "maintenance/core/SkinFiles.h"
#include "maintenance/frmEditSkinSetup.h"
#include "shell/BaseForm.h"
#include "shell/ClientSettings.h"
#include "shell/Identity.h"
#include "shell/MainWindow.h"
#include "shell/Services.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

namespace {

// This caption is also what the ini file holds under SkinFile when the default look is chosen, so
// the tests store and compare the text itself.
const QString kDefault = QStringLiteral("（Windows默认界面）");
const QString kBlue = QStringLiteral("QWidget { background-color: #336699; }");

// Gives each test a temporary program folder, and so an ini file and a Skin folder of its own. The
// look, the services, the screen size and the program name are global; SetUp saves or sets them
// and TearDown puts them back.
class EditSkinSetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program file is empty; only its path matters, from which the folder of the skins and
        // the ini file follows.
        QFile program(Folder.filePath("QuillCW"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        SetExeFileName(program.fileName());
        InitIdentity();
        SavedLook = ClientLook();
        SavedServices = Services();
        // A screen above 1024X768 keeps the warning about maximised windows from appearing in
        // tests that queue no answer for it.
        SetBaseFormScreenSize(QSize(1280, 1024));
    }
    void TearDown() override
    {
        // A skin is applied to the whole application and would otherwise colour the tests that
        // follow.
        qApp->setStyleSheet(QString());
        ClientLook() = SavedLook;
        Services() = SavedServices;
        SetBaseFormScreenSize(QSize());
        SetExeFileName(QString());
        InitIdentity();
    }
    // Creates the folder on demand, so a test that writes no skin also covers the missing folder.
    // The content is taken as bytes because one test writes a file that is not text.
    void WriteSkin(const QString& name, const QByteArray& bytes)
    {
        QDir(Folder.path()).mkpath("Skin");
        QFile file(Folder.filePath("Skin/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The window as ShowEditSkinSetup prepares it.
    std::unique_ptr<TfrmEditSkinSetup> Open()
    {
        auto window = std::make_unique<TfrmEditSkinSetup>();
        window->FillSkinList();
        window->LoadSettings();
        return window;
    }
    QString Setting(const char* key) const { return ReadClientIni(key, "<none>", "ClientConfig"); }
    // Starts below the header row and gives -1 when the text is not listed.
    int RowOf(const TfrmEditSkinSetup& w, const QString& text) const
    {
        for (int r = 1; r < w.MainGrid->RowCount(); ++r)
            if (w.MainGrid->Cells(0, r) == text)
                return r;
        return -1;
    }

    QTemporaryDir Folder;
    TClientLook SavedLook;
    TServices SavedServices;
};

TEST_F(EditSkinSetupTest, TheListHoldsTheDefaultEntryAndTheSkinFilesSorted)
{
    {
        auto w = Open();  // no folder "Skin"
        EXPECT_EQ(w->MainGrid->Cells(0, 1), kDefault);
        EXPECT_TRUE(w->MainGrid->Cells(0, 2).isEmpty());
        // The grid keeps a minimum of 13 rows, blank below the entries. With 14 skins it grows to
        // 16: the header, the default entry and the skins.
        EXPECT_EQ(w->MainGrid->RowCount(), 13);
    }
    // The files are written from 14 down to 1, so the order expected below does not come from the
    // order of creation; the two-digit numbers make name order and number order agree.
    for (int i = 14; i >= 1; --i)
        WriteSkin(QStringLiteral("皮肤%1.qss").arg(i, 2, 10, QLatin1Char('0')), kBlue.toUtf8());
    QDir(Folder.path()).mkpath("Skin/子目录");
    auto w = Open();
    EXPECT_EQ(w->MainGrid->RowCount(), 16);
    EXPECT_EQ(w->MainGrid->Cells(0, 2), "皮肤01.qss");
    EXPECT_EQ(w->MainGrid->Cells(0, 15), "皮肤14.qss");
    EXPECT_EQ(RowOf(*w, "子目录"), -1);
}

TEST_F(EditSkinSetupTest, TheStoredSkinIsSelected)
{
    WriteSkin("a.qss", kBlue.toUtf8());
    WriteSkin("b.qss", kBlue.toUtf8());
    // The default is in row 1, a.qss in 2, b.qss in 3, and 4 is the first blank row. A skin that
    // is gone falls back to the default, while an empty setting selects the blank row.
    for (const auto& [stored, row] : {std::pair{QStringLiteral("b.qss"), 3}, std::pair{QStringLiteral("gone.qss"), 1},
                                      std::pair{kDefault, 1}, std::pair{QString(), 4}}) {
        SCOPED_TRACE(stored.toStdString());
        WriteClientIni("SkinFile", stored, "ClientConfig");
        EXPECT_EQ(Open()->MainGrid->Row(), row);
    }
}

TEST_F(EditSkinSetupTest, TheSamplesFollowTheControls)
{
    // The look is set before Open, because LoadSettings takes the controls and samples from it.
    // Zebra starts off, so the click further down has to turn it on.
    ClientLook().GridUseZebra = false;
    ClientLook().EditFlatStyle = 2;
    ClientLook().GridBodyColor = BgrColor(0x123456);
    auto w = Open();
    EXPECT_EQ(w->GridDemo->Color(), BgrColor(0x123456));
    EXPECT_EQ(w->GridDemo->Cells(2, 3), "8.88");
    EXPECT_TRUE(w->edtEditDemo->BorderCtl3D());
    w->cbxUseZebra->click();
    EXPECT_TRUE(w->GridDemo->DrawZebra());
    w->cbxUseCurrency->setChecked(true);
    EXPECT_TRUE(w->GridDemo->CurrencyStyle()->DrawCurrency());
    w->cbxUseFixDecimal->setChecked(true);
    EXPECT_TRUE(w->GridDemo->FixedRadixPoint());
    w->rgpEditFlat3D->SetItemIndex(1);
    EXPECT_TRUE(w->edtEditDemo->ShowDownLine());

    ScopedResponder modal;
    // The colour is captured when the handler is queued, before the button is clicked, so the
    // dialog is compared with the colour from before the change.
    modal.OnDialogOf<QColorDialog>([before = w->GridDemo->ZebraColor()](QColorDialog& d) {
        EXPECT_EQ(d.currentColor(), before);
        d.setCurrentColor(QColor(10, 20, 30));
        static_cast<QDialog&>(d).accept();
    });
    w->sbGridZebraColor->click();
    EXPECT_EQ(w->GridDemo->ZebraColor(), QColor(10, 20, 30));
}

TEST_F(EditSkinSetupTest, OkStoresEveryKeyInItsOrderAndTheLookOfNewWindows)
{
    auto w = Open();
    w->cbxUseZebra->setChecked(true);
    w->rgpToolsMode->SetItemIndex(2);
    w->cbxReadMenu->setChecked(true);
    // Entry 1 means no web navigation and is stored as UseWebNavigate=False.
    w->rgpNavigate->SetItemIndex(1);
    w->bbYes->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(ClientLook().GridUseZebra);
    EXPECT_EQ(ClientLook().ToolShowMode, 2);
    EXPECT_TRUE(ClientLook().CustomMenu);
    EXPECT_EQ(Setting("SkinFile"), "") << "no SkinFile selects the first empty row";
    EXPECT_EQ(Setting("GridUseZebra"), "True");
    EXPECT_EQ(Setting("UseWebNavigate"), "False");
    EXPECT_EQ(Setting("GridBodyColor"), "$00FFFFFF");
    EXPECT_EQ(Setting("ToolShowMode"), "2");

    QFile file(GetAppPath() + GetClientIniFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the ASCII key names are searched for, so the encoding of the values does not matter
    // here.
    const QString text = QString::fromLatin1(file.readAll());
    const QStringList keys{"SkinFile", "GridUseZebra", "GridUseCurrency", "GridUseFixDecimal", "AutoMaxWindows",
                           "ShowModuleTool", "NoBaseTree", "CustomMenu", "GridBodyColor", "GridFooterColor",
                           "GridZebraColor", "EditFlatStyle", "ToolShowMode", "UseWebNavigate", "BackPicture"};
    // Each key has to be found after the one before it. A missing key gives -1 and fails too, even
    // the first, since -1 is not greater than -1.
    qsizetype last = -1;
    for (const QString& key : keys) {
        const qsizetype at = text.indexOf(key + "=");
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
}

// The message is a notice and not a refusal: after it the window still closes as accepted, and the
// path is stored as typed. The message shows the path with native separators, so it is converted
// before the comparison.
TEST_F(EditSkinSetupTest, AMissingBackgroundPictureIsNamedAndStillStored)
{
    const QString missing = Folder.filePath("没有的图片.jpg");
    auto w = Open();
    w->rgpNavigate->SetItemIndex(1);
    w->edtBackPicture->setText(missing);
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    w->bbYes->click();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_TRUE(modal.Shown()[0].Text.contains(QDir::toNativeSeparators(missing)));
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(Setting("BackPicture"), missing);
    EXPECT_EQ(Setting("UseWebNavigate"), "False");
}

TEST_F(EditSkinSetupTest, RestoringTheDefaultsAndLeavingStoresNothing)
{
    // Neither value is what a new look has to start with, so a reset that reached these two
    // controls would show in the checks below.
    ClientLook().ToolShowMode = 1;
    ClientLook().NoBaseTree = true;
    auto w = Open();
    w->BitBtn1->click();
    EXPECT_TRUE(w->cbxUseZebra->isChecked());
    EXPECT_TRUE(w->cbxUseCurrency->isChecked());
    EXPECT_EQ(w->rgpEditFlat3D->ItemIndex(), 0);
    EXPECT_EQ(w->GridDemo->FooterColor(), BgrColor(0xEEEED9));
    EXPECT_EQ(w->GridDemo->ZebraColor(), BgrColor(0xECFFE8));
    EXPECT_EQ(w->rgpToolsMode->ItemIndex(), 1) << "the toolbar style is left alone";
    EXPECT_TRUE(w->cbxBaseTree->isChecked()) << "the lower boxes are left alone";
    w->BitBtn2->click();
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(Setting("GridUseZebra"), "<none>");
    // Opening, restoring the defaults and cancelling must not even create the ini file.
    EXPECT_FALSE(QFile::exists(GetAppPath() + GetClientIniFileName()));
}

TEST_F(EditSkinSetupTest, BelowTheSmallestScreenWindowsAreAlwaysMaximised)
{
    SetBaseFormScreenSize(QSize(800, 600));
    ClientLook().AutoMaxWindows = true;
    // Queued before Open, because the message comes up while the settings are being loaded.
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    auto w = Open();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "分辩率设为1024X768以下时只能最大化窗口，不能修改该选项！");
    // The look asked for maximised windows, yet the box is shown clear, and OK then stores that
    // False.
    EXPECT_FALSE(w->cbxMaxWindows->isChecked());
    w->bbYes->click();
    EXPECT_EQ(Setting("AutoMaxWindows"), "False");
}

TEST_F(EditSkinSetupTest, APreviewIsUndoneWhenTheWindowClosesWithoutOk)
{
    WriteSkin("蓝色.qss", kBlue.toUtf8());
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    WriteSkin("坏的.qss", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10));
    WriteClientIni("SkinFile", kDefault, "ClientConfig");
    // The main window reaches the settings window through this hook, so the test takes the same
    // road as the menu; TearDown restores the hook.
    Services().Maintenance.ShowEditSkinSetup = &ShowEditSkinSetup;
    TfrmMainWindow main;
    ScopedResponder modal;
    modal.OnDialogOf<TfrmEditSkinSetup>([this](TfrmEditSkinSetup& w) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // A double click on a row previews it on the whole program.
        w.MainGrid->SetRow(RowOf(w, "蓝色.qss"));
        // The double click needs a real position, so the window has to be exposed and the row
        // selected before the cell's rectangle is asked for.
        const QRect cell = w.MainGrid->CellRect(0, w.MainGrid->Row());
        QTest::mouseDClick(w.MainGrid, Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(qApp->styleSheet(), kBlue);
        // The header is the skin's main colour less 8, taken as one BGR number: #336699 is
        // 0x996633 in that order, and the result is 0x99662B.
        EXPECT_EQ(w.GridDemo->HeaderColor(), BgrColor(ColorToBgr(QColor("#336699")) - 8));
        // A file that is no style sheet is not applied.
        w.MainGrid->SetRow(RowOf(w, "坏的.qss"));
        // This message comes up inside the outer handler and is answered by a responder of its
        // own, so the outer one still counts a single window afterwards.
        ScopedResponder bad;
        bad.AnswerMessage("myok");
        w.bbView->click();
        ASSERT_EQ(bad.Shown().size(), 1);
        EXPECT_TRUE(bad.Shown()[0].Text.contains("坏的.qss"));
        // The refused file leaves the preview before it in place; it does not fall back to the
        // default look.
        EXPECT_EQ(qApp->styleSheet(), kBlue);
        QTest::mouseClick(w.BitBtn2, Qt::LeftButton);
    });
    main.InterfaceSetup();
    EXPECT_EQ(modal.Shown().size(), 1);
    // Cancelling brings back the application's style from before the window opened, which was
    // empty, and leaves the stored skin alone.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(Setting("SkinFile"), kDefault);

    // After OK the chosen skin stays.
    modal.OnDialogOf<TfrmEditSkinSetup>([this](TfrmEditSkinSetup& w) {
        w.MainGrid->SetRow(RowOf(w, "蓝色.qss"));
        // No preview is made this time, so OK itself has to apply the skin as well as store it.
        w.bbYes->click();
    });
    main.InterfaceSetup();
    EXPECT_EQ(qApp->styleSheet(), kBlue);
    EXPECT_EQ(Setting("SkinFile"), "蓝色.qss");
}

TEST(SkinFiles, AStyleSheetIsTextWithBalancedRules)
{
    const struct {
        QByteArray bytes;
        bool sheet;
    } cases[] = {
        {"QWidget { color: red; }", true},
        {"/* } */ QLabel { font: \"a}b\"; }", true},
        {"QWidget { color: red; ", false},
        {"} QWidget {", false},
        {"just words", false},
        {QByteArray("QWidget {\0}", 11), false},
        {"QWidget { color: \xff; }", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(IsStyleSheetText(c.bytes), c.sheet);
    }
    // The colour comes from the background of the QWidget rule, past the QMenu rule before it; a
    // text colour alone gives an empty result.
    EXPECT_EQ(SkinMainColor("QMenu { color: red } QWidget { background-color: #102030 }"), "#102030");
    EXPECT_TRUE(SkinMainColor("QWidget { color: red }").isEmpty());
}

}  // namespace
