#pragma once
// The base of dialogs and cards: the base window plus the dialog look of edit boxes and memos.
#include "shell/BaseForm.h"

class TfrmBaseEditForm : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmBaseEditForm(QWidget* parent = nullptr) : TfrmBaseForm(parent, false) {}

protected:
    // The base window's creation, then the dialog look.
    void FormCreate();
};
