/*
 * Registers the subsystems' services, then runs the program for its exit code.
 */
#include "app/Services.h"
#include "shell/Program.h"

int main(int argc, char* argv[])
{
    BindServices();
    return ProgramMain(argc, argv);
}
