#pragma once

#include "launcher/FileList.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace launcher {

class PackedFileWriter;
class UpdateProgress;

/// Where the update comes from and what it updates.
struct UpdateSettings
{
    /// The game's web host, e.g. "https://example.org" (no trailing "/"); the address file
    /// "/tarvik/updateserverip.txt" is fetched from it. A setting: never built in.
    std::string webHost;
    /// The installation (program) folder, ending with "/". Its path is used as given, never lower-cased.
    std::string installFolder;
    /// The launcher's own executable; a new copy of it that cannot be put in place sets LauncherReplaced.
    std::string launcherPath;
    /// Agent name sent with every request (the launcher's executable file name).
    std::string userAgent = "tarvik";
    /// Certificate authorities (PEM file) trusted for https addresses; empty: the system's store.
    /// Certificates are always checked.
    std::string caFile;
    /// False with the switch "nodetectip": the update base address stays as given below.
    bool detectUpdateServer = true;
    /// The update base address before discovery (normally empty); ends with "/" when set.
    std::string updateBaseAddress;
};

/// How the update check ended.
enum class UpdateCheckResult
{
    Checked,           ///< the lists are filled; IsUpdateNeeded tells whether to offer the update
    RouteNotDetected,  ///< "Cannot detect route to UpdateServer" was shown; the update panel stays
    Fatal,             ///< the list could not be loaded or read (box shown); the launcher must end
};

/// The launcher's update: discovery of the update server, the check against the installation and
/// the download of what differs. Keeps a reference to `progress`; it must outlive the Updater.
/// Runs on the caller's thread; the window stays responsive through UpdateProgress::ProcessMessages.
class Updater
{
public:
    Updater(UpdateSettings settings, UpdateProgress& progress);
    ~Updater();

    /// Downloads the address file and takes its first line as the update base address. On failure
    /// shows "Cannot detect route to UpdateServer" and returns false.
    [[nodiscard]] bool DetectUpdateServer();

    /// The update check: discovery (unless switched off), the server's "syn.dat", the installation
    /// described, the load and remove lists and the UpdateInfo caption.
    [[nodiscard]] UpdateCheckResult CheckForUpdates();

    /// Downloads, unpacks and checks every file of the load list, then puts them in place and
    /// removes the data files the server no longer lists. Nothing is replaced unless every file
    /// arrived whole and matches the list. True on success; IsUpdateNeeded is then false.
    [[nodiscard]] bool Update();

    [[nodiscard]] bool IsUpdateNeeded() const { return m_updateNeeded; }
    /// True when a new copy of the launcher could not be put in place and waits beside it with "-"
    /// appended: the launcher should start the client without arguments, which applies it.
    [[nodiscard]] bool LauncherReplaced() const { return m_launcherReplaced; }
    [[nodiscard]] const std::string& UpdateBaseAddress() const { return m_settings.updateBaseAddress; }
    [[nodiscard]] const FileDescriptorArray& ServerList() const { return m_serverList; }
    [[nodiscard]] const std::vector<std::string>& LoadList() const { return m_loadList; }
    [[nodiscard]] const std::vector<std::string>& RemoveList() const { return m_removeList; }

    /// Replaces the clock (seconds, any origin) used for speed and remaining time; for tests.
    void SetClock(std::function<double()> clock);

    /// The overall progress caption for `downloaded` of `total` bytes after `elapsedSeconds`.
    [[nodiscard]] static std::string FormatTotalProgress(double downloaded, double total, double elapsedSeconds);
    /// The UpdateInfo caption: "%dK in %d file(s)".
    [[nodiscard]] static std::string FormatUpdateInfo(double totalBytes, size_t fileCount);

private:
    /// Downloads `url` into `localFile`; false (file removed) unless the whole body of a 200 answer arrived.
    [[nodiscard]] bool Download(const std::string& url, const std::string& localFile);
    /// One file of the load list on its way in.
    struct IncomingFile
    {
        IncomingFile();
        ~IncomingFile();
        std::string name;    ///< as listed
        std::string target;  ///< where it goes on disk
        std::string url;
        /// Unpacks and checks the bytes into target + "-" as they arrive.
        std::unique_ptr<PackedFileWriter> writer;
        int64_t count = 0;          ///< packed bytes received
        int64_t contentLength = 0;  ///< announced packed length; 0 when unknown
        bool announced = false;     ///< its caption and log line are out
        bool ended = false;
        bool fetched = false;       ///< the whole body arrived
        bool cannotCreate = false;  ///< its unpacked file could not be created
        std::string error;
        /// Set on the unpacking thread, after `unpacked` and `unpackError`: the file is closed and
        /// checked.
        std::atomic<bool> checked{false};
        bool unpacked = false;      ///< it unpacked whole and matches the list
        std::string unpackError;
    };

    /// Downloads, unpacks and checks `files`, a few at once, reporting them in the list's order.
    /// True when all of them arrived whole and match the list; stops at the first that does not.
    [[nodiscard]] bool FetchAll(std::vector<std::unique_ptr<IncomingFile>>& files);
    void OnChunk(size_t bytes);
    [[nodiscard]] double PackedTotal() const;

    UpdateSettings m_settings;
    UpdateProgress& m_progress;
    std::function<double()> m_clock;
    FileDescriptorArray m_serverList;
    std::vector<std::string> m_loadList;
    std::vector<std::string> m_removeList;
    /// Installed names (lower-cased) and their paths on disk, from the last check.
    std::vector<std::string> m_installedNames;
    std::vector<std::string> m_installedPaths;
    bool m_updateNeeded = true;
    bool m_launcherReplaced = false;
    bool m_downloading = false;
    double m_downloaded = 0;
    double m_total = 0;
    double m_startTime = 0;
};

} // namespace launcher
