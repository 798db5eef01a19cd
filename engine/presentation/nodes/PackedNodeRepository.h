#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/presentation/nodes/PackedNodeSetVariants.h"

#include <cstdint>
#include <map>
#include <string>

/// Every packed node set in use, by file name, with its colour variants. Sets live as long as the
/// repository.
class PackedNodeRepository : public RefCountedObject
{
public:
    /// Loads every ".xml" file of `folder` and its sub-folders (keyed by folder + "/" + name);
    /// an empty folder text loads nothing.
    explicit PackedNodeRepository(const std::string& folder);

    /// The variants of the set file, loading the set on first request.
    [[nodiscard]] IntrusivePtr<PackedNodeSetVariants> LoadVariants(const std::string& fileName);
    /// The set file's variant of this colour balance (0 = as loaded); null when there is none.
    [[nodiscard]] IntrusivePtr<PackedNodeSet> GetSet(const std::string& fileName, uint32_t colorBalance);

    [[nodiscard]] size_t GetSetCount() const { return m_sets.size(); }

private:
    std::map<std::string, IntrusivePtr<PackedNodeSetVariants>> m_sets;
};
