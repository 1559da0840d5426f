// Entry point of the ringforge executable: hands the command line the front-end this build
// plays with (none until the desktop front-end is linked in).
#include "app/cli.h"

int main(int argc, char** argv) {
    rf::PlayFunction play;  // the desktop front-end sets this when it is built
    return rf::RunCli(argc, argv, play);
}
