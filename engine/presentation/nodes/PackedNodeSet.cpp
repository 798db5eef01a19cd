/*
 * Reads an atlas description file into numbered slots of sprite nodes that share one texture. The
 * constructor loads the XML and hands the root to Load. Load walks the top-level elements in
 * document order: "count" sizes the slot vector and "texture" replaces the texture. Each
 * "packednode" then goes to LoadPackedNode, which either reuses an earlier slot or builds a new
 * node on the current texture. GetNode hands out copies of slots and GetSlot the shared slot node.
 */
#include "engine/presentation/nodes/PackedNodeSet.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/core/XMLLoader.h"
#include "engine/presentation/scene/DynamicTexture.h"

namespace {

/// More slots than any atlas holds: a larger count in a set file is taken as this, so that a
/// broken file cannot make the set reserve gigabytes.
constexpr int32_t kMaxSlotCount = 65536;

} // namespace

PackedNodeSet::PackedNodeSet(const std::string& fileName) : m_name(fileName)
{
    const IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(fileName);
    const IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    // An invalid file is reported by Load and leaves the set empty.
    (void)Load(root.Get());
}

PackedNodeSet::~PackedNodeSet() = default;

bool PackedNodeSet::Load(const XMLElement* root)
{
    // Only the document's first element is checked and read; any later top-level elements are
    // ignored.
    if (!root || root->HasNoChildren() || root->GetChildren().front().name != "packednodeset")
    {
        *GetLog() << LogLevel::Warning << "Invalid PackedNodeSet" << LogEnd();
        return false;
    }

    // Only the texture is cleared; slots, width and height keep their values until an element sets
    // them again.
    m_texture.Reset();
    // Elements apply in document order: "count" and "texture" serve the entries that follow them.
    for (const XMLElement::Child& child : root->GetChildren().front().element->GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "texture")
        {
            m_texture = MakeIntrusive<DynamicTexture>(text);
        }
        else if (child.name == "width")
        {
            m_width = StringToInt(text);
        }
        else if (child.name == "height")
        {
            m_height = StringToInt(text);
        }
        else if (child.name == "count")
        {
            int32_t count = StringToInt(text);
            if (count < 0 || count > kMaxSlotCount)
            {
                *GetLog() << LogLevel::Warning << "PackedNodeSet \"" << m_name << "\": invalid slot count: " << count
                          << LogEnd();
                // For example, a count of -3 becomes 0 and 100000 becomes 65536.
                count = count < 0 ? 0 : kMaxSlotCount;
            }
            // Growing keeps the earlier slots and adds empty ones; shrinking drops the slots past
            // the new count.
            m_nodes.resize(static_cast<size_t>(count));
        }
        else if (child.name == "packednode")
        {
            LoadPackedNode(*child.element);
        }
    }
    return true;
}

void PackedNodeSet::LoadPackedNode(const XMLElement& element)
{
    // An entry without "index" keeps -1 and is then dropped by the range check below.
    int32_t index = -1;
    int32_t identityIndex = -1;
    int32_t flipHorizontal = 0;
    float width = 0.0f;
    float height = 0.0f;
    float textureOffsetX = 0.0f;
    float textureOffsetY = 0.0f;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    for (const XMLElement::Child& child : element.GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "index")
            index = StringToInt(text);
        else if (child.name == "identityindex")
            identityIndex = StringToInt(text);
        else if (child.name == "fliphorizontal")
            flipHorizontal = StringToInt(text);
        else if (child.name == "width")
            width = StringToFloat(text);
        else if (child.name == "height")
            height = StringToFloat(text);
        else if (child.name == "textureoffsetx")
            textureOffsetX = StringToFloat(text);
        else if (child.name == "textureoffsety")
            textureOffsetY = StringToFloat(text);
        else if (child.name == "anchorx")
            anchorX = StringToFloat(text);
        else if (child.name == "anchory")
            anchorY = StringToFloat(text);
    }

    if (index < 0 || static_cast<size_t>(index) >= m_nodes.size())
        return;
    const bool mirrored = flipHorizontal != 0;

    // The reused slot must be lower and already filled, so an entry never refers to itself or to a
    // slot that is not yet placed.
    if (identityIndex >= 0 && identityIndex < index && m_nodes[static_cast<size_t>(identityIndex)])
    {
        const IntrusivePtr<Node>& source = m_nodes[static_cast<size_t>(identityIndex)];
        // With the same mirroring, both slots hold the very same node object.
        if (mirrored == source->GetSpriteInfo().flipHorizontal)
        {
            m_nodes[static_cast<size_t>(index)] = source;
            return;
        }
        // With different mirroring, the slot gets its own copy with horizontal scale -1 and
        // vertical scale 1.
        IntrusivePtr<Node> copy = MakeIntrusive<Node>(*source);
        copy->SetScaleXY(-1.0f, 1.0f);
        m_nodes[static_cast<size_t>(index)] = copy;
        return;
    }

    // A zero-sized entry, or one that comes before any "texture" element, leaves its slot empty.
    if (width == 0.0f || height == 0.0f || !m_texture)
        return;
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    // Every new node shares the texture read most recently, so a later "texture" element only
    // affects the entries after it.
    node->SetTextureObject(m_texture);
    SpriteInfo info;
    info.Set(width, height, -1.0f, -1.0f);
    info.textureOffsetX = textureOffsetX;
    info.textureOffsetY = textureOffsetY;
    info.anchorX = anchorX;
    info.anchorY = anchorY;
    node->ApplySpriteInfo(info);
    if (mirrored)
        node->SetScaleXY(-1.0f, 1.0f);
    m_nodes[static_cast<size_t>(index)] = node;
}

IntrusivePtr<Node> PackedNodeSet::GetNode(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_nodes.size())
    {
        *GetLog() << LogLevel::Warning << "PackedNodeSet \"" << m_name << "\": invalid node index: " << index
                  << LogEnd();
        return nullptr;
    }
    const IntrusivePtr<Node>& slot = m_nodes[static_cast<size_t>(index)];
    if (!slot)
        return nullptr;
    // A copy, so that changes the caller makes never reach the slot or the slots that share it.
    return MakeIntrusive<Node>(*slot);
}

IntrusivePtr<Node> PackedNodeSet::GetSlot(size_t index) const
{
    return index < m_nodes.size() ? m_nodes[index] : nullptr;
}
