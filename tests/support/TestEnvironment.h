#pragma once

#include <string>

namespace testsupport {

/// The running test's own folder; HOME, the XDG folders and TMPDIR lie inside it. Removed after the test.
[[nodiscard]] const std::string& TestFolder();

/// The source tree's root (for fixtures kept beside the tests).
[[nodiscard]] std::string SourceDir();

/// Makes the build's program folder (TARVIK_BIN_DIR, where the generated data set lies) the
/// current folder. False when the test runs without it.
[[nodiscard]] bool EnterProgramFolder();

/// Writes `contents` to `path`, creating parent folders. Returns false on failure.
[[nodiscard]] bool WriteTextFile(const std::string& path, const std::string& contents);

/// The whole file, or an empty text when it cannot be read.
[[nodiscard]] std::string ReadTextFile(const std::string& path);

} // namespace testsupport
