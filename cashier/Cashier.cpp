#include "cashier/Cashier.h"

#include "shell/Services.h"

void RegisterCashierServices()
{
    Services().Cashier.OpenCashJournal = OpenCashJournal;
}
