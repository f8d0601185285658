/*
 * Tests the start page: unpacking its archive, showing the page with or without pictures, and
 * turning links into menu commands. The fixture points the program path at a temporary folder, so
 * archive and settings are read from there, and replaces the menu entries with ones that append
 * their component to Ran. A test prepares that folder, opens a page and then looks at its text, at
 * Ran or at the status labels. Messages to the page are posted, so they take effect once the test
 * delivers the pending events.
 */
#include "DataModuleFixture.h"
#include "shell/ClientSettings.h"
#include "shell/Identity.h"
#include "shell/Login.h"
#include "shell/MainMenu.h"
#include "shell/WebNavigate.h"
#include "support/ModalResponder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <zip.h>

namespace {

const QString kArchiveName = QStringLiteral("QuillGraphicsCW.Dll");
// Part of the notice about missing pictures; tests count how often it occurs in the page text.
const QString kNotice = QStringLiteral("缺失或已损坏");

// A logged-in administrator, a temporary program folder and the menu commands bound to entries
// that count their runs.
class WebNavigateTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        ASSERT_TRUE(program_.isValid());
        // The path has to be set before InitIdentity runs and before any page is opened. TearDown
        // repeats the same pair of calls with an empty path.
        SetExeFileName(program_.path() + "/QuillCW");
        InitIdentity();
        // SetMenuEntry returns the entry it replaces, which is saved for TearDown because the menu
        // table outlives the test. The handler copies the component name and so does not depend on
        // the row. Rows that open a submenu are left alone.
        for (const TMenuCommand& row : MainMenuCommands())
            if (!row.IsSubMenu)
                saved_.append({row.Component, SetMenuEntry(row.Component, [this, c = row.Component](const TMenuCommand&) {
                                   Ran.append(c);
                               })});
    }
    void TearDown() override
    {
        // The page goes first, while the data module, the program path and the temporary folder it
        // works with still exist.
        Page.reset();
        for (const auto& [component, entry] : saved_)
            SetMenuEntry(component, entry);
        SetExeFileName(QString());
        InitIdentity();
        DataModuleTest::TearDown();
    }

    QString ProgramFile(const QString& name) const { return program_.path() + "/" + name; }
    void InstallShippedArchive() const
    {
        // QFile::copy does not overwrite, so an archive already in the folder has to be removed
        // beforehand.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILL_DATA_DIR "/startpage/") + kArchiveName,
                                ProgramFile(kArchiveName)));
    }
    void OpenPage()
    {
        // The new page would be built before an old one is deleted, so tests that open several
        // reset Page in between.
        Page.reset(new TfrmWebNavigate);
        Page->resize(1000, 700);
        Page->show();
    }
    QString PageText() const { return Page->WebBrowser->document()->toPlainText(); }

    std::unique_ptr<TfrmWebNavigate> Page;
    QStringList Ran;

private:
    QTemporaryDir program_;
    QList<QPair<QString, TMenuEntry>> saved_;
};

// An archive with the given entries (name, contents), encrypted when a password is given.
void WriteArchive(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, data] : entries) {
        // The last argument of zip_source_buffer hands the buffer to libzip, which releases it
        // with free. It therefore has to come from malloc and must not be freed here.
        auto* copy = static_cast<char*>(malloc(size_t(data.size())));
        memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), 1);
        ASSERT_GE(zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_OVERWRITE), 0);
    }
    // libzip reads the sources and writes the file when the archive is closed, so errors in the
    // data show up at this point.
    ASSERT_EQ(zip_close(archive), 0);
}

int Occurrences(const QString& text, const QString& part)
{
    return int(text.count(part));
}

}  // namespace

TEST_F(WebNavigateTest, ShippedArchiveIsUnpackedAndShowsThePageWithItsPictures)
{
    InstallShippedArchive();
    OpenPage();

    EXPECT_FALSE(Page->PicturesMissing());
    ASSERT_TRUE(QFile::exists(TfrmWebNavigate::PageFile()));
    EXPECT_EQ(Page->WebBrowser->source(), QUrl::fromLocalFile(TfrmWebNavigate::PageFile()));
    EXPECT_TRUE(PageText().contains("凭证录入"));
    EXPECT_EQ(Occurrences(PageText(), kNotice), 0);
    // The relative name is resolved by the browser as it would be for the page itself, and
    // decoding the bytes shows that a real picture was found.
    const QVariant banner =
        Page->WebBrowser->loadResource(QTextDocument::ImageResource, QUrl("images/banner.png"));
    EXPECT_FALSE(QImage::fromData(banner.toByteArray()).isNull());

    // The folder name is taken while the page exists. Destroying the page must delete the folder
    // and clear the global pointer.
    const QString folder = TfrmWebNavigate::WorkFolder();
    Page.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(frmWebNavigate, nullptr);
}

TEST_F(WebNavigateTest, MissingOrDamagedArchiveShowsThePageWithoutPicturesAndSaysSoOnce)
{
    // The place where the entry "../escaped.txt" would land if its name were simply joined to the
    // work folder.
    const QString escaped = QDir(TfrmWebNavigate::WorkFolder()).filePath("../escaped.txt");
    const QList<QPair<const char*, std::function<void()>>> cases{
        {"missing", [] {}},
        {"not a zip", [this] {
             QFile file(ProgramFile(kArchiveName));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("PK\x03\x04 this is no archive");
         }},
        {"wrong password", [this] {
             InstallShippedArchive();
             WriteClientIni("StartPageArchivePassword", "ABCD", "ClientConfig");
         }},
        {"entry leaving the folder", [this] {
             WriteArchive(ProgramFile(kArchiveName),
                          {{"QuillGraphicsCW/Index.htm", "<html><body>x</body></html>"},
                           {"../escaped.txt", "outside"}});
         }}};
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        // Archive and settings are both removed, otherwise the password written by one case would
        // still apply to the next.
        QFile::remove(ProgramFile(kArchiveName));
        QFile::remove(ProgramFile(GetClientIniFileName()));
        prepare();
        OpenPage();

        EXPECT_TRUE(Page->PicturesMissing());
        EXPECT_EQ(Occurrences(PageText(), kNotice), 1);
        EXPECT_TRUE(PageText().contains("凭证录入"));
        // Without the archive the page must carry no image tags at all, not just pictures that
        // fail to load.
        EXPECT_FALSE(Page->WebBrowser->toHtml().contains("<img"));
        EXPECT_FALSE(QFileInfo::exists(escaped));
        // Commands have to stay reachable from the page when its pictures are missing.
        EXPECT_TRUE(RunNavigationLink("Open://《凭证录入》/"));
        EXPECT_EQ(Ran, QStringList{"mniInputVoucher"});
        // Ran belongs to the fixture and not to the page, so it would otherwise grow from case to
        // case.
        Ran.clear();
        Page.reset();
    }
}

TEST_F(WebNavigateTest, LinksRunTheCommandOfTheirCaptionAndOthersDoNothing)
{
    // The scheme is accepted in three spellings. An unknown caption, another scheme and an empty
    // address run nothing, and the return value has to say so.
    const QList<QPair<QString, QString>> cases{
        {"Open://《凭证录入》/", "mniInputVoucher"},
        {"open://《期末结账》/", "mniEndClose"},
        {"OPEN://《sql查询分析器》/", "N204"},
        {"Open://《不存在的功能》/", ""},
        {"http://example.com/", ""},
        {"", ""}};
    for (const auto& [address, component] : cases) {
        SCOPED_TRACE(address.toStdString());
        Ran.clear();
        EXPECT_EQ(RunNavigationLink(address), !component.isEmpty());
        EXPECT_EQ(Ran, component.isEmpty() ? QStringList() : QStringList{component});
    }
}

TEST_F(WebNavigateTest, ClickingALinkOfThePageRunsItsCommand)
{
    InstallShippedArchive();
    OpenPage();
    // The window must be laid out and on screen before text positions can be turned into points to
    // click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Page.get()));
    QTextDocument* document = Page->WebBrowser->document();
    const QTextCursor found = document->find("凭证审核");
    ASSERT_FALSE(found.isNull());
    QTextCursor inside(document);
    // One character into the caption, so the point falls on the link and not on its edge.
    inside.setPosition(found.selectionStart() + 1);
    const QPoint point = Page->WebBrowser->cursorRect(inside).center();

    QTest::mouseClick(Page->WebBrowser->viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(Ran, QStringList{"mniCheckVoucher"});
    // The click is taken as a command, so the browser must not have moved on to the link's
    // address.
    EXPECT_EQ(Page->WebBrowser->source(), QUrl::fromLocalFile(TfrmWebNavigate::PageFile()));

    // The box around a caption answers too, beside the text as well as on it.
    Ran.clear();
    const QTextCursor profit = document->find("利润表");
    ASSERT_FALSE(profit.isNull());
    QTextCursor after(document);
    after.setPosition(profit.selectionEnd());
    // Twelve pixels to the right of where the caption ends. The check that no anchor lies there
    // makes sure the next click tests the box and not the text link.
    const QPoint besideText = Page->WebBrowser->cursorRect(after).center() + QPoint(12, 0);
    ASSERT_TRUE(Page->WebBrowser->anchorAt(besideText).isEmpty());
    QTest::mouseClick(Page->WebBrowser->viewport(), Qt::LeftButton, {}, besideText);
    EXPECT_EQ(Ran, QStringList{"N220"});
}

TEST_F(WebNavigateTest, RefreshMessageShowsAccountSetOperatorAndAKnownPeriod)
{
    OpenPage();
    ASSERT_TRUE(SetSysValue("Period", "3", ""));

    // Posting merely queues the message; the labels change when the pending events are sent.
    PostStartPageMessage(WM_NAVIGATE_REFRESH);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Page->lblOperator->text(), "操作员：系统管理员");
    EXPECT_EQ(Page->lblAccount->text(), "账套：" + GetCurrentAccountSetName());
    // Period 3 is already stored, but its number is left out until the table holds a row for it.
    EXPECT_EQ(Page->lblDateTime->text(), "系统会计期间：");  // no row for period 3 yet

    Fixture.OpenAccountSet()->Query(
        "INSERT INTO AAAAAGH (Period, StartDate, EndDate) VALUES (3, '2026-03-01', '2026-03-31')");
    // The name changes while the id stays the same, so the next refresh has to show both the new
    // operator and the period that now has its row.
    Module->SetLoggedInOperator("00000", "另一位", false, QString());
    PostStartPageMessage(WM_NAVIGATE_REFRESH);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Page->lblOperator->text(), "操作员：另一位");
    EXPECT_EQ(Page->lblDateTime->text(), "系统会计期间：第3期");
}

TEST_F(WebNavigateTest, ClosingAndReverseClosingRefreshTheStatusLineOnlyWhenTheyRan)
{
    OpenPage();
    for (const char* component : {"mniEndClose", "N189"}) {
        SCOPED_TRACE(component);
        // Clearing the name makes a refresh visible: if the label still reads this way after the
        // events are sent, none took place.
        Page->lblOperator->setText("操作员：");
        // A rights string of zeros has the command refused with a message. The responder lives in
        // the inner block, so it is gone before the permitted run.
        Module->SetLoggedInOperator("00009", "无权限", false, QString(500, '0'));
        {
            ScopedResponder modal;
            modal.AnswerMessage("myok");
            RunMenuCommand(component);
        }
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(Page->lblOperator->text(), "操作员：");

        // The id "00000" passes the rights check without the manager flag or any rights.
        Module->SetLoggedInOperator("00000", "系统管理员", false, QString());
        RunMenuCommand(component);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(Page->lblOperator->text(), "操作员：系统管理员");
    }
}

TEST_F(WebNavigateTest, BackgroundPictureAndWebPageFollowTheSettings)
{
    QImage jpeg(50, 40, QImage::Format_RGB32);
    jpeg.fill(Qt::darkGreen);
    ASSERT_TRUE(jpeg.save(ProgramFile("back.jpg"), "JPEG"));
    // A PNG stored under a JPEG name. It is 30 by 30, so accepting it would show in the size of
    // the background, which must stay at the built-in 1000 by 620.
    QImage png(30, 30, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(ProgramFile("fake.jpg"), "PNG"));
    const QSize builtIn(1000, 620);

    const struct {
        const char* BackPicture;
        const char* UseWebNavigate;
        QSize Picture;
        // The web page is shown when its setting is absent and hidden for "False". The size of the
        // picture reveals which background was used, with the built-in one standing in for an
        // empty, unusable or missing file.
        bool WebShown;
    } cases[] = {{"", nullptr, builtIn, true},
                 {"back.jpg", "True", {50, 40}, true},
                 {"back.jpg", "False", {50, 40}, false},
                 {"fake.jpg", "False", builtIn, false},
                 {"missing.jpg", "True", builtIn, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.BackPicture);
        QFile::remove(ProgramFile(GetClientIniFileName()));
        if (*c.BackPicture)
            WriteClientIni("BackPicture", ProgramFile(c.BackPicture), "ClientConfig");
        if (c.UseWebNavigate)
            WriteClientIni("UseWebNavigate", c.UseWebNavigate, "ClientConfig");
        OpenPage();
        EXPECT_EQ(Page->imgBack->pixmap().size(), c.Picture);
        EXPECT_EQ(Page->pnlWebBrowser->isVisible(), c.WebShown);
        Page.reset();
    }
}

TEST_F(WebNavigateTest, StartPageFillsTheWorkAreaAndFollowsItsSize)
{
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    TfrmWebNavigate* page = OpenStartPage(&area);
    ASSERT_EQ(area.subWindowList().size(), 1);
    QMdiSubWindow* frame = area.subWindowList().first();
    const QSize view = area.viewport()->size();
    // The page leaves 4 pixels free in width and 48 in height: a view of 900 by 600 would give a
    // frame of 896 by 552.
    EXPECT_EQ(frame->geometry(), QRect(0, 0, view.width() - 4, view.height() - 48));
    EXPECT_EQ(page->objectName(), "frmWebNavigate");
    EXPECT_EQ(frmWebNavigate, page);

    area.resize(1100, 700);
    // The test asks for the new layout explicitly after resizing the area, then compares the frame
    // with the new view size.
    PostStartPageMessage(WM_NAVIGATE_LAYOUT);
    QCoreApplication::sendPostedEvents();
    const QSize bigger = area.viewport()->size();
    EXPECT_EQ(frame->geometry(), QRect(0, 0, bigger.width() - 4, bigger.height() - 48));

    frame->close();
    // Closing schedules the deletion, and no event loop is running here to carry it out, so the
    // deferred deletes are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmWebNavigate, nullptr);
}

TEST_F(WebNavigateTest, CtrlShortcutsOverThePageReachTheMainWindow)
{
    QMainWindow window;
    int selectAll = 0, digit = 0;
    QAction* first = window.addAction("A");
    first->setShortcut(QKeySequence("Ctrl+A"));
    QObject::connect(first, &QAction::triggered, [&] { ++selectAll; });
    QAction* second = window.addAction("5");
    second->setShortcut(QKeySequence("Ctrl+5"));
    QObject::connect(second, &QAction::triggered, [&] { ++digit; });
    // Not kept in Page, because the main window takes ownership of its central widget and would
    // delete it a second time.
    auto* page = new TfrmWebNavigate;
    window.setCentralWidget(page);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The keys have to arrive at the browser, which has its own use for Ctrl+A, to show that the
    // window's shortcut wins.
    page->WebBrowser->setFocus();

    QTest::keyClick(page->WebBrowser, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(page->WebBrowser, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(selectAll, 1);
    EXPECT_EQ(digit, 1);
    // A selection here would mean the browser had handled Ctrl+A as well.
    EXPECT_FALSE(page->WebBrowser->textCursor().hasSelection());  // the page did not select all
}
