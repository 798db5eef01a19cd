/*
 * Keeps one running copy per block name. Open takes a non-blocking exclusive flock on a small file
 * and stores its own pid, SetWindowId later fills the first word, and the static readers IsHeld
 * and ReadBlock inspect the file from any process. A second starter that finds the lock taken
 * reads the owner's pid and sends it SIGUSR1. The owner's handler only sets a flag, which its loop
 * polls through TakeRaiseRequest. The lock ends with the descriptor, so Release or process exit
 * frees the block without deleting the file.
 */
#include "platform/os/InstanceBlock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Size of the file Open writes; ReadBlock reads only its first 8 bytes.
constexpr std::size_t kBlockSize = 32;

// Written from a signal handler, so it is a sig_atomic_t and the handler does nothing else.
volatile sig_atomic_t g_raiseRequested = 0;

void OnRaiseSignal(int)
{
    g_raiseRequested = 1;
}

// Opens the block's file without following a planted link and only when it is our own file.
int OpenBlockFile(const std::string& path, int flags)
{
    // Mode 0600 applies only when the file is created here; an existing file keeps its permissions
    // and must pass the owner check below.
    int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    struct stat info{};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid())
    {
        close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

bool WriteAt(int fd, const unsigned char* data, std::size_t size, off_t offset)
{
    return pwrite(fd, data, size, offset) == static_cast<ssize_t>(size);
}

// Little-endian whatever the host: 0x01020304 is stored as 04 03 02 01, and LoadU32 reverses it.
void StoreU32(unsigned char* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t LoadU32(const unsigned char* in)
{
    return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
}

} // namespace

InstanceBlock::~InstanceBlock()
{
    Release();
}

std::string InstanceBlock::PathFor(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/')
        return std::string(runtime) + "/" + name;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp == '/' ? tmp : "/tmp";
    return folder + "/" + name + "-" + std::to_string(getuid());
}

InstanceBlock::EOpenResult InstanceBlock::Open(const std::string& name)
{
    Release();
    const std::string path = PathFor(name);
    int fd = OpenBlockFile(path, O_RDWR | O_CREAT);
    if (fd < 0)
    {
        std::fprintf(stderr, "Cannot open the instance block \"%s\": %s\n", path.c_str(), std::strerror(errno));
        return EOpenResult::Failed;
    }
    // With LOCK_NB a held lock fails at once with EWOULDBLOCK instead of waiting; any other error
    // is a real failure.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        const int error = errno;
        close(fd);
        if (error != EWOULDBLOCK)
        {
            std::fprintf(stderr, "Cannot lock the instance block \"%s\": %s\n", path.c_str(), std::strerror(error));
            return EOpenResult::Failed;
        }
        std::uint32_t windowId = 0;
        std::uint32_t pid = 0;
        // Zero and one (no owner written, or init) are never signalled, and neither is this
        // process.
        if (ReadBlock(name, windowId, pid) && pid > 1 && static_cast<pid_t>(pid) != getpid())
            kill(static_cast<pid_t>(pid), SIGUSR1);
        return EOpenResult::OtherRuns;
    }
    // ftruncate cuts longer old content to 32 bytes, and the write zeroes the window id, so
    // readers never see a previous owner's id.
    unsigned char block[kBlockSize] = {};
    StoreU32(block + 4, static_cast<std::uint32_t>(getpid()));
    if (ftruncate(fd, kBlockSize) != 0 || !WriteAt(fd, block, kBlockSize, 0))
    {
        std::fprintf(stderr, "Cannot write the instance block \"%s\": %s\n", path.c_str(), std::strerror(errno));
        close(fd);
        return EOpenResult::Failed;
    }
    m_fd = fd;
    return EOpenResult::Owner;
}

void InstanceBlock::SetWindowId(std::uint32_t windowId)
{
    if (m_fd < 0)
        return;
    unsigned char word[4];
    StoreU32(word, windowId);
    // Only offset 0 is rewritten, which leaves the pid stored by Open intact.
    if (!WriteAt(m_fd, word, sizeof word, 0))
        std::fprintf(stderr, "Cannot write the window id into the instance block: %s\n", std::strerror(errno));
}

void InstanceBlock::Release()
{
    if (m_fd < 0)
        return;
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
}

bool InstanceBlock::IsHeld(const std::string& name)
{
    int fd = OpenBlockFile(PathFor(name), O_RDONLY);
    if (fd < 0)
        return false;
    // A shared lock fails only while another descriptor holds the exclusive one. A shared lock
    // that succeeds is dropped by close, and any other failure counts as not held.
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

bool InstanceBlock::ReadBlock(const std::string& name, std::uint32_t& windowId, std::uint32_t& pid)
{
    int fd = OpenBlockFile(PathFor(name), O_RDONLY);
    if (fd < 0)
        return false;
    unsigned char block[8];
    const bool ok = pread(fd, block, sizeof block, 0) == static_cast<ssize_t>(sizeof block);
    close(fd);
    if (!ok)
        return false;
    windowId = LoadU32(block);
    pid = LoadU32(block + 4);
    return true;
}

void InstanceBlock::InstallRaiseHandler()
{
    struct sigaction action{};
    action.sa_handler = OnRaiseSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the raise signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

bool InstanceBlock::TakeRaiseRequest()
{
    if (!g_raiseRequested)
        return false;
    g_raiseRequested = 0;
    return true;
}

} // namespace platform
