#include <gtest/gtest.h>

#include <clocale>

namespace testsupport {
void InstallPerTestEnvironment();
}

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::InstallPerTestEnvironment();
    return RUN_ALL_TESTS();
}
