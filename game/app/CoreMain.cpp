#include "engine/core/PlatformUtils.h"
#include "game/app/GameComposition.h"
#include "game/client/ClientStartup.h"

#include <cstdint>
#include <string>
#include <vector>

// The game client's entry point: the start-up decides whether the main loop runs at all.
int main()
{
    std::vector<std::string> arguments;
    const int32_t count = GetCommandLineArgCount();
    for (int32_t index = 0; index < count; ++index)
        arguments.push_back(GetCommandLineArg(index));

    InstallGameLayers();
    ClientStartup startup(std::move(arguments));
    int32_t exitCode = 0;
    if (!startup.Start(exitCode))
        return exitCode;
    return startup.Run();
}
