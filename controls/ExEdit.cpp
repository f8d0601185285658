/*
 * Keeps a typed value and the visible text of a line edit in step. ReadValue parses the text into
 * an integer, a double or a day number, ShowValue writes it back, and modified_, raised by
 * textChanged, tells whether there is typing to parse; leaving the box runs both. Keys pass
 * through KeyDown and then KeyPress, which can drop them before QLineEdit sees them. In money mode
 * the text stays the source: LoadDigits derives digits_ from it before an edit or a paint, the key
 * handlers change a copy, and SetMoneyText writes the result back.
 */
#include "controls/ExEdit.h"

#include <QApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QToolButton>
#include <cmath>

#include "controls/Colors.h"
#include "controls/GridText.h"
#include "controls/MoneyStyle.h"

namespace {
// Day 0 of the stored date values: 1.5 is noon on 1899-12-31.
const QDate kDateBase(1899, 12, 30);
// MoneyKeyPress takes a digit only while the amount is at or below this, and stores the result
// only if it is below kMaxStoredAmount.
constexpr double kMaxTypedAmount = 9999999999999.0;   // thirteen nines
constexpr double kMaxStoredAmount = 99999999999999.0;  // fourteen nines
const QString kShortDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kShortTimeFormat = QStringLiteral("h:mm");

// Splits with floor, not truncation, so the time part is never negative: -0.25 becomes day -1 plus
// 0.75, which is 1899-12-29 18:00. A fraction that rounds up to 86400000 ms rolls over to the next
// day in addMSecs.
QDateTime FromDays(double v)
{
    const double day = std::floor(v);
    const qint64 ms = qint64(std::llround((v - day) * 86400000.0));
    return QDateTime(kDateBase.addDays(qint64(day)), QTime(0, 0)).addMSecs(ms);
}

// Inverse of FromDays: whole days from the base date plus the time as a fraction, so 6:00 adds
// 0.25.
double ToDays(const QDate& d, const QTime& t)
{
    return double(kDateBase.daysTo(d)) + t.msecsSinceStartOfDay() / 86400000.0;
}

// The windows' date and time format letters ("ddddd", "t", "nn" for minutes) turned into Qt's.
QString QtDateFormat(const QString& f)
{
    if (f == QStringLiteral("ddddd"))
        return kShortDateFormat;
    if (f == QStringLiteral("t"))
        return kShortTimeFormat;
    QString out = f;
    // Minutes are parked under a placeholder while "mm" becomes the month. Turning "nn" straight
    // into "mm" would let the next replacement make months of the minutes. "yyyy-mm-dd hh:nn" ends
    // as "yyyy-MM-dd hh:mm".
    out.replace(QStringLiteral("nn"), QStringLiteral("%%MI%%"));
    out.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    out.replace(QStringLiteral("%%MI%%"), QStringLiteral("mm"));
    out.replace(QStringLiteral("YYYY"), QStringLiteral("yyyy"));
    out.replace(QStringLiteral("DD"), QStringLiteral("dd"));
    return out;
}

// The number pattern subset the windows use: optional thousands group "#,##0", decimals "0" or "#".
QString FormatFloatPattern(double v, const QString& pattern)
{
    // Without a point both counts stay 0 and no decimals are asked for. The digits before the
    // point have no effect; there only a comma matters.
    const int point = pattern.indexOf(u'.');
    int fixedDec = 0, optDec = 0;
    if (point >= 0)
        for (int i = point + 1; i < pattern.size(); ++i) {
            if (pattern.at(i) == u'0')
                ++fixedDec;
            else if (pattern.at(i) == u'#')
                ++optDec;
        }
    QString s = FormatDecimalPattern(v, fixedDec + optDec, true);
    // The number was made with fixed and optional decimals together, so trailing zeros may go, but
    // no more than optDec of them. Under "0.0#", 2.50 becomes 2.5 and 2.00 becomes 2.0; under
    // "0.##", 2.00 becomes 2 once the bare point is dropped.
    if (optDec > 0) {
        int keep = s.size() - optDec;
        while (s.size() > keep && s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // The sign and the decimals are taken off first so that only integer digits are counted in
    // threes. Inserting from the right keeps the remaining positions valid: 1234567 gets a comma
    // at 4, then at 1, giving 1,234,567.
    if (pattern.contains(u',')) {
        const bool neg = s.startsWith(u'-');
        if (neg)
            s.remove(0, 1);
        const int dot = s.indexOf(u'.');
        QString ip = dot >= 0 ? s.left(dot) : s;
        const QString fp = dot >= 0 ? s.mid(dot) : QString();
        for (int i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, u',');
        s = (neg ? QStringLiteral("-") : QString()) + ip + fp;
    }
    return s;
}

// Short and long names of one month in the C, system and Chinese locales. They are upper-cased
// because ReadDateText compares them with upper-cased text.
QStringList MonthNames(int month)
{
    QStringList names;
    const QLocale c(QLocale::C);
    const QLocale sys = QLocale::system();
    names << c.monthName(month, QLocale::ShortFormat) << c.monthName(month, QLocale::LongFormat)
          << sys.monthName(month, QLocale::LongFormat) << sys.monthName(month, QLocale::ShortFormat)
          << QLocale(QLocale::Chinese, QLocale::China).monthName(month, QLocale::LongFormat);
    for (QString& n : names)
        n = n.toUpper();
    return names;
}

// Tokens of a typed date or time: runs of letters or runs of digits.
QStringList Tokens(const QString& text)
{
    // A change of kind ends the current run, so "12MAR2024" gives 12, MAR and 2024 without
    // separators. Other characters end a run and are dropped. No token is empty, which lets the
    // readers look at its first character unchecked.
    QStringList out;
    QString cur;
    int kind = 0;  // 1 letters, 2 digits
    for (const QChar c : text) {
        const int k = c.isDigit() ? 2 : c.isLetter() ? 1 : 0;
        if (k != kind && !cur.isEmpty()) {
            out << cur;
            cur.clear();
        }
        kind = k;
        if (k)
            cur += c;
    }
    if (!cur.isEmpty())
        out << cur;
    return out;
}
}  // namespace

// ---- button and money option views ---------------------------------------------------------

QString TButtonClass::Caption() const { return edit_->innerButton_->text(); }
void TButtonClass::SetCaption(const QString& v)
{
    // A caption replaces the glyph: the icon and the glyph name are cleared, so GlyphName()
    // returns an empty string until a glyph is set again.
    edit_->innerButton_->setText(v);
    edit_->innerButton_->setIcon(QIcon());
    glyphName_.clear();
}
void TButtonClass::SetVisible(bool v)
{
    if (v == visible_)
        return;
    visible_ = v;
    // An underlined edit shows its button only while focused, so a newly visible button may have
    // to wait for focus.
    edit_->PlaceButton(!edit_->ShowDownLine() || edit_->hasFocus());
}
bool TButtonClass::Enabled() const { return edit_->innerButton_->isEnabled(); }
void TButtonClass::SetEnabled(bool v) { edit_->innerButton_->setEnabled(v); }
QString TButtonClass::Hint() const { return edit_->innerButton_->toolTip(); }
void TButtonClass::SetHint(const QString& v) { edit_->innerButton_->setToolTip(v); }
void TButtonClass::SetGlyphMode(TButtonGlyphMode v)
{
    if (v == glyphMode_)
        return;
    glyphMode_ = v;
    // Indexed by the enum value, so the order here must match TButtonGlyphMode, and a new mode
    // needs an entry.
    static const char* const names[] = {"EDIT_DETAIL", "EDIT_DOWN", "EDIT_SEARCH"};
    SetGlyphName(QString::fromLatin1(names[v]));
    NumGlyphs = 2;
}
void TButtonClass::SetGlyphName(const QString& name)
{
    glyphName_ = name;
    // The glyph is drawn as a text character chosen by the name: a down arrow if it contains DOWN,
    // otherwise an ellipsis. A caption set earlier is overwritten.
    edit_->innerButton_->setText(name.contains(QStringLiteral("DOWN")) ? QStringLiteral("▾")
                                                                       : QStringLiteral("…"));
}

bool TCurrencyClass::DrawCurrency() const { return edit_->drawCurrency_; }
void TCurrencyClass::SetDrawCurrency(bool v)
{
    if (v == edit_->drawCurrency_)
        return;
    edit_->drawCurrency_ = v;
    // Digit boxes use the full width, so the button gives way; PlaceButton keeps it hidden for as
    // long as drawCurrency_ is set.
    if (v && edit_->innerButton_->isVisible())
        edit_->innerButton_->hide();
    // The blink timer is started by focusInEvent, so turning money mode on does not start it here.
    if (!v)
        edit_->cursorTimer_.stop();
    edit_->update();
}
QString TCurrencyClass::CurrencySymbol() const { return edit_->currencySymbol_; }
void TCurrencyClass::SetCurrencySymbol(const QString& v)
{
    if (v != edit_->currencySymbol_) {
        edit_->currencySymbol_ = v;
        edit_->update();
    }
}
int TCurrencyClass::Digits() const { return edit_->moneyDigits_; }
void TCurrencyClass::SetDigits(int v)
{
    // Counts outside 1 to 4 are ignored and the old setting stays.
    if (v < 1 || v > 4)
        return;
    edit_->moneyDigits_ = v;
    // Position v + 1 is the units digit, the first one left of the decimals. Keeping the old
    // position could leave the caret on a decimal after the count grows.
    edit_->cursorPos_ = v + 1;
    edit_->update();
}
QColor TCurrencyClass::BorderColor() const { return edit_->borderColor_; }
void TCurrencyClass::SetBorderColor(const QColor& v) { edit_->borderColor_ = v; edit_->update(); }
QColor TCurrencyClass::SpliterColor() const { return edit_->spliterColor_; }
void TCurrencyClass::SetSpliterColor(const QColor& v) { edit_->spliterColor_ = v; edit_->update(); }
QColor TCurrencyClass::DecimalColor() const { return edit_->decimalColor_; }
void TCurrencyClass::SetDecimalColor(const QColor& v) { edit_->decimalColor_ = v; edit_->update(); }
QColor TCurrencyClass::KiloBitColor() const { return edit_->kiloBitColor_; }
void TCurrencyClass::SetKiloBitColor(const QColor& v) { edit_->kiloBitColor_ = v; edit_->update(); }
QColor TCurrencyClass::CursorColor() const { return edit_->cursorColor_; }
void TCurrencyClass::SetCursorColor(const QColor& v) { edit_->cursorColor_ = v; }

// ---- the edit box --------------------------------------------------------------------------

TCustomExEdit::TCustomExEdit(QWidget* parent)
    : QLineEdit(parent),
      spliterColor_(BgrColor(0xC0C0C0)),
      decimalColor_(BgrColor(0x0000FF)),
      kiloBitColor_(BgrColor(0x808080)),
      button_(this),
      currency_(this),
      innerButton_(new QToolButton(this)),
      focusColor_(BgrColor(0xFFF2E6))
{
    innerButton_->setObjectName(QStringLiteral("Button"));
    innerButton_->setAutoRaise(true);
    innerButton_->setCursor(Qt::ArrowCursor);
    // The button must not take focus: a click on it would otherwise run focusOutEvent, which
    // rewrites the text and can hide the button.
    innerButton_->setFocusPolicy(Qt::NoFocus);
    innerButton_->setText(QStringLiteral("…"));
    innerButton_->hide();
    connect(innerButton_, &QToolButton::clicked, this, &TCustomExEdit::ButtonClick);
    cursorTimer_.setInterval(220);
    connect(&cursorTimer_, &QTimer::timeout, this, &TCustomExEdit::CursorTick);
    // Fires for typing and for setText alike. ShowValue blocks signals around its own setText so
    // that text it wrote does not count as typed.
    connect(this, &QLineEdit::textChanged, this, [this] { modified_ = true; });
    color_ = palette().color(QPalette::Base);
    MeasureDigits();
    PlaceButton(false);
}

TCustomExEdit::~TCustomExEdit()
{
    // The button is a child widget and is deleted by the base class destructor, after the members
    // of this class are gone. Cutting the connection keeps a late signal from reaching them.
    disconnect(innerButton_, nullptr, this, nullptr);
    cursorTimer_.stop();
}

void TCustomExEdit::ButtonClick()
{
    if (OnButtonClick)
        OnButtonClick(this);
}

// Places or hides the button and reserves text space for it. It is shown only if the caller asks
// for it, the Visible option is on and money mode is off. The geometry depends on width, height,
// border style and glyph mode.
void TCustomExEdit::PlaceButton(bool show)
{
    const int w = width(), h = height();
    int bw = 0;
    if (!button_.Visible() || !show || drawCurrency_) {
        innerButton_->hide();
        // Parked just outside the right edge with no size.
        innerButton_->setGeometry(w + 1, 0, 0, 0);
    } else {
        QRect r;
        if (borderStyle_ == bsNone)
            r = button_.GlyphMode() == bmSEARCH ? QRect(w - 16, 1, 16, h - 2) : QRect(w - 14, 1, 13, h - 2);
        else
            r = QRect(w - 19, 0, 15, h - 4 < 4 ? h : h - 4);
        innerButton_->setGeometry(r);
        innerButton_->show();
        bw = r.width();
    }
    // Keeps typed text from running under the button; with no button the margin returns to 0.
    setTextMargins(0, 0, bw ? bw + 2 : 0, 0);
}

void TCustomExEdit::SetAlignment(TAlignment v)
{
    alignment_ = v;
    setAlignment(v == taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                 : v == taCenter     ? Qt::AlignHCenter | Qt::AlignVCenter
                                     : Qt::AlignLeft | Qt::AlignVCenter);
}

void TCustomExEdit::ApplyColor()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color_);
    setPalette(pal);
}

void TCustomExEdit::SetFocusColor(const QColor& v)
{
    focusColor_ = v;
    // Outside focus the new colour waits for the next focusInEvent. Inside focus it applies at
    // once, while savedColor_ still holds the colour to return to.
    if (hasFocus()) {
        color_ = v;
        ApplyColor();
    }
    update();
}

void TCustomExEdit::SetColor(const QColor& v)
{
    color_ = v;
    // An explicit colour ends following the parent; otherwise leaving an underlined box would put
    // the parent's colour back.
    parentColor_ = false;
    ApplyColor();
}

void TCustomExEdit::SetParentColor(bool v)
{
    parentColor_ = v;
    // The parent's colour is copied at this moment, so a later change of its palette is not
    // followed until this runs again, as focusOutEvent does for an underlined box. Passing false
    // keeps the current colour.
    if (v && parentWidget()) {
        color_ = parentWidget()->palette().color(parentWidget()->backgroundRole());
        ApplyColor();
    }
}

void TCustomExEdit::SetBorderStyle(TBorderStyle v)
{
    borderStyle_ = v;
    setFrame(v == bsSingle);
    // The button rectangle differs between the border styles, so it is laid out again.
    PlaceButton(!showDownLine_ || hasFocus());
}

void TCustomExEdit::SetShowDownLine(bool v)
{
    if (v == showDownLine_)
        return;
    showDownLine_ = v;
    if (!v || fixNoDownLine_) {
        SetBorderStyle(bsSingle);
        SetColor(palette().color(QPalette::Base) == color_ ? color_ : QColor(Qt::white));
    } else {
        // The underlined look has no frame and blends into the parent. SetParentColor also sets
        // the flag that focusOutEvent tests to restore that look, while SetColor in the other
        // branch clears it.
        SetBorderStyle(bsNone);
        SetParentColor(true);
    }
    update();
}

void TCustomExEdit::SetFixNoDownLine(bool v)
{
    fixNoDownLine_ = v;
    update();
}

void TCustomExEdit::SetEditType(TEditType v)
{
    editType_ = v;
    if (v != etString) {
        // The text was written under the old type, so it is marked as typed to make ReadValue
        // parse it under the new one. Without this the box would show whatever the new type's
        // field last held.
        modified_ = true;
        RefreshValue();
    }
}

void TCustomExEdit::SetFormat(const QString& v)
{
    if (v == format_)
        return;
    // Pending typing must reach the value first, because ShowValue replaces the text from the
    // value and the typing would be lost.
    ReadValue();
    format_ = v;
    ShowValue();
}

void TCustomExEdit::SetAsString(const QString& v)
{
    editType_ = etString;
    setText(v);
}

void TCustomExEdit::SetAsInteger(int v)
{
    // Clearing raises modified_ through textChanged; ShowValue lowers it again, so a value set by
    // code is not parsed back. The type must be set before ShowValue, which picks the field by it.
    // The other typed setters work the same way.
    clear();
    intValue_ = v;
    editType_ = etInteger;
    ShowValue();
}

void TCustomExEdit::SetAsFloat(double v)
{
    clear();
    floatValue_ = v;
    editType_ = etFloat;
    ShowValue();
}

// Floor is used in both halves so they always add up to the stored value: -0.25 gives date -1 and
// time 0.75.
double TCustomExEdit::AsDate() const { return std::floor(dateTimeValue_); }
double TCustomExEdit::AsTime() const { return dateTimeValue_ - std::floor(dateTimeValue_); }

void TCustomExEdit::SetAsDate(double v)
{
    clear();
    dateTimeValue_ = v;
    editType_ = etDate;
    ShowValue();
}

void TCustomExEdit::SetAsTime(double v)
{
    clear();
    dateTimeValue_ = v;
    editType_ = etTime;
    ShowValue();
}

void TCustomExEdit::ReadValue()
{
    // Untouched text is not parsed, which protects precision: 1.2345 shown under "0.00" stays
    // 1.2345 and does not become the rounded figure on screen. Money mode parses on each call.
    if (!modified_ && !drawCurrency_)
        return;
    modified_ = false;
    const QString t = text();
    switch (editType_) {
    case etInteger: {
        intValue_ = 0;
        bool ok = false;
        const int i = t.trimmed().toInt(&ok);
        if (ok) {
            intValue_ = i;
        } else {
            double d = 0;
            // Text that is no plain integer is tried as a decimal number and rounded. The limit
            // keeps the conversion to int in range; anything larger, or unreadable, leaves 0.
            if (ReadFloatText(t, d) && std::fabs(d) < 2147483647.0)
                intValue_ = int(RoundHalfEven(d));
        }
        break;
    }
    case etFloat: {
        double d = 0;
        // Unreadable text gives 0 here, while an unreadable date further down keeps the previous
        // value.
        floatValue_ = ReadFloatText(t, d) ? d : 0;
        break;
    }
    case etTime: {
        double v = 0;
        if (ReadTimeText(t, v))
            dateTimeValue_ = v;
        break;
    }
    case etDate: {
        double v = 0;
        if (ReadDateText(t, v))
            dateTimeValue_ = v;
        break;
    }
    case etString:
        break;
    }
}

void TCustomExEdit::ShowValue()
{
    if (editType_ != etString) {
        // The display format applies only without focus, so a refresh while the user is editing
        // shows the plain form.
        const bool useFormat = !format_.isEmpty() && !hasFocus();
        QString s;
        switch (editType_) {
        case etInteger:
            s = useFormat ? FormatFloatPattern(intValue_, format_) : QString::number(intValue_);
            break;
        case etFloat:
            s = useFormat ? FormatFloatPattern(floatValue_, format_)
                          : FormatDecimalPattern(floatValue_, moneyDigits_, false);
            break;
        case etTime:
            s = FromDays(dateTimeValue_).toString(QtDateFormat(useFormat ? format_ : QStringLiteral("t")));
            break;
        case etDate:
            // An empty date is stored as 0 and shown as today in the short format, whatever
            // format_ says; the stored value stays 0.
            if (dateTimeValue_ == 0)
                s = QDate::currentDate().toString(kShortDateFormat);
            else
                s = FromDays(dateTimeValue_).toString(QtDateFormat(useFormat ? format_ : QStringLiteral("ddddd")));
            break;
        default:
            break;
        }
        // Stops textChanged from raising modified_, and from reaching other listeners, for text
        // that merely repeats the value.
        const QSignalBlocker b(this);
        setText(s);
    }
    modified_ = false;
}

void TCustomExEdit::RefreshValue()
{
    if (editType_ != etString) {
        ReadValue();
        ShowValue();
    }
}

// Numbers fill hour, minute, second and millisecond in the order typed, whatever separates them,
// and a fifth one ends the reading. Missing parts are 0 and unknown words are skipped, so this
// returns true for any text and the result lies in 0 up to, but not including, 1. "2:30 PM" gives
// 52200 / 86400, about 0.604.
bool TCustomExEdit::ReadTimeText(const QString& text, double& value)
{
    const QString order = QStringLiteral("HNS");
    int used = 0;
    int fields[4] = {0, 0, 0, 0};  // hour, minute, second, millisecond
    int marker = 0;                // 1 AM, 2 PM
    int numbers = 0;
    const QLocale sys = QLocale::system();
    for (const QString& tok : Tokens(text.toUpper())) {
        if (tok.at(0).isDigit()) {
            if (numbers >= 4)
                break;
            ++numbers;
            const QChar letter = used < order.size() ? order.at(used) : QChar(u'Z');
            ++used;
            // Nine digits fit in an int, so a longer run is cut instead of failing to convert.
            const int v = tok.left(9).toInt();
            if (letter == u'H') fields[0] = v;
            else if (letter == u'M' || letter == u'N') fields[1] = v;
            else if (letter == u'S') fields[2] = v;
            else fields[3] = v;
        } else if (marker == 0) {
            if (tok == QStringLiteral("AM") || tok == QStringLiteral("A") || tok == sys.amText().toUpper() ||
                tok == QStringLiteral("上午"))
                marker = 1;
            else if (tok == QStringLiteral("PM") || tok == QStringLiteral("P") ||
                     tok == sys.pmText().toUpper() || tok == QStringLiteral("下午"))
                marker = 2;
        }
    }
    int h = fields[0];
    // 12 AM is midnight and 12 PM noon.
    if (marker == 2 && h < 12)
        h += 12;
    else if (marker == 1 && h == 12)
        h = 0;
    // Hours wrap, so 25 becomes 1, while minutes or seconds of 60 and more become 0.
    h %= 24;
    const int m = fields[1] >= 60 ? 0 : fields[1];
    const int s = fields[2] >= 60 ? 0 : fields[2];
    int ms = fields[3];
    // Keeps the leading three digits: 1234 becomes 123. A short run is taken as it stands, so 5
    // means 5 ms and not half a second.
    while (ms > 999)
        ms /= 10;
    value = (h * 3600.0 + m * 60.0 + s) / 86400.0 + ms / 86400000.0;
    return true;
}

// Parts that are not typed come from today, so "15" means the 15th of this month. "order" holds
// the fields still open. On an impossible date such as 2024-2-30 it returns false and leaves value
// alone, and ReadValue then keeps the old date.
bool TCustomExEdit::ReadDateText(const QString& text, double& value)
{
    if (text.trimmed().isEmpty()) {
        value = 0;
        return true;
    }
    QString order = QStringLiteral("YMD");
    const QDate today = QDate::currentDate();
    int y = today.year(), mo = today.month(), d = today.day();
    int numbers = 0;
    for (const QString& tok : Tokens(text.toUpper())) {
        if (!tok.at(0).isDigit()) {
            // A month name fills the month wherever it stands, and with M gone from "order" later
            // words are no longer looked up. Other words, such as weekdays, are skipped.
            for (int m = 1; m <= 12 && order.contains(u'M'); ++m)
                if (MonthNames(m).contains(tok)) {
                    mo = m;
                    order.remove(u'M');
                    break;
                }
            continue;
        }
        if (numbers >= 3)
            break;
        ++numbers;
        const int v = tok.left(9).toInt();
        // A number normally takes the first open field, but its size can decide: above 999 it is
        // the year, and from 13 up the day if that is still open. "15 MAR 2024" therefore gives
        // day 15, month 3, year 2024.
        QChar c = order.isEmpty() ? QChar(u'Y') : order.at(0);
        if (v > 999)
            c = u'Y';
        else if (v >= 13 && order.contains(u'D'))
            c = u'D';
        if (c == u'D') d = v;
        else if (c == u'M') mo = v;
        else y = v;
        order.remove(c);
    }
    if (mo > 12) {
        if (d < 13)
            std::swap(mo, d);
        else
            mo = 1;
    }
    // Short years land in the window from 49 years back to 50 years ahead. In 2024, 74 becomes
    // 2074, while 75 would be 2075 and so becomes 1975.
    if (y < 100) {
        const int now = today.year();
        int full = now / 100 * 100 + y;
        if (full > now + 50)
            full -= 100;
        y = full;
    }
    const QDate date(y, mo, d);
    if (!date.isValid())
        return false;
    value = ToDays(date, QTime(0, 0));
    return true;
}

void TCustomExEdit::KeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Money editing sees the key first; a key it set to 0 can no longer trigger the shortcut.
    if (drawCurrency_ && !isReadOnly())
        MoneyKeyDown(key);
    if (key != 0 && !button_.ShortCutKey.isEmpty() &&
        QKeySequence(key | int(shift)) == button_.ShortCutKey) {
        ButtonClick();
        key = 0;
    }
}

void TCustomExEdit::KeyPress(QChar& key)
{
    if (drawCurrency_ && !isReadOnly() && MoneyKeyPress(key))
        return;
    const ushort c = key.unicode();
    // Backspace, Enter and Escape pass the filter for each type. The filter judges single
    // characters, not their place in the text, so ReadValue must still cope with malformed
    // numbers.
    if (c == 8 || c == 13 || c == 27)
        return;
    bool ok = true;
    switch (editType_) {
    case etInteger:
        ok = key == u'-' || (key >= u'0' && key <= u'9');
        break;
    case etFloat:
        ok = key == u'-' || key == u'+' || key == u'e' || key == u'E' || key == u'.' ||
             (key >= u'0' && key <= u'9');
        break;
    case etTime:
        ok = !key.isLetter() || QStringLiteral("AaMmPp").contains(key);
        break;
    default:
        break;
    }
    if (!ok)
        key = QChar(0);
}

void TCustomExEdit::PassKey(QKeyEvent* e, QChar ch)
{
    if (!e->text().isEmpty() && e->text().at(0) == ch) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // A replaced character needs a new event. It carries key code 0, so the line edit acts on the
    // text and not on the key originally pressed.
    QKeyEvent ev(QEvent::KeyPress, 0, e->modifiers(), QString(ch));
    QLineEdit::keyPressEvent(&ev);
}

static bool IsCharKey(QChar ch)
{
    const ushort c = ch.unicode();
    return c != 0 && ((c >= 32 && c != 127) || c == 8 || c == 13 || c == 27 || c == 9);
}

void TCustomExEdit::keyPressEvent(QKeyEvent* e)
{
    // KeyDown gets a copy of the key code and KeyPress the character. A character key reaches the
    // line edit unless KeyPress nulls it; other keys do so unless KeyDown set the code to 0. Ctrl
    // combinations such as paste bypass the character filter.
    int key = e->key();
    KeyDown(key, e->modifiers());
    QChar ch = e->text().isEmpty() ? QChar() : e->text().at(0);
    if (ch.unicode() == '\n')
        ch = QChar(u'\r');
    if (IsCharKey(ch) && !(e->modifiers() & Qt::ControlModifier)) {
        KeyPress(ch);
        if (!ch.isNull())
            PassKey(e, ch);
    } else if (key != 0) {
        QLineEdit::keyPressEvent(e);
    }
}

// ---- money entry ---------------------------------------------------------------------------

void TCustomExEdit::MeasureDigits()
{
    const QFontMetrics fm(font());
    digitWidth_ = fm.horizontalAdvance(u'0');
    digitHeight_ = fm.height();
    // About one and a half digit widths, rounded down to an even number: width 7 gives 10. The
    // minimum of 2 matters because DrawMoneyBoxes steps by this value and mousePressEvent divides
    // by it.
    boxWidth_ = qMax(2, 2 * ((digitWidth_ + digitWidth_ / 2) / 2));
}

void TCustomExEdit::ResetDigits()
{
    digits_ = QStringLiteral("000");
    cursorPos_ = moneyDigits_ + 1;
}

void TCustomExEdit::LoadDigits()
{
    double v = 0;
    if (!ReadFloatText(text(), v))
        v = 0;
    negative_ = v < 0;
    QString s = FormatFixed(v, moneyDigits_);
    // With two decimals, 1234.5 becomes "1234.50" and then the digits 123450; the point's place is
    // implied by moneyDigits_. A longer text leaves the previous digits in place.
    if (s.size() <= 17)
        digits_ = s.remove(u'.');
}

void TCustomExEdit::SetMoneyText(double amount)
{
    setText(FormatFixed(amount, moneyDigits_));
}

static double AmountOfDigits(const QString& digits, int decimals)
{
    QString s = digits;
    // Pads until at least one digit stands before the point: "5" with two decimals becomes "005"
    // and then 0.05.
    while (s.size() <= decimals)
        s.prepend(u'0');
    s.insert(s.size() - decimals, u'.');
    return s.toDouble();
}

// Positions 1 to d are decimals, d + 1 is the units digit, and the string index is n - cursorPos_.
// Setting key to 0 keeps the line edit from acting on it as well.
bool TCustomExEdit::MoneyKeyDown(int& key)
{
    LoadDigits();
    const int n = digits_.size();
    const int d = moneyDigits_;
    const int intDigits = n - d;
    bool done = true;
    switch (key) {
    case Qt::Key_Home:
        cursorPos_ = qMin(n + 1, 18);
        break;
    case Qt::Key_End:
        cursorPos_ = 1;
        break;
    case Qt::Key_Left:
        if (cursorPos_ < n) {
            ++cursorPos_;
            key = 0;
        }
        break;
    case Qt::Key_Right:
        if (cursorPos_ > 1) {
            --cursorPos_;
            key = 0;
        }
        break;
    case Qt::Key_Delete:
        if (cursorPos_ <= n) {
            QString s = digits_;
            const int i = n - cursorPos_;
            // Removing an integer digit closes the gap from the left: in 1234.50 at position 4 the
            // 3 goes, leaving 124.50. The last integer digit becomes 0 instead, so the units place
            // always exists.
            if (cursorPos_ > d) {
                if (intDigits == 1)
                    s[i] = u'0';
                else
                    s.remove(i, 1);
            } else {
                // Among the decimals the lower digits move up and a 0 fills the end, keeping the
                // count: 1234.56 at position 2 becomes 1234.60.
                s.remove(i, 1);
                s.append(u'0');
            }
            SetMoneyText(AmountOfDigits(s, d));
            LoadDigits();
            // The number may now be shorter than the caret position, so the caret is pulled back
            // to the top digit.
            if (cursorPos_ > digits_.size())
                cursorPos_ = digits_.size();
            key = 0;
        }
        break;
    case Qt::Key_Backspace:
        if (cursorPos_ <= n) {
            QString s = digits_;
            const int i = n - cursorPos_;
            bool changed = false;
            // Backspace removes the digit to the left of the caret: 1234.50 at position 3 loses
            // the 3 and becomes 124.50. On the top digit of a longer number nothing is there to
            // remove.
            if (cursorPos_ > d) {
                if (intDigits == 1) {
                    s[0] = u'0';
                    changed = true;
                } else if (i - 1 >= 0) {
                    s.remove(i - 1, 1);
                    changed = true;
                }
            } else if (cursorPos_ < d) {
                // At position 1, 1234.56 loses the 5 and becomes 1234.60; the caret moves to 2 and
                // so stays on the 6. On the first decimal nothing happens, since the point is its
                // left neighbour.
                s.remove(i - 1, 1);
                s.append(u'0');
                ++cursorPos_;
                changed = true;
            }
            if (changed) {
                const double amount = AmountOfDigits(s, d);
                SetMoneyText(amount);
                if (amount == 0)
                    cursorPos_ = d + 1;
            }
        }
        break;
    default:
        done = false;
    }
    if (done)
        update();
    return done;
}

bool TCustomExEdit::MoneyKeyPress(QChar& key)
{
    LoadDigits();
    const int d = moneyDigits_;
    double amount = 0;
    ReadFloatText(text(), amount);
    if (key == u'.') {
        // The point is not inserted; it moves the caret to the first decimal.
        cursorPos_ = d;
    } else if (key == u'-') {
        setText(QStringLiteral("-") + FormatFixed(amount, d));
    } else if (key >= u'0' && key <= u'9') {
        if (std::fabs(amount) <= kMaxTypedAmount) {
            QString s = digits_;
            const int n = s.size();
            const int p = cursorPos_;
            if (p == 1) {
                // The last decimal is overwritten and the caret stays, since there is no place
                // further right.
                s[n - 1] = key;
            } else if (p <= d) {
                // The digit goes in before the caret digit, the last one falls off and the caret
                // steps right: 12.34 at position 2 with 7 becomes 12.73.
                s.insert(n - p, key);
                s.chop(1);
                --cursorPos_;
            } else {
                // Integer digits go in after the caret digit, and the unchanged position then
                // rests on the new one: 12.34 at the units with 7 becomes 127.34. Typing 5 into
                // 0.00 gives "0500", which reads as 5.00. The bound covers a caret left of the top
                // digit.
                s.insert(qBound(0, n - p + 1, n), key);
            }
            const double next = AmountOfDigits(s, d);
            if (std::fabs(next) < kMaxStoredAmount)
                SetMoneyText(next);
        }
    } else if (key.unicode() >= 32 || key.unicode() == 8) {
        // Only digits, "." and "-" make an amount; any other character would spoil it, and
        // Backspace has already done its work on the digits.
    } else {
        // Enter, Escape and Tab do not touch the amount and go back to KeyPress for ordinary
        // handling.
        update();
        return false;
    }
    key = QChar(0);
    update();
    return true;
}

void TCustomExEdit::CursorTick()
{
    // In a read-only box the caret stops changing and keeps its current state.
    if (isReadOnly())
        return;
    blinkPhase_ = !blinkPhase_;
    cursorShown_ = blinkPhase_;
    update();
}

void TCustomExEdit::DrawMoneyBoxes(QPainter& p)
{
    // Reading the text at each paint makes an amount set by plain setText appear without further
    // calls.
    LoadDigits();
    const QRect r = rect();
    p.fillRect(r, color_);
    p.setPen(borderColor_);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const int box = boxWidth_;
    int i = 0;
    // Lines run from the right edge, and i is the number of boxes to the right of the line, which
    // decides its colour. Skipped lines still count, and one that would leave less than half a box
    // at the left is not drawn.
    for (int x = width(); x > 0; x -= box, ++i) {
        if (x == width() || x < box / 2.0)
            continue;
        p.setPen(MoneyLineColor(i, moneyDigits_, decimalColor_, kiloBitColor_, spliterColor_));
        p.drawLine(x, 0, x, r.bottom());
    }
    p.setPen(negative_ ? BgrColor(0x0000FF) : QColor(Qt::black));
    const int y = (r.top() + r.bottom() + 1 - digitHeight_) / 2;
    const int n = digits_.size();
    int k = 1;
    for (; k <= n; ++k) {
        // Digit k, counted from the right, is centred in box k, whose left edge is k box widths
        // from the right edge.
        const int x = int(RoundHalfEven(r.right() + 1 - k * box + (box - digitWidth_) / 2.0)) + 1;
        p.drawText(QRect(x, y, digitWidth_ + 2, digitHeight_), Qt::AlignLeft | Qt::AlignTop,
                   QString(digits_.at(n - k)));
    }
    // After the loop k is one past the top digit, so the symbol lands in the next box to the left.
    if (!currencySymbol_.isEmpty()) {
        const int x = int(RoundHalfEven(r.right() + 1 - k * box + (box - digitWidth_ - 4) / 2.0));
        p.drawText(QRect(x, y, box + 4, digitHeight_), Qt::AlignLeft | Qt::AlignTop, currencySymbol_);
    }
    if (cursorShown_ && cursorTimer_.isActive()) {
        // The caret is a thin bar in the lower part of its box, half a box width below the middle
        // of the edit.
        const int x0 = int(RoundHalfEven(r.right() + 1 - cursorPos_ * box));
        const int top = int(RoundHalfEven((r.top() + r.bottom() + 1 + box) / 2.0)) + 1;
        cursorRect_ = QRect(x0 + 2, top, box - 3, cursorHeight_);
        p.fillRect(cursorRect_, cursorColor_);
    }
}

void TCustomExEdit::paintEvent(QPaintEvent* e)
{
    if (drawCurrency_) {
        // The boxes replace the line edit's own painting completely, including its text, selection
        // and caret.
        QPainter p(this);
        DrawMoneyBoxes(p);
        return;
    }
    QLineEdit::paintEvent(e);
    if (showDownLine_ && !fixNoDownLine_) {
        QPainter p(this);
        p.setPen(Qt::black);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
}

void TCustomExEdit::focusInEvent(QFocusEvent* e)
{
    savedColor_ = color_;
    // An underlined box keeps the parent's colour on focus if that differs from the standard
    // button colour; otherwise it gets the focus colour. savedColor_ is taken first so that
    // leaving can restore it.
    if (parentColor_ && showDownLine_ && parentWidget() &&
        parentWidget()->palette().color(parentWidget()->backgroundRole()) !=
            QApplication::palette().color(QPalette::Button))
        color_ = parentWidget()->palette().color(parentWidget()->backgroundRole());
    else
        color_ = focusColor_;
    ApplyColor();
    if (showDownLine_)
        PlaceButton(true);
    if (drawCurrency_) {
        cursorTimer_.start();
        cursorPos_ = moneyDigits_ + 1;
        // Skips QLineEdit's handler so that its text caret does not start beside the drawn one.
        QWidget::focusInEvent(e);
        update();
        return;
    }
    QLineEdit::focusInEvent(e);
    // Keyboard focus selects the whole text; with the left button down this is skipped so that a
    // click can place the caret.
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TCustomExEdit::focusOutEvent(QFocusEvent* e)
{
    cursorTimer_.stop();
    cursorShown_ = false;
    // Runs before QLineEdit's handler, which emits editingFinished, so its listeners find the
    // parsed value and the formatted text.
    RefreshValue();
    if (parentColor_ && showDownLine_ && !fixNoDownLine_) {
        SetParentColor(true);
    } else {
        color_ = savedColor_.isValid() ? savedColor_ : color_;
        ApplyColor();
    }
    if (showDownLine_)
        PlaceButton(false);
    QLineEdit::focusOutEvent(e);
}

void TCustomExEdit::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    PlaceButton(true);
}

void TCustomExEdit::mousePressEvent(QMouseEvent* e)
{
    if (drawCurrency_ && e->button() == Qt::LeftButton) {
        LoadDigits();
        // Turns the distance from the right edge into a position: width 100, box 10 and x 75 give
        // 25 / 10 + 1 = 3. One place beyond the top digit is allowed; further left is ignored.
        const int b = (width() - int(e->position().x())) / boxWidth_ + 1;
        if (b != cursorPos_ && b >= 1 && b <= digits_.size() + 1) {
            cursorPos_ = b;
            update();
        }
        // While the money caret blinks, the press ends here so that the line edit does not start a
        // selection in the hidden text.
        if (cursorTimer_.isActive())
            return;
    }
    QLineEdit::mousePressEvent(e);
}

void TCustomExEdit::mouseReleaseEvent(QMouseEvent* e)
{
    if (drawCurrency_)
        update();
    QLineEdit::mouseReleaseEvent(e);
}

void TCustomExEdit::changeEvent(QEvent* e)
{
    // Box width and digit placement derive from the font, and hit testing uses the same width, so
    // they must be measured again.
    if (e->type() == QEvent::FontChange)
        MeasureDigits();
    if (e->type() == QEvent::EnabledChange)
        innerButton_->setEnabled(isEnabled());
    QLineEdit::changeEvent(e);
}
