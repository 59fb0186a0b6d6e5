#pragma once
// The program's entry: installs the crash handler, hands the command line to
// the main window shell and returns what its run gives as the exit code.
int clientHostMain(int argc, char** argv);
