#include "app/MainMenuEntries.h"
#include "shell/Program.h"

int main(int argc, char* argv[])
{
    BindMainMenuEntries();
    return ProgramMain(argc, argv);
}
