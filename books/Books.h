#pragma once
// The account books: what the shell and the other subsystems open through the registry.
#include "books/AccountBookLedgerClassQuery.h"
#include "books/AccountBookMoreColumnDetailQuery.h"
#include "books/AccountBookSubjectGatherQuery.h"
#include "books/AccountTrialBalanceTableQuery.h"
#include "books/AssistantCount.h"
#include "books/AtypePrintSelect.h"
#include "books/DetailCount.h"
#include "books/EveryDayCash.h"

// Binds the books' services (Services().Books).
void RegisterBookServices();
