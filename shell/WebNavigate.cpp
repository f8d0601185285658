/*
 * Shows the start page and turns clicks on its links into main-menu commands. On creation the
 * window unpacks the page archive into a working folder, or falls back to the built-in page, then
 * lays a background picture underneath. A click travels from the browser's mouse handlers through
 * LinkClicked to RunNavigationLink, which looks up the command by its caption. The main window
 * reaches the page through posted events, which end in FormResize or RefreshStatus. The global
 * pointer frmWebNavigate is set by the constructor and cleared by the destructor, and posting
 * depends on it.
 */
#include "shell/WebNavigate.h"

#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "shell/ClientSettings.h"
#include "shell/DataModule1.h"
#include "shell/Identity.h"
#include "shell/Login.h"
#include "shell/MainMenu.h"
#include "shell/PublicUtils.h"
#include "shell/ShellServerCalls.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextTable>
#include <QVBoxLayout>

TfrmWebNavigate* frmWebNavigate = nullptr;

// The page and the built-in picture are compiled into this static library; their resource must
// be registered by name.
static void InitStartPageResource()
{
    // The macro declares a function of its own and cannot be used inside a namespace, which is why
    // this wrapper stands outside the unnamed one below.
    Q_INIT_RESOURCE(StartPage);
}

namespace {

const QString kClientConfig = QStringLiteral("ClientConfig");

// The page as shipped inside the program, with its pictures taken out.
QString PageWithoutPictures()
{
    QFile file(QStringLiteral(":/startpage/Index.htm"));
    // An empty result is acceptable to the caller, which then shows its notice alone.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString html = QString::fromUtf8(file.readAll());
    // Removes whole img tags in any letter case, also those spread over several lines, since [^>]
    // matches line breaks too.
    html.remove(QRegularExpression(QStringLiteral("<img\\b[^>]*>"),
                                   QRegularExpression::CaseInsensitiveOption));
    return html;
}

}  // namespace

TNavigationBrowser::TNavigationBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // Keeps QTextBrowser from following a link itself. Otherwise a command address would be loaded
    // as a document and replace the page.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

// The link under the point, or the first link of the table cell under it: a command's whole box
// answers the click, not only its caption.
QString TNavigationBrowser::CommandAt(const QPoint& point) const
{
    const QString anchor = anchorAt(point);
    if (!anchor.isEmpty())
        return anchor;
    // Gives the text position nearest to the point, so the blank part of a table cell still leads
    // to that cell.
    const QTextCursor cursor = cursorForPosition(point);
    QTextTable* table = cursor.currentTable();
    if (!table)
        return {};
    const QTextTableCell cell = table->cellAt(cursor);
    // Walks the blocks of the cell and the fragments of each block, and stops at the first link. A
    // table nested in the cell has no block of its own here and is passed over.
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it)
        for (QTextBlock::iterator part = it.currentBlock().begin(); !part.atEnd(); ++part)
            if (part.fragment().charFormat().isAnchor())
                return part.fragment().charFormat().anchorHref();
    return {};
}

void TNavigationBrowser::mousePressEvent(QMouseEvent* event)
{
    // Remembers what was pressed so that the release can be compared with it.
    pressedAnchor_ = CommandAt(event->position().toPoint());
    QTextBrowser::mousePressEvent(event);
}

void TNavigationBrowser::mouseReleaseEvent(QMouseEvent* event)
{
    const QString anchor = CommandAt(event->position().toPoint());
    // A click needs the left button and the same address at press and release, so pressing one
    // command and releasing over another, or over plain text, runs nothing.
    const bool clicked = event->button() == Qt::LeftButton && !anchor.isEmpty()
        && anchor == pressedAnchor_;
    // Cleared at every release, before the signal, so an old press cannot pair with a later
    // release.
    pressedAnchor_.clear();
    if (clicked) {
        event->accept();
        // The emit comes last because the command runs inside it; the handler does nothing more
        // with the browser afterwards.
        emit LinkClicked(anchor);
        return;
    }
    QTextBrowser::mouseReleaseEvent(event);
}

TfrmWebNavigate::TfrmWebNavigate(QWidget* parent) : QWidget(parent)
{
    // Must come before FormCreate, which may read the page and the picture from ":/startpage".
    InitStartPageResource();
    setObjectName(QStringLiteral("frmWebNavigate"));
    setWindowTitle(QStringLiteral("导航图"));
    setProperty("Tag", 999);  // the skin leaves this window alone
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, look.color(QPalette::Base));  // clWindow
    setPalette(look);

    TWindowBuilder b(this);
    // Created before the panels because Qt stacks later siblings on top: the picture fills the
    // window and is seen where no panel covers it.
    imgBack = b.Add<QLabel>(this, "imgBack");
    imgBack->setAlignment(Qt::AlignCenter);
    imgBack->hide();

    pnlWebBrowser = b.Add<QWidget>(this, "pnlWebBrowser");
    WebBrowser = b.Add<TNavigationBrowser>(pnlWebBrowser, "WebBrowser", QString(), b.Column(pnlWebBrowser));
    connect(WebBrowser, &TNavigationBrowser::LinkClicked, this,
            &TfrmWebNavigate::WebBrowserBeforeNavigate2);

    pnlStatus = b.Add<QWidget>(this, "pnlStatus");
    pnlStatus->setFixedHeight(18);
    QHBoxLayout* statusRow = b.Row(pnlStatus, QMargins(4, 0, 4, 0));
    lblDateTime = b.Add<QLabel>(pnlStatus, "lblDateTime", QStringLiteral("系统会计期间："), {statusRow, 1});
    lblAccount = b.Add<QLabel>(pnlStatus, "lblAccount", QStringLiteral("账套："), {statusRow, 1});
    lblAccount->setAlignment(Qt::AlignCenter);
    lblOperator = b.Add<QLabel>(pnlStatus, "lblOperator", QStringLiteral("操作员："), {statusRow, 1});
    lblOperator->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Only the provider is named here. The connection is set in RefreshStatus, each time before
    // the dataset is opened.
    ClientDataSet = b.Add<TClientDataSet>(this, "ClientDataSet");
    ClientDataSet->SetProviderName(QStringLiteral("QueryProvider"));

    frmWebNavigate = this;
    FormCreate();
}

TfrmWebNavigate::~TfrmWebNavigate()
{
    if (QFileInfo::exists(WorkFolder()))
        DeleteFiles(WorkFolder());
    // A newer page may have taken over the pointer; then it must stay.
    if (frmWebNavigate == this)
        frmWebNavigate = nullptr;
}

QString TfrmWebNavigate::WorkFolder()
{
    // In the user's own cache folder: nobody else can plant or remove anything on its path.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/'
        + GetDesktopFolderName() + u'/';
}

QString TfrmWebNavigate::PageFile()
{
    // The archive is unpacked straight into the working folder, so it must hold a top folder named
    // by GetBrandFileBase with Index.htm in it.
    return WorkFolder() + GetBrandFileBase() + QStringLiteral("/Index.htm");
}

QString TfrmWebNavigate::ArchiveFile()
{
    return GetAppPath() + GetBrandFileBase() + QStringLiteral(".Dll");
}

void TfrmWebNavigate::FormCreate()
{
    // Leftovers of an earlier page go first; otherwise an old Index.htm could pass the test below
    // as the one just unpacked.
    if (QFileInfo::exists(WorkFolder()))
        DeleteFiles(WorkFolder());
    const bool unpacked = QFileInfo::exists(ArchiveFile())
        && UnzipToFolder(ArchiveFile(), WorkFolder(), GetStartPageArchivePassword());
    // An archive that unpacks but lacks the page is treated like a missing one. Loading by file
    // address lets the page's relative picture paths resolve inside the working folder.
    if (unpacked && QFileInfo::exists(PageFile()))
        WebBrowser->setSource(QUrl::fromLocalFile(QFileInfo(PageFile()).absoluteFilePath()));
    else
        ShowPageWithoutPictures();
    ApplyBackground();
}

// The page shipped inside the program stands in, and says once, at its top, why it has no
// pictures.
void TfrmWebNavigate::ShowPageWithoutPictures()
{
    picturesMissing_ = true;
    qWarning("start page archive %s is missing or damaged", qPrintable(ArchiveFile()));
    const QString notice = QStringLiteral(
        "<p style=\"color:#a00000\">导航图文件 %1 缺失或已损坏，导航页不显示图片。</p>")
                               .arg(QFileInfo(ArchiveFile()).fileName().toHtmlEscaped());
    QString html = PageWithoutPictures();
    const QRegularExpression bodyTag(QStringLiteral("<body[^>]*>"),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch body = bodyTag.match(html);
    // The notice goes right after the body tag to stand at the top of the visible page. When the
    // page has no such tag, or could not be read at all, it goes in front of the text.
    if (body.hasMatch())
        html.insert(body.capturedEnd(), notice);
    else
        html.prepend(notice);
    WebBrowser->setHtml(html);
}

void TfrmWebNavigate::ApplyBackground()
{
    const QString picture = ReadClientIni(QStringLiteral("BackPicture"), QString(), kClientConfig);
    QPixmap loaded;
    // The tests run in order, and the first that fails selects the built-in picture. Naming the
    // format means that a picture of another type does not load even if Qt could read it.
    if (picture.isEmpty() || !QFileInfo(picture).isFile() || !loaded.load(picture, "JPEG"))
        loaded.load(QStringLiteral(":/startpage/Back.jpg"));
    background_ = loaded;
    imgBack->setPixmap(background_);
    imgBack->show();
    // The comparison is exact: "true" or "1" hides the page and leaves only the picture. A missing
    // setting counts as "True".
    const bool useWeb =
        ReadClientIni(QStringLiteral("UseWebNavigate"), QStringLiteral("True"), kClientConfig)
        == QLatin1String("True");
    pnlWebBrowser->setVisible(useWeb);
}

void TfrmWebNavigate::FormResize()
{
    // Only a page framed in an MDI area is placed; a free window keeps the size it has.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || !frame->mdiArea())
        return;
    const QSize area = frame->mdiArea()->viewport()->size();
    // A work area of 1000 by 700 gives a window of 996 by 652.
    frame->setGeometry(0, 0, area.width() - 4, area.height() - 4 - 44);
}

void TfrmWebNavigate::resizeEvent(QResizeEvent* event)
{
    // The three parts overlap on purpose and have no common layout, so they are placed by hand: in
    // a window of 800 by 600 the picture takes it all, the page the upper 582 and the status line
    // the last 18.
    QWidget::resizeEvent(event);
    const QRect all = rect();
    imgBack->setGeometry(all);
    pnlStatus->setGeometry(0, all.height() - pnlStatus->height(), all.width(), pnlStatus->height());
    pnlWebBrowser->setGeometry(0, 0, all.width(), all.height() - pnlStatus->height());
}

void TfrmWebNavigate::RefreshStatus()
{
    // These two need no server call here and are set first, so they are current even when the
    // period request below fails.
    lblAccount->setText(QStringLiteral("账套：") + GetCurrentAccountSetName());
    lblOperator->setText(QStringLiteral("操作员：") + GetCurrentUserName());
    if (!DataModule1)
        return;
    // A failing period request leaves the period text as it was.
    try {
        const int period = GetAccountPeriod().toInt();
        // A result of 0 or less means there is nothing to show, and the period text stays.
        if (ShellServer::MaintainAccountPeriods(*DataModule1->GetServer(), period, QString(), QString(),
                                                QLatin1Char('S'))
            <= 0)
            return;
        // Closed first so that Open fetches again instead of keeping the rows of the last refresh.
        // The rows only decide whether the label changes; the number shown comes from the value
        // read above.
        ClientDataSet->Close();
        ClientDataSet->SetRemoteServer(DataModule1->ComConnect);
        ClientDataSet->Open();
        if (!ClientDataSet->IsEmpty())
            lblDateTime->setText(QStringLiteral("系统会计期间：第") + QString::number(period)
                                 + QStringLiteral("期"));
    } catch (const std::exception& error) {
        qWarning("start page period request failed: %s", error.what());
    }
}

bool TfrmWebNavigate::event(QEvent* event)
{
    // Both types are private to the application, so returning true ends their handling here;
    // everything else must go on to QWidget.
    if (event->type() == WM_NAVIGATE_LAYOUT) {
        FormResize();
        return true;
    }
    if (event->type() == WM_NAVIGATE_REFRESH) {
        RefreshStatus();
        return true;
    }
    return QWidget::event(event);
}

// A link that names a command runs it; any other link goes nowhere, the page stays.
void TfrmWebNavigate::WebBrowserBeforeNavigate2(const QString& address)
{
    // Called from a mouse event, and Qt does not support exceptions leaving an event handler, so a
    // failing command ends here in the log.
    try {
        RunNavigationLink(address);
    } catch (const std::exception& error) {
        qWarning("start page link %s failed: %s", qPrintable(address), error.what());
    }
}

TfrmWebNavigate* OpenStartPage(QMdiArea* area)
{
    auto* page = new TfrmWebNavigate;
    page->setAttribute(Qt::WA_DeleteOnClose);
    if (area) {
        QMdiSubWindow* frame = area->addSubWindow(page, Qt::FramelessWindowHint);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        // Must follow addSubWindow, which makes the frame the page's parent: FormResize finds the
        // area through that parent. Doing it before show avoids a visible jump.
        page->FormResize();
        frame->show();
    } else {
        page->show();
    }
    return page;
}

void PostStartPageMessage(QEvent::Type message)
{
    // The event is queued, so the work happens when control returns to the event loop. Qt takes
    // ownership of the event and drops it if the page is destroyed first.
    if (frmWebNavigate)
        QCoreApplication::postEvent(frmWebNavigate, new QEvent(message));
}

bool RunNavigationLink(const QString& address)
{
    QString name = address.toUpper();
    name.remove(QStringLiteral("OPEN://"));
    name.remove(u'/');
    const TMenuCommand* command = FindMenuCommandByFramedCaption(name);
    if (!command)
        return false;
    RunMenuCommand(command->Component);
    return true;
}
