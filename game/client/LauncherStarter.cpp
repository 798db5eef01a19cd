#include "game/client/LauncherStarter.h"

#include "platform/os/AbsoluteFolders.h"
#include "platform/os/Process.h"

#include <filesystem>

LauncherStarter::LauncherStarter()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        SetInstallFolder(self.parent_path().string());
}

void LauncherStarter::SetInstallFolder(const std::string& folder)
{
    m_installFolder = folder;
    if (!m_installFolder.empty() && m_installFolder.back() != '/')
        m_installFolder += '/';
    // An absolute name would otherwise count as a resource name under "data".
    if (!m_installFolder.empty() && m_installFolder.front() == '/' && !platform::IsUnderAbsoluteFolder(m_installFolder))
        platform::AddAbsoluteFolder(m_installFolder);
}

int LauncherStarter::Start()
{
    if (m_startHook)
        return m_startHook();
    int pid = -1;
    // A program name without a folder would be looked up in PATH: always name the installed one.
    const std::string program = (m_installFolder.empty() ? std::string("./") : m_installFolder) + kLauncherFileName;
    if (!platform::SpawnProcess(program, {}, &pid))
        return -1;
    return pid;
}
