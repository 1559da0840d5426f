// Entry point of the ringforge executable.
#include "app/cli.h"

int main(int argc, char** argv) { return rf::RunCli(argc, argv); }
