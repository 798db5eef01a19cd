#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace testsupport {
void InstallPerTestEnvironment();
}

// Sanitizer defaults, compiled into every test program so that they hold however it is started.
extern "C" const char* __asan_default_options() { return "detect_leaks=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
extern "C" const char* __lsan_default_options() { return "suppressions=" TARVIK_LSAN_SUPPRESSIONS ":print_suppressions=0"; }

int main(int argc, char** argv)
{
    // Where the sources, the programs and the per-test folders are; a caller's own values win.
    setenv("TARVIK_SOURCE_DIR", TARVIK_SOURCE_ROOT, 0);
    setenv("TARVIK_BIN_DIR", TARVIK_BIN_ROOT, 0);
    setenv("TARVIK_TEST_ROOT", TARVIK_TEST_ROOT_DEFAULT, 0);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::InstallPerTestEnvironment();
    return RUN_ALL_TESTS();
}
