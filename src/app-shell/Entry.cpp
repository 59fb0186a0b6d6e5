#include "src/app-shell/Entry.h"

#include <string>
#include <vector>

#include "src/app-shell/CrashDump.h"
#include "src/app-shell/SimulatorWin.h"

int clientHostMain(int argc, char** argv) {
    installCrashFilter();
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");
    SimulatorWin* shell = SimulatorWin::getInstance();
    shell->setArguments(words);
    return shell->run();
}
