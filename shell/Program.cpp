#include "shell/Program.h"

#include "shell/DataModule1.h"
#include "shell/Identity.h"
#include "shell/LoginFace.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>
#include <memory>

namespace {

// The calendars and date controls speak Chinese whatever the machine's locale; numbers are read
// and written with "." as the decimal separator and no group separators; dates travel as
// "YYYY-MM-DD", which the conversions write explicitly.
void FixProcessFormats()
{
    QLocale formats(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    formats.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(formats);
}

}  // namespace

bool PrepareProgram(const QStringList& arguments)
{
    FixProcessFormats();
    if (!InitIdentity())
        return false;
    BuildProductTitle();
    ReadDeploymentMode(arguments);
    return true;
}

QWidget* StartProgram()
{
    frmLoginFace = new TfrmLoginFace();
    frmLoginFace->show();
    frmLoginFace->repaint();
    QCoreApplication::processEvents();
    DataModule1 = new TDataModule1();
    return CreateMainWindow();
}

int ProgramMain(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (!PrepareProgram(QCoreApplication::arguments()))
        return 0;
    std::unique_ptr<QWidget> mainWindow(StartProgram());
    std::unique_ptr<TDataModule1> dataModule(DataModule1);
    mainWindow->show();
    const int exitCode = application.exec();
    // The windows go before the data module, whose connection they may still use.
    mainWindow.reset();
    FreeLoginFace();
    return exitCode;
}
