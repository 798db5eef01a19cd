/*
 * Gives the engine core its operating-system services by passing calls on to the platform layer
 * and to the hooks in PlatformHooks. Texts cross this boundary as UTF-8 and are converted to and
 * from the system ANSI code page; when a conversion fails, the input is kept unchanged. Choosing
 * storage chains three helpers: GetSpecialFolder builds and creates a candidate folder,
 * IsFolderWritable probes it with a small file, and FindStoragePath takes the first folder that
 * passes and records an absolute one through RememberAbsoluteFolder.
 */
#include "engine/core/PlatformUtils.h"

#include "engine/core/File.h"
#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/SystemInfo.h"
#include "platform/os/AbsoluteFolders.h"
#include "platform/os/CodePage.h"
#include "platform/os/ProcessArguments.h"
#include "platform/os/SpecialFolders.h"
#include "platform/os/SystemLocale.h"
#include "platform/os/WallClock.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr uint64_t kFileTimeUnitsPerSecond = 10000000ull;
constexpr int64_t kSecondsPerDay = 86400;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysFrom1601To1970 = 134774;
constexpr char kDataFolder[] = "data/";
constexpr char kWriteTestFile[] = "writetest.dat";

// Falls back to the UTF-8 text itself when the conversion fails, so callers always get some text;
// the error code is not looked at.
std::string ToAnsi(const std::string& utf8)
{
    std::string converted;
    int error = 0;
    if (!platform::Utf8ToCodePage(utf8, platform::GetSystemAnsiCodePage(), converted, error))
        return utf8;
    return converted;
}

std::string FromAnsi(const std::string& ansi)
{
    std::string converted;
    int error = 0;
    if (!platform::CodePageToUtf8(ansi, platform::GetSystemAnsiCodePage(), converted, error))
        return ansi;
    return converted;
}

// Civil date of a day count since 1970-01-01 in the proleptic Gregorian calendar (the file-time
// calendar); valid for every day count, negative ones included.
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day)
{
    // Worked case: days 0 becomes 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306 and
    // monthIndex 10. That gives day 1, month 1 and year 369 + 1600 + 1 = 1970, so 1 January 1970.
    days += 719468;
    // Subtracting before the division makes it round down for negative counts, which file times
    // before 1970 produce.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

// Files named under a folder the program obtained from the system are not data resources (see
// NormalizeResourcePath); each folder is added once.
void RememberAbsoluteFolder(const std::string& folder)
{
    // Only absolute folders (starting with "/") are kept; an empty text, such as the program
    // folder of "/client", is skipped.
    if (!folder.empty() && folder.front() == '/' && !platform::IsUnderAbsoluteFolder(folder))
        platform::AddAbsoluteFolder(folder);
}

bool IsUnattended()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

} // namespace

int32_t GetCommandLineArgCount()
{
    return static_cast<int32_t>(platform::GetProcessArguments().size());
}

std::string GetCommandLineArg(int32_t index)
{
    const std::vector<std::string> arguments = platform::GetProcessArguments();
    if (index < 0 || static_cast<size_t>(index) >= arguments.size())
        return {};
    return ToAnsi(arguments[static_cast<size_t>(index)]);
}

std::string ProgramFolderOf(const std::string& programPath)
{
    const size_t slash = programPath.rfind('/');
    // Example: "/opt/game/client" gives "/opt/game", "/client" gives an empty text, and "client"
    // with no slash is returned whole.
    return slash == std::string::npos ? programPath : programPath.substr(0, slash);
}

std::string GetProgramFolder()
{
    const std::string folder = ProgramFolderOf(GetCommandLineArg(0));
    RememberAbsoluteFolder(folder);
    return folder;
}

uint64_t GetFileTimeNow(bool local)
{
    return platform::GetFileTimeNow(local);
}

FileTimeParts SplitFileTime(uint64_t fileTime)
{
    // Example: 90061 seconds split into days 1 and secondOfDay 3661, so hour 1, minute 1 and
    // second 1 on 2 January 1601.
    const uint64_t totalSeconds = fileTime / kFileTimeUnitsPerSecond;
    const auto days = static_cast<int64_t>(totalSeconds / kSecondsPerDay);
    const auto secondOfDay = static_cast<uint32_t>(totalSeconds % kSecondsPerDay);
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    // The day count starts at 1601; subtracting kDaysFrom1601To1970 moves it to the 1970 origin
    // that CivilFromDays counts from, so fileTime 0 lands on 1 January 1601.
    CivilFromDays(days - kDaysFrom1601To1970, year, month, day);
    FileTimeParts parts;
    parts.year = static_cast<uint16_t>(year);
    parts.month = static_cast<uint16_t>(month);
    parts.day = static_cast<uint16_t>(day);
    parts.hour = static_cast<uint16_t>(secondOfDay / 3600);
    parts.minute = static_cast<uint16_t>(secondOfDay / 60 % 60);
    parts.second = static_cast<uint16_t>(secondOfDay % 60);
    return parts;
}

bool SetClipboardText(const std::string& text)
{
    const auto& hook = PlatformHooks::Instance().m_setClipboardText;
    if (!hook)
        return false;
    return hook(FromAnsi(text));
}

std::string GetClipboardText()
{
    const auto& hook = PlatformHooks::Instance().m_getClipboardText;
    std::string utf8;
    if (!hook || !hook(utf8))
        return {};
    // The cut is made on the UTF-8 text before ToAnsi, so the code-page conversion never sees the
    // zero byte.
    const size_t zero = utf8.find('\0');
    if (zero != std::string::npos)
        utf8.resize(zero);
    return ToAnsi(utf8);
}

EMessageBoxAnswer ShowSystemMessageBox(const std::string& text, const std::string& caption,
                                       EMessageBoxButtons buttons, EMessageBoxIcon icon)
{
    // The log line is written before the hook is looked up, so it appears whether or not a box is
    // shown; it carries the caller's text unconverted.
    const EMessageBoxAnswer defaultAnswer =
        buttons == EMessageBoxButtons::YesNo ? EMessageBoxAnswer::Yes : EMessageBoxAnswer::Ok;
    *GetLog() << LogLevel::Hint << "Message box \"" << caption << "\": " << text << LogEnd();
    const auto& hook = PlatformHooks::Instance().m_showMessageBox;
    if (!hook || IsUnattended())
        return defaultAnswer;
    return hook(FromAnsi(text), FromAnsi(caption), buttons, icon);
}

bool IsFolderWritable(const std::string& folder)
{
    if (folder.empty())
        return false;
    const std::string path = folder + kWriteTestFile;
    File file;
    if (!file.Open(path, File::ModeCreate))
        return false;
    const char probe[5] = {'t', 'e', 's', 't', '!'};
    const int32_t written = file.Write(probe, sizeof probe);
    (void)file.Close();
    (void)platform::DeleteFile(NormalizeResourcePath(path));
    // Close and delete results are ignored; only the byte count decides, so a leftover probe file
    // does not make a folder count as unwritable.
    return written == static_cast<int32_t>(sizeof probe);
}

std::string GetSpecialFolder(const std::string& subFolder, int32_t folderId)
{
    platform::ESpecialFolder kind;
    switch (folderId)
    {
    case kCommonAppDataFolder:
        kind = platform::ESpecialFolder::CommonAppData;
        break;
    case kAppDataFolder:
        kind = platform::ESpecialFolder::RoamingAppData;
        break;
    case kLocalAppDataFolder:
        kind = platform::ESpecialFolder::LocalAppData;
        break;
    default:
        return {};
    }
    const std::string base = platform::GetSpecialFolderPath(kind);
    if (base.empty())
        return {};
    std::string sub = subFolder;
    ReplaceAll(sub, "\\", "/");
    std::string path = base + "/" + sub;
    // path is never empty here, so back() is valid. Example: base "/home/u/.config" and
    // "Game\\Save" give "/home/u/.config/Game/Save/".
    if (path.back() != '/')
        path += '/';
    platform::CreateFolders(path);
    return path;
}

std::string FindStoragePath(const std::string& subFolder)
{
    if (!SystemInfo::Instance().IsVistaOrLater() && IsFolderWritable(kDataFolder))
        return kDataFolder;
    for (int32_t folderId : {kCommonAppDataFolder, kAppDataFolder, kLocalAppDataFolder})
    {
        // An empty result, meaning no such folder or an unknown id, fails IsFolderWritable, so the
        // loop moves on to the next id.
        const std::string folder = GetSpecialFolder(subFolder, folderId);
        if (IsFolderWritable(folder))
        {
            RememberAbsoluteFolder(folder);
            return folder;
        }
    }
    if (IsFolderWritable(kDataFolder))
        return kDataFolder;
    (void)ShowSystemMessageBox("Unable to find suitable folder to save data", "Storage path error",
                               EMessageBoxButtons::Ok, EMessageBoxIcon::None);
    return {};
}
