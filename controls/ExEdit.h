/*
 * Declares an edit box that stores a typed value beside its text, with two small option objects
 * that give callers grouped access to its button and money settings. The option objects live
 * inside the edit and point back to it; as friends they change its state directly and trigger the
 * needed layout or repaint. The typed getters return stored fields and do not parse, so text typed
 * since the last read counts only after ReadValue or RefreshValue, which losing focus also runs.
 */
#pragma once
// The single-value edit box of every window: a typed value read from and written to the text, an
// embedded button at the right edge, an underline look, a focus colour, and a money-entry mode that
// shows the amount in digit boxes and edits it digit by digit.
#include <QColor>
#include <QKeySequence>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "controls/CustomExGrid.h"

class QToolButton;
class TCustomExEdit;

// Decides which stored field ReadValue fills and ShowValue prints. Time and date share one field,
// and etString has none because the text itself is the value.
enum TEditType { etString, etInteger, etFloat, etTime, etDate };

// Options of the embedded button.
class TButtonClass {
public:
    // Stores the pointer and nothing more, as it runs while the edit is still being constructed
    // and its inner button does not exist yet.
    explicit TButtonClass(TCustomExEdit* edit) : edit_(edit) {}
    QString Caption() const;
    void SetCaption(const QString& v);
    // The wish, not the state on screen: the button can stay hidden in money mode or in an
    // underlined box without focus.
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Enabled() const;
    void SetEnabled(bool v);
    QString Hint() const;
    void SetHint(const QString& v);
    int NumGlyphs = 2;
    TButtonGlyphMode GlyphMode() const { return glyphMode_; }
    void SetGlyphMode(TButtonGlyphMode v);
    QString GlyphName() const { return glyphName_; }  // the bitmap resource the button shows
    void SetGlyphName(const QString& name);
    QKeySequence ShortCutKey;
    bool Flat = true;
    bool Transparent = false;

private:
    // Back pointer to the edit that contains this object, so it is not owned and remains valid for
    // this object's whole life.
    TCustomExEdit* edit_;
    bool visible_ = false;
    TButtonGlyphMode glyphMode_ = bmDETAIL;
    QString glyphName_ = QStringLiteral("EDIT_SEARCH");
};

// Money options: a view on the edit box's money state.
class TCurrencyClass {
public:
    explicit TCurrencyClass(TCustomExEdit* edit) : edit_(edit) {}
    bool DrawCurrency() const;
    void SetDrawCurrency(bool v);
    QString CurrencySymbol() const;
    void SetCurrencySymbol(const QString& v);
    int Digits() const;
    void SetDigits(int v);
    QColor BorderColor() const;
    void SetBorderColor(const QColor& v);
    QColor SpliterColor() const;
    void SetSpliterColor(const QColor& v);
    QColor DecimalColor() const;
    void SetDecimalColor(const QColor& v);
    QColor KiloBitColor() const;
    void SetKiloBitColor(const QColor& v);
    QColor CursorColor() const;
    void SetCursorColor(const QColor& v);

private:
    // The containing edit, not owned. The money settings themselves are stored there.
    TCustomExEdit* edit_;
};

class TCustomExEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCustomExEdit(QWidget* parent = nullptr);
    ~TCustomExEdit() override;

    // Points to a member of the edit; callers must not delete it or keep it longer than the edit.
    TButtonClass* Button() { return &button_; }
    TCurrencyClass* Currency() { return &currency_; }
    // May be left empty, in which case a click or the shortcut does nothing. It receives the edit
    // as sender, not the inner button.
    std::function<void(QObject* sender)> OnButtonClick;

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    QColor FocusColor() const { return focusColor_; }
    void SetFocusColor(const QColor& v);
    QColor Color() const { return color_; }
    void SetColor(const QColor& v);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    bool ShowDownLine() const { return showDownLine_; }
    void SetShowDownLine(bool v);
    bool FixNoDownLine() const { return fixNoDownLine_; }
    void SetFixNoDownLine(bool v);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle v);
    TEditType EditType() const { return editType_; }
    void SetEditType(TEditType v);
    QString Format() const { return format_; }
    void SetFormat(const QString& v);
    bool Modified() const { return modified_; }
    // Setting true makes the next ReadValue parse the text; setting false makes it keep the stored
    // value outside money mode, even if the text differs.
    void SetModified(bool v) { modified_ = v; }

    QString AsString() const { return text(); }
    void SetAsString(const QString& v);
    // The last integer read or set. It is not converted when the edit holds another type.
    int AsInteger() const { return intValue_; }
    void SetAsInteger(int v);
    double AsFloat() const { return floatValue_; }
    void SetAsFloat(double v);
    double AsDate() const;  // whole days since 1899-12-30
    void SetAsDate(double v);
    double AsTime() const;  // fraction of a day
    void SetAsTime(double v);

    void ButtonClick();
    void ReadValue();
    void ShowValue();
    void RefreshValue();
    QToolButton* InnerButton() const { return innerButton_; }
    void PlaceButton(bool show);

    // Readers of typed text, used by ReadValue.
    static bool ReadTimeText(const QString& text, double& value);
    // Returns false without touching value when the parts form no valid date; blank text is
    // accepted and gives 0.
    static bool ReadDateText(const QString& text, double& value);

    // Money-entry state.
    const QString& DigitString() const { return digits_; }
    // Counted from the right, starting at 1; one more than the number of digits means left of the
    // top digit.
    int CursorPos() const { return cursorPos_; }
    bool Negative() const { return negative_; }
    int BoxWidth() const { return boxWidth_; }
    void MeasureDigits();
    void LoadDigits();
    void ResetDigits();
    bool CursorShown() const { return cursorShown_; }
    QTimer* CursorTimer() { return &cursorTimer_; }

protected:
    // The option objects work on the protected and private fields below without public setters.
    friend class TCurrencyClass;
    friend class TButtonClass;
    // Dynamic handlers; a handler sets the key to 0 when it consumed it.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    // Gets the character by reference: leaving it passes it on, changing it substitutes another,
    // and QChar(0) drops it.
    virtual void KeyPress(QChar& key);
    bool MoneyKeyDown(int& key);
    bool MoneyKeyPress(QChar& key);
    void SetMoneyText(double amount);
    void DrawMoneyBoxes(QPainter& p);
    void CursorTick();
    void ApplyColor();
    // Passes a key with a possibly changed character on to the line edit.
    void PassKey(QKeyEvent* e, QChar ch);

    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;

    // Switches painting, keys, mouse and focus to the digit boxes and keeps the button hidden.
    bool drawCurrency_ = false;
    QString currencySymbol_;
    // Decimals in money mode, kept within 1 to 4 by SetDigits; also passed on when a double is
    // shown without a format.
    int moneyDigits_ = 2;
    QColor borderColor_ = Qt::black;
    QColor spliterColor_;
    QColor decimalColor_;
    QColor kiloBitColor_;
    QColor cursorColor_ = Qt::black;
    // Amount without its point, the last moneyDigits_ characters being decimals. It is derived
    // from the text, so a change made only here is lost at the next LoadDigits.
    QString digits_ = QStringLiteral("000");
    // Starts on the units digit, which is moneyDigits_ + 1 with the default of 2.
    int cursorPos_ = 3;
    bool negative_ = false;
    // Must stay above 0, since painting steps by it and mouse handling divides by it;
    // MeasureDigits replaces this start value.
    int boxWidth_ = 8;
    int digitWidth_ = 6;
    int digitHeight_ = 12;
    QRect cursorRect_;
    int cursorHeight_ = 2;
    bool cursorShown_ = false;
    bool blinkPhase_ = false;

private:
    TButtonClass button_;
    TCurrencyClass currency_;
    // Child widget of the edit, deleted through Qt's parent ownership.
    QToolButton* innerButton_;
    // Runs only while a money box has focus; mousePressEvent also uses it to tell whether the
    // press belongs to the digit boxes.
    QTimer cursorTimer_;
    TAlignment alignment_ = taLeftJustify;
    QColor focusColor_;
    // The background now in use, which is the focus colour or the parent's while the box is
    // focused.
    QColor color_ = Qt::white;
    // Background from before the focus, put back on leaving unless the box follows its parent.
    QColor savedColor_;
    bool parentColor_ = false;
    bool showDownLine_ = false;
    bool fixNoDownLine_ = false;
    TBorderStyle borderStyle_ = bsSingle;
    TEditType editType_ = etString;
    int intValue_ = 0;
    double floatValue_ = 0;
    // Days since 1899-12-30 with the time as fraction, shared by etDate and etTime.
    double dateTimeValue_ = 0;
    QString format_;
    // True when the text may differ from the stored value; raised by text changes and lowered by
    // ReadValue and ShowValue.
    bool modified_ = false;
};

class TExEdit : public TCustomExEdit {
    Q_OBJECT
public:
    explicit TExEdit(QWidget* parent = nullptr) : TCustomExEdit(parent) {}
    bool BorderCtl3D() const { return borderCtl3D_; }
    void SetBorderCtl3D(bool v)
    {
        if (v == borderCtl3D_)
            return;
        borderCtl3D_ = v;
        // Either new value brings back the single border, replacing a bsNone set by
        // SetShowDownLine; an unchanged value leaves the border alone.
        SetBorderStyle(bsSingle);
    }

private:
    bool borderCtl3D_ = false;
};
