#pragma once
// An amount as a bookkeeper writes it in twelve digit boxes (十亿 down to 元, then 角 and 分),
// edited digit by digit at a cursor. Every change goes through one change step that the owner
// may refuse, so a refused or impossible entry leaves the amount as it was.
#include <QString>
#include <functional>

class TMoneyDigits {
public:
    static constexpr int kBoxes = 12;
    // Amounts of ten integer digits at most: the boxes hold no more.
    static constexpr double kLimit = 1e10;

    // Asked before every change with the proposed amount; false refuses it.
    std::function<bool(double newValue)> CanChange;

    double Value() const { return value_; }
    // The change step: asks CanChange, then takes the amount rounded to fen. Amounts the boxes
    // cannot hold are refused silently. True when the amount was taken.
    bool SetValue(double value);
    // "-" in front when negative, two decimals, no grouping.
    QString Caption() const;
    bool SetCaption(const QString& text);
    bool Negative() const { return negative_; }
    // Makes the amount negative (on) or positive (off) through the change step.
    bool SetNegative(bool on);

    // |amount| in fen as digits, at least three ("000" for zero, "1234" for 12.34).
    const QString& Digits() const { return digits_; }
    int DigitCount() const { return int(digits_.size()); }
    // The box under the cursor counted from the right: 1 分, 2 角, 3 元, ...
    int CursorPos() const { return cursor_; }

    // Editing keys; each returns true when the amount changed.
    bool TypeDigit(QChar digit);
    // Moves the cursor to 角; refused once the cursor stands in the decimals already.
    void TypePoint();
    bool TypeMinus();
    bool Backspace();
    bool Delete();
    void Home();
    void End();
    void Left();
    void Right();
    // The cursor to box `box` (1 分 ... 12) when a digit or the place for the next stands there;
    // true when it moved.
    bool ClickBox(int box);
    // Getting the focus puts the cursor in the 元 box.
    void ResetCursor() { cursor_ = 3; }

private:
    bool SetDigits(const QString& digits);

    double value_ = 0;
    bool negative_ = false;
    QString digits_ = QStringLiteral("000");
    int cursor_ = 3;
};
