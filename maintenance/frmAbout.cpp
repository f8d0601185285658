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
    Image1 = b.Add<QLabel>(this, "Image1");
    {
        // The splash loads the picture; the box keeps a copy.
        const TfrmLoginFace splash;
        Image1->setPixmap(splash.Image1->pixmap());
        Image1->setGeometry(QRect(QPoint(0, 0), splash.Image1->size()));
    }
    setFixedSize(Image1->size());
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
