#include "maintenance/Maintenance.h"

#include "shell/DataModule1.h"
#include "shell/MainMenu.h"
#include "shell/SystemValues.h"

#include <QDate>

// The windows of this subsystem are not part of this build yet: every entry says so.

bool ShowOperatorLogin()
{
    ShowUnderConstruction();
    return false;
}

bool ShowUpdateForm(int)
{
    ShowUnderConstruction();
    return false;
}

void RunAutoBackup()
{
    bool isNumber = false;
    const int days = GetSysValue(QStringLiteral("AutoBackupDay")).toInt(&isNumber);
    if (!isNumber || days <= 0)
        return;
    const QString last = GetSysValue(QStringLiteral("LastBakupDate"));
    const QDate lastDate = QDate::fromString(last, QStringLiteral("yyyy-MM-dd"));
    if (lastDate.isValid() && lastDate.daysTo(GetLoginDate()) < days)
        return;
    ShowUnderConstruction();
}

void ShowCreateAccountSet()
{
    ShowUnderConstruction();
}

void ShowDeleteAccountSet(int, const QString&)
{
    ShowUnderConstruction();
}

void ShowSetUserLimit(int)
{
    ShowUnderConstruction();
}

void ShowLimitGroup()
{
    ShowUnderConstruction();
}

void ShowChangePass()
{
    ShowUnderConstruction();
}

void ShowAccSystemReBuild()
{
    ShowUnderConstruction();
}

void ShowInterCheckAccount()
{
    ShowUnderConstruction();
}

void ShowDataBackup(const QString&)
{
    ShowUnderConstruction();
}

void ShowSqlAnalyzer()
{
    ShowUnderConstruction();
}

void ShowEditSkinSetup()
{
    ShowUnderConstruction();
}

void ShowFactorySetup()
{
    ShowUnderConstruction();
}

void ShowAbout()
{
    ShowUnderConstruction();
}

void ShowCarform()
{
    ShowUnderConstruction();
}

void ShowSystemWorkLog(int, bool)
{
    ShowUnderConstruction();
}
