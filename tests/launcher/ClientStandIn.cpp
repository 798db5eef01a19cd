// Stands in for the game client in the launcher's tests: records its arguments, one per line
// after a count, and whether the launcher's instance block was still held when it started, into
// the file named by STANDIN_RECORD.
#include "platform/os/InstanceBlock.h"

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    const char* record = std::getenv("STANDIN_RECORD");
    if (!record)
        return 2;
    std::ofstream out(record, std::ios::binary | std::ios::trunc);
    out << "block-held=" << (platform::InstanceBlock::IsHeld("LauncherHalvern") ? 1 : 0) << "\n";
    out << "count=" << argc - 1 << "\n";
    for (int i = 1; i < argc; ++i)
        out << argv[i] << "\n";
    return out ? 0 : 1;
}
