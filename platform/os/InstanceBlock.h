#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// A named single-instance block: a 32-byte file in $XDG_RUNTIME_DIR (else the temporary folder,
/// with the user id in its name), locked with flock for as long as its owner holds it. The block
/// "exists" exactly while some process holds the lock, so a crashed owner never blocks a new start.
/// Layout: u32 window id at offset 0, u32 owner process id at offset 4, the rest zero.
class InstanceBlock
{
public:
    enum class EOpenResult
    {
        Owner,      ///< this process now holds the block
        OtherRuns,  ///< another process holds it; it was asked to raise its window
        Failed      ///< the block's file could not be opened (logged)
    };

    InstanceBlock() = default;
    ~InstanceBlock();
    InstanceBlock(const InstanceBlock&) = delete;
    InstanceBlock& operator=(const InstanceBlock&) = delete;

    /// Takes the block `name`. When another process holds it, that process gets SIGUSR1 (it raises
    /// its window on its next loop step) and OtherRuns is returned.
    [[nodiscard]] EOpenResult Open(const std::string& name);

    /// Writes the owner's window id into the block (only while this process owns it).
    void SetWindowId(std::uint32_t windowId);

    /// Gives the block up: unlocks and closes it. Safe to call when not owned.
    void Release();

    [[nodiscard]] bool IsOwner() const { return m_fd >= 0; }

    /// The file that stands for the block `name`.
    [[nodiscard]] static std::string PathFor(const std::string& name);

    /// True while some process holds the block `name`.
    [[nodiscard]] static bool IsHeld(const std::string& name);

    /// Reads the block `name` (window id and owner pid); false when it cannot be read.
    [[nodiscard]] static bool ReadBlock(const std::string& name, std::uint32_t& windowId, std::uint32_t& pid);

    /// Makes SIGUSR1 set the raise request that TakeRaiseRequest returns (and clears).
    static void InstallRaiseHandler();
    [[nodiscard]] static bool TakeRaiseRequest();

private:
    int m_fd = -1;
};

} // namespace platform
