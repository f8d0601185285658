#include "maintenance/frmAbout.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/BaseForm.h"
#include "shell/LoginFace.h"

#include <QEvent>
#include <QLabel>

TfrmAbout::TfrmAbout(QWidget* owner) : QDialog(owner)
{
    TWindowBuilder b(this);
    b.Window("frmAbout", QStringLiteral("关于信息"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The splash loads the picture and the box keeps a copy; without a picture beside the program
    // it keeps the splash's own look, its build line on the plain window.
    const QPixmap picture = [] {
        TfrmLoginFace splash;
        return splash.Image1->pixmap().isNull() ? splash.grab() : splash.Image1->pixmap();
    }();
    Image1 = b.Add<QLabel>(this, "Image1", QString(), {0, 0, picture.width(), picture.height()});
    Image1->setPixmap(picture);
    setFixedSize(picture.size());
    Image1->installEventFilter(this);
    const QSize screen = BaseFormScreenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Image1 && e->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void ShowAbout()
{
    TfrmAbout box;
    ExecModal(box);
}
