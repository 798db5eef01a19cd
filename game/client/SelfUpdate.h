#pragma once

#include <cstdint>
#include <string>

/// Pending self-updates: a file whose name ends in "-" is the new version of the file without it
/// (the launcher leaves them when it cannot replace a file that is in use).
class SelfUpdate
{
public:
    static constexpr const char* kSuffix = "-";
    static constexpr uint32_t kWaitBeforeFirstMs = 500;

    /// Moves every pending file under `installFolder` and its sub-folders over its target, in
    /// listing order, waiting 500 ms before the first one (the process that left them may still be
    /// ending). Only regular files that really lie inside the folder are touched: symbolic links,
    /// and anything reached through one, are skipped with a warning. Each delete and rename is
    /// logged with its result; a failure does not stop the others. True when one of the targets is
    /// the launcher, which must then be started afresh.
    [[nodiscard]] static bool Apply(const std::string& installFolder);
};
