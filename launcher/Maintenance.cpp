/*
 * Runs the two command-line maintenance modes and checks their arguments. Packing describes the
 * source folder and refuses names the launcher would reject. It then deflates each file to its
 * lower-cased path plus ".z", stores each packed size in the list, and writes the list and its
 * checksum. Comparing reads two lists and logs the names Difference gives for removal and for
 * loading. RunMaintenanceMode reads arguments 2 and 3 as they stand, so CheckMaintenanceArguments
 * is where missing or unusable arguments are rejected.
 */
#include "launcher/Maintenance.h"

#include "launcher/CommandLine.h"
#include "launcher/FileList.h"
#include "launcher/UpdateProgress.h"
#include "launcher/ZlibStream.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace launcher {

namespace fs = std::filesystem;

namespace {

// Logs the title with the count appended, such as "* files to remove: 2", then one line per name.
void LogNames(UpdateProgress& progress, const std::string& title, const std::vector<std::string>& names)
{
    progress.AddLogLine(title + std::to_string(names.size()));
    for (const std::string& name : names)
        progress.AddLogLine(name);
}

std::string NotAListText(const std::string& file, const std::string& reason)
{
    return "\"" + file + "\" is not a readable file list (" + reason + ")";
}

} // namespace

bool PackInstallation(const std::string& sourceFolder, const std::string& destinationFolder, UpdateProgress& progress)
{
    FileDescriptorArray list;
    std::vector<std::string> files;
    // files receives the relative paths to pack and list holds their descriptors, both filled by
    // DescribeFolder.
    if (!DescribeFolder(sourceFolder, list, progress, &files))
        return false;
    for (const FileDescriptor& entry : list)
        if (!IsSafeListName(entry.name))
        {
            // The launcher refuses a list holding such a name; better not to publish one.
            progress.AddLogLine("Error: file name not allowed in the list: " + entry.name);
            return false;
        }
    std::error_code ec;
    fs::create_directories(destinationFolder, ec);
    const int count = static_cast<int>(files.size());
    for (int i = 1; i <= count; ++i)
    {
        const std::string& relative = files[static_cast<size_t>(i - 1)];
        // The bar counts the files already done out of count - 1. With 3 files it shows 0/2, 1/2
        // and 2/2, so it is full while the last file is packed.
        progress.SetTotalProgress(i - 1, count - 1);
        char caption[64];
        std::snprintf(caption, sizeof caption, "Packing files (%d of %d)...", i, count);
        progress.SetTotalTask(caption);
        (void)progress.ProcessMessages();

        const std::string packedPath = destinationFolder + LowerName(relative) + ".z";
        // The packed file's subfolders are created as needed.
        fs::create_directories(fs::path(packedPath).parent_path(), ec);
        uint64_t packedSize = 0;
        std::string error;
        if (!DeflateFile(sourceFolder + relative, packedPath, packedSize, error))
        {
            progress.AddLogLine("Error: cannot pack file: " + error);
            return false;
        }
        std::string name = LowerName(relative);
        // FindByName is given the lower-cased name with every "/" turned into "\\", the separator
        // this lookup uses.
        for (char& c : name)
            if (c == '/')
                c = '\\';
        const int found = FindByName(name, list);
        if (found < 0)
        {
            progress.ShowError("Error: FindFileDescriptor failed: " + name);
            return false;
        }
        // The packed size is stored as 32 bits in the list entry.
        list[static_cast<size_t>(found)].packedSize = static_cast<uint32_t>(packedSize);
    }
    if (!WriteList(destinationFolder + "syn.dat", list))
    {
        progress.AddLogLine("Error: cannot write \"" + destinationFolder + "syn.dat\"");
        return false;
    }
    // The checksum covers the list with the packed sizes filled in. It is written low byte first,
    // so 0x11223344 is stored as 44 33 22 11.
    const uint32_t checksum = ListChecksum(list);
    // server.ver goes into the source folder, not the destination, and any old content is
    // truncated.
    std::ofstream version(sourceFolder + "server.ver", std::ios::binary | std::ios::trunc);
    const char bytes[4] = {static_cast<char>(checksum & 0xFF), static_cast<char>((checksum >> 8) & 0xFF),
                           static_cast<char>((checksum >> 16) & 0xFF), static_cast<char>((checksum >> 24) & 0xFF)};
    version.write(bytes, sizeof bytes);
    if (!version)
    {
        progress.AddLogLine("Error: cannot write \"" + sourceFolder + "server.ver\"");
        return false;
    }
    // The captions above are only shown in the window: the log says what was done.
    progress.AddLogLine("Packed " + std::to_string(count) + " files into " + destinationFolder);
    return true;
}

bool CompareLists(const std::string& oldListFile, const std::string& newListFile, UpdateProgress& progress)
{
    FileDescriptorArray oldList;
    FileDescriptorArray newList;
    // Both lists must read. An unreadable one stops the work before any comparison line is logged.
    for (const auto& [file, list] : {std::pair{&oldListFile, &oldList}, std::pair{&newListFile, &newList}})
    {
        std::string reason;
        if (!ReadList(*file, *list, &reason))
        {
            progress.AddLogLine("Error: " + NotAListText(*file, reason));
            return false;
        }
    }
    progress.AddLogLine("Comparing synchronisation files: ");
    progress.AddLogLine("OLD: " + oldListFile);
    progress.AddLogLine("NEW: " + newListFile);
    std::vector<std::string> toLoad;
    std::vector<std::string> toRemove;
    Difference(oldList, newList, toLoad, toRemove);
    // An empty group is not logged at all.
    if (!toRemove.empty())
        LogNames(progress, "* files to remove: ", toRemove);
    if (!toLoad.empty())
        LogNames(progress, "* files to load: ", toLoad);
    progress.AddLogLine("Done.");
    return true;
}

bool CheckMaintenanceArguments(const LauncherSwitches& switches, const std::vector<std::string>& arguments,
                               const std::string& programFolder, std::string& error)
{
    // A positional argument that is itself a switch means the switches came first ("-showlog -mk").
    const LauncherSwitches none;
    // An argument is missing when it is empty or parses as a switch on its own. In "tarvik
    // -showlog -mk", "-mk" sits at index 2 and sets a switch, so the folder counts as missing.
    auto missing = [&arguments, &none](size_t index) {
        const std::string argument = ArgumentAt(arguments, index);
        return argument.empty() || !(ParseSwitches({"", argument}) == none);
    };
    if (switches.mk)
    {
        if (missing(2))
        {
            error = "-mk needs the folder to pack the installation into: tarvik -mk <folder>";
            return false;
        }
        const std::string destination = ArgumentAt(arguments, 2);
        std::error_code ec;
        // A destination that does not exist yet is allowed, since packing creates it.
        if (fs::exists(destination, ec) && !fs::is_directory(destination, ec))
        {
            error = "-mk: \"" + destination + "\" is not a folder";
            return false;
        }
        // weakly_canonical resolves both paths even when the destination does not exist yet.
        // Spellings with ".." or symbolic links that lead to the program folder are still caught.
        if (fs::weakly_canonical(destination, ec) == fs::weakly_canonical(programFolder, ec))
        {
            error = "-mk: \"" + destination + "\" is the installation itself; pack it into another folder";
            return false;
        }
        return true;
    }
    if (switches.compare)
    {
        if (missing(2) || missing(3))
        {
            error = "-compare needs the old and the new file list: tarvik -compare <old syn.dat> <new syn.dat>";
            return false;
        }
        // Each list is read here only to check it; CompareLists reads both again.
        for (size_t index : {size_t{2}, size_t{3}})
        {
            FileDescriptorArray list;
            std::string reason;
            if (!ReadList(ArgumentAt(arguments, index), list, &reason))
            {
                error = "-compare: " + NotAListText(ArgumentAt(arguments, index), reason);
                return false;
            }
        }
    }
    // Reached with no maintenance switch set, or with both lists readable.
    return true;
}

int RunMaintenanceMode(const LauncherSwitches& switches, const std::vector<std::string>& arguments,
                       const std::string& programFolder, UpdateProgress& progress)
{
    if (switches.mk)
    {
        // The destination gets a trailing separator, because PackInstallation joins names straight
        // onto it.
        if (PackInstallation(programFolder, WithTrailingSeparator(ArgumentAt(arguments, 2)), progress))
            return 0;
        progress.AddLogLine("Packing failed.");
        return 1;
    }
    // With neither switch set, the result is also 0.
    if (switches.compare && !CompareLists(ArgumentAt(arguments, 2), ArgumentAt(arguments, 3), progress))
        return 1;
    return 0;
}

} // namespace launcher
