#pragma once

#include "engine/core/PlatformHooks.h"

#include <cstdint>
#include <string>

// Thin services over the operating system: the command line as 8-bit texts, the program folder, the
// current time as a file time, the clipboard, system message boxes and the choice of the storage
// folder into which every file of the client is written. Nothing here logs except the message box.

/// The number of arguments the process was started with, the program path included.
[[nodiscard]] int32_t GetCommandLineArgCount();

/// Argument `index` (0 = the program path) in the system's ANSI code page; an empty text when the
/// index is negative or at or beyond the count.
[[nodiscard]] std::string GetCommandLineArg(int32_t index);

/// Argument 0 up to, not including, its last "/"; the whole argument when it holds none. An absolute
/// program folder joins the known absolute folders (see NormalizeResourcePath).
[[nodiscard]] std::string GetProgramFolder();

/// The folder part of a program path, as GetProgramFolder takes it from argument 0.
[[nodiscard]] std::string ProgramFolderOf(const std::string& programPath);

/// The current local (`local` true) or UTC time as a file time: 100-ns units since 1 January 1601,
/// millisecond resolution.
[[nodiscard]] uint64_t GetFileTimeNow(bool local);

/// Calendar parts of a file time; month and day count from 1.
struct FileTimeParts
{
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
};

/// Splits a file time into its calendar parts (the time is taken as it is: local stays local).
[[nodiscard]] FileTimeParts SplitFileTime(uint64_t fileTime);

/// Puts `text`, given in the system's ANSI code page, on the clipboard as Unicode text. False when
/// the clipboard cannot be opened (also while the window library has not installed its hook).
[[nodiscard]] bool SetClipboardText(const std::string& text);

/// The clipboard's text in the system's ANSI code page (characters it lacks become "?"), up to the
/// first zero byte; empty when the clipboard cannot be opened or holds no text.
[[nodiscard]] std::string GetClipboardText();

/// Shows a system message box; `text` and `caption` are in the system's ANSI code page. The text is
/// always logged. Without the window library's hook, and whenever the environment variable CI is
/// set (tests, build machines), nothing is shown and the default button is the answer at once: OK,
/// or Yes for a yes/no box.
EMessageBoxAnswer ShowSystemMessageBox(const std::string& text, const std::string& caption,
                                       EMessageBoxButtons buttons, EMessageBoxIcon icon);

/// Folder ids of GetSpecialFolder: the common, the user's roaming and the user's local
/// application-data folders.
inline constexpr int32_t kCommonAppDataFolder = 35;
inline constexpr int32_t kAppDataFolder = 26;
inline constexpr int32_t kLocalAppDataFolder = 28;

/// The first folder that passes IsFolderWritable, in this order: "data/" (only on systems before
/// Vista), the sub-folder of the common, the roaming and the local application-data folders, then
/// "data/". The result ends with "/"; an absolute one joins the known absolute folders. When none is
/// writable: the message box "Unable to find suitable folder to save data" ("Storage path error")
/// and an empty text, so the client writes into the working folder.
[[nodiscard]] std::string FindStoragePath(const std::string& subFolder);

/// The sub-folder of a special folder (one of the ids above), ending with "/", with every missing
/// folder along it created (failures ignored). Backslashes in `subFolder` count as "/". An empty text
/// when the system has no such folder: always for the common application-data folder on Linux (no
/// per-user writable equivalent); for the others $XDG_CONFIG_HOME and $XDG_DATA_HOME, else their
/// defaults under HOME.
[[nodiscard]] std::string GetSpecialFolder(const std::string& subFolder, int32_t folderId);

/// Creates "writetest.dat" in `folder` (folder text + file name, so the folder ends with "/"),
/// writes 5 bytes, closes and deletes it; true when all 5 bytes were written. An empty folder text
/// is never writable (it would test the working folder instead).
[[nodiscard]] bool IsFolderWritable(const std::string& folder);
