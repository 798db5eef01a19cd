#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

class UpdateProgress;

/// One file of an installation as the update server lists it.
struct FileDescriptor
{
    /// Path relative to the installation folder, lower-cased, "\" between folders ("data\gui\a.xml").
    std::string name;
    uint32_t size = 0;        ///< bytes
    uint32_t checksum = 0;    ///< see FileChecksum
    uint32_t packedSize = 0;  ///< bytes of the packed ".z" file; 0 until the installation is packed

    bool operator==(const FileDescriptor&) const = default;
};

using FileDescriptorArray = std::vector<FileDescriptor>;

/// First word of "syn.dat".
constexpr uint32_t kFileListMagic = 0x03AC0A55;

/// Checksum of a block of bytes as the file list defines it: the wrapping sum of the little-endian
/// 32-bit words of a zero-padded buffer of (length OR 4) bytes, (length OR 4) / 4 words, leaving out
/// the first `skip` words. So a length of 8k+5 .. 8k+7 leaves its last 1..3 bytes out, a length of
/// 8k adds one zero word, and an empty block sums one zero word.
[[nodiscard]] uint32_t BlockChecksum(const uint8_t* data, size_t length, uint32_t skip = 0);

/// Adds one piece of a block to a running checksum (start with 0): `offset` is where the piece lies
/// in the block and `length` the whole block's length. Pieces may come in any sizes, in order.
[[nodiscard]] uint32_t AddToChecksum(uint32_t sum, const uint8_t* data, size_t size, uint64_t offset, uint64_t length,
                                     uint32_t skip = 0);

/// The same checksum over a file's bytes, read in pieces (so no file is too big for memory).
/// False when the file cannot be opened or read.
[[nodiscard]] bool FileChecksum(const std::string& path, uint32_t skip, uint32_t& checksum);

/// XOR over the entries whose name is not excluded of (size XOR checksum); 0 for an empty list.
[[nodiscard]] uint32_t ListChecksum(const FileDescriptorArray& list);

/// True when the file-name part of `name` (after the last "\" or "/") is "config.xml", any case.
[[nodiscard]] bool IsExcludedName(const std::string& name);

/// True for a file the update keeps in line: extension ".xml", ".png", ".jpg", ".dds", ".wav",
/// ".ogg", ".it", ".exe" or ".dll" (any case), or one of the program files "core" and "tarvik";
/// never a name beginning with "-". `fileName` is the name without its folder.
[[nodiscard]] bool IsSynchronisedFile(const std::string& fileName);

/// True when a list name is safe to turn into a path below the installation: not empty, no empty,
/// "." .. or ".." component (separators "\" and "/"), not absolute, no drive ("c:"), no control byte.
[[nodiscard]] bool IsSafeListName(const std::string& name);

/// ASCII lower case of a list name (the folder part of a local path is never passed here).
[[nodiscard]] std::string LowerName(const std::string& name);

/// The local path of a list name: `folder` (ends with "/") followed by the lower-cased name with
/// "\" turned into "/".
[[nodiscard]] std::string LocalPath(const std::string& folder, const std::string& name);

/// Index of the first descriptor named like `name` lower-cased; -1 when there is none.
[[nodiscard]] int FindByName(const std::string& name, const FileDescriptorArray& list);

/// To load: every server entry, in order, unless installed with the same name and either excluded
/// or equal in size and checksum. To remove: every installed entry whose name the server lacks.
void Difference(const FileDescriptorArray& installed, const FileDescriptorArray& server,
                std::vector<std::string>& toLoad, std::vector<std::string>& toRemove);

/// Writes `list` as a "syn.dat" file (header, then one zlib stream of the entries). False on failure.
[[nodiscard]] bool WriteList(const std::string& path, const FileDescriptorArray& list);

/// Reads a "syn.dat" file into `list`. False (list empty) when the file cannot be read, the magic
/// is wrong, the body is not one complete zlib stream holding exactly the counted entries, or an
/// entry's name is unsafe (see IsSafeListName). The stored list checksum is not checked.
/// `reason`, when given, receives why a list was refused.
[[nodiscard]] bool ReadList(const std::string& path, FileDescriptorArray& list, std::string* reason = nullptr);
/// ReadList over bytes already in memory.
[[nodiscard]] bool ParseList(const std::string& bytes, FileDescriptorArray& list, std::string* reason = nullptr);
/// The bytes WriteList writes.
[[nodiscard]] std::string SerializeList(const FileDescriptorArray& list);

/// Describes the file `folder` + `relativePath` ("/" separators): name = lower-cased relative path
/// with "\" separators (cut at 255 bytes), size, checksum. False when it cannot be read.
[[nodiscard]] bool DescribeFile(const std::string& folder, const std::string& relativePath,
                                FileDescriptor& descriptor);

/// Lists the synchronised files below `folder` (ends with "/"), recursively, skipping files and
/// folders whose name begins with "." or "-", sorted by name ignoring case. A linked folder is
/// followed when it leads to a folder inside `folder` that is not one it lies in; a link that leads
/// outside is not. `relativePaths` gets the paths as they are on disk ("/" separators).
void ListSynchronisedFiles(const std::string& folder, std::vector<std::string>& relativePaths);

/// Describes every synchronised file below `folder`, reporting "Analyzing..." and a bar over the
/// files. `localPaths`, when given, gets each entry's path on disk, in the same order. False at the
/// first file that cannot be read.
[[nodiscard]] bool DescribeFolder(const std::string& folder, FileDescriptorArray& list,
                                  UpdateProgress& progress, std::vector<std::string>* localPaths = nullptr);

} // namespace launcher
