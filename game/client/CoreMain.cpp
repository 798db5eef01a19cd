#include <cstdio>

// The game client's entry point. The engine and the game are built in steps; until the start-up
// lands, the program says so and exits cleanly.
int main()
{
    std::puts("core: the game client's start-up is not built yet; nothing to run.");
    return 0;
}
