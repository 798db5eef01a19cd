#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "engine/presentation/text/Icon.h"

#include <cstdint>
#include <string>
#include <vector>

class Node;

/// The icons of the current language's icon sets, in the order read (set after set), found by name.
/// Every language load clears the list and reads the language's sets again.
class IconManager : public Singleton<IconManager>
{
public:
    /// Empties the list.
    void Clear() { m_icons.clear(); }

    /// Reads an icon-set file (root <icons>, one <icon> child per icon) and appends its icons, also
    /// those without picture. False, with "Error loading icons ..." logged, when the file is
    /// missing, malformed or its first element is not <icons>.
    [[nodiscard]] bool LoadIconSet(const std::string& fileName);

    /// The first icon of that exact name, so of two sets the one read first wins; null when none.
    [[nodiscard]] IntrusivePtr<Icon> FindIcon(const std::string& name) const;

    /// A copy of the named icon's picture for a text line of height `height`: scaled to that height
    /// unless fixed-size, in `color` unless fixed-colour, with a shadow copy in `shadowColor` unless
    /// `shadowType` is -1 (0: offset (1, 1); 1: (-1, 1); 2: enlarged by 1.1; other: not offset).
    /// An icon without picture gives an empty node. Null, with "Invalid Icon ID:" logged, for a name
    /// no icon has.
    [[nodiscard]] IntrusivePtr<Node> CreateIconNode(const std::string& name, uint32_t color, float height,
                                                    int shadowType, uint32_t shadowColor) const;

    /// The icons in list order.
    [[nodiscard]] const std::vector<IntrusivePtr<Icon>>& GetIcons() const { return m_icons; }

private:
    friend Singleton<IconManager>;
    IconManager();
    ~IconManager();

    std::vector<IntrusivePtr<Icon>> m_icons;
};
