#pragma once
// The start page: the first child window of the main window, open for the whole run. A local
// HTML page whose "Open://《caption》/" links run main-menu commands, over a background picture,
// with a status line naming the account set, the operator and the current period. The page and
// its pictures come from a password-protected zip archive next to the program, unpacked into a
// working folder of this run; without a usable archive the page shows without its pictures.
#include <QEvent>
#include <QString>
#include <QTextBrowser>
#include <QWidget>

class QLabel;
class QMdiArea;
class TClientDataSet;

// The messages the main window posts to the start page.
inline constexpr QEvent::Type WM_NAVIGATE_LAYOUT = QEvent::Type(QEvent::User + 100);   // $464
inline constexpr QEvent::Type WM_NAVIGATE_REFRESH = QEvent::Type(QEvent::User + 101);  // $465

// The page's browser: a click on a link hands its address, as written in the page, to
// LinkClicked (QUrl would turn the Chinese caption of a command link into its ACE form). The
// page claims no Ctrl key, so the main window's shortcuts work over it.
class TNavigationBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TNavigationBrowser(QWidget* parent = nullptr);

signals:
    void LinkClicked(const QString& address);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString CommandAt(const QPoint& point) const;

    QString pressedAnchor_;
};

class TfrmWebNavigate : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWebNavigate(QWidget* parent = nullptr);
    ~TfrmWebNavigate() override;

    QLabel* imgBack;
    QWidget* pnlWebBrowser;
    TNavigationBrowser* WebBrowser;
    QWidget* pnlStatus;
    QLabel* lblDateTime;
    QLabel* lblAccount;
    QLabel* lblOperator;
    TClientDataSet* ClientDataSet;

    // Loads BackPicture (a JPEG; empty or unreadable: the built-in picture) and shows the web
    // page only when UseWebNavigate reads "True".
    void ApplyBackground();
    // Places the window at the top left of the main window's work area, 4 narrower and 48 lower.
    void FormResize();
    // Reloads the account set, operator and current period of the status line.
    void RefreshStatus();

    // This run's working folder in the user's cache folder (ends with "/") and the page file
    // inside it.
    static QString WorkFolder();
    static QString PageFile();
    // The page archive next to the program.
    static QString ArchiveFile();
    // Whether the page shows without its pictures because the archive is missing or damaged.
    bool PicturesMissing() const { return picturesMissing_; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void ShowPageWithoutPictures();
    void WebBrowserBeforeNavigate2(const QString& address);

    QPixmap background_;
    bool picturesMissing_ = false;
};

// The one instance, null when none exists.
extern TfrmWebNavigate* frmWebNavigate;

// Creates the start page as a frameless child of the area (a free window without one), sizes
// and shows it. The page frees itself when closed.
TfrmWebNavigate* OpenStartPage(QMdiArea* area);
// Posts one of the two messages to the start page, when it exists.
void PostStartPageMessage(QEvent::Type message);
// Runs the main-menu command named by a link: the address upper-cased, every "OPEN://" and then
// every "/" removed, must equal "《" + caption + "》" of a command. True when one ran.
bool RunNavigationLink(const QString& address);
