// The grid's header menu reaches find, filter, export and the column customisation; an export
// asks for its file and opens what it wrote.
#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include "controls/GridCustom.h"
#include "controls/GridFilter.h"
#include "controls/GridFind.h"
#include "controls/StringExGrid.h"
#include "controls/print/PrintButton.h"
#include "support/ModalResponder.h"

namespace {

// Takes the place of the desktop's "open" for file URLs.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    // QDesktopServices calls the handler by the slot name "Open", so that method must stay a slot
    // with this exact spelling for file URLs to arrive here.
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    // URL handlers are registered for the whole process, so the scheme is given back before this
    // object goes away.
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList files;
public slots:
    void Open(const QUrl& url) { files << url.toLocalFile(); }
};

// Searches depth first by object name: an item is checked before its own submenu, and nullptr
// means that no level holds the name.
QAction* MenuItem(QMenu* menu, const QString& name)
{
    for (QAction* a : menu->actions()) {
        if (a->objectName() == name)
            return a;
        if (a->menu())
            if (QAction* sub = MenuItem(a->menu(), name))
                return sub;
    }
    return nullptr;
}

void AnswerSave(ScopedResponder& modal, const QString& file)
{
    modal.OnDialogOf<QFileDialog>([file](QFileDialog& d) {
        d.selectFile(file);
        // QFileDialog declares accept() protected while QDialog has it public. The cast only opens
        // access, and the virtual call still runs the file dialog's own version.
        static_cast<QDialog&>(d).accept();
    });
}

}  // namespace

TEST(GridHeaderMenu, ItemsRunFindFilterExportAndCustomisation)
{
    QTemporaryDir dir;
    SetProgramPath(dir.path());
    QWidget window;
    window.setWindowTitle(QStringLiteral("凭证列表"));
    auto* grid = new TStringExGrid(&window);
    grid->setObjectName(QStringLiteral("MainGrid"));
    grid->SetColCount(3);
    grid->SetRowCount(3);
    grid->SetCells(1, 1, QStringLiteral("现金"));
    grid->LoadColSetup();
    OpenedFiles opened;
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmGridFind>([](TfrmGridFind& d) { d.reject(); })
            .OnDialogOf<TfrmGridFilter>([](TfrmGridFilter& d) { d.reject(); })
            .OnDialogOf<TfrmGridCustom>([](TfrmGridCustom& d) { d.reject(); });
        // The dialogs are only rejected, so this part shows that each item reaches its dialog, not
        // what the dialog does.
        for (const char* item : {"HMenuItem1", "HMenuItem2", "HMenuItem10"}) {
            ASSERT_TRUE(MenuItem(grid->HeaderMenu(), item)) << item;
            MenuItem(grid->HeaderMenu(), item)->trigger();
        }
    }
    const QString files[] = {dir.filePath("a.xlsx"), dir.filePath("a.docx"), dir.filePath("a.Htm")};
    const char* items[] = {"HMenuItem3", "HMenuItem4", "HMenuItem5"};
    // Item i writes files[i]. A fresh responder in each pass keeps the answer of one export from
    // serving the next.
    for (int i = 0; i < 3; ++i) {
        ScopedResponder modal;
        AnswerSave(modal, files[i]);
        MenuItem(grid->HeaderMenu(), items[i])->trigger();
        EXPECT_TRUE(QFile::exists(files[i])) << items[i];
    }
    // The list compares order as well as content, so each export must have opened its own file
    // exactly once.
    EXPECT_EQ(opened.files, (QStringList{files[0], files[1], files[2]}));

    // Cancelling the file dialog writes nothing.
    {
        ScopedResponder modal;
        modal.OnDialogOf<QFileDialog>([](QFileDialog& d) { d.reject(); });
        grid->ExportToExcel();
    }
    // The count stays at the three earlier exports, so a cancelled one opens nothing either.
    EXPECT_EQ(opened.files.size(), 3);
    SetProgramPath(QString());
}

#include "GridMenuTest.moc"
