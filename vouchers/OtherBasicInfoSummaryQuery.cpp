/*
 * Shows and maintains the library of summary phrases and hands one phrase back to the caller. Each
 * visible grid has a link grid with the same rows, where the server ids of the kinds and phrases
 * are kept; the edit and delete handlers take their ids from there. A change runs from the editor
 * dialog to a server call and then to a reload, which brings rows and ids back into step. Lists
 * pass through OpenPhraseList, which calls the server first and opens QueryExDataSet afterwards.
 * SelectSummaryPhrase either shows the window or uses it unseen to look up a typed text.
 */
#include "vouchers/OtherBasicInfoSummaryQuery.h"

#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/core/Conversions.h"
#include "vouchers/OtherBasicInfoSummaryEdit.h"
#include "vouchers/VoucherServerCalls.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMinimumRows = 15;
// The meaning depends on the call: a listing that returns it found nothing, while a save or a
// delete that returns it has failed.
constexpr int kFailed = -100;

void Inform(const char* text)
{
    ShowMessageForm(QStringLiteral("提示"), QString::fromUtf8(text), QStringLiteral("myok"), QString(),
                    QStringLiteral("info"));
}

void ReadError() { Inform("从数据库读数据错误！"); }

// Listing succeeds with a status of 0 or more, or -100 (nothing found).
bool IsListed(int status) { return status >= 0 || status == kFailed; }

// Builds a read-only grid that selects whole rows, with one column for each caption. The link grid
// gets the same number of columns, so an id can be stored at the coordinates of the visible cell
// it belongs to.
TStringExGrid* NewGrid(TWindowBuilder<TS_AbstractFm>& b, QWidget* parent, const char* name, const TPlace& place,
                       const QStringList& captions)
{
    auto* grid = b.Add<TStringExGrid>(parent, name, QString(), place);
    grid->SetColCount(int(captions.size()));
    grid->SetFixedCols(0);
    grid->SetCreateLinkGrid(true);
    grid->LinkGrid()->SetColCount(int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        grid->GridCols()->Items(c)->ColIndex = c;
        grid->LinkGrid()->GridCols()->Items(c)->ColIndex = c;
        grid->GridCols()->Items(c)->SetCaption(captions[c]);
    }
    grid->SetOptions(grid->Options() | goRowSelect);
    grid->SetReadOnly(true);
    grid->SetRowCount(kMinimumRows);
    return grid;
}

}  // namespace

TS_AbstractFm::TS_AbstractFm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TS_AbstractFm;
    TWindowBuilder<T> b(this);
    b.Window("S_AbstractFm", QStringLiteral("凭证摘要"), {640, 420});
    SGAbsKind = NewGrid(b, this, "SGAbsKind", {10, 10, 170, 330}, {QStringLiteral("     摘要类别")});
    SGAbsKind->SetColWidths(0, 150);
    SGAbstract = NewGrid(b, this, "SGAbstract", {190, 10, 440, 330},
                         {QStringLiteral(" 编码"), QStringLiteral("            摘要内容"), QStringLiteral("  查询码")});
    SGAbstract->SetColWidths(0, 90);
    SGAbstract->SetColWidths(1, 230);
    SGAbstract->SetColWidths(2, 100);
    BitBtn1 = b.Add<QPushButton>(this, "BitBtn1", QStringLiteral("增加"), {10, 348, 54, 25}, &T::BitBtn1Click);
    BitBtn2 = b.Add<QPushButton>(this, "BitBtn2", QStringLiteral("修改"), {68, 348, 54, 25}, &T::BitBtn2Click);
    BitBtn3 = b.Add<QPushButton>(this, "BitBtn3", QStringLiteral("删除"), {126, 348, 54, 25}, &T::BitBtn3Click);
    BitBtn6 = b.Add<QPushButton>(this, "BitBtn6", QStringLiteral("增加"), {190, 348, 60, 25}, &T::BitBtn6Click);
    BitBtn7 = b.Add<QPushButton>(this, "BitBtn7", QStringLiteral("修改"), {256, 348, 60, 25}, &T::BitBtn7Click);
    BitBtn8 = b.Add<QPushButton>(this, "BitBtn8", QStringLiteral("删除"), {322, 348, 60, 25}, &T::BitBtn8Click);
    bbYes = b.Add<QPushButton>(this, "bbYes", QStringLiteral("确定"), {470, 384, 75, 25}, &T::bbYesClick);
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("取消"), {555, 384, 75, 25}, &T::bbCancelClick);

    QueryExDataSet = new TClientDataSet(this);
    QueryExDataSet->setObjectName(QStringLiteral("QueryExDataSet"));
    QueryExDataSet->SetProviderName(QStringLiteral("QueryProvider"));
    QueryExDataSet->SetRemoteServer(DataModule1->ComConnect);

    // Moving the cursor in the kinds grid is what loads the phrases on the right; there is no
    // separate load button.
    SGAbsKind->OnSelectCell = [this](QObject*, int, int row, bool&) { SGAbsKindSelectCell(row); };
    SGAbsKind->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        // A blank padding row has no phrases to go to, so the focus stays in the kinds grid there.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Right)
            && !SGAbsKind->Cells(0, SGAbsKind->Row()).isEmpty())
            SGAbstract->setFocus();
    };
    SGAbstract->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !SGAbstract->Cells(1, SGAbstract->Row()).isEmpty())
            bbYesClick();
        else if (key == Qt::Key_Left || key == Qt::Key_Right)
            SGAbsKind->setFocus();
    };
    SGAbstract->OnDblClick = [this](QObject*) { bbYesClick(); };
    FormCreate();
}

// Gives -1 for a row whose link cell holds no number, as in the row for all kinds and the blank
// padding rows. LoadPhrases treats a negative id as a request for an empty list.
int TS_AbstractFm::KindIdOfRow(int row) const
{
    bool number = false;
    const int id = SGAbsKind->LinkGrid()->Cells(0, row).trimmed().toInt(&number);
    return number ? id : -1;
}

void TS_AbstractFm::ShowKindButtons(bool enabled)
{
    BitBtn2->setEnabled(enabled);
    BitBtn3->setEnabled(enabled);
}

// On true the data set is left open and the caller closes it after reading. Mode "A" lists the
// kinds, "B" the phrases of all kinds, "S" those of one kind and "Q" looks up a text.
bool TS_AbstractFm::OpenPhraseList(int typeId, const QString& text, const QString& mode)
{
    // The set is closed and its parameters are dropped before the call, so that nothing of the
    // previous list is carried into the next one.
    QueryExDataSet->Close();
    QueryExDataSet->Params().Clear();
    const int status = VoucherServer::ListSummaryPhrases(*DataModule1->GetServer(), typeId, text, mode);
    if (!IsListed(status))
        return false;
    QueryExDataSet->Open();
    return true;
}

void TS_AbstractFm::LoadKinds()
{
    SGAbsKind->SetCells(0, 1, QStringLiteral("   <<所有摘要>>"));
    // The row for all kinds gets an empty id, by which KindIdOfRow tells it from a real kind.
    SGAbsKind->LinkGrid()->SetCells(0, 1, QString());
    if (!OpenPhraseList(0, QString(), QStringLiteral("A"))) {
        ReadError();
        return;
    }
    const int kinds = QueryExDataSet->RecordCount();
    // Two rows are added for the caption and the entry for all kinds. With 3 kinds the grid keeps
    // its minimum of 15 rows, with 20 it gets 22.
    SGAbsKind->SetRowCount(std::max(kinds + 2, kMinimumRows));
    int row = 2;
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next(), ++row) {
        SGAbsKind->SetCells(0, row, QueryExDataSet->FieldByName("Abstract")->AsString());
        SGAbsKind->LinkGrid()->SetCells(0, row, QueryExDataSet->FieldByName("Id")->AsString());
    }
    // The rest is blanked in both grids, because after a deletion the list is shorter and the old
    // last name and id would stay behind. The editor also relies on an empty name to end its list
    // of kinds.
    for (; row < SGAbsKind->RowCount(); ++row) {
        SGAbsKind->SetCells(0, row, QString());
        SGAbsKind->LinkGrid()->SetCells(0, row, QString());
    }
    QueryExDataSet->Close();
    ShowKindButtons(SGAbsKind->Row() != 1);
}

int TS_AbstractFm::LoadPhrases(int typeId, const QString& text, const QString& mode)
{
    // The grid is emptied before anything can fail, so a negative id or a read error leaves an
    // empty list and not the phrases of the kind shown before.
    SGAbstract->ClearRows();
    SGAbstract->LinkGrid()->ClearRows();
    SGAbstract->SetRowCount(kMinimumRows);
    if (typeId < 0)
        return 0;
    if (!OpenPhraseList(typeId, text, mode)) {
        ReadError();
        return 0;
    }
    const int found = QueryExDataSet->RecordCount();
    // Browsing with "S" or "B" lists even a single phrase. In the other modes one match is the
    // answer itself and goes to SelectedPhrase, with the grid left empty.
    if (found == 1 && mode != QLatin1String("S") && mode != QLatin1String("B")) {
        QueryExDataSet->First();
        SelectedPhrase = QueryExDataSet->FieldByName("Abstract")->AsString();
        QueryExDataSet->Close();
        return 1;
    }
    // One row is added for the caption: 5 phrases still give 15 rows, 20 give 21.
    SGAbstract->SetRowCount(std::max(found + 1, kMinimumRows));
    int row = 1;
    for (QueryExDataSet->First(); !QueryExDataSet->Eof(); QueryExDataSet->Next(), ++row) {
        SGAbstract->SetCells(0, row, QueryExDataSet->FieldByName("CodeName")->AsString());
        SGAbstract->SetCells(1, row, QueryExDataSet->FieldByName("Abstract")->AsString());
        SGAbstract->SetCells(2, row, QueryExDataSet->FieldByName("Bopomofo")->AsString());
        // The id lies under the text column, column 1, which is where EditPhrase and DeletePhrase
        // read it.
        SGAbstract->LinkGrid()->SetCells(1, row, QueryExDataSet->FieldByName("Id")->AsString());
    }
    SGAbstract->SetRow(1);
    QueryExDataSet->Close();
    return found;
}

// Repeats the list that was on show. Outside row 1 it goes by CurrentKindID and not by the cursor,
// so after an addition the list is that of the kind picked in the editor.
void TS_AbstractFm::ReloadPhrases()
{
    if (SGAbsKind->Row() == 1)
        LoadPhrases(0, QString(), QStringLiteral("B"));
    else
        LoadPhrases(CurrentKindID, QString(), QStringLiteral("S"));
}

void TS_AbstractFm::SGAbsKindSelectCell(int row)
{
    if (row == 1) {
        LoadPhrases(0, QString(), QStringLiteral("B"));
        ShowKindButtons(false);
        return;
    }
    // A blank row sets the id to -1, and LoadPhrases then clears the list without asking the
    // server.
    CurrentKindID = KindIdOfRow(row);
    SGAbstract->SetTopRow(1);
    LoadPhrases(CurrentKindID, QString(), QStringLiteral("S"));
    ShowKindButtons(true);
}

// True means that no exception came, not that the change succeeded: a change that reports its own
// error and returns early also gives true.
template <class F>
bool TS_AbstractFm::Guarded(F change)
{
    try {
        change();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TS_AbstractFm::BitBtn1Click()
{
    // kindRow and kind are there because the editor's signature asks for them; with isPhrase false
    // it leaves both untouched.
    int kindRow = 0;
    QString kind, name, spell, code;
    if (!EditSummaryPhrase(false, SGAbsKind, kindRow, kind, name, spell, code))
        return;
    Guarded([&] {
        if (VoucherServer::SaveSummaryPhrase(*DataModule1->GetServer(), 0, 0, name, spell, code, QStringLiteral("A"))
            == kFailed) {
            Inform("数据写入错误！");
            return;
        }
        if (SGAbsKind->Row() < SGAbsKind->RowCount() - 1)
            SGAbsKind->SetRow(SGAbsKind->Row() + 1);
        LoadKinds();
    });
}

void TS_AbstractFm::BitBtn2Click()
{
    const int row = SGAbsKind->Row();
    QString name = SGAbsKind->Cells(0, row);
    // Rows 0 and 1 are the caption and the entry for all kinds, neither of which is a record that
    // could be renamed.
    if (row < 2 || name.isEmpty())
        return;
    int kindRow = 0;
    QString kind, spell, code;
    const bool confirmed = EditSummaryPhrase(false, SGAbsKind, kindRow, kind, name, spell, code);
    Guarded([&] {
        if (confirmed
            && VoucherServer::SaveSummaryPhrase(*DataModule1->GetServer(), KindIdOfRow(row), 0, name, spell, code,
                                                QStringLiteral("U"))
                   == kFailed) {
            Inform("数据写入错误！");
            return;
        }
        LoadKinds();
    });
}

void TS_AbstractFm::BitBtn3Click()
{
    const int row = SGAbsKind->Row();
    // The row for all kinds has a text but no id, so the id has to be tested as well as the name.
    if (!SGAbsKind->Cells(0, row).isEmpty() && KindIdOfRow(row) >= 0)
        DeleteKind();
}

// Lists the phrases of the kind first. If there are none, the kind is deleted at once; otherwise
// the user is asked, and refusing leaves everything as it was.
void TS_AbstractFm::DeleteKind()
{
    const int kindId = KindIdOfRow(SGAbsKind->Row());
    Guarded([&] {
        AppServer& server = *DataModule1->GetServer();
        const int listed = VoucherServer::ListSummaryPhrases(server, kindId, QString(), QStringLiteral("S"));
        if (!IsListed(listed)) {
            ReadError();
            return;
        }
        int status = 0;
        if (listed == kFailed) {
            status = VoucherServer::DeleteSummaryPhrases(server, kindId, 0, QStringLiteral("O"));
        } else {
            if (ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("该类型下已有摘要项，确定删除吗？"),
                                QStringLiteral("myokcancel"), QStringLiteral("mycancel"), QString())
                != QLatin1String("myok"))
                return;
            // Mode "G" takes the kind as the second id and removes its phrases. Mode "O" takes one
            // record's id as the first and removes that record, here the kind, which goes after
            // its phrases.
            status = VoucherServer::DeleteSummaryPhrases(server, 0, kindId, QStringLiteral("G"));
            status = VoucherServer::DeleteSummaryPhrases(server, kindId, 0, QStringLiteral("O"));
        }
        // The row of the deleted kind now belongs to another kind or to none, so the cursor goes
        // to row 1, which exists in every state of the list.
        SGAbsKind->SetRow(1);
        LoadKinds();
        LoadPhrases(0, QString(), QStringLiteral("B"));
        if (status == kFailed)
            Inform("从数据库删数据错误！");
    });
}

void TS_AbstractFm::BitBtn6Click()
{
    // The cursor's row goes in as the suggested kind and comes back as the kind chosen. From row 4
    // the editor starts on its third entry; choosing the first one returns row 2.
    int kindRow = SGAbsKind->Row();
    QString kind = SGAbsKind->Cells(0, kindRow), text, spell, code;
    if (!EditSummaryPhrase(true, SGAbsKind, kindRow, kind, text, spell, code))
        return;
    const int typeId = KindIdOfRow(kindRow);
    CurrentKindID = typeId;
    Guarded([&] {
        if (VoucherServer::SaveSummaryPhrase(*DataModule1->GetServer(), 0, typeId, text, spell, code,
                                             QStringLiteral("A"))
            == kFailed) {
            Inform("数据写入错误！");
            return;
        }
        ReloadPhrases();
    });
}

void TS_AbstractFm::BitBtn7Click() { EditPhrase(); }

void TS_AbstractFm::EditPhrase()
{
    // The row is noted before the dialog opens, and the phrase's id is later read from this same
    // row.
    const int row = SGAbstract->Row();
    if (row == 0 || SGAbstract->Cells(1, row).isEmpty())
        return;
    int kindRow = SGAbsKind->Row();
    QString kind = SGAbsKind->Cells(0, kindRow), text = SGAbstract->Cells(1, row), spell = SGAbstract->Cells(2, row),
            code = SGAbstract->Cells(0, row);
    if (!EditSummaryPhrase(true, SGAbsKind, kindRow, kind, text, spell, code))
        return;
    // The kind comes from the row the editor returned, so choosing another kind there moves the
    // phrase to it.
    const int typeId = KindIdOfRow(kindRow);
    const int phraseId = StrToIntSafe(SGAbstract->LinkGrid()->Cells(1, row));
    Guarded([&] {
        VoucherServer::SaveSummaryPhrase(*DataModule1->GetServer(), phraseId, typeId, text, spell, code,
                                         QStringLiteral("U"));
        ReloadPhrases();
    });
}

void TS_AbstractFm::BitBtn8Click() { DeletePhrase(); }

void TS_AbstractFm::DeletePhrase()
{
    const int row = SGAbstract->Row();
    const QString id = SGAbstract->LinkGrid()->Cells(1, row).trimmed();
    if (SGAbstract->Cells(1, row).isEmpty() || id.isEmpty())
        return;
    Guarded([&] {
        if (VoucherServer::DeleteSummaryPhrases(*DataModule1->GetServer(), id.toInt(), 0, QStringLiteral("O"))
            == kFailed) {
            Inform("从数据库删数据错误！");
            return;
        }
        ReloadPhrases();
    });
}

void TS_AbstractFm::bbYesClick() { accept(); }

void TS_AbstractFm::bbCancelClick() { reject(); }

bool SelectSummaryPhrase(int, QString& phrase)
{
    TS_AbstractFm window(QApplication::activeWindow());
    if (!phrase.isEmpty()) {
        // The window serves as a reader here and is not shown. With no match or several, phrase
        // keeps the typed text; the test for an empty result stops a blank record from wiping it.
        if (window.LoadPhrases(0, phrase, QStringLiteral("Q")) == 1 && !window.SelectedPhrase.isEmpty())
            phrase = window.SelectedPhrase;
        return true;
    }
    // Both grids are filled before the window opens, which then starts with the phrases of all
    // kinds.
    window.LoadKinds();
    window.LoadPhrases(0, QString(), QStringLiteral("B"));
    if (ExecModal(window) != QDialog::Accepted)
        return false;
    // The row is read after the dialog has closed, which works because the window object lives
    // until this function returns.
    phrase = window.SGAbstract->Cells(1, window.SGAbstract->Row());
    return true;
}
