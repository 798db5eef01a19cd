#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/presentation/scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

class DynamicTexture;
class XMLElement;

/// Many small sprites cut out of one texture (an atlas): for each numbered slot the rectangle of
/// the texture, its anchor and whether it is mirrored; a slot may reuse a lower slot's picture.
/// Every slot node draws from the set's own copy of the texture.
class PackedNodeSet : public RefCountedObject
{
public:
    /// Reads the set file ("packednodeset"); a missing or invalid file leaves the set empty.
    explicit PackedNodeSet(const std::string& fileName);
    ~PackedNodeSet() override;

    /// Replaces the contents from the loaded document under `root` (its first element must be
    /// "packednodeset"). False, with a warning, when there is no document or the element is wrong.
    [[nodiscard]] bool Load(const XMLElement* root);

    /// A new node copied from the slot's node (the caller owns it); null for an empty slot and,
    /// with a warning, for an index outside the slots.
    [[nodiscard]] IntrusivePtr<Node> GetNode(int index) const;

    [[nodiscard]] const std::string& GetName() const { return m_name; }
    /// The set's own texture; null when the file names none.
    [[nodiscard]] const IntrusivePtr<DynamicTexture>& GetTexture() const { return m_texture; }
    [[nodiscard]] int32_t GetWidth() const { return m_width; }
    [[nodiscard]] int32_t GetHeight() const { return m_height; }
    [[nodiscard]] size_t GetSlotCount() const { return m_nodes.size(); }
    /// The slot's node itself (shared by slots that reuse it); null when empty or out of range.
    [[nodiscard]] IntrusivePtr<Node> GetSlot(size_t index) const;

private:
    /// Places one "packednode" entry; entries outside the slots are ignored.
    void LoadPackedNode(const XMLElement& element);

    std::string m_name;
    int32_t m_width = 0;
    int32_t m_height = 0;
    IntrusivePtr<DynamicTexture> m_texture;
    std::vector<IntrusivePtr<Node>> m_nodes;
};
