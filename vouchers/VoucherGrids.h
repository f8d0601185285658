#pragma once
// The voucher body and its cells: include this to use the voucher grid.
#include "vouchers/InputQueryBox.h"
#include "vouchers/KivBtnEdit.h"
#include "vouchers/KivVCHHeader.h"
#include "vouchers/KivVoucherEdit.h"
#include "vouchers/OutMoneyEdit.h"
#include "vouchers/VLAccountGrid.h"
#include "vouchers/core/VoucherNumbers.h"
