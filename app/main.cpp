// client-host: the native host of the game's desktop client.
#include "src/app-shell/Entry.h"

int main(int argc, char** argv) { return clientHostMain(argc, argv); }
