#pragma once
// The base of dialogs and cards: the base window plus the dialog look of edit boxes and memos.
#include "shell/BaseForm.h"

#include <initializer_list>

class TfrmBaseEditForm : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmBaseEditForm(QWidget* parent = nullptr) : TfrmBaseForm(parent, false) {}

protected:
    // The base window's creation, then the dialog look.
    void FormCreate();
    // Enter (either key) in each of these boxes moves the focus on to the next box, as Tab does.
    void EnterMovesToNextBox(std::initializer_list<QWidget*> boxes);
    void EnterMovesToNextBox(const QList<QWidget*>& boxes);
    bool eventFilter(QObject* watched, QEvent* event) override;
};
