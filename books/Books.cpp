/*
 * Fills the function slots of the shared books registry, through which other code opens the
 * windows; it has to run before a slot is called. SelectAccount gets a lambda because it is also
 * called with an account code.
 */
#include "books/Books.h"

#include "books/SelectAccountAtype.h"
#include "shell/Services.h"

void RegisterBookServices()
{
    TBookServices& services = Services().Books;
    services.OpenDetailLedger = OpenDetailLedger;
    services.OpenDetailLedgerForAccount = OpenDetailLedgerForAccount;
    services.ShowAccountLedger = ShowAccountLedger;
    services.ShowEveryDayCash = ShowEveryDayCash;
    services.ShowBalanceTable = ShowBalanceTable;
    services.ShowSubjectGather = ShowSubjectGather;
    services.OpenAuxiliaryBook = OpenAuxiliaryBook;
    services.ShowMoreColumnBook = ShowMoreColumnBook;
    services.OpenBookPrint = OpenBookPrint;
    services.SelectAccount = [](TStringExGrid& accounts) { return SelectAccount(accounts); };
}
