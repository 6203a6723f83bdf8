// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/Updater.h"

#include <iostream>
#include <string>
#include <vector>

// The handoff may pass its command line as the one text it builds (then split here, by the
// updater's own rules) or already split into arguments. "--recover FOLDER" only makes a folder whole
// after an interrupted update.
int main(int argc, char** argv)
{
    std::vector<std::string> parameters(argv + 1, argv + argc);
    if (!parameters.empty() && parameters.front() == "--recover") {
        if (parameters.size() != 2) {
            std::cerr << "usage: vorlix-updater --recover FOLDER\n";
            return 2;
        }
        return updater::Updater::recover(parameters[1], std::cout, std::cerr);
    }
    if (parameters.size() == 1)
        parameters = updater::UpdaterCommandLine::split(parameters.front());
    updater::Updater updater(updater::UpdaterEnvironment::systemEnvironment());
    return updater.run(updater::UpdaterCommandLine::fromParameters(parameters), std::cerr);
}
