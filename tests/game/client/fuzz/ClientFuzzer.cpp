// libFuzzer's entry: arbitrary bodies under every message id through the client's dispatch.
#include "tests/game/client/fuzz/ClientFuzzEntry.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testsupport::InitClientFuzz();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return testsupport::RunClientFuzzInput(data, size);
}
