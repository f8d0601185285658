#include "app/MainMenuEntries.h"
#include "app/ShellServices.h"
#include "shell/Program.h"

int main(int argc, char* argv[])
{
    BindMainMenuEntries();
    BindMainWindowServices();
    return ProgramMain(argc, argv);
}
