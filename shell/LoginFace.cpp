/*
 * Shows a frameless, topmost window sized by a picture beside the program, or by fixed design
 * measures when no picture loads. The constructor places the labels and loads the picture; each
 * show then sets the caption again and centres the window, and closing runs the pending events.
 * The constructor does not set frmLoginFace, so the creator must; the destructor clears it when it
 * points at the dying object.
 */
#include "shell/LoginFace.h"

#include "shell/ClientSettings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

TfrmLoginFace* frmLoginFace = nullptr;

namespace {

constexpr int kDesignWidth = 487;
constexpr int kDesignHeight = 276;

}  // namespace

TfrmLoginFace::TfrmLoginFace(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::SplashScreen)
{
    setObjectName("frmLoginFace");
    resize(kDesignWidth, kDesignHeight);

    // Created before lblVersion, so the caption is stacked above the picture.
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, kDesignWidth, kDesignHeight);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName("lblVersion");
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);
    lblVersion->move(25, 259);
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    lblVersion->setFont(font);
    lblVersion->setText(QStringLiteral("单机版"));
    lblVersion->adjustSize();

    FormCreate();
}

TfrmLoginFace::~TfrmLoginFace()
{
    if (frmLoginFace == this)
        frmLoginFace = nullptr;
}

QString TfrmLoginFace::PictureFileName()
{
    // completeBaseName drops only the last suffix, so client.v2.exe gives client.v2.jpg in the
    // same folder.
    const QFileInfo exe(GetExeFileName());
    return exe.absolutePath() + u'/' + exe.completeBaseName() + QStringLiteral(".jpg");
}

void TfrmLoginFace::FormCreate()
{
    lblVersion->setText(GetDeploymentName() + " " + GetBuildText());
    lblVersion->adjustSize();
    const QString picture = PictureFileName();
    // A missing or unreadable picture leaves the window at 487 by 276 with just the caption.
    if (!QFileInfo::exists(picture))
        return;
    QPixmap image(picture);
    if (image.isNull())
        return;
    // The window takes the size of its picture.
    Image1->setPixmap(image);
    Image1->resize(image.size());
    resize(image.size());
}

void TfrmLoginFace::FormShow()
{
    // Either letter case is accepted; a mode other than D, W or O keeps the text set by
    // FormCreate.
    const QChar mode = GetDeploymentMode().toUpper();
    if (mode == u'D')
        lblVersion->setText(QStringLiteral("单机版"));
    else if (mode == u'W')
        lblVersion->setText(QStringLiteral("网络版"));
    else if (mode == u'O')
        lblVersion->setText(QStringLiteral("远程版"));
    lblVersion->adjustSize();
    // On a 1920 by 1080 screen at the origin, the design size gives (959, 539) minus (243, 137),
    // so the corner lands at (716, 402).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TfrmLoginFace::FormClose()
{
    // The screen is repainted before the program goes on.
    QCoreApplication::processEvents();
}

void TfrmLoginFace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmLoginFace::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    FormClose();
}

void FreeLoginFace()
{
    delete frmLoginFace;
    frmLoginFace = nullptr;
}
