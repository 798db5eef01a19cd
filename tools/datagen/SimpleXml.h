#pragma once

#include <memory>
#include <string>
#include <vector>

namespace datagen {

/// A small element tree of the generator's own description files.
struct XmlNode
{
    std::string name;
    std::string text;
    std::vector<std::unique_ptr<XmlNode>> children;

    /// The text of the first child of that name, or `fallback`.
    [[nodiscard]] std::string ChildText(const std::string& childName, const std::string& fallback = {}) const;
};

/// Parses a whole file; null (with the reason on stderr) when it cannot be read or parsed.
[[nodiscard]] std::unique_ptr<XmlNode> ParseXmlFile(const std::string& path);

} // namespace datagen
