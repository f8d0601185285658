#include "books/Books.h"

#include "shell/MainMenu.h"

// The windows of this subsystem are not part of this build yet: every entry says so.

void OpenDetailLedger(int, const QString&, const QString&, bool)
{
    ShowUnderConstruction();
}

void ShowAccountLedger(int)
{
    ShowUnderConstruction();
}

void ShowSubjectGather(QChar, int)
{
    ShowUnderConstruction();
}

void ShowBalanceTable(int)
{
    ShowUnderConstruction();
}

void ShowEveryDayCash(int, QChar)
{
    ShowUnderConstruction();
}

void ShowMoreColumnBook(int)
{
    ShowUnderConstruction();
}

void OpenBookPrint(QChar)
{
    ShowUnderConstruction();
}

void OpenAuxiliaryBook(int, const QString&)
{
    ShowUnderConstruction();
}
