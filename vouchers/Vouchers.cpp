#include "vouchers/Vouchers.h"

#include "shell/Services.h"

void RegisterVoucherServices()
{
    Services().Vouchers.OpenVoucherWindow = &OpenVoucherWindow;
}
