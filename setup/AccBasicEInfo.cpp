/*
 * Lays out the employee card and moves its values between the caller's row, the boxes and the
 * server call. FillFromRow loads the boxes together with two values kept beside them, DepartmentID
 * behind the department box and BirthdayText behind the date picker. Choosing a department or
 * changing the date updates these, and SaveToServer sends them with the box texts. Opening, keys
 * and the handling of the returned status come from the base card.
 */
#include "setup/AccBasicEInfo.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "setup/SetupServerCalls.h"
#include "setup/SetupWidgets.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

// Stands for "no birthday", because a date picker cannot be empty: FillFromRow shows it when the
// row has no usable date, and SaveToServer turns it back into an empty text.
const QString kNoBirthday = QStringLiteral("1900-01-01");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A stored birthday the picker can show: "-" at the 5th and 8th characters and a year after 1900
// and before 2100.
bool IsBirthdayText(const QString& text)
{
    // The length test comes first because at(7) needs at least eight characters.
    if (text.size() < 8 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return false;
    // Both limits are exclusive: "1985-03-12" passes, while a stored "1900-01-01" fails and so
    // ends up as kNoBirthday, which is the same date.
    const int year = StrToIntSafe(text.left(4));
    return year > 1900 && year < 2100;
}

}  // namespace

TfrmAccBasicEInfo::TfrmAccBasicEInfo(QWidget* owner) : TfrmAccBasicCard(owner, 'E')
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("frmAccBasicEInfo"));
    setWindowTitle(QStringLiteral("基本信息--公司职员录入框"));
    setFixedSize(420, 370);
    b.Add<QLabel>(this, "", QStringLiteral("职员全名"), {12, 14, 90, 22});
    EditFull = LimitedTo(b.Add<TExEdit>(this, "EditFull", QString(), {104, 14, 300, 22}), 60);
    b.Add<QLabel>(this, "", QStringLiteral("职员编号"), {12, 44, 90, 22});
    EditCode = LimitedTo(b.Add<TExEdit>(this, "EditCode", QString(), {104, 44, 300, 22}), 26);
    b.Add<QLabel>(this, "", QStringLiteral("所在部门"), {12, 74, 90, 22});
    EditDarp = b.Add<TExEdit>(this, "EditDarp", QString(), {104, 74, 300, 22});
    // The selector sets the id and the visible name together; when it is cancelled both stay as
    // they were, so the result needs no check.
    MakeChooser(EditDarp, [this] { ChooseRecord(QLatin1Char('D'), DepartmentID, EditDarp); });
    b.Add<QLabel>(this, "", QStringLiteral("联系电话"), {12, 104, 90, 22});
    EditTel = LimitedTo(b.Add<TExEdit>(this, "EditTel", QString(), {104, 104, 300, 22}), 20);
    b.Add<QLabel>(this, "", QStringLiteral("地址"), {12, 134, 90, 22});
    EditAddr = LimitedTo(b.Add<TExEdit>(this, "EditAddr", QString(), {104, 134, 300, 22}), 20);
    b.Add<QLabel>(this, "", QStringLiteral("出生日期"), {12, 164, 90, 22});
    EditBDay = new QDateEdit(QDate::fromString(kNoBirthday, kDateFormat), this);
    EditBDay->setObjectName(QStringLiteral("EditBDay"));
    EditBDay->setGeometry(104, 164, 140, 22);
    EditBDay->setDisplayFormat(kDateFormat);
    EditBDay->setCalendarPopup(true);
    b.Add<QLabel>(this, "", QStringLiteral("助 记 码"), {12, 194, 90, 22});
    EditPiyi = LimitedTo(b.Add<TExEdit>(this, "EditPiyi", QString(), {104, 194, 300, 22}), 30);
    // This hidden box shares its place with the mnemonic box. It carries the row's ReceiveUpLimit
    // from FillFromRow to SaveToServer, so changing an employee sends the limit back instead of
    // losing it.
    EditUpLimit = LimitedTo(b.Add<TExEdit>(this, "EditUpLimit", QString(), {104, 194, 300, 22}), 20);
    EditUpLimit->setVisible(false);
    b.Add<QLabel>(this, "", QStringLiteral("备注"), {12, 224, 90, 22});
    EditMemo = b.Add<QPlainTextEdit>(this, "EditMemo", QString(), {104, 224, 300, 90});
    // Connected after the picker has its starting date, so only later changes reach BirthdayText.
    connect(EditBDay, &QDateEdit::dateChanged, this, &TfrmAccBasicEInfo::EditBDayChange);
    PlaceButtons(width(), height());
    FormCreate();
}

void TfrmAccBasicEInfo::EditBDayChange()
{
    BirthdayText = EditBDay->date().toString(kDateFormat);
}

void TfrmAccBasicEInfo::FillFromRow()
{
    EditFull->setText(Field("LongName"));
    EditCode->setText(Field("CodeName"));
    EditDarp->setText(Field("BranchName"));
    DepartmentID = Field("BranchID");
    EditTel->setText(Field("Telephone"));
    EditAddr->setText(Field("ADDRESS"));
    EditMemo->setPlainText(Field("Memo"));
    EditPiyi->setText(Field("Bopomofo"));
    EditUpLimit->setText(Field("ReceiveUpLimit"));
    const QString birthday = Field("BIRTHDAY").trimmed();
    // An empty or unusable birthday falls back to 1900-01-01. If setDate then changes the picker's
    // date, EditBDayChange writes the picker's date into BirthdayText again.
    BirthdayText = IsBirthdayText(birthday) ? birthday : kNoBirthday;
    EditBDay->setDate(QDate::fromString(BirthdayText, kDateFormat));
}

void TfrmAccBasicEInfo::MakeReadOnly()
{
    TfrmAccBasicCard::MakeReadOnly();
    // The base method handles only edit boxes, memos and the OK button, so the date picker and the
    // department's chooser button have to be disabled here.
    EditBDay->setEnabled(false);
    EditDarp->Button()->SetEnabled(false);
}

int TfrmAccBasicEInfo::SaveToServer()
{
    const QString birthday = BirthdayText == kNoBirthday ? QString() : BirthdayText;
    // Emptying the department box removes the assignment, even though DepartmentID still holds the
    // earlier id.
    const QString department = EditDarp->text().isEmpty() ? QString() : DepartmentID;
    // The values are matched by position, so their order must follow the record's. ModifyFlag goes
    // along because one server call serves both adding and changing, with RecordId as the parent
    // or the employee accordingly.
    const SetupServer::TEmployeeRecord record{ModifyFlag,       RecordId,
                                              EditFull->text().trimmed(), EditCode->text().trimmed(),
                                              department,       EditTel->text(),
                                              EditAddr->text(), EditMemo->toPlainText(),
                                              PinyinCode(),     birthday,
                                              StrToFloatSafe(3, EditUpLimit->text())};
    return SetupServer::SaveEmployee(*DataModule1->GetServer(), record);
}

bool ShowEmployeeCard(int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet)
{
    TfrmAccBasicEInfo card(QApplication::activeWindow());
    return RunCard(card, recNo, copyFlag, mode, dataSet);
}
