#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <string>
#include <vector>

class XMLElement;

/// One drawing layer of a face element: the figure layer (0..26) and the packed node set that
/// holds its frames; an empty visual hides that layer of the figure.
struct UnitFacePart
{
    int32_t type = -1;
    std::string visual;
};

/// A piece of a unit's look (a body, a face, hair, a jacket, a weapon's picture, ...): the
/// appearance slot it fills, the genders it fits, how long it is worn once bought, and the figure
/// layers it draws. Read from a "unitfaceelement" element; shared read-only by figures and screens.
class UnitFaceElement : public RefCountedObject
{
public:
    /// The number of appearance slots (categories 0..12).
    static constexpr int kCategoryCount = 13;
    /// The number of figure layers (part types 0..26).
    static constexpr int kLayerCount = 27;

    UnitFaceElement() = default;

    /// Reads the element's children (`id`, `forgender`, `category`, `lifetime`, `part`). Parts
    /// without a type or with a layer outside 0..26 are dropped with a warning; an element left
    /// without parts, or whose category lies outside 0..12, becomes invalid (id 0) with a warning.
    void Read(const XMLElement& element);

    /// False for an element that failed to read.
    [[nodiscard]] bool IsValid() const { return m_id != 0; }
    [[nodiscard]] int32_t GetId() const { return m_id; }
    /// 0 for both genders, else the gender (1 or 2) it is for.
    [[nodiscard]] int32_t GetForGender() const { return m_forGender; }
    /// The appearance slot it fills (0..12 for a valid element).
    [[nodiscard]] int32_t GetCategory() const { return m_category; }
    /// Days it is worn once bought; 0 = permanent.
    [[nodiscard]] int32_t GetLifetime() const { return m_lifetime; }
    /// The drawn layers in file order (types 0..26).
    [[nodiscard]] const std::vector<UnitFacePart>& GetParts() const { return m_parts; }

private:
    int32_t m_id = 0;
    int32_t m_forGender = 0;
    int32_t m_category = 0;
    int32_t m_lifetime = 0;
    std::vector<UnitFacePart> m_parts;
};

/// The element's hover text: the language text "faceelement.id<id>", and for an element with a
/// lifetime the text "faceelement.expired" filled with the days.
[[nodiscard]] std::string GetFaceElementHintText(const UnitFaceElement& element);
