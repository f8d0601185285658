#include "fixedassets/FixInput.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "fixedassets/FixSelectBasicInfo.h"
#include "platform/gui/Modal.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

TfrmFixInput::TfrmFixInput(QWidget* parent) : TfrmBaseEditForm(parent)
{
    using T = TfrmFixInput;
    TWindowBuilder b(this);
    b.Window("frmFixInput", QStringLiteral("查询条件"), {330, 150});
    b.Add<QLabel>(this, "lblFrom", QStringLiteral("会计期间："), {16, 22, 70, 18});
    cbxFrom = b.Add<QComboBox>(this, "cbxFrom", QString(), {90, 20, 80, 22});
    lblTo = b.Add<QLabel>(this, "lblTo", QStringLiteral("至"), {180, 22, 20, 18});
    cbxTo = b.Add<QComboBox>(this, "cbxTo", QString(), {204, 20, 80, 22});
    lblType = b.Add<QLabel>(this, "lblType", QStringLiteral("资产类别："), {16, 58, 70, 18});
    etFixType = b.Add<TExEdit>(this, "etFixType", QString(), {90, 56, 194, 22});
    bbOk = b.Add<QPushButton>(this, "bbOk", QStringLiteral("确定"), {120, 110, 75, 25}, &T::bbOkClick);
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("取消"), {210, 110, 75, 25}, [this] { reject(); });
    for (int p = 1; p <= 12; ++p) {
        cbxFrom->addItem(QString::number(p));
        cbxTo->addItem(QString::number(p));
    }
    etFixType->setReadOnly(true);
    etFixType->Button()->SetVisible(true);
    etFixType->OnButtonClick = [this](QObject*) { ChooseCategory(); };
    etFixType->installEventFilter(this);
    FormCreate();
}

void TfrmFixInput::Prepare(QChar kind, const QString& caption)
{
    Kind = kind.toUpper();
    setWindowTitle(caption);
    const int period = GetSysValue(QStringLiteral("period")).toInt();
    cbxFrom->setCurrentIndex(period - 1);
    cbxTo->setCurrentIndex(period - 1);
    const bool range = Kind == u'L';
    for (QWidget* w : {static_cast<QWidget*>(lblTo), static_cast<QWidget*>(cbxTo), static_cast<QWidget*>(lblType),
                       static_cast<QWidget*>(etFixType)})
        w->setVisible(range);
}

void TfrmFixInput::ChooseCategory()
{
    const TAccBaseRecord chosen = SelectFixBasicInfo(u'C', 0);
    if (chosen.SelfID.trimmed().isEmpty())
        return;
    etFixType->setText(chosen.LongName);
    Filter = chosen.SelfID.trimmed();
}

bool TfrmFixInput::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == etFixType && e->type() == QEvent::MouseButtonDblClick) {
        ChooseCategory();
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, e);
}

void TfrmFixInput::bbOkClick()
{
    if (cbxFrom->currentIndex() < 0 || (Kind == u'L' && cbxTo->currentIndex() < 0)) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请选择正确的会计期间！"), QStringLiteral("myok"), QString(),
                        QString());
        return;
    }
    FromPeriod = cbxFrom->currentIndex() + 1;
    ToPeriod = Kind == u'L' ? cbxTo->currentIndex() + 1 : 0;
    accept();
}

void ShowFixInput(QChar kind, int& fromPeriod, int& toPeriod, const QString& caption, QString& filter)
{
    TfrmFixInput dialog(QApplication::activeWindow());
    dialog.Prepare(kind, caption);
    fromPeriod = toPeriod = 0;
    filter.clear();
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    fromPeriod = dialog.FromPeriod;
    toPeriod = dialog.ToPeriod;
    filter = dialog.Filter;
}
