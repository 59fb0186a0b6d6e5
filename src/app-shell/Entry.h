#pragma once
// The program's entry: keeps the files it creates private, installs the
// crash handler and the handlers of the signals that ask it to end, hands
// the command line to the main window shell and returns what its run gives
// as the exit code.
int clientHostMain(int argc, char** argv);
