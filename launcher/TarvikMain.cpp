#include <cstdio>

// The launcher's entry point. Until its update and login windows land, it says so and exits cleanly.
int main()
{
    std::puts("tarvik: the launcher's windows are not built yet; nothing to run.");
    return 0;
}
