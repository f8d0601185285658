#pragma once
// The voucher search as a window of the main window, opening the vouchers it finds in voucher
// windows of their own.
#include "vouchers/AccountSearchVoucherQuery.h"

class TMainSearchVoucherForm : public TSearchVoucherForm {
    Q_OBJECT
public:
    explicit TMainSearchVoucherForm(QWidget* owner = nullptr) : TSearchVoucherForm(owner, true) {}
};
