/*
 * Runs a basic-information card from opening to saving. RunCard hands over the caller's row and
 * mode, Execute settles which record id to work with and whether saving adds or changes, and the
 * card then runs modally. The OK button, or Escape answered with saving, goes through Save, which
 * calls the kind's SaveToServer and turns a negative status into a message. Result carries the
 * outcome back to the caller. A derived constructor must create its boxes before it calls
 * PlaceButtons, because that call also hooks up the keys.
 */
#include "setup/AccBasicCard.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "platform/RecordIds.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/SetupWidgets.h"
#include "shell/core/Conversions.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {


}  // namespace

TfrmAccBasicCard::TfrmAccBasicCard(QWidget* owner, QChar kind) : TfrmBaseEditForm(owner), Kind(kind) {}

bool TfrmAccBasicCard::ChooseRecord(QChar kind, QString& id, TExEdit* box)
{
    TAccBaseArray chosen;
    // Both a cancelled selector and an empty choice leave id and box untouched, so they keep
    // matching each other; of several chosen records only the first counts.
    if (!SelectBasicInfo(QLatin1Char('Q'), kind, QLatin1Char('0'), QString(), QString(), QString(), 0,
                         chosen, 0)
        || chosen.isEmpty())
        return false;
    id = chosen.first().SelfID;
    box->setText(chosen.first().LongName);
    return true;
}

void TfrmAccBasicCard::MakeChooser(TExEdit* box, std::function<void()> choose)
{
    box->Button()->SetVisible(true);
    // The button gets its own copy of choose. This has to come before the next line, which moves
    // choose into the table that eventFilter searches when Enter is pressed.
    box->OnButtonClick = [choose](QObject*) { choose(); };
    choosers_.insert(box, std::move(choose));
}

void TfrmAccBasicCard::PlaceButtons(int width, int height)
{
    TWindowBuilder b(this);
    OkButton = b.Add<QPushButton>(this, "OkButton", QStringLiteral("确定(&Y)"), {width - 180, height - 36, 80, 26});
    CancelButton = b.Add<QPushButton>(this, "CancelButton", QStringLiteral("取消(&C)"), {width - 92, height - 36, 80, 26});
    connect(OkButton, &QPushButton::clicked, this, &TfrmAccBasicCard::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TfrmAccBasicCard::CancelButtonClick);
    // Only children that exist now get the filter, so a box created after this call would miss the
    // Enter and Escape handling. The search is recursive and also reaches inner widgets such as a
    // memo's viewport.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

QString TfrmAccBasicCard::Field(const char* name) const
{
    // A missing dataset, an unknown field and a null value all give an empty string, so
    // FillFromRow needs no checks of its own.
    TField* field = DataSet ? DataSet->FindField(QLatin1String(name)) : nullptr;
    return field && !field->IsNull() ? field->AsString() : QString();
}

QString TfrmAccBasicCard::PinyinCode() const
{
    const QString typed = PinyinEdit()->text();
    return IsBlankStr(typed) ? GetPinYinCode(FullNameEdit()->text()) : typed;
}

bool TfrmAccBasicCard::Execute()
{
    ModifyFlag = 0;
    // Mode "F" is the only one that works without a dataset; the others take their id from the
    // caller's row and do not open without one.
    if (Mode == QLatin1Char('F'))
        RecordId = kRootParentId;
    else if (!PrepareFromRow())
        return false;
    ExecModal(*this);
    return Result;
}

bool TfrmAccBasicCard::PrepareFromRow()
{
    if (!DataSet)
        return false;
    // This moves the caller's own dataset to the row, and Field reads from that position
    // afterwards.
    DataSet->SetRecNo(RecNo);
    // For "A" the new record shares the row's parent: on a row with SelfID 7 and ParentID 3,
    // RecordId becomes 3. Every other mode takes 7, as the parent for "S" and as the record itself
    // for "M".
    RecordId = Field(Mode == QLatin1Char('A') ? "ParentID" : "SelfID").trimmed();
    // Adding beside the row starts with empty boxes unless CopyFlag is nonzero, in which case the
    // row's texts are the starting point for the new record.
    if (Mode == QLatin1Char('A') && CopyFlag == 0)
        return true;
    FillFromRow();
    if (Mode == QLatin1Char('R'))
        MakeReadOnly();
    if (Mode == QLatin1Char('M'))
        ModifyFlag = 1;
    return true;
}

void TfrmAccBasicCard::MakeReadOnly()
{
    for (TExEdit* edit : findChildren<TExEdit*>())
        edit->setReadOnly(true);
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>())
        memo->setReadOnly(true);
    OkButton->setEnabled(false);
}

QString TfrmAccBasicCard::StatusText(int status) const
{
    const bool employee = Kind == QLatin1Char('E');
    const bool codeOrName = Kind == QLatin1Char('J') || Kind == QLatin1Char('M');
    switch (status) {
    case -1: return QStringLiteral("数据库操作失败！");
    case -2: return employee ? QStringLiteral("此记录还有应收应付！") : QStringLiteral("此记录还有库存数量！");
    case -3: return QStringLiteral("父亲ID号不存在！");
    case -4: return QStringLiteral("编号不能为空或相同或全名不能相同！");
    case -8: return QStringLiteral("此记录已经过账，不能再分类！");
    case -9:
        return codeOrName ? QStringLiteral("此记录的编号和全名与其它记录相同！")
                          : QStringLiteral("此记录的编号和全名与其它记录相同，与你的配置不符！\r"
                                           "请更改记录或在基本信息设置模块更改配置！");
    case -10: return employee ? QStringLiteral("该职员已经是系统的操作人员，不能做分类处理！") : QString();
    // An empty text makes Save refuse without a message, as happens with -10 for kinds other than
    // employees and with any status not listed here.
    default: return QString();
    }
}

bool TfrmAccBasicCard::Save()
{
    if (IsBlankStr(FullNameEdit()->text())) {
        Notify(QStringLiteral("警告！"), QStringLiteral("全名不能为空!"));
        FullNameEdit()->setFocus();
        return false;
    }
    const int status = SaveToServer();
    // Zero counts as saved. On a negative status Result stays as it was and the false return keeps
    // the card open, so the user can correct the boxes and try again.
    if (status >= 0) {
        Result = true;
        return true;
    }
    const QString text = StatusText(status);
    if (!text.isEmpty())
        Notify(QStringLiteral("提示信息"), text);
    return false;
}

void TfrmAccBasicCard::OkButtonClick()
{
    if (Save())
        accept();
}

void TfrmAccBasicCard::CancelButtonClick()
{
    Result = false;
    reject();
}

void TfrmAccBasicCard::EscapeInBox()
{
    // A read-only card has nothing to save, so it closes without the question.
    if (Mode == QLatin1Char('R')) {
        reject();
        return;
    }
    // Declining to save closes the card. Agreeing closes it only if Save succeeds; after a refusal
    // it stays open with the boxes as typed.
    if (!AskToSaveCard(QString()))
        reject();
    else if (Save())
        accept();
}

void TfrmAccBasicCard::showEvent(QShowEvent* event)
{
    TfrmBaseEditForm::showEvent(event);
    move(CentredPosition());
    FullNameEdit()->setFocus();
}

bool TfrmAccBasicCard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return TfrmBaseEditForm::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The parent test covers events that arrive at a memo's inner widget instead of the memo.
    // Escape on other children, such as the buttons, goes on to the base form.
    if (key == Qt::Key_Escape && (qobject_cast<TExEdit*>(watched) || qobject_cast<QPlainTextEdit*>(watched)
                                  || (watched->parent() && qobject_cast<QPlainTextEdit*>(watched->parent())))) {
        EscapeInBox();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter opens the selector in a box registered through MakeChooser and moves the focus on
        // everywhere else. Returning true keeps the key from the widget itself.
        if (const auto chooser = choosers_.constFind(watched); chooser != choosers_.constEnd())
            (*chooser)();
        else
            focusNextChild();
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

TfrmAccBasicSimpleCard::TfrmAccBasicSimpleCard(QWidget* owner, QChar kind, const char* name,
                                               const QString& caption, const QString& nameCaption,
                                               int nameLength, const QString& codeCaption, int codeLength,
                                               int extraHeight)
    : TfrmAccBasicCard(owner, kind)
{
    TWindowBuilder b(this);
    constexpr int width = 420;
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    // Everything from the memo down shifts with extraHeight. With 0 the memo starts at 102 and
    // ends at 182, the card is 242 high, and PlaceButtons puts the buttons at 206.
    const int memoTop = kExtraTop + extraHeight;
    setFixedSize(width, memoTop + 140);
    b.Add<QLabel>(this, "", nameCaption, {12, 14, 90, 22});
    EditName = LimitedTo(b.Add<TExEdit>(this, "EditName", QString(), {104, 14, 300, 22}), nameLength);
    b.Add<QLabel>(this, "", codeCaption, {12, 44, 90, 22});
    EditCode = LimitedTo(b.Add<TExEdit>(this, "EditCode", QString(), {104, 44, 300, 22}), codeLength);
    b.Add<QLabel>(this, "", QStringLiteral("助 记 码"), {12, 74, 90, 22});
    EditPiyi = LimitedTo(b.Add<TExEdit>(this, "EditPiyi", QString(), {104, 74, 300, 22}), 30);
    b.Add<QLabel>(this, "", QStringLiteral("备注"), {12, memoTop, 90, 22});
    EditMemo = b.Add<QPlainTextEdit>(this, "EditMemo", QString(), {104, memoTop, 300, 80});
}

void TfrmAccBasicSimpleCard::FillFromRow()
{
    EditName->setText(Field("LongName"));
    EditCode->setText(Field("CodeName"));
    EditMemo->setPlainText(Field("Memo"));
    EditPiyi->setText(Field("Bopomofo"));
}

QList<QPair<const char*, QString>> TfrmAccBasicSimpleCard::Texts() const
{
    // The keys are the procedures' parameter names. A card with more boxes can override this to
    // send further pairs.
    return {{"@LongName", EditName->text().trimmed()}, {"@CodeName", EditCode->text().trimmed()},
            {"@Memo", EditMemo->toPlainText()}, {"@Bopomofo", PinyinCode()}};
}

bool RunCard(TfrmAccBasicCard& card, int recNo, int copyFlag, QChar mode, TClientDataSet* dataSet)
{
    card.RecNo = recNo;
    card.CopyFlag = copyFlag;
    card.Mode = mode;
    card.DataSet = dataSet;
    return card.Execute();
}

int TfrmAccBasicSimpleCard::SaveToServer()
{
    // Both procedure names start as null, so the derived constructor has to set them before the
    // card can save.
    return SaveThroughProcedure(QLatin1String(ModifyFlag ? ChangeProcedure : AddProcedure), ModifyFlag == 1,
                                RecordId, Texts());
}

int SaveThroughProcedure(const QString& procedure, bool modify, const QString& recordId,
                         const QList<QPair<const char*, QString>>& texts)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, procedure);
    TParams& params = dataSet->Params();
    // The same id travels under a different name: the record itself when changing, its parent when
    // adding.
    params.ParamByName(modify ? QStringLiteral("@SelfID") : QStringLiteral("@ParentID"))->SetValue(recordId);
    for (const auto& [name, text] : texts)
        params.ParamByName(QLatin1String(name))->SetValue(text);
    dataSet->Execute();
    // The return value is read only after Execute, and becomes the status that Save judges.
    return ProcedureReturnValue(*dataSet);
}
