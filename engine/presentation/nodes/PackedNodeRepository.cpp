/*
 * Keeps packed node sets by file name, each with its colour variants, in one map. The constructor
 * preloads every ".xml" file of a folder through GetSet, which goes through LoadVariants, so a set
 * is read from disk at most once for the life of the repository.
 */
#include "engine/presentation/nodes/PackedNodeRepository.h"

#include "engine/core/Directory.h"
#include "engine/core/Log.h"

#include <vector>

PackedNodeRepository::PackedNodeRepository(const std::string& folder)
{
    if (folder.empty())
        return;
    std::vector<std::string> files;
    // The last argument lists sub-folders too.
    ListFilesWithExtension(folder, ".xml", files, true);
    int32_t loaded = 0;
    for (const std::string& file : files)
    {
        // Colour balance 0 asks for the set as loaded.
        if (GetSet(file, 0))
            ++loaded;
    }
    *GetLog() << LogLevel::Hint << "PackedNodeRepository: packed node loaded: " << loaded << LogEnd();
}

IntrusivePtr<PackedNodeSetVariants> PackedNodeRepository::LoadVariants(const std::string& fileName)
{
    const auto found = m_sets.find(fileName);
    if (found != m_sets.end())
        return found->second;
    // A set whose file is missing or invalid is kept empty, so it is asked for only once.
    IntrusivePtr<PackedNodeSetVariants> variants =
        MakeIntrusive<PackedNodeSetVariants>(MakeIntrusive<PackedNodeSet>(fileName));
    m_sets[fileName] = variants;
    return variants;
}

IntrusivePtr<PackedNodeSet> PackedNodeRepository::GetSet(const std::string& fileName, uint32_t colorBalance)
{
    const IntrusivePtr<PackedNodeSetVariants> variants = LoadVariants(fileName);
    // LoadVariants always hands back a stored entry, so a null result can only come from
    // GetVariant.
    return variants ? variants->GetVariant(colorBalance) : nullptr;
}
