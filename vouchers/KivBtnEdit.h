#pragma once
// An edit box with a button at its right end and a line under it: the shared editor of the
// summary and account cells of the voucher grid. Every key is offered to the owner before the
// edit box sees it.
#include <QColor>
#include <QIcon>
#include <QWidget>

#include "vouchers/KivVoucherEdit.h"

class QLineEdit;
class QToolButton;

class TKivBtnEdit : public QWidget {
    Q_OBJECT
public:
    explicit TKivBtnEdit(QWidget* parent = nullptr);

    QString Text() const;
    void SetText(const QString& text);
    QString BtnCaption() const;
    void SetBtnCaption(const QString& caption);
    QIcon Glyph() const;
    void SetGlyph(const QIcon& glyph);
    bool ButtonEnabled() const;
    void SetButtonEnabled(bool on);
    QColor BKColor() const { return bkColor_; }
    void SetBKColor(const QColor& c);
    QColor BottomLineColor() const { return bottomLineColor_; }
    void SetBottomLineColor(const QColor& c);
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    // On: the control takes the height its edit box needs for its font.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    // Puts the focus in the edit box.
    void SetFocus();

    QLineEdit* EditBox() const { return edit_; }
    QToolButton* Button() const { return button_; }

    // The button, and a double click in the edit box (the sender is then the edit box).
    TNotifyEvent OnButtonClick;
    // Every key, before the edit box handles it.
    TChildKeyEvent OnCtrlKeyDown;
    // The edit box's own keys, after OnCtrlKeyDown.
    TKeyEvent OnEditKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter, OnExit, OnClick, OnDblClick;
    TMouseEvent OnMouseDown, OnMouseMove, OnMouseUp;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    bool EditKey(QKeyEvent* e);
    bool EditKeyUp(QKeyEvent* e);
    void EditMouse(const TMouseEvent& event, QEvent* e);
    void LayoutParts();

    QToolButton* button_;
    QLineEdit* edit_;
    QColor bkColor_ = Qt::white;
    QColor bottomLineColor_;
    bool autoSize_ = false;
    int tag_ = 0;
};
