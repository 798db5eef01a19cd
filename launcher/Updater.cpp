#include "launcher/Updater.h"

#include "launcher/PackedFileWriter.h"
#include "launcher/UnpackQueue.h"
#include "launcher/UpdateProgress.h"
#include "platform/http/HttpBatch.h"
#include "platform/http/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace launcher {

namespace fs = std::filesystem;

namespace {

/// Files fetched at once: enough to keep the line busy while earlier pieces are unpacked.
constexpr size_t kParallelTransfers = 4;

double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

/// Rounds half to even, as the progress texts have always rounded.
long long RoundToNearest(double value)
{
    return static_cast<long long>(std::nearbyint(value));
}

std::string FileNamePart(const std::string& name)
{
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

/// A list name as part of an address: "\" stays as the server expects it; bytes an address cannot
/// carry are percent-encoded.
std::string AddressPart(const std::string& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name)
    {
        if (c <= 32 || c >= 127 || c == '%' || c == '#' || c == '?' || c == '"')
        {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
        else
            out.push_back(static_cast<char>(c));
    }
    return out;
}

void RemoveQuietly(const std::string& path)
{
    std::error_code ec;
    fs::remove(path, ec);
}

/// A replacement keeps the permissions of the file it replaces; a new program file ("core",
/// "tarvik") may be run by whoever may read it. The list carries no permissions of its own.
void CarryPermissions(const std::string& target, const std::string& staged)
{
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::is_regular_file(old))
    {
        fs::permissions(staged, old.permissions(), ec);
        return;
    }
    const std::string name = LowerName(fs::path(target).filename().string());
    if (name != "core" && name != "tarvik")
        return;
    const fs::perms current = fs::status(staged, ec).permissions();
    if (ec)
        return;
    fs::perms add = fs::perms::none;
    if ((current & fs::perms::owner_read) != fs::perms::none)
        add |= fs::perms::owner_exec;
    if ((current & fs::perms::group_read) != fs::perms::none)
        add |= fs::perms::group_exec;
    if ((current & fs::perms::others_read) != fs::perms::none)
        add |= fs::perms::others_exec;
    fs::permissions(staged, add, fs::perm_options::add, ec);
}

} // namespace

Updater::Updater(UpdateSettings settings, UpdateProgress& progress)
    : m_settings(std::move(settings)), m_progress(progress), m_clock(&SteadySeconds)
{
}

Updater::~Updater() = default;

Updater::IncomingFile::IncomingFile() = default;
Updater::IncomingFile::~IncomingFile() = default;

void Updater::SetClock(std::function<double()> clock)
{
    m_clock = std::move(clock);
}

std::string Updater::FormatTotalProgress(double downloaded, double total, double elapsedSeconds)
{
    double remaining = 0;
    double elapsed = 0;
    if (downloaded > 1000)
    {
        elapsed = elapsedSeconds;
        remaining = elapsed * total / downloaded - elapsed;
    }
    // With nothing to download the work is complete from the start.
    const long long percent = total > 0 ? RoundToNearest(downloaded / total * 100) : 100;
    const double kilobytes = downloaded / 1024;
    const double speed = elapsed >= 1 ? kilobytes / elapsed : kilobytes;
    // The remaining time shows as a time of day: whole days drop out.
    long long milliseconds = RoundToNearest(std::max(0.0, remaining) * 1000) % (24LL * 3600 * 1000);
    const long long seconds = milliseconds / 1000;
    char text[160];
    std::snprintf(text, sizeof text, "Downloading files: %lld%% (%lldK of %lldK, %.1fK/s, Estimated time: %.2lld:%.2lld:%.2lld)",
                  percent, RoundToNearest(kilobytes), RoundToNearest(total / 1024), speed, seconds / 3600,
                  (seconds / 60) % 60, seconds % 60);
    return text;
}

std::string Updater::FormatUpdateInfo(double totalBytes, size_t fileCount)
{
    return std::to_string(RoundToNearest(totalBytes / 1024)) + "K in " + std::to_string(fileCount) + " file(s)";
}

bool Updater::DetectUpdateServer()
{
    const std::string addressFile = m_settings.installFolder + "ip.$$$";
    if (!Download(m_settings.webHost + "/tarvik/updateserverip.txt", addressFile))
    {
        m_progress.ShowError("Cannot detect route to UpdateServer");
        return false;
    }
    std::string line;
    {
        std::ifstream in(addressFile, std::ios::binary);
        std::getline(in, line);
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    m_settings.updateBaseAddress = line;
    m_progress.AddLogLine("UpdateServer route detected: " + line);
    RemoveQuietly(addressFile);
    return true;
}

double Updater::PackedTotal() const
{
    double total = 0;
    for (const std::string& name : m_loadList)
    {
        const int index = FindByName(name, m_serverList);
        if (index >= 0)
            total += m_serverList[static_cast<size_t>(index)].packedSize;
    }
    return total;
}

UpdateCheckResult Updater::CheckForUpdates()
{
    if (m_settings.detectUpdateServer && !DetectUpdateServer())
        return UpdateCheckResult::RouteNotDetected;
    m_progress.AddLogLine("Checking for updates. Loading version data from server...");

    const std::string listFile = m_settings.installFolder + "syn.dat.tmp";
    if (!Download(m_settings.updateBaseAddress + "syn.dat", listFile))
    {
        m_progress.ShowError("Cannot load synchronization data from UpdateServer\n"
                             "Server is possibly under maintenance, please try again later.");
        return UpdateCheckResult::Fatal;
    }
    std::string reason;
    const bool read = ReadList(listFile, m_serverList, &reason);
    RemoveQuietly(listFile);
    if (!read)
    {
        m_progress.AddLogLine("Synchronization data refused: " + reason);
        m_progress.ShowError("Synchronization data is corrupt");
        return UpdateCheckResult::Fatal;
    }

    FileDescriptorArray installed;
    // A file that cannot be read ends the description early; the files not described are then
    // loaded again, which is safe.
    (void)DescribeFolder(m_settings.installFolder, installed, m_progress, &m_installedPaths);
    m_installedNames.clear();
    for (const FileDescriptor& entry : installed)
        m_installedNames.push_back(entry.name);

    std::vector<std::string> toRemove;
    Difference(installed, m_serverList, m_loadList, toRemove);
    m_removeList.clear();
    for (const std::string& name : toRemove)
        if (name.rfind("data\\", 0) == 0)
            m_removeList.push_back(name);

    m_progress.AddLogLine("* files to remove: " + std::to_string(m_removeList.size()));
    for (const std::string& name : m_removeList)
        m_progress.AddLogLine(name);
    m_progress.AddLogLine("* files to load: " + std::to_string(m_loadList.size()));
    for (const std::string& name : m_loadList)
        m_progress.AddLogLine(name);

    m_updateNeeded = !m_removeList.empty() || !m_loadList.empty();
    m_total = PackedTotal();
    m_progress.SetUpdateInfo(FormatUpdateInfo(m_total, m_loadList.size() + m_removeList.size()));
    return UpdateCheckResult::Checked;
}

bool Updater::Update()
{
    m_total = PackedTotal();
    m_downloaded = 0;
    m_progress.SetTotalProgress(0, RoundToNearest(m_total));
    m_startTime = m_clock();
    m_downloading = true;

    // Where each listed file lives on disk: an installed file keeps its own spelling of the name.
    auto installedPath = [this](const std::string& name) {
        const std::string lower = LowerName(name);
        for (size_t i = 0; i < m_installedNames.size(); ++i)
            if (m_installedNames[i] == lower && i < m_installedPaths.size())
                return m_settings.installFolder + m_installedPaths[i];
        return LocalPath(m_settings.installFolder, name);
    };

    // First every file is fetched, unpacked beside its target and checked; only when all of them
    // are whole is anything replaced, so a failed update leaves the installation as it was.
    std::vector<std::unique_ptr<IncomingFile>> files;
    std::vector<fs::path> createdFolders;
    bool nameMissing = false;
    for (const std::string& name : m_loadList)
    {
        const int index = FindByName(name, m_serverList);
        if (index < 0)
        {
            nameMissing = true;
            break;
        }
        const FileDescriptor& expected = m_serverList[static_cast<size_t>(index)];
        auto file = std::make_unique<IncomingFile>();
        file->name = name;
        file->target = installedPath(expected.name);
        file->url = m_settings.updateBaseAddress + AddressPart(name) + ".z";
        file->writer = std::make_unique<PackedFileWriter>(file->target + "-", expected.size, expected.checksum);
        std::error_code ec;
        // Folders made for new files are noted, so a failed update can take them away again.
        std::vector<fs::path> missing;
        for (fs::path folder = fs::path(file->target).parent_path(); !folder.empty() && !fs::exists(folder, ec);
             folder = folder.parent_path())
            missing.push_back(folder);
        fs::create_directories(fs::path(file->target).parent_path(), ec);
        createdFolders.insert(createdFolders.end(), missing.begin(), missing.end());
        files.push_back(std::move(file));
    }

    const bool success = FetchAll(files) && !nameMissing;
    m_downloading = false;

    if (!success)
    {
        for (const std::unique_ptr<IncomingFile>& file : files)
            if (file->writer->IsOpen())
                RemoveQuietly(file->writer->Path());
        // Deepest first: a folder holding another made one empties only after it.
        std::sort(createdFolders.begin(), createdFolders.end(),
                  [](const fs::path& a, const fs::path& b) { return a.native().size() > b.native().size(); });
        for (const fs::path& folder : createdFolders)
        {
            std::error_code ec;
            fs::remove(folder, ec);  // only when empty
        }
        m_updateNeeded = true;
        return false;
    }

    for (const std::unique_ptr<IncomingFile>& file : files)
    {
        const std::string& staged = file->writer->Path();
        const std::string& target = file->target;
        std::error_code ec;
        fs::rename(staged, target, ec);
        if (ec)
        {
            // Left beside the old file; the client puts it in place when it starts.
            m_progress.AddLogLine("Cannot replace \"" + target + "\", kept as \"" + staged + "\"");
            std::error_code same;
            if (!m_settings.launcherPath.empty() && fs::equivalent(target, m_settings.launcherPath, same))
                m_launcherReplaced = true;
            else if (target == m_settings.launcherPath)
                m_launcherReplaced = true;
        }
    }
    for (const std::string& name : m_removeList)
        RemoveQuietly(installedPath(name));

    m_updateNeeded = false;
    return true;
}

bool Updater::FetchAll(std::vector<std::unique_ptr<IncomingFile>>& files)
{
    // A name listed twice would have two transfers writing one file: those take turns.
    std::vector<std::string> targets;
    for (const std::unique_ptr<IncomingFile>& file : files)
        targets.push_back(file->target);
    std::sort(targets.begin(), targets.end());
    const bool repeated = std::adjacent_find(targets.begin(), targets.end()) != targets.end();

    platform::HttpClient client(m_settings.userAgent);
    client.SetCaFile(m_settings.caFile);
    // Unpacking, checking and writing happen beside the transfers, on a thread of their own. It
    // ends with this call, after it fed every piece it was given.
    UnpackQueue unpacker;
    platform::HttpBatch batch(client, repeated ? 1 : kParallelTransfers);

    // The files arrive a few at once, in any order; captions, log lines and the per-file bar
    // follow the list's order as if they came one after another: the first file not yet settled
    // is the one shown.
    size_t head = 0;
    bool failed = false;
    bool closing = false;
    auto settle = [&] {
        while (head < files.size() && !failed)
        {
            IncomingFile& file = *files[head];
            if (!file.announced)
            {
                const std::string caption = "Downloading file: " + FileNamePart(file.name) + " ...";
                m_progress.SetCurrentTask(caption);
                m_progress.AddLogLine(caption);
                m_progress.AddLogLine("- loading " + file.target + ".z");
                file.announced = true;
            }
            if (!file.ended)
                return;
            if (!file.fetched)
            {
                m_progress.AppendToLastLogLine(" - failed");
                m_progress.AddLogLine("  " + file.url + ": " + file.error);
                failed = true;
                return;
            }
            // Arrived whole; its last pieces may still be on their way to the disk.
            if (!file.checked.load(std::memory_order_acquire))
                return;
            m_progress.AppendToLastLogLine(" - OK");
            if (!file.unpacked)
            {
                m_progress.AddLogLine("Cannot unpack \"" + file.target + ".z\": " + file.unpackError);
                failed = true;
                return;
            }
            m_progress.SetCurrentProgress(file.count, file.contentLength);
            ++head;
        }
    };

    for (size_t i = 0; i < files.size(); ++i)
    {
        batch.Add(files[i]->url, [&, i](const char* data, size_t size, int64_t contentLength) {
            IncomingFile& file = *files[i];
            if (!file.writer->IsOpen() && !file.writer->Open())
            {
                file.cannotCreate = true;
                return false;
            }
            OnChunk(size);
            unpacker.Add(*file.writer, data, size);
            file.count += static_cast<int64_t>(size);
            file.contentLength = contentLength < 0 ? 0 : contentLength;
            if (!closing && !m_progress.ProcessMessages())
            {
                // Only the file shown goes on, to stop at its next piece.
                closing = true;
                batch.DropFrom(head + 1);
            }
            if (i == head)
                m_progress.SetCurrentProgress(file.count, file.contentLength);
            return !closing;
        });
    }
    settle();
    batch.Run([&](size_t index, const platform::HttpResult& result) {
        IncomingFile& file = *files[index];
        file.ended = true;
        file.fetched = result.error.empty() && !file.cannotCreate;
        if (!file.fetched)
        {
            file.error = file.cannotCreate ? "cannot create the file" : result.error;
            // Files after a failed one are not needed any more.
            batch.DropFrom(index + 1);
        }
        // Closed and checked once its last piece is written, while the transfers go on.
        unpacker.Then([&file, fetched = file.fetched] {
            std::string unpackError;
            file.unpacked = file.writer->Finish(unpackError);
            file.unpackError = unpackError;
            if (fetched && file.unpacked)
                CarryPermissions(file.target, file.writer->Path());
            file.checked.store(true, std::memory_order_release);
        });
        settle();
        if (failed)
            batch.DropFrom(0);
    });
    // The files still being written are reported as their checks end.
    unpacker.WaitAll();
    settle();
    if (!failed && head < files.size())
    {
        // Dropped after closing was asked for: the file shown stops there.
        IncomingFile& file = *files[head];
        file.ended = true;
        file.fetched = false;
        file.error = "cancelled";
        settle();
    }
    return !failed && head == files.size();
}

void Updater::OnChunk(size_t bytes)
{
    m_downloaded += static_cast<double>(bytes);
    m_progress.SetTotalTask(FormatTotalProgress(m_downloaded, m_total, m_clock() - m_startTime));
    m_progress.SetTotalProgress(RoundToNearest(m_downloaded), RoundToNearest(m_total));
}

bool Updater::Download(const std::string& url, const std::string& localFile)
{
    m_progress.AddLogLine("- loading " + localFile);
    std::ofstream out(localFile, std::ios::binary | std::ios::trunc);
    bool ok = static_cast<bool>(out);
    std::string error = ok ? std::string() : "cannot create the file";
    if (ok)
    {
        platform::HttpClient client(m_settings.userAgent);
        client.SetCaFile(m_settings.caFile);
        platform::HttpResult result;
        int64_t count = 0;
        bool writeFailed = false;
        const platform::HttpSink sink = [&](const char* data, size_t size, int64_t contentLength) {
            if (m_downloading)
                OnChunk(size);
            out.write(data, static_cast<std::streamsize>(size));
            if (!out)
            {
                writeFailed = true;
                return false;
            }
            count += static_cast<int64_t>(size);
            const bool goOn = m_progress.ProcessMessages();
            m_progress.SetCurrentProgress(count, contentLength < 0 ? 0 : contentLength);
            return goOn;
        };
        ok = client.Get(url, sink, result);
        out.close();
        if (writeFailed)
            error = "cannot write the file";
        else if (!ok)
            error = result.error;
        else if (!out)
        {
            error = "cannot write the file";
            ok = false;
        }
        ok = ok && !writeFailed;
    }
    if (!ok)
    {
        out.close();
        RemoveQuietly(localFile);
        m_progress.AppendToLastLogLine(" - failed");
        m_progress.AddLogLine("  " + url + ": " + error);
        return false;
    }
    m_progress.AppendToLastLogLine(" - OK");
    return true;
}

} // namespace launcher
