#include "vouchers/Vouchers.h"

#include "shell/MainMenu.h"

// The windows of this subsystem are not part of this build yet: every entry says so.

void OpenVoucherWindow(int, int, QChar, QChar, QChar)
{
    ShowUnderConstruction();
}

void OpenVoucherSearch(int, QChar)
{
    ShowUnderConstruction();
}

void ShowCheckEA(int)
{
    ShowUnderConstruction();
}

void ShowRecordForm(int, QChar)
{
    ShowUnderConstruction();
}

void ShowHDSYForm()
{
    ShowUnderConstruction();
}

void ShowCarryForwardProfitLoss()
{
    ShowUnderConstruction();
}

void ShowCheckOut(int, QChar)
{
    ShowUnderConstruction();
}

void ShowAccountSerialNumber(int)
{
    ShowUnderConstruction();
}

void ShowBrowscwWindow(int, const QString&)
{
    ShowUnderConstruction();
}

void OpenVoucherImportExport(int)
{
    ShowUnderConstruction();
}

void OpenVoucherBatchPrint()
{
    ShowUnderConstruction();
}

void OpenYearEndClose(int)
{
    ShowUnderConstruction();
}

void SelectSummaryPhrase(int, QString&)
{
    ShowUnderConstruction();
}
