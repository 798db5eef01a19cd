#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

/// A path of the build, given relative to the folder of the running program (every test and
/// benchmark program lies in the build's program folder). The build hands its folders to these
/// programs this way rather than as absolute paths, so that no compile command names the folder of
/// the checkout and a compiler cache serves a fresh clone in any other folder.
inline std::string FromProgramFolder(const char* relative)
{
    static const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::string path = (folder / relative).lexically_normal().string();
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace testsupport
