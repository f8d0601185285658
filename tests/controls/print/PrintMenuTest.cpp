// The print menu of a window: styles and their settings, print, preview, design and restore.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSpinBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "support/ModalResponder.h"
#include "PrintTestWindow.h"
#include "controls/print/FromPrint.h"
#include "controls/print/PrintDesigner.h"
#include "controls/print/PrintReport.h"
#include "controls/print/PrintSettings.h"
#include "controls/print/PrintSetup.h"
#include "platform/ClientDataSet.h"
#include "platform/IniFile.h"

namespace {

// Puts a print menu on a window with 20 expense rows and counts the calls of its two events.
// Settings, styles and PDF files go to a temporary program folder.
class PrintMenuTest : public testing::Test {
protected:
    PrintMenuTest() : window(MakeExpenseWindow(20, &grid)), menu(new TPrintPopupMenu(window.get()))
    {
        menu->setObjectName(QStringLiteral("PrintPopupMenu"));
        // The menu passes its permission flag by reference. The handler writes it each time, so a
        // test can refuse printing through allowPrint.
        menu->OnBeforePrint = [this](QObject*, bool& canPrint) {
            ++before;
            canPrint = allowPrint;
        };
        menu->OnAfterPrint = [this](QObject*, bool) { ++after; };
    }
    // The target file is a static setting, so it is cleared even when a test ended early.
    ~PrintMenuTest() override { TPrintReport::SetPrintToFile(QString()); }

    // Announces the popup without opening it: the menu rebuilds its styles on this signal, and no
    // menu window is left waiting for a click.
    void Popup() { emit menu->aboutToShow(); }
    QAction* Item(const char* name) { return menu->findChild<QAction*>(QLatin1String(name)); }
    // Style numbers start at 1. The item is looked up at every call, so no pointer is kept across
    // a popup that rebuilds the list.
    QAction* Style(int n) { return menu->MenuSelect()->findChild<QAction*>(QStringLiteral("MenuManner%1").arg(n)); }
    QString StyleFile(int n) const
    {
        return folder.Path(QStringLiteral("Report/费用明细表(%1).APT").arg(n));
    }
    // Each call uses a new file name, so a PDF left by an earlier job cannot be taken for this
    // one. The path is returned even if nothing was printed; the callers check whether the file
    // exists.
    QString PrintToPdf()
    {
        const QString pdf = folder.Path(QStringLiteral("print%1.pdf").arg(++prints));
        TPrintReport::SetPrintToFile(pdf);
        Popup();
        Item("MenuPrint")->trigger();
        return pdf;
    }
    // Needs the pdftotext program; "-" makes it write to standard output. If it cannot be started,
    // the text is empty.
    static QString PdfText(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    TempProgramFolder folder;
    // Must be declared before the window: the window's initializer stores the grid here, and a
    // later null initializer would wipe that pointer out again.
    TestPrintGrid* grid = nullptr;
    std::unique_ptr<QWidget> window;
    TPrintPopupMenu* menu;
    int before = 0, after = 0, prints = 0;
    bool allowPrint = true;
};

}  // namespace

TEST_F(PrintMenuTest, WithoutSettingsFileFiveStylesAndChoosingOnlySelects)
{
    Popup();
    EXPECT_EQ(menu->CurrentStyle(), 1);
    // Five styles, a separator and the settings item.
    ASSERT_EQ(menu->MenuSelect()->actions().size(), 7);
    EXPECT_EQ(Style(1)->text(), QStringLiteral("打印样式（1）"));
    EXPECT_TRUE(Style(1)->isChecked());
    EXPECT_FALSE(Style(2)->isChecked());

    Style(3)->trigger();
    EXPECT_EQ(menu->CurrentStyle(), 3);
    // At this point choosing a style has merely selected it: no job was started, but the choice is
    // already stored under the window's caption.
    EXPECT_EQ(before, 0);
    EXPECT_EQ(TIniFile(WinPrintFileName()).ReadInteger(QStringLiteral("费用明细表"),
                                                       QStringLiteral("PrintMenuIndex"), 0), 3);

    // From the next popup on the missing SelectAfterPrint counts as true: choosing previews.
    Popup();
    EXPECT_TRUE(Style(3)->isChecked());
    // The preview is modal and trigger does not return until it closes, so the answer has to be
    // prepared first.
    ScopedResponder modal;
    modal.OnDialogOf<QPrintPreviewDialog>([](QPrintPreviewDialog& d) { d.reject(); });
    Style(2)->trigger();
    EXPECT_EQ(menu->CurrentStyle(), 2);
    EXPECT_EQ(before, 1);
    // Closing the preview without printing still ends the job with the after event.
    EXPECT_EQ(after, 1);
}

TEST_F(PrintMenuTest, CaptionsDifferingAfterTheBracketShareStyles)
{
    TIniFile ini(WinPrintFileName());
    // Stored under the bare caption and read back through a caption with a bracketed part, so a
    // count of 0 proves that the part from the bracket on is ignored.
    ini.WriteInteger(QStringLiteral("费用明细表"), QStringLiteral("PrintMenuCount"), 0);
    window->setWindowTitle(QStringLiteral("费用明细表【另一公司】"));
    Popup();
    const QList<QAction*> items = menu->MenuSelect()->actions();
    ASSERT_EQ(items.size(), 2);  // only the separator and the settings item
    EXPECT_EQ(items[1]->objectName(), QStringLiteral("PrintMenu_Setup"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("打印菜单设置..."));
}

TEST_F(PrintMenuTest, BeforePrintThatLeavesCanPrintFalseStopsEverything)
{
    allowPrint = false;
    const QString pdf = PrintToPdf();
    EXPECT_EQ(before, 1);
    // A refused job does not reach the after event either.
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintMenuTest, PrintWithoutTemplateUsesTheGeneratedOneAndWritesNoFile)
{
    const QString pdf = PrintToPdf();
    EXPECT_TRUE(QFile::exists(pdf));
    // The text of the twentieth row shows that the rows were printed to the end.
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("差旅费20")));
    EXPECT_EQ(after, 1);
    // The generated template is used from memory. Writing it would turn it into a saved style that
    // hides later changes to the window.
    EXPECT_TRUE(QDir(folder.Path(QStringLiteral("Report"))).entryList(QDir::Files).isEmpty());
}

TEST_F(PrintMenuTest, DesignEditSaveThenPrintLoadsTheStyleFile)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmDesignel>([](TfrmDesignel& d) {
        // Every field of a generated template is found in the window's data.
        EXPECT_EQ(d.lstUnboundFields->count(), 0);
        TReportDocument& doc = d.Report()->Document;
        ASSERT_EQ(doc.Lines.size(), 7);
        TReportCanvas* canvas = d.ReportCanvas;
        // Drag the right edge of the date caption 30 pixels wider.
        const QRect caption = canvas->CellRect({1, 0});
        const int width = caption.width();
        // The last pixel column of the rectangle is right(), so this point lies just inside the
        // border, where a press takes hold of the edge and not of the cell.
        const QPoint edge(caption.right() - 1, caption.center().y());
        QTest::mousePress(canvas, Qt::LeftButton, {}, edge);
        QTest::mouseMove(canvas, edge + QPoint(30, 0));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, edge + QPoint(30, 0));
        EXPECT_EQ(doc.Cell(1, 0).Width, width + 30);
        // Move the date field in front of its caption.
        const QRect field = canvas->CellRect({1, 1});
        // The field's rectangle was read after the widening, since that pushed the field to the
        // right. The caption's older rectangle is still good for its top left corner, which did
        // not move.
        QTest::mousePress(canvas, Qt::LeftButton, {}, field.center());
        // Dropping near the left end of the caption puts the field in front of it.
        QTest::mouseMove(canvas, caption.topLeft() + QPoint(3, 5));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, caption.topLeft() + QPoint(3, 5));
        EXPECT_EQ(doc.Cell(1, 0).Text, QStringLiteral("=主项数据.日期："));
        // The data line shows its band; the title line grows by its bottom edge.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->CellRect({3, 0}).center());
        // Selecting a cell fills the controls with its properties, and from then on the controls
        // edit that cell.
        EXPECT_EQ(d.cbxBand->currentIndex(), int(TBand::Detail));
        EXPECT_EQ(d.edtCellText->text(), QStringLiteral("=明细数据.摘要"));
        EXPECT_TRUE(d.chkFrame->isChecked());
        d.spnFontSize->setValue(12);
        // Clicked with the mouse so that the change takes the same path as a user's.
        QTest::mouseClick(d.chkBold, Qt::LeftButton);
        EXPECT_EQ(doc.Cell(3, 0).Font.Size, 12);
        EXPECT_TRUE(doc.Cell(3, 0).Font.Bold);
        const QRect title = canvas->CellRect({0, 0});
        // As with the right edge, one pixel inside the border takes hold of the line's height.
        // Dragging by 10 brings the line to 40.
        const QPoint bottom(title.center().x(), title.bottom() - 1);
        QTest::mousePress(canvas, Qt::LeftButton, {}, bottom);
        QTest::mouseMove(canvas, bottom + QPoint(0, 10));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, bottom + QPoint(0, 10));
        EXPECT_EQ(doc.Lines[0].Height, 40);
        // Add the operator after it, delete the page-number line's last cell, type a field
        // the window does not have.
        doc.SelectCell(1, 0);
        d.AddField(QStringLiteral("主项数据.操作员"));
        EXPECT_EQ(doc.Cell(1, 1).Text, QStringLiteral("=主项数据.操作员"));
        // The page line has six cells, 0 to 5, and the last holds "页".
        doc.SelectCell(6, 5);
        ClickButton(d, "btnDeleteField");
        EXPECT_EQ(doc.Lines[6].Cells.size(), 5);
        d.AddField(QStringLiteral("主项数据.单位"));
        // The designer accepts a field the window does not have, but lists it at once as unbound.
        EXPECT_EQ(d.lstUnboundFields->count(), 1);
        ClickButton(d, "btnSave");
        ClickButton(d, "btnClose");
    });
    Popup();
    Item("MenuDesign")->trigger();
    ASSERT_TRUE(QFile::exists(StyleFile(1)));
    // Read back from disk, so the checks see what was saved and not what the designer held in
    // memory.
    const TReportDocument saved = TReportDocument::LoadFromFile(StyleFile(1));
    EXPECT_EQ(saved.Cell(1, 0).Text, QStringLiteral("=主项数据.日期："));
    EXPECT_EQ(saved.Lines[6].Cells.size(), 5);
    EXPECT_TRUE(saved.Cell(3, 0).Font.Bold);

    // Printing now uses the saved style; the unknown field prints empty.
    const QString text = PdfText(PrintToPdf());
    // The moved cell still prints the date, so a field keeps its binding wherever it stands in the
    // line.
    EXPECT_TRUE(text.contains(QStringLiteral("2026-03-31")));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("共\\s+\\d+\\s+页"))));  // its last cell is gone
}

TEST_F(PrintMenuTest, DesignWithOnlyAStartingTemplateSavesTheStyleFileBesideIt)
{
    const QString startFile = folder.Path(QStringLiteral("Report/费用明细表(模板).APT"));
    // The returned document serves as the reference for checking that the starting template was
    // not changed.
    const TReportDocument start = SaveOneCellTemplate(startFile, QStringLiteral("起始模板"));
    ScopedResponder modal;
    modal.OnDialogOf<TfrmDesignel>([](TfrmDesignel& d) {
        EXPECT_EQ(d.Report()->Document.Cell(0, 0).Text, QStringLiteral("起始模板"));
        ClickButton(d, "btnSave");
        // Saving leaves the dialog open, so it is closed here to let the menu's call return.
        d.accept();
    });
    Popup();
    Item("MenuDesign")->trigger();
    // The starting template is read but saving goes to the numbered file, so the start remains
    // available for other styles.
    EXPECT_TRUE(QFile::exists(StyleFile(1)));
    EXPECT_EQ(TReportDocument::LoadFromFile(startFile).ToText(), start.ToText());
}

TEST_F(PrintMenuTest, RestoreAsksAndDeletesOnlyTheCurrentStyleFile)
{
    QDir().mkpath(folder.Path(QStringLiteral("Report")));
    TReportDocument doc;
    doc.MakeTable(1, 1);
    doc.SaveToFile(StyleFile(1));
    doc.SaveToFile(StyleFile(3));
    // Written before the popup, because the popup is what reads the current style from the
    // settings.
    TIniFile(WinPrintFileName()).WriteInteger(QStringLiteral("费用明细表"), QStringLiteral("PrintMenuIndex"), 3);
    Popup();
    {
        // Each part has a responder of its own, so the list of shown messages starts empty again
        // for the second one.
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDCANCEL);
        Item("MenuResume")->trigger();
        EXPECT_EQ(modal.Shown()[0].Text, QStringLiteral("此功能会把当前打印样式恢复为最初设计，请确认要恢复默认样式？"));
    }
    EXPECT_TRUE(QFile::exists(StyleFile(3)));
    // The after event comes even when the question is answered with cancel.
    EXPECT_EQ(after, 1);
    {
        ScopedResponder modal;
        // Two answers in order: one for the question, one for the message that the style was
        // restored.
        modal.AnswerSystemMessage(IDOK).AnswerSystemMessage(IDOK);
        Item("MenuResume")->trigger();
        ASSERT_EQ(modal.Shown().size(), 2);
        EXPECT_EQ(modal.Shown()[1].Text, QStringLiteral("成功恢复默认打印样式！"));
    }
    EXPECT_FALSE(QFile::exists(StyleFile(3)));
    EXPECT_TRUE(QFile::exists(StyleFile(1)));
}

TEST_F(PrintMenuTest, DamagedStyleFileIsReportedKeptAndReplacedByTheDefault)
{
    QDir().mkpath(folder.Path(QStringLiteral("Report")));
    QFile bad(StyleFile(1));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Well-formed JSON that is still refused as a template, so being readable is not enough.
    bad.write("{\"format\":\"QuillPrintTemplate\",\"version\":7,\"lines\":[]}");
    // Closing writes the buffered text to disk before the menu opens the file.
    bad.close();
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    const QString pdf = PrintToPdf();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_TRUE(modal.Shown()[0].Text.contains(QStringLiteral("费用明细表(1).APT")));
    // After the message the job goes on with the generated template instead of stopping.
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("差旅费1")));
    EXPECT_FALSE(QFile::exists(StyleFile(1)));
    // The rejected file is moved aside with its contents intact. That also frees the style's name,
    // so the next job does not report it again.
    QFile kept(StyleFile(1) + QStringLiteral(".damaged"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("\"version\":7"));
}

TEST_F(PrintMenuTest, SettingsDialogWritesTheStyleList)
{
    ScopedResponder modal;
    modal.OnDialogOf<TfrmPrintSetup>([](TfrmPrintSetup& d) {
        // Row 0 holds the column title, so five styles make six rows and row n is style n.
        EXPECT_EQ(d.CountGrid->rowCount(), 6);
        EXPECT_EQ(d.CountGrid->item(0, 0)->text(), QStringLiteral("　　　　样式名称"));
        // The grid follows the edit box at once, without a button: 7 styles make 8 rows.
        d.Edit_Count->setText(QStringLiteral("7"));  // grows by two: only the new last row is named
        EXPECT_EQ(d.CountGrid->rowCount(), 8);
        EXPECT_EQ(d.CountGrid->item(6, 0)->text(), QString());
        EXPECT_EQ(d.CountGrid->item(7, 0)->text(), QStringLiteral("打印样式（7）"));
        d.CountGrid->item(1, 0)->setText(QStringLiteral("横向"));
        d.cbxSelectAfterPrint->setChecked(false);
        ClickButton(d, "bbYes");
    });
    Popup();
    menu->MenuSelect()->findChild<QAction*>(QStringLiteral("PrintMenu_Setup"))->trigger();
    // The settings dialog also ends with the after event.
    EXPECT_EQ(after, 1);
    Popup();
    // Seven styles plus the separator and the settings item.
    ASSERT_EQ(menu->MenuSelect()->actions().size(), 9);
    EXPECT_EQ(Style(1)->text(), QStringLiteral("横向"));
    // A style left without a name keeps its place in the menu, with an empty caption, so the
    // numbers of the styles after it do not shift.
    EXPECT_EQ(Style(6)->text(), QString());
    EXPECT_FALSE(menu->SelectAfterPrint());
}

TEST_F(PrintMenuTest, PrintWithoutSenderRebuildsTheStylesFirst)
{
    // No style count is stored, so the menu has five styles, yet the stored number 9 is used as it
    // stands.
    TIniFile(WinPrintFileName()).WriteInteger(QStringLiteral("费用明细表"), QStringLiteral("PrintMenuIndex"), 9);
    SaveOneCellTemplate(StyleFile(9), QStringLiteral("第九样式"));
    // Nothing has been read before the first popup, and style 0 stands for that.
    EXPECT_EQ(menu->CurrentStyle(), 0);
    const QString pdf = folder.Path(QStringLiteral("direct.pdf"));
    TPrintReport::SetPrintToFile(pdf);
    // A null sender asks for printing directly, without a popup. The menu has to read the settings
    // itself first, or it would print with style 0 and miss the file of style 9.
    menu->MenuItemClick(nullptr);
    EXPECT_EQ(menu->CurrentStyle(), 9);
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("第九样式")));
}

TEST_F(PrintMenuTest, PreviewShowsEveryPageOfTheReport)
{
    // One caption row and 120 data rows; the fixture filled the first 20 and the loop adds 21 to
    // 120.
    grid->SetRowCount(121);
    for (int r = 21; r <= 120; ++r) {
        grid->SetCell(1, r, QStringLiteral("办公费%1").arg(r));
        grid->SetCell(2, r, QStringLiteral("1.00"));
    }
    int pages = 0;
    ScopedResponder modal;
    modal.OnDialogOf<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
        auto* view = d.findChild<QPrintPreviewWidget*>();
        ASSERT_TRUE(view);
        // Forces the pages to be laid out now, so that the count is not read before the preview
        // has drawn them.
        view->updatePreview();
        pages = view->pageCount();
        d.reject();
    });
    Popup();
    Item("MenuPreview")->trigger();
    // A lower bound, because the exact number of pages depends on the fonts and the paper.
    EXPECT_GE(pages, 3);
    EXPECT_EQ(after, 1);
}

TEST_F(PrintMenuTest, ExtraDataSetReplacesTheWindowsOwn)
{
    TClientDataSet master;
    master.FieldDefs().Add(QStringLiteral("制单日期"), TFieldType::ftString, 20);
    master.CreateDataSet();
    master.Append();
    master.FieldByName(QStringLiteral("制单日期"))->SetAsString(QStringLiteral("2026-12-31"));
    master.Post();
    // The name decides what is replaced. The entry and the menu's list hold pointers, so dataset
    // and entry both have to live until the printing is done.
    TPrintDataSet entry(&master, QStringLiteral("主项数据"));
    menu->PrintDataSets = {&entry};
    QDir().mkpath(folder.Path(QStringLiteral("Report")));
    TReportDocument doc;
    doc.MakeTable(2, 1);
    doc.Cell(0, 0).Text = QStringLiteral("=主项数据.制单日期");
    // This field exists in the window's own dataset but not in the extra one.
    doc.Cell(0, 1).Text = QStringLiteral("=主项数据.日期：");
    doc.SaveToFile(StyleFile(1));
    const QString text = PdfText(PrintToPdf());
    EXPECT_TRUE(text.contains(QStringLiteral("2026-12-31")));
    // The extra dataset takes the place of the whole dataset of that name. If the two were merged,
    // the window's date would still be printed.
    EXPECT_FALSE(text.contains(QStringLiteral("2026-03-31")));
}

TEST_F(PrintMenuTest, CaptionSetForPrintingNamesTheFilesAndStaysInsideTheReportFolder)
{
    // Replaces the fixture's handler. The caption changes inside the event, so the menu has to
    // build the file names after it, not before.
    menu->OnBeforePrint = [this](QObject*, bool& canPrint) {
        window->setWindowTitle(QStringLiteral("1001/../../现金日记账"));
        canPrint = true;
    };
    // Puts a different caption back, so a file name built too late would show it.
    menu->OnAfterPrint = [this](QObject*, bool) { window->setWindowTitle(QStringLiteral("账表打印框")); };
    ScopedResponder modal;
    modal.OnDialogOf<TfrmDesignel>([](TfrmDesignel& d) {
        // Saved while the caption for printing is still set, since the after event follows once
        // the designer has closed.
        EXPECT_TRUE(d.SaveReport());
        d.accept();
    });
    Popup();
    Item("MenuDesign")->trigger();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("账表打印框"));
    // Slashes become underscores while the dots stay, so the name no longer contains a path and
    // the file lands in the report folder itself.
    EXPECT_EQ(QDir(folder.Path(QStringLiteral("Report"))).entryList(QDir::Files),
              QStringList{QStringLiteral("1001_.._.._现金日记账(1).APT")});
}

TEST_F(PrintMenuTest, ReportFolderThatCannotBeMadeEndsTheJobWithItsMessage)
{
    // A plain file with the folder's name makes it impossible to create the folder.
    QFile blocker(folder.Path(QStringLiteral("Report")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    const QString pdf = PrintToPdf();
    // One message and no PDF: unlike a damaged style file, this ends the job instead of falling
    // back to the generated template.
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, QStringLiteral("不能创建目录") + folder.Path(QStringLiteral("Report")));
    EXPECT_FALSE(QFile::exists(pdf));
}
