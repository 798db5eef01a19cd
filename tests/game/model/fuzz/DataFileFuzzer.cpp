// libFuzzer's entry for one data file reader; the build makes one program per reader, named after it.
#include "tests/game/model/fuzz/DataFileFuzzEntry.h"

#include <cstdlib>

namespace {

testsupport::DataFileReader g_reader = testsupport::DataFileReader::MapSetting;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!testsupport::DataFileReaderNamed(TARVIK_FUZZ_READER, g_reader))
        abort();
    testsupport::InitDataFileFuzz(TARVIK_DATA_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return testsupport::RunDataFileFuzzInput(g_reader, data, size);
}
