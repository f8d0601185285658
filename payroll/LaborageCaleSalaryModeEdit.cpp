/*
 * Edits the payroll formula script as plain text and writes it back to its file on confirmation.
 * The constructor builds the controls and then loads the script through FormCreate, so the outcome
 * is known in Loaded before the window is shown. ShowCaleMode opens the editor only if Loaded is
 * true. One table of snippets drives the insert buttons: it gives their captions, their group and
 * position, and, through the number in each button's name, the text they insert.
 */
#include "payroll/LaborageCaleSalaryModeEdit.h"

#include "controls/WindowBuilder.h"
#include "payroll/core/CaleScriptFile.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/ClientSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Caption is what the button shows and Text what it inserts; both are read as UTF-8. The spaces in
// Text keep neighbouring words of the script apart.
struct TSnippet {
    const char* Caption;
    const char* Text;
};

// The operators, then the keywords; a button's number is its place here.
constexpr TSnippet kSnippets[] = {
    {"+", " + "},  {"-", " - "},   {"*", " * "},   {"/", " / "},         {"=", " = "},         {"<", " < "},
    {">", " > "},  {"(", " ( "},   {"<>", " <> "}, {">=", " >= "},       {"<=", " <= "},       {")", " ) "},
    {"如果...", "IF "}, {"否则...", "ELSE "}, {"如果完", "END"}, {"且", " && "}, {"或", " || "},
};
// Entries before this index go to GroupBox1, the rest to GroupBox2. Adding an operator means
// raising it, or the last operator lands among the keywords.
constexpr int kOperatorCount = 12;

} // namespace

QString CaleScriptFileName()
{
    return GetAppPath() + QStringLiteral("Data/CaleFormula.Dat");
}

TCaleModeForm::TCaleModeForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("CaleModeForm", QStringLiteral("核算方法"), QSize(560, 440));
    Memo1 = b.Add<QPlainTextEdit>(this, "Memo1", QString(), {8, 8, 544, 250});
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Panel2 = b.Add<QWidget>(this, "Panel2", QString(), {8, 264, 544, 124});
    GroupBox1 = b.Add<QGroupBox>(Panel2, "GroupBox1", QStringLiteral("运算符"), {0, 0, 330, 120});
    GroupBox2 = b.Add<QGroupBox>(Panel2, "GroupBox2", QStringLiteral("条件"), {338, 0, 206, 120});
    for (int i = 0; i < int(std::size(kSnippets)); ++i) {
        const bool isOperator = i < kOperatorCount;
        const int place = isOperator ? i : i - kOperatorCount;
        // Operators fill rows of six, keywords rows of three. For i = 7, "(", place is 7, so
        // column 1 and row 1 give x = 62, y = 68; for i = 14, "END", place is 2, giving x = 138, y
        // = 24.
        const TPlace rect = isOperator ? TPlace(10 + (place % 6) * 52, 24 + (place / 6) * 44, 46, 36)
                                       : TPlace(10 + (place % 3) * 64, 24 + (place / 3) * 44, 58, 36);
        // Padded to two digits because SpeedButtonClick reads exactly two: i = 7 gives
        // "SpeedButton08".
        const QString name = QStringLiteral("SpeedButton%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        QPushButton* button = b.Add<QPushButton>(isOperator ? GroupBox1 : GroupBox2, name.toLatin1().constData(),
                                                 QString::fromUtf8(kSnippets[i].Caption), rect);
        // Without focus the button leaves the keyboard in Memo1 when it is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, button] { SpeedButtonClick(button); });
        SpeedButtons << button;
    }
    CheckBox1 = b.Add<QCheckBox>(this, "CheckBox1", QStringLiteral("引导输入"), {8, 400, 120, 26});
    CheckBox1->setChecked(true);
    btbyes = b.Add<QPushButton>(this, "btbyes", QStringLiteral("确定(&Y)"), {380, 400, 80, 28});
    btbno = b.Add<QPushButton>(this, "btbno", QStringLiteral("取消(&C)"), {468, 400, 80, 28});
    btbno->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(CheckBox1, &QCheckBox::toggled, this, &TCaleModeForm::CheckBox1Click);
    connect(btbyes, &QPushButton::clicked, this, &TCaleModeForm::btbyesClick);
    connect(btbno, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last, since it fills Memo1.
    FormCreate();
}

void TCaleModeForm::FormCreate()
{
    TfrmBaseEditForm::FormCreate();
    // A file that does not exist yet counts as loaded: the editor opens empty.
    Loaded = true;
    const QString fileName = CaleScriptFileName();
    if (!QFileInfo::exists(fileName))
        return;
    QStringList lines;
    QString error;
    Loaded = ReadCaleScriptFile(fileName, lines, error);
    if (!Loaded) {
        ShowSystemMessageBox(error, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
        return;
    }
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void TCaleModeForm::SpeedButtonClick(QPushButton* button)
{
    // The number is the last two characters of the button's name.
    const int number = button->objectName().right(2).toInt();
    if (number < 1 || number > int(std::size(kSnippets)))
        return;
    // Goes in at the cursor and replaces any selected text. Number 8 inserts entry 7, " ( ".
    Memo1->insertPlainText(QString::fromUtf8(kSnippets[number - 1].Text));
    Memo1->setFocus();
}

void TCaleModeForm::CheckBox1Click()
{
    Panel2->setVisible(CheckBox1->isChecked());
}

void TCaleModeForm::btbyesClick()
{
    const QString text = Memo1->toPlainText();
    // Splitting an empty text would give one empty line, so an empty editor is turned into an
    // empty list instead.
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    QString error;
    if (!WriteCaleScriptFile(CaleScriptFileName(), lines, error)) {
        // The old script stays as it was; the lines typed stay here to be saved again.
        ShowSystemMessageBox(error, QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
        return;
    }
    accept();
}

void ShowCaleMode()
{
    TCaleModeForm form(QApplication::activeWindow());
    // The constructor has already shown the read error. Stopping here also keeps an empty editor
    // from being saved over a script that could not be read.
    if (!form.Loaded)
        return;
    ExecModal(form);
}
