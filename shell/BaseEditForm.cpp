#include "shell/BaseEditForm.h"

#include "controls/Colors.h"
#include "controls/ExEdit.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
constexpr int kDialogValueTag = 88;
}

void TfrmBaseEditForm::FormCreate()
{
    TfrmBaseForm::FormCreate();
    for (TExEdit* edit : findChildren<TExEdit*>()) {
        edit->SetBorderCtl3D(true);
        edit->SetShowDownLine(false);
        edit->SetFocusColor(BgrColor(0xF7F9FF));
        if (edit->property("Tag").toInt() == kDialogValueTag)
            edit->SetColor(BgrColor(0xF7FFEE));
    }
    for (QAbstractScrollArea* memo : findChildren<QAbstractScrollArea*>()) {
        if (!qobject_cast<QTextEdit*>(memo) && !qobject_cast<QPlainTextEdit*>(memo))
            continue;
        memo->setFrameShape(QFrame::StyledPanel);
        memo->setFrameShadow(QFrame::Sunken);
    }
}
