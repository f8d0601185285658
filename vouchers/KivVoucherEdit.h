#pragma once
// The money cell of the voucher grid: an amount in twelve digit boxes (十亿 down to 分), typed
// digit by digit at a blinking underline cursor. Negatives are drawn in red. Every change is
// offered to OnChange first, which may refuse it.
#include <QColor>
#include <QTimer>
#include <functional>

#include "vouchers/MoneyBoxes.h"
#include "vouchers/core/MoneyDigits.h"

// A key offered to the owner before the control handles it; the owner sets Result to 1 when it
// consumed the key.
struct TChildKeyMessage {
    int CharCode = 0;  // the Qt key code
    QWidget* Sender = nullptr;
    int Result = 0;
};
using TChildKeyEvent = std::function<void(TChildKeyMessage& message)>;
using TChangeEvent = std::function<void(QObject* sender, double newValue, bool& canChange)>;
using TNotifyEvent = std::function<void(QObject* sender)>;
using TMouseEvent = std::function<void(QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)>;
// A key of an edit box: set the key to 0 (the character to a null one) to consume it.
using TKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers)>;
using TKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

class TKivVoucherEdit : public TMoneyBoxes {
    Q_OBJECT
public:
    explicit TKivVoucherEdit(QWidget* parent = nullptr);

    double Value() const { return digits_.Value(); }
    void SetValue(double value);
    QString Caption() const { return digits_.Caption(); }
    void SetCaption(const QString& text);
    bool RedWord() const { return digits_.Negative(); }
    void SetRedWord(bool on);
    bool NeedDrawZero() const { return needDrawZero_; }
    void SetNeedDrawZero(bool on);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);
    QColor CursorColor() const { return cursorColor_; }
    void SetCursorColor(const QColor& c);
    int CursorHeight() const { return cursorHeight_; }
    void SetCursorHeight(int h);
    unsigned FlashTime() const { return flashTime_; }
    void SetFlashTime(unsigned ms);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    // The digits and the cursor box (1 分, 2 角, 3 元, ...).
    const TMoneyDigits& Digits() const { return digits_; }
    int CursorPos() const { return digits_.CursorPos(); }
    bool CursorDrawn() const { return cursorDrawn_; }
    // The underline under the cursor box, in this control's coordinates.
    QRect CursorRect() const;
    // One blink of the cursor (the timer calls it every FlashTime milliseconds).
    void BlinkCursor();

    TChildKeyEvent OnControlKeyDown;
    TNotifyEvent OnEqualKey, OnSpaceKey, OnClick;
    TChangeEvent OnChange;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // Tab, Enter, Up and Down go to the owner first; Left and Right move the cursor here.
    bool ChildKey(QKeyEvent* e);
    bool TypeKey(QKeyEvent* e);

    TMoneyDigits digits_;
    bool needDrawZero_ = false;
    bool readOnly_ = false;
    QColor cursorColor_;
    int cursorHeight_ = 2;
    unsigned flashTime_ = 220;
    bool cursorDrawn_ = false;
    QTimer blink_;
    int tag_ = 0;
};
