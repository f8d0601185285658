/*
 * Runs the list of one kind as a modal chooser and hands the picked row back as texts.
 * SelectFixBasicInfo sets mode and kind, loads the rows and opens the window; a pick stores its
 * texts in the window's public strings and accepts, and the function copies them out afterwards.
 * Asset cards are read here by their own query, the other kinds by the base window. A cancelled
 * window leaves the three strings empty.
 */
#include "fixedassets/FixSelectBasicInfo.h"

#include "controls/StringExGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"

#include <QAction>

namespace {

enum { colRowNo, colCode, colName };
// Columns of the hidden link grid, whose row numbers match those of the visible grid.
enum { linkIndexId = 1, linkAccountId, linkNType };

}  // namespace

TfrmFixSelectBasicInfo::TfrmFixSelectBasicInfo(QWidget* owner) : TfrmFixBasic(owner, false)
{
    setObjectName(QStringLiteral("frmFixSelectBasicInfo"));
    Selecting = true;
    tbSelect->setVisible(true);
    connect(tbSelect, &QAction::triggered, this, &TfrmFixSelectBasicInfo::tbSelectClick);
    cdsDep = new TClientDataSet(this);
    cdsDep->setObjectName(QStringLiteral("cdsDep"));
    cdsDep->SetProviderName(QStringLiteral("QueryProvider2"));
    cdsDep->SetRemoteServer(DataModule1->ComConnect);
}

void TfrmFixSelectBasicInfo::SetKind(QChar kind)
{
    TfrmFixBasic::SetKind(kind);
    const bool cards = Kind == u'N';
    tbAdd->setVisible(!cards);
    tbEdit->setVisible(!cards);
    tbDel->setVisible(false);
}

void TfrmFixSelectBasicInfo::LoadItems()
{
    if (Kind == u'N')
        LoadCards();
    else
        TfrmFixBasic::LoadItems();
}

// Row 0 is left to the headings, so 30 cards need 31 rows, while 3 cards still get 20, with rows 4
// to 19 as filler. A failed query leaves an empty grid of 20 rows and skips FinishRows.
void TfrmFixSelectBasicInfo::LoadCards()
{
    MainGrid->ClearRows();
    MainGrid->LinkGrid()->ClearRows();
    const QString sql = QStringLiteral("Select BillID,CodeName,LongName From AAAAAID Where Deleted<>1 and "
                                       "IsBaseInfo=0 Order By BillID");
    if (!OpenSQL(sql, cdsDep)) {
        MainGrid->SetRowCount(20);
        return;
    }
    int row = 0;
    MainGrid->SetRowCount(std::max(20, cdsDep->RecordCount() + 1));
    for (cdsDep->First(); !cdsDep->Eof(); cdsDep->Next()) {
        ++row;
        MainGrid->LinkGrid()->SetCells(linkIndexId, row, cdsDep->FieldByName(QStringLiteral("BillID"))->AsString());
        MainGrid->SetCells(colRowNo, row, QString::number(row));
        MainGrid->SetCells(colCode, row, cdsDep->FieldByName(QStringLiteral("CodeName"))->AsString().trimmed());
        MainGrid->SetCells(colName, row, cdsDep->FieldByName(QStringLiteral("LongName"))->AsString().trimmed());
    }
    cdsDep->Close();
    FinishRows(row);
}

void TfrmFixSelectBasicInfo::tbSelectClick()
{
    const int row = MainGrid->Row();
    if (MainGrid->Cells(colRowNo, row).trimmed().isEmpty())
        return;  // a filler row chooses nothing
    // Type "0" items need an account before they can be chosen; the window stays open after the
    // message.
    if (Kind == u'A' && MainGrid->LinkGrid()->Cells(linkNType, row).trimmed() == QLatin1String("0")
        && MainGrid->LinkGrid()->Cells(linkAccountId, row).trimmed().isEmpty()) {
        ShowMessageForm(QStringLiteral("提示信息"), QStringLiteral("此增加方式没有设置对应科目，不能选择！"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    SelfID = IndexIdOf(row);
    if (Kind == u'N') {
        CodeName = MainGrid->Cells(colCode, row);
        LongName = MainGrid->Cells(colName, row);
    } else {
        LongName = MainGrid->Cells(colCode, row);  // the name column of the other kinds
    }
    accept();
}

void TfrmFixSelectBasicInfo::MainGridDblClick() { tbSelectClick(); }

void TfrmFixSelectBasicInfo::MainGridKeyDown(int& key, Qt::KeyboardModifiers shift)
{
    // Swallowed before the base window sees it, in keeping with the hidden delete command.
    if (key == Qt::Key_Delete)
        return;
    TfrmFixBasic::MainGridKeyDown(key, shift);
}

TAccBaseRecord SelectFixBasicInfo(QChar kind, int mode)
{
    TfrmFixSelectBasicInfo window;
    window.Mode = mode;
    // The kind must be set before loading, because LoadItems branches on it.
    window.SetKind(kind);
    window.LoadItems();
    window.UpdateCommands();
    ExecModal(window);
    TAccBaseRecord result;
    result.SetTexts(window.CodeName, window.LongName, window.SelfID);
    return result;
}
