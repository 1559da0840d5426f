// The CLI. Global options first, then an optional subcommand.
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "engine/core/application.h"
#include "engine/core/random.h"

namespace rf {

int RunCli(int argc, char** argv) {
    CLI::App app{"Ringforge: a casual 3D boxing game. Train on the bag, merge weapons, fight down the road."};
    app.set_version_flag("--version", std::string("ringforge ") + RINGFORGE_VERSION);
    std::string dataDir;
    uint64_t seed = 1;
    app.add_option("--data-dir", dataDir, "Folder for saved progress, logs, analytics and screenshots");
    app.add_option("--seed", seed, "Seed of the game's random generator");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (!dataDir.empty()) Application::SetPersistentDataPath(dataDir);
    Random::InitState(seed);
    std::cout << "ringforge: nothing to play yet\n";
    return 0;
}

}  // namespace rf
