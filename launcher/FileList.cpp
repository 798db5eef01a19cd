/*
 * Builds, compares, stores and reads the installation's file lists. ListSynchronisedFiles walks
 * the folder, and DescribeFile with FileChecksum gives each file its size and a checksum that sums
 * its little-endian words. SerializeList and WriteList store a list as a 12-byte header followed
 * by a deflated body; ReadList and ParseList read one back and refuse names that could leave the
 * installation. Difference compares an installed list with the server's to pick the files to load
 * and those to remove. Names in lists are lower case with backslashes, and LocalPath turns them
 * back into paths under a folder.
 */
#include "launcher/FileList.h"

#include "launcher/UpdateProgress.h"
#include "launcher/ZlibStream.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace launcher {

namespace fs = std::filesystem;

namespace {

// The header holds the magic, the list checksum and the entry count, four bytes each.
constexpr size_t kHeaderSize = 12;
constexpr size_t kMaxNameLength = 255;
// Each entry has one length byte plus three u32 values: size, packed size and checksum.
constexpr size_t kEntryFixedSize = 1 + 12;
/// Far beyond any installation; keeps a damaged count from asking for gigabytes.
constexpr uint32_t kMaxEntries = 1u << 20;

char LowerChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void PutU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const std::string& in, size_t offset)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(in[offset + i])) << (8 * i);
    return value;
}

/// Adds the bytes of one piece of a file to a running checksum; `offset` is the piece's position
/// in the file and `limit` the number of bytes that count ((length OR 4) rounded down to words).
uint32_t AddBytes(uint32_t sum, const unsigned char* data, size_t size, uint64_t offset, uint64_t limit, uint32_t skip)
{
    // The sum of little-endian words equals the sum of each byte shifted by its place in its word.
    if (offset >= limit)
        return sum;
    // Bytes at or past the limit never count, so a piece may be cut short here.
    size = static_cast<size_t>(std::min<uint64_t>(size, limit - offset));
    const uint64_t skipped = static_cast<uint64_t>(skip) * 4;
    // The first `skip` words stay out of the sum; a piece that starts inside them loses its front
    // part, and one that lies wholly inside them adds nothing.
    if (offset < skipped)
    {
        const uint64_t drop = std::min<uint64_t>(size, skipped - offset);
        data += drop;
        size -= static_cast<size_t>(drop);
        offset += drop;
    }
    size_t i = 0;
    // Bytes up to the next word boundary one by one, then whole words, then the tail.
    for (; i < size && (offset + i) % 4 != 0; ++i)
        sum += static_cast<uint32_t>(data[i]) << (8 * ((offset + i) % 4));
    for (; i + 4 <= size; i += 4)
        sum += static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8 |
               static_cast<uint32_t>(data[i + 2]) << 16 | static_cast<uint32_t>(data[i + 3]) << 24;
    for (; i < size; ++i)
        sum += static_cast<uint32_t>(data[i]) << (8 * ((offset + i) % 4));
    return sum;
}

uint64_t CountedBytes(uint64_t length)
{
    // OR with 4, then round down to a whole word: length 5 gives 4, length 3 gives 4, and length 8
    // gives 12, beyond the file, so all 8 bytes count.
    return ((length | 4) / 4) * 4;
}

std::string FileNamePart(const std::string& name)
{
    // Both separators count, because list names use backslashes and local paths use slashes.
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string ToListName(const std::string& relativePath)
{
    std::string name = LowerName(relativePath);
    // List names are lower case with backslashes, whatever the local separator is.
    std::replace(name.begin(), name.end(), '/', '\\');
    if (name.size() > kMaxNameLength)
        name.resize(kMaxNameLength);
    return name;
}

// True when `path` is `folder` or lies below it (both canonical).
bool IsWithin(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_relative(folder);
    // An empty result means the paths cannot be related at all, which also counts as outside.
    return !relative.empty() && *relative.begin() != "..";
}

// `chain` holds the real folders from the installation down to the one being listed: a linked
// folder is followed only when it stays inside the installation and is none of them (a loop).
void ListFolder(const fs::path& root, const std::string& prefix, std::vector<fs::path>& chain,
                std::vector<std::string>& out)
{
    std::error_code ec;
    fs::directory_iterator it(root / prefix, ec);
    if (ec)
        return;
    for (const fs::directory_entry& entry : it)
    {
        const std::string fileName = entry.path().filename().string();
        // Names starting with "." or "-" are skipped, folders as well as files.
        if (fileName.empty() || fileName[0] == '.' || fileName[0] == '-')
            continue;
        const std::string relative = prefix.empty() ? fileName : prefix + "/" + fileName;
        if (entry.is_directory(ec))
        {
            // A plain folder's real path follows from its parent's; only links need resolving.
            fs::path real = chain.back() / fileName;
            if (entry.is_symlink(ec))
            {
                real = fs::canonical(entry.path(), ec);
                if (ec || !IsWithin(real, chain.front()) ||
                    std::find(chain.begin(), chain.end(), real) != chain.end())
                    continue;
            }
            // Pushed before the descent and popped after it, so `chain` always matches the folder
            // being listed.
            chain.push_back(real);
            ListFolder(root, relative, chain, out);
            chain.pop_back();
        }
        else if (entry.is_regular_file(ec) && IsSynchronisedFile(fileName))
        {
            out.push_back(relative);
        }
    }
}

} // namespace

uint32_t BlockChecksum(const uint8_t* data, size_t length, uint32_t skip)
{
    // The whole block is one piece that starts at offset 0.
    return AddBytes(0, data, length, 0, CountedBytes(length), skip);
}

uint32_t AddToChecksum(uint32_t sum, const uint8_t* data, size_t size, uint64_t offset, uint64_t length, uint32_t skip)
{
    return AddBytes(sum, data, size, offset, CountedBytes(length), skip);
}

bool FileChecksum(const std::string& path, uint32_t skip, uint32_t& checksum)
{
    checksum = 0;
    std::error_code ec;
    const uint64_t length = fs::file_size(path, ec);
    if (ec)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // The limit comes from the whole file's length, so every buffer agrees on where counting
    // stops.
    const uint64_t limit = CountedBytes(length);
    std::array<unsigned char, 64 * 1024> buffer;
    uint64_t offset = 0;
    uint32_t sum = 0;
    while (offset < length)
    {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), length - offset));
        in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(want));
        // A short read fails the checksum instead of returning a sum over part of the file;
        // `checksum` stays 0.
        if (static_cast<size_t>(in.gcount()) != want)
            return false;
        sum = AddBytes(sum, buffer.data(), want, offset, limit, skip);
        offset += want;
    }
    checksum = sum;
    return true;
}

uint32_t ListChecksum(const FileDescriptorArray& list)
{
    uint32_t checksum = 0;
    for (const FileDescriptor& entry : list)
        if (!IsExcludedName(entry.name))
            checksum ^= entry.size ^ entry.checksum;
    return checksum;
}

bool IsExcludedName(const std::string& name)
{
    // Only the last part of the name is compared, so a config.xml in any folder is excluded.
    return LowerName(FileNamePart(name)) == "config.xml";
}

bool IsSynchronisedFile(const std::string& fileName)
{
    if (fileName.empty() || fileName[0] == '-')
        return false;
    const std::string lower = LowerName(fileName);
    // The two programs carry no extension on Linux; they stand for the ".exe" files.
    if (lower == "core" || lower == "tarvik")
        return true;
    const size_t dot = lower.rfind('.');
    if (dot == std::string::npos)
        return false;
    static const std::array<const char*, 9> kExtensions = {".xml", ".png", ".jpg", ".dds", ".wav",
                                                           ".ogg", ".it",  ".exe", ".dll"};
    const std::string extension = lower.substr(dot);
    // Only the last dot counts: "a.b.png" is kept, while "file.png.bak" is not.
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

bool IsSafeListName(const std::string& name)
{
    if (name.empty())
        return false;
    for (unsigned char c : name)
        if (c < 32 || c == 127)
            return false;
    // Rooted names and names with a drive letter such as "c:" would point outside the
    // installation.
    if (name[0] == '\\' || name[0] == '/')
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    size_t start = 0;
    // Uses <= so the part after the last separator is checked too; a trailing or doubled separator
    // gives an empty part, and the name is refused.
    while (start <= name.size())
    {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = name.size();
        const std::string component = name.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string LowerName(const std::string& name)
{
    std::string lower = name;
    for (char& c : lower)
        c = LowerChar(c);
    return lower;
}

std::string LocalPath(const std::string& folder, const std::string& name)
{
    std::string relative = LowerName(name);
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // `folder` must end with a separator: "Data\\A.png" under "/g/" gives "/g/data/a.png".
    return folder + relative;
}

int FindByName(const std::string& name, const FileDescriptorArray& list)
{
    const std::string lower = LowerName(name);
    // Only the searched name is lowered, so the list's own names must already be lower case to
    // match; the first match wins.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == lower)
            return static_cast<int>(i);
    return -1;
}

void Difference(const FileDescriptorArray& installed, const FileDescriptorArray& server,
                std::vector<std::string>& toLoad, std::vector<std::string>& toRemove)
{
    toLoad.clear();
    toRemove.clear();
    for (const FileDescriptor& entry : server)
    {
        const int index = FindByName(entry.name, installed);
        if (index >= 0)
        {
            const FileDescriptor& have = installed[static_cast<size_t>(index)];
            // An excluded name that is already installed is never loaded again, even when it
            // differs.
            if (IsExcludedName(entry.name) || (have.size == entry.size && have.checksum == entry.checksum))
                continue;
        }
        // Reached when the file is missing locally or differs in size or checksum.
        toLoad.push_back(entry.name);
    }
    for (const FileDescriptor& entry : installed)
        if (FindByName(entry.name, server) < 0)
            toRemove.push_back(entry.name);
}

std::string SerializeList(const FileDescriptorArray& list)
{
    std::string body;
    for (const FileDescriptor& entry : list)
    {
        // Names are cut to 255 bytes so their length fits the single length byte.
        const size_t length = std::min(entry.name.size(), kMaxNameLength);
        body.push_back(static_cast<char>(length));
        body.append(entry.name, 0, length);
        // On disk the packed size comes before the checksum.
        PutU32(body, entry.size);
        PutU32(body, entry.packedSize);
        PutU32(body, entry.checksum);
    }
    std::string packed;
    if (!DeflateBytes(body, packed))
        return {};
    std::string bytes;
    PutU32(bytes, kFileListMagic);
    PutU32(bytes, ListChecksum(list));
    PutU32(bytes, static_cast<uint32_t>(list.size()));
    return bytes + packed;
}

bool WriteList(const std::string& path, const FileDescriptorArray& list)
{
    const std::string bytes = SerializeList(list);
    if (bytes.empty())
        return false;
    // Written beside the target and then renamed over it, so a failed write never leaves a partial
    // list at `path`.
    const std::string temporary = path + "-";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Checked inside the block, while the stream is still open.
        if (!out)
            return false;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec)
    {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

bool ParseList(const std::string& bytes, FileDescriptorArray& list, std::string* reason)
{
    list.clear();
    auto refuse = [reason](const std::string& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (bytes.size() < kHeaderSize)
        return refuse("shorter than its header");
    if (GetU32(bytes, 0) != kFileListMagic)
        return refuse("wrong magic");
    // Offset 4 holds the list checksum, which is not compared here.
    const uint32_t count = GetU32(bytes, 8);
    if (count > kMaxEntries)
        return refuse("implausible entry count " + std::to_string(count));
    std::string body;
    std::string error;
    // Inflation is capped at the largest body `count` entries could need: 13 + 255 = 268 bytes
    // each.
    const uint64_t maxBody = static_cast<uint64_t>(count) * (kEntryFixedSize + kMaxNameLength);
    if (!InflateBytes(bytes.substr(kHeaderSize), maxBody, body, error))
        return refuse(error);
    FileDescriptorArray entries;
    entries.reserve(count);
    size_t offset = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (offset >= body.size())
            return refuse("fewer entries than counted");
        const size_t length = static_cast<unsigned char>(body[offset]);
        // `offset` is below `body.size()` here, so this subtraction cannot wrap, whereas adding to
        // `offset` first could.
        if (body.size() - offset < 1 + length + 12)
            return refuse("entry cut short");
        FileDescriptor entry;
        entry.name = body.substr(offset + 1, length);
        offset += 1 + length;
        entry.size = GetU32(body, offset);
        entry.packedSize = GetU32(body, offset + 4);
        entry.checksum = GetU32(body, offset + 8);
        offset += 12;
        // Names become paths below the installation: one that leaves it makes the whole list suspect.
        if (!IsSafeListName(entry.name))
            return refuse("file name not allowed: \"" + entry.name + "\"");
        entries.push_back(std::move(entry));
    }
    // Bytes left over mean the stored count is smaller than the real number of entries.
    if (offset != body.size())
        return refuse("more entries than counted");
    // `list` is filled only on success; after any refusal it stays empty.
    list = std::move(entries);
    return true;
}

bool ReadList(const std::string& path, FileDescriptorArray& list, std::string* reason)
{
    list.clear();
    // Reading a folder through a stream throws instead of failing: only a plain file can be a list.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
    {
        if (reason)
            *reason = fs::exists(path, ec) ? "not a file" : "no such file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        if (reason)
            *reason = "cannot open the file";
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
    {
        if (reason)
            *reason = "cannot read the file";
        return false;
    }
    return ParseList(bytes, list, reason);
}

bool DescribeFile(const std::string& folder, const std::string& relativePath, FileDescriptor& descriptor)
{
    descriptor = FileDescriptor{};
    const std::string path = folder + relativePath;
    std::error_code ec;
    const uint64_t length = fs::file_size(path, ec);
    uint32_t checksum = 0;
    // A size above UINT32_MAX cannot be stored in the u32 size field; the checksum skips no words
    // here.
    if (ec || length > UINT32_MAX || !FileChecksum(path, 0, checksum))
        return false;
    descriptor.name = ToListName(relativePath);
    descriptor.size = static_cast<uint32_t>(length);
    descriptor.checksum = checksum;
    return true;
}

void ListSynchronisedFiles(const std::string& folder, std::vector<std::string>& relativePaths)
{
    relativePaths.clear();
    std::error_code ec;
    // The chain starts with the installation itself; if that cannot be resolved, the result stays
    // empty.
    std::vector<fs::path> chain{fs::canonical(folder, ec)};
    if (ec)
        return;
    ListFolder(fs::path(folder), "", chain, relativePaths);
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(relativePaths.size());
    for (std::string& path : relativePaths)
        keyed.emplace_back(ToListName(path), std::move(path));
    // Sorted by list name rather than by the order found on disk; a stable sort keeps paths with
    // equal keys in the order found.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    relativePaths.clear();
    for (auto& [key, path] : keyed)
        relativePaths.push_back(std::move(path));
}

bool DescribeFolder(const std::string& folder, FileDescriptorArray& list, UpdateProgress& progress,
                    std::vector<std::string>* localPaths)
{
    list.clear();
    if (localPaths)
        localPaths->clear();
    std::vector<std::string> files;
    ListSynchronisedFiles(folder, files);
    progress.SetCurrentTask("Analyzing...");
    // The last index, so progress runs from 0 to count - 1; with no files the loop never runs.
    const int64_t last = files.empty() ? 0 : static_cast<int64_t>(files.size()) - 1;
    for (size_t i = 0; i < files.size(); ++i)
    {
        progress.SetCurrentProgress(static_cast<int64_t>(i), last);
        FileDescriptor descriptor;
        if (!DescribeFile(folder, files[i], descriptor))
        {
            progress.AddLogLine("Cannot read file: " + folder + files[i]);
            // One unreadable file fails the whole description; the entries added so far stay in
            // `list`.
            return false;
        }
        list.push_back(std::move(descriptor));
        if (localPaths)
            localPaths->push_back(files[i]);
        // Closing is honoured by downloads only; describing always runs to its end.
        (void)progress.ProcessMessages();
    }
    return true;
}

} // namespace launcher
