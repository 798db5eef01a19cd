#include "platform/os/ResourcePaths.h"

#include "platform/os/AbsoluteFolders.h"

#include <algorithm>

namespace platform {

std::string ResourceNameToPath(const std::string& name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (name.empty())
        return path;
    if (name.front() == '\\' || (name.front() == '/' && !IsUnderAbsoluteFolder(path)))
        path.insert(0, "data");
    return path;
}

} // namespace platform
