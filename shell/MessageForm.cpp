/*
 * Shows a message with up to four lines, a picture and one to three buttons, and returns the
 * answer as text. Execute has Prepare split the text, choose the picture and compute sizes from
 * line lengths and button count, then asks RespondToMessage for a ready answer and opens the
 * window only if there is none. Each button ends the dialog with its own result, which ResultText
 * translates. Names of button sets, options and icons are compared in lower case, which Prepare
 * ensures. The yes/no helpers at the end use the system message box instead.
 */
#include "shell/MessageForm.h"

#include "controls/WindowBuilder.h"
#include "platform/Gbk.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/core/Notice.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 22;
// The least space between the last line of a message and its buttons.
constexpr int kTextMargin = 8;
// Left edges used when the button set is unknown: 88 apart, so buttons 80 wide stand 8 pixels from
// each other.
constexpr int kDesignLefts[3] = {51, 139, 227};

// Three buttons serve all sets: Yes is the OK button with another caption and No is the Cancel
// button. The answer to Yes is therefore "myok" and to No "mycancel".
struct ButtonSet {
    const char* name;
    // Per button: the caption when shown, empty when hidden (OK, Cancel, Ignore).
    const char* ok;
    const char* cancel;
    const char* ignore;
};

const ButtonSet kButtonSets[] = {
    {"myok", "确定(&O)", "", ""},
    {"myyes", "是(&Y)", "", ""},
    {"mycancel", "", "取消(&C)", ""},
    {"myno", "", "否(&N)", ""},
    {"myignore", "", "", "忽略(&I)"},
    {"myokcancel", "确定(&O)", "取消(&C)", ""},
    {"myyesno", "是(&Y)", "否(&N)", ""},
    {"myokignore", "确定(&O)", "", "忽略(&I)"},
    {"myyesignore", "是(&Y)", "", "忽略(&I)"},
    {"mycancelignore", "", "取消(&C)", "忽略(&I)"},
    {"myokcancelignore", "确定(&O)", "取消(&C)", "忽略(&I)"},
    {"myyesnoignore", "是(&Y)", "否(&N)", "忽略(&I)"},
};

// Expects lower case and an exact name. An unknown or empty name gives null, which ButtonCount and
// PlaceButtons both take as all three buttons.
const ButtonSet* FindButtonSet(const QString& buttons)
{
    for (const ButtonSet& set : kButtonSets)
        if (buttons == QLatin1String(set.name))
            return &set;
    return nullptr;
}

int ButtonCount(const ButtonSet* set)
{
    if (!set)
        return 3;
    // An empty caption begins with the zero character and counts 0, so "myokcancel" gives 1 + 1 +
    // 0 = 2.
    return int(*set->ok != 0) + int(*set->cancel != 0) + int(*set->ignore != 0);
}

// Searches within the text, so a focus choice can stand beside "center". If several are named,
// Ignore wins over Cancel and Cancel over OK. 0 and 1 have the same effect in FormShow.
int FocusChoiceOf(const QString& options)
{
    if (options.contains(QLatin1String("initiatignore")))
        return 3;
    if (options.contains(QLatin1String("initiatcancel")))
        return 2;
    if (options.contains(QLatin1String("initiatok")))
        return 1;
    return 0;
}

// Line i runs through the i-th carriage return; the last line runs to the end. Lines past the
// fourth are joined to it, their carriage returns shown as blanks.
QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (int i = 0; i < 3; ++i) {
        const qsizetype cr = text.indexOf(u'\r', start);
        if (cr < 0)
            break;
        // The carriage return stays in the line and a following line feed begins the next one:
        // "a\r\nb" gives "a\r" and "\nb". Shown removes both before display, but Prepare still
        // counts them when it measures.
        lines << text.mid(start, cr - start + 1);
        start = cr + 1;
    }
    QString last = text.mid(start);
    // At least one line is returned, even for empty text, and never more than four, which matches
    // the four labels.
    lines << last.replace(u'\r', u' ');
    return lines;
}

QString Shown(QString line)
{
    return line.remove(u'\r').remove(u'\n');
}

void ShowPicture(QLabel* picture, QStyle::StandardPixmap pixmap)
{
    picture->setPixmap(picture->style()->standardIcon(pixmap).pixmap(32, 32));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // All pictures share one place, so they start hidden and ChoosePicture shows a single one.
    picture->hide();
}

void ShowAsLine(QLabel* label)
{
    // Where 宋体 is missing, a CJK mono font keeps its maximum width near the width of one
    // Chinese character, which the window's width arithmetic assumes.
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                      QStringLiteral("WenQuanYi Micro Hei Mono"),
                      QStringLiteral("WenQuanYi Micro Hei")});
    // A size in pixels keeps the text independent of the screen's font scaling, as the button
    // sizes are.
    font.setPixelSize(12);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    // Without this a label would guess the format, and message text that looks like markup would
    // be rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
}

} // namespace

// Creates the parts once; texts, visibility and final positions come from Prepare. The tops of 0
// given to the buttons are placeholders until PlaceButtons runs.
TfrmMessageForm::TfrmMessageForm(QWidget* parent) : TfrmBaseForm(parent)
{
    setObjectName(QStringLiteral("frmMessageForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    TWindowBuilder b(this);
    const auto picture = [&](const char* name, QStyle::StandardPixmap pixmap) {
        QLabel* label = b.Add<QLabel>(this, name, QString(), {10, 8, 32, 35});
        ShowPicture(label, pixmap);
        return label;
    };
    Image1 = picture("Image1", QStyle::SP_MessageBoxInformation);
    Image2 = picture("Image2", QStyle::SP_MessageBoxCritical);
    Image3 = picture("Image3", QStyle::SP_MessageBoxQuestion);
    Image4 = picture("Image4", QStyle::SP_MessageBoxWarning);
    const auto line = [&](const char* name) {
        QLabel* label = b.Add<QLabel>(this, name);
        ShowAsLine(label);
        return label;
    };
    Label1 = line("Label1");
    Label2 = line("Label2");
    Label3 = line("Label3");
    Label4 = line("Label4");
    OkBtn = b.Add<QPushButton>(this, "OkBtn", QStringLiteral("确定"), {kDesignLefts[0], 0, kButtonWidth, kButtonHeight},
                               [this] { done(mrOk); });
    CancelBtn = b.Add<QPushButton>(this, "CancelBtn", QStringLiteral("取消"),
                                   {kDesignLefts[1], 0, kButtonWidth, kButtonHeight}, [this] { done(mrCancel); });
    IgnoreBtn = b.Add<QPushButton>(this, "IgnoreBtn", QStringLiteral("忽略"),
                                   {kDesignLefts[2], 0, kButtonWidth, kButtonHeight}, [this] { done(mrIgnore); });
    OkBtn->setDefault(true);
    setTabOrder(OkBtn, CancelBtn);
    setTabOrder(CancelBtn, IgnoreBtn);
    FormCreate();
}

// A known icon name decides alone; with an empty or unknown one the marks in the text decide. "?"
// gives the question, "!" the warning, both together the critical picture, and neither the
// information picture.
void TfrmMessageForm::ChoosePicture(const QString& icon, const QString& text)
{
    QLabel* chosen = nullptr;
    if (icon == QLatin1String("info"))
        chosen = Image1;
    else if (icon == QLatin1String("stop"))
        chosen = Image2;
    else if (icon == QLatin1String("question"))
        chosen = Image3;
    else if (icon == QLatin1String("info2"))
        chosen = Image4;
    else {
        // Only the ASCII marks count; the full-width ones of Chinese text do not.
        const bool question = text.contains(u'?');
        const bool exclamation = text.contains(u'!');
        chosen = question ? (exclamation ? Image2 : Image3) : (exclamation ? Image4 : Image1);
    }
    for (QLabel* picture : {Image1, Image2, Image3, Image4})
        picture->setVisible(picture == chosen);
}

void TfrmMessageForm::PlaceButtons(const QString& buttons, int windowWidth, int top)
{
    const ButtonSet* set = FindButtonSet(buttons);
    QPushButton* all[3] = {OkBtn, CancelBtn, IgnoreBtn};
    // An unknown set restores the plain captions and fixed places. The last button ends at 227 +
    // 80 = 307, inside the 328 pixels Prepare allows for three.
    if (!set) {
        const char* designCaptions[3] = {"确定", "取消", "忽略"};
        for (int i = 0; i < 3; ++i) {
            all[i]->setText(QString::fromUtf8(designCaptions[i]));
            all[i]->move(kDesignLefts[i], top);
            all[i]->show();
        }
        return;
    }
    const char* captions[3] = {set->ok, set->cancel, set->ignore};
    QList<QPushButton*> shown;
    for (int i = 0; i < 3; ++i) {
        all[i]->setVisible(*captions[i] != 0);
        if (*captions[i] != 0) {
            all[i]->setText(QString::fromUtf8(captions[i]));
            shown << all[i];
        }
    }
    const int count = int(shown.size());
    // Must agree with the gap in Prepare, which reserves the window width for the same buttons.
    const int gap = count == 1 ? 0 : (count == 2 ? 12 : 14);
    if (count == 1) {
        shown[0]->move((windowWidth - kButtonWidth) / 2, top);
    } else if (count == 2) {
        // The gap lies on each side of the middle, so the buttons stand 24 apart. In the narrowest
        // window, 232 wide, they start at 116 - 12 - 80 = 24 and 128, leaving 24 at both edges.
        shown[0]->move(windowWidth / 2 - gap - kButtonWidth, top);
        shown[1]->move(windowWidth / 2 + gap, top);
    } else {
        // The second button is centred and the others placed from it: in a window 328 wide they
        // start at 30, 124 and 218.
        const int middle = (windowWidth - kButtonWidth) / 2;
        shown[0]->move(middle - gap - kButtonWidth, top);
        shown[1]->move(middle, top);
        shown[2]->move(middle + kButtonWidth + gap, top);
    }
}

// Lays out the whole window before it is shown. It sets every label and button anew, so nothing of
// an earlier message remains.
void TfrmMessageForm::Prepare(const QString& caption, const QString& text,
                              const QString& buttonsIn, const QString& optionsIn,
                              const QString& iconIn)
{
    const QString options = optionsIn.toLower();
    const QString icon = iconIn.toLower();
    const QString buttons = buttonsIn.toLower();
    focusChoice_ = FocusChoiceOf(options);
    const QStringList lines = SplitLines(text);
    // Number of line breaks, 0 to 3; one and two lines share the base height, three and four get
    // taller windows.
    const int n = int(lines.size()) - 1;
    ChoosePicture(icon, text);
    const bool center = options.contains(QLatin1String("center"));

    const QFontMetrics metrics(Label1->font());
    int longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, GbkByteLength(line));
    // A Chinese character has two bytes in GBK and takes the font's full width, an ASCII one has
    // one byte and takes half. Ten Chinese characters at a maximum width of 12 give 20 * 12 / 2 =
    // 120 pixels.
    const int textWidth = longest * metrics.maxWidth() / 2;

    const int k = ButtonCount(FindButtonSet(buttons));
    const int gap = k == 1 ? 0 : (k == 2 ? 12 : 14);
    const int buttonsWidth = k * kButtonWidth + (k - 1) * gap + 60;
    // Heights follow the button height: 94 for one button, 99 for more, 122 for three lines and
    // 144 for four. The factor then sets the buttons' top; for one line and one button that is 42
    // - 3 = 39.
    int height = int(std::lround(kButtonHeight * (k == 1 ? 4.2811 : 4.4811)));
    double factor = 0.45;
    if (n == 2) {
        factor = 0.55;
        height = int(std::lround(kButtonHeight * 5.55));
    } else if (n >= 3) {
        factor = 0.65;
        height = int(std::lround(kButtonHeight * 6.55));
    }
    int buttonTop = int(std::lround(height * factor)) - 3;
    // The 85 pixels beyond the text make room for the picture and the borders. A text of 120 gives
    // 205, unless the buttons need more, and the label then starts at 42 + 14 = 56, right of the
    // picture, which ends at 42.
    const int windowWidth = std::max(textWidth + 85, buttonsWidth);
    const int labelLeft = (windowWidth - textWidth) / 2 + 14;

    QLabel* labels[4] = {Label1, Label2, Label3, Label4};
    int top = int(std::lround(height * (n == 0 ? 0.19 : 0.1)));
    // Runs over all four labels, not just the lines, so that unused ones are emptied and hidden.
    for (int i = 0; i < 4; ++i) {
        QLabel* label = labels[i];
        label->setText(i < lines.size() ? Shown(lines.at(i)) : QString());
        label->setVisible(i < lines.size());
        if (center) {
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            // Centred lines share one rectangle as wide as the longest line; left-aligned ones
            // below are only as wide as their own text.
            label->setGeometry(labelLeft, top, textWidth, metrics.height());
        } else {
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->move(labelLeft, top);
            label->resize(metrics.horizontalAdvance(label->text()), metrics.height());
        }
        top += metrics.height() + 5;
    }
    // The lines keep the margin from the buttons that they have in the font the sizes were made
    // for; a taller font moves the buttons, and the window grows with them.
    const int textBottom = int(std::lround(height * (n == 0 ? 0.19 : 0.1)))
                           + int(std::min<qsizetype>(lines.size(), 4)) * (metrics.height() + 5) - 5;
    // One line in a font 16 high starts at 18 and ends at 34; with the margin it needs 42, but the
    // buttons stand at 39, so buttons and height both move by 3. At a height of 12 nothing moves.
    if (const int shortfall = textBottom + kTextMargin - buttonTop; shortfall > 0) {
        buttonTop += shortfall;
        height += shortfall;
    }
    setWindowTitle(caption);
    PlaceButtons(buttons, windowWidth, buttonTop);
    setFixedSize(windowWidth, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - windowWidth) / 2,
             area.y() + (area.height() - height) / 2);
    }
}

// Whatever is neither OK nor Ignore reads as "mycancel", including a window closed by its title
// bar, even if no Cancel button was shown.
QString TfrmMessageForm::ResultText() const
{
    if (result() == mrOk)
        return QStringLiteral("myok");
    if (result() == mrIgnore)
        return QStringLiteral("myignore");
    return QStringLiteral("mycancel");
}

QString TfrmMessageForm::Execute(const QString& caption, const QString& text,
                                 const QString& buttons, const QString& options,
                                 const QString& icon)
{
    Prepare(caption, text, buttons, options, icon);
    // Receives the caller's original texts, not the lowered ones. An answer given here is returned
    // as it stands and the window never opens.
    if (std::optional<QString> answer = RespondToMessage({caption, text, buttons, options, icon}))
        return *answer;
    // Clears the result of an earlier run, so it cannot pass for an answer to this message.
    setResult(0);
    ExecModal(*this);
    return ResultText();
}

// Gives the focus to the chosen button, or to the next one shown if that is hidden:
// "initiatcancel" with the set "myok" ends at OK. It relies on focusChoice_ from Prepare.
void TfrmMessageForm::FormShow()
{
    QPushButton* order[3];
    switch (focusChoice_) {
    case 2: order[0] = CancelBtn; order[1] = OkBtn; order[2] = IgnoreBtn; break;
    case 3: order[0] = IgnoreBtn; order[1] = OkBtn; order[2] = CancelBtn; break;
    default: order[0] = OkBtn; order[1] = CancelBtn; order[2] = IgnoreBtn; break;
    }
    for (QPushButton* button : order) {
        // isHidden reports whether the button itself was hidden, whatever the state of the window
        // around it.
        if (!button->isHidden()) {
            button->setFocus();
            return;
        }
    }
}

void TfrmMessageForm::showEvent(QShowEvent* event)
{
    TfrmBaseForm::showEvent(event);
    FormShow();
}

void TfrmMessageForm::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the button that has the focus (the OK button unless another was chosen);
    // Esc presses Cancel, else Ignore, and does nothing when neither is shown.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        // If the focus is on no button, Enter falls back to OK; where OK is not part of the set,
        // it then does nothing.
        QPushButton* target = (focused && !focused->isHidden()) ? focused : OkBtn;
        if (!target->isHidden())
            target->click();
        return;
    }
    // Returning even when neither button is shown keeps Esc from the base class, and so from
    // QDialog's own handling, which would end the dialog.
    case Qt::Key_Escape:
        if (!CancelBtn->isHidden())
            CancelBtn->click();
        else if (!IgnoreBtn->isHidden())
            IgnoreBtn->click();
        return;
    default:
        TfrmBaseForm::keyPressEvent(event);
    }
}

// Builds a fresh window for each call and returns once it is answered, so callers compare the
// text, as the exit question does with "myok".
QString ShowMessageForm(const QString& caption, const QString& text, const QString& buttons,
                        const QString& options, const QString& icon)
{
    TfrmMessageForm form;
    return form.Execute(caption, text, buttons, options, icon);
}

// Returns the number of the system message box, not one of the "my..." texts, so the two kinds of
// answer must not be mixed.
int AskYesNo(const QString& text)
{
    return ShowSystemMessageBox(text, QStringLiteral("提示"), MB_YESNO, MB_ICONQUESTION);
}

int AskYesNoCancel(const QString& text)
{
    return ShowSystemMessageBox(text, QStringLiteral("提示"), MB_YESNOCANCEL, MB_ICONQUESTION);
}

namespace {

// The notices of the logic without windows (the conversions) show in this message window
// wherever it is part of the program.
[[maybe_unused]] const bool kNoticesShown = [] {
    // Registered while the program's globals are initialized, before any notice is due. The window
    // itself needs a running QApplication, so notices may be sent only after that exists. The
    // empty icon leaves the picture to the marks in the text.
    SetNoticeSink([](const QString& caption, const QString& text) {
        ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
    });
    return true;
}();

}  // namespace
