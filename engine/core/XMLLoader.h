#pragma once

#include "engine/core/File.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/XMLElement.h"

#include <cstdint>
#include <string>

/// Reads one XML file (over expat) into a tree of XMLElement under a root element. A loader is made
/// for one file, executed once and dropped; the tree lives on while a reader holds it.
class XMLLoader : public RefCountedObject
{
public:
    /// Opens `fileName` for reading (a missing file logs "Failed to open file ..." and the Execute that
    /// follows fails). The tree goes under `root`, or under a new empty element when none is given:
    /// giving one lets a caller merge several files into one tree (the language files).
    explicit XMLLoader(const std::string& fileName, const IntrusivePtr<XMLElement>& root = nullptr);

    /// Parses the file and attaches its top-level element(s) to the root: with `replace` the root's
    /// children are replaced; without it each parsed top-level element takes the place of the root's
    /// last child of the same name (moving to the end). Returns the root, or null when the file is
    /// missing or malformed ("Failed parsing "name": <reason> at line <n>" is logged); with
    /// `keepOnError` the part parsed before an error is attached all the same. A non-zero `codePage`
    /// converts the texts inside the "hierarchy" element from UTF-8 into that code page, and the parse
    /// stops after the chunk in which that element ends (language files).
    [[nodiscard]] virtual IntrusivePtr<XMLElement> Execute(bool replace, bool keepOnError, uint32_t codePage);

    /// The root the tree goes under.
    [[nodiscard]] const IntrusivePtr<XMLElement>& GetRoot() const { return m_root; }

    /// Bytes fed to the parser at a time: any file needs only one buffer of this size.
    static constexpr int32_t kChunkSize = 32767;

private:
    std::string m_fileName;
    IntrusivePtr<File> m_file;
    IntrusivePtr<XMLElement> m_root;
};
