#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace testsupport {
void InstallPerTestEnvironment();
}

// Leak reports from inside system libraries are suppressed by the project's list; read by the leak
// checker when the program starts, whatever the environment says.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" TARVIK_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

int main(int argc, char** argv)
{
    setenv("TARVIK_SOURCE_DIR", TARVIK_DEFAULT_SOURCE_DIR, 0);
    setenv("TARVIK_BIN_DIR", TARVIK_DEFAULT_BIN_DIR, 0);
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::InstallPerTestEnvironment();
    return RUN_ALL_TESTS();
}
