#pragma once
// The entry functions of the system maintenance subsystem that the shell and the main menu call.
// The rights test of the function numbers (HasFunctionRight) lives with the rights check.
#include <QChar>
#include <QString>

// The operator sign-in dialog; true after a successful sign-in.
[[nodiscard]] bool ShowOperatorLogin();
// The upgrade dialog, modes 1 to 3 and 5; true when the operation succeeded.
[[nodiscard]] bool ShowUpdateForm(int mode);
// Backs the open account set up when the automatic backup is due: AutoBackupDay above 0 and
// LastBakupDate empty or at least that many days before the login date.
void RunAutoBackup();
void ShowCreateAccountSet();
void ShowDeleteAccountSet(int id, const QString& databaseName);
// Mode 1 operators, 2 rights.
void ShowSetUserLimit(int mode);
void ShowLimitGroup();
void ShowChangePass();
void ShowAccSystemReBuild();
void ShowInterCheckAccount();
// "B" backup, "R" restore, "DEMO" restore of the demonstration account set.
void ShowDataBackup(const QString& mode);
void ShowSqlAnalyzer();
void ShowEditSkinSetup();
void ShowFactorySetup();
void ShowAbout();
void ShowCarform();
void ShowSystemWorkLog(int module, bool flag);
