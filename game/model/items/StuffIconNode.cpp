// The icon an inventory, storage, shop or battle screen shows for an item.

#include "game/model/items/Stuff.h"

#include "engine/core/Core.h"
#include "engine/core/StringConversions.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/PrototypeRepository.h"

namespace {

constexpr uint32_t kWornColour = 0xFFFF2200u;
constexpr const char* kDisabledNode = "/object/status/disabled.xml";
constexpr const char* kModifiedNode = "/object/status/modstuff.xml";

// SpriteNode::AlignAt: 0 centres, 2 puts the right edge, 4 the bottom edge on the point.
constexpr int kAlignCentre = 0;
constexpr int kAlignRight = 2;
constexpr int kAlignBottom = 4;

// A copy of a visual with all its parts: an icon may be drawn from several nodes.
IntrusivePtr<Node> CopyVisual(const Node& visual)
{
    return StaticPointerCast<Node>(visual.CloneTree(false));
}

} // namespace

IntrusivePtr<Node> Stuff::CreateIconNode(const UnitStats* stats, int16_t level, bool details) const
{
    // With no prototype or no visual there is nothing to draw, so the caller receives null.
    if (!m_prototype || !m_prototype->GetVisual())
        return nullptr;
    IntrusivePtr<Node> root = MakeIntrusive<Node>();
    // The visual is cloned so that children added below never change the shared prototype visual.
    IntrusivePtr<Node> icon = CopyVisual(*m_prototype->GetVisual());

    const int kind = GetKind();
    if (kind == StuffKindWeapon)
    {
        // Each nonzero upgrade slot adds the fitted part's visual onto the weapon icon. An id the
        // repository cannot find, or one whose prototype has no visual, is skipped.
        for (int slot = 0; slot < kUpgradeSlotCount; ++slot)
        {
            const uint16_t upgrade = GetUpgrade(slot);
            if (upgrade == 0)
                continue;
            const IntrusivePtr<StuffPrototype> fitted = PrototypeRepository::Instance().FindStuff(upgrade);
            if (fitted && fitted->GetVisual())
                icon->AddChild(CopyVisual(*fitted->GetVisual()));
        }
        // The weapon icon is aligned only after its fitted parts are attached.
        icon->AlignAt(Vector2(0.0f, 0.0f), kAlignCentre, kAlignCentre);
    }
    else if (kind == StuffKindUpgrade && details)
    {
        // Upgrade items get the extra upgrade mark only when `details` is set.
        if (IntrusivePtr<Node> mark = NodeManager::Instance().CreateNode(GameNames::kUpgradeIconNode))
            icon->AddChild(mark);
    }
    icon->SetVivid(true);

    const int16_t maxAttrition = GetMaxAttrition();
    // Worn items are tinted when under a quarter of their wear remains, or when 5 or fewer points
    // remain on an item whose maximum is above 5. Max 40 with 8 left gives 0.2 and is tinted. Max
    // 8 with 5 left is tinted by the second rule. Max 5 with 2 left gives 0.4 and is not tinted. A
    // maximum of 0 or 1 never tints, which also keeps the division off zero.
    if (maxAttrition > 1 && (static_cast<float>(m_attrition) / static_cast<float>(maxAttrition) < 0.25f ||
                             (m_attrition <= 5 && maxAttrition > 5)))
        icon->SetColorTree(kWornColour, true);

    // The disabled overlay is added when CanBeUsedBy refuses this unit's stats and level. It sits
    // at its own depth offset within the icon.
    if (!CanBeUsedBy(stats, level))
        if (IntrusivePtr<Node> disabled = NodeManager::Instance().CreateNode(kDisabledNode))
        {
            disabled->SetPosition(Vector3(0.0f, 0.0f, -1.1f), true);
            icon->AddChild(disabled);
        }

    // Any item with nonzero rarity gets the modification mark, tinted with the same colour as its
    // name.
    if (GetRarity() != 0)
        if (IntrusivePtr<Node> mark = NodeManager::Instance().CreateNode(kModifiedNode))
        {
            mark->SetColor(GetNameColour());
            icon->AddChild(mark);
        }

    root->AddChild(icon);

    // The count label is drawn only for stackable prototypes when `details` is set. If font 0 is
    // missing, the label node is still added, but with no text.
    if (details && m_prototype->GetCount() > 1)
    {
        IntrusivePtr<Node> label = MakeIntrusive<Node>();
        if (IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(0))
            font->BuildText(IntToString(m_count), label, 0xFFFFFFFFu, 2, 0xFF000000u, true);
        label->SetPosition(Vector3(0.0f, 0.0f, -2.0f), true);
        // The label's right and bottom edges are placed at (35, 25), which puts the count in a
        // corner of the icon.
        label->AlignAt(Vector2(35.0f, 25.0f), kAlignRight, kAlignBottom);
        root->AddChild(label);
    }

    root->SetTimer(Core::Instance().GetSystemTimer(), true, true);
    // The root takes the icon's layer, so the count label is drawn on the same layer as the icon.
    root->SetLayer(icon->GetLayer(), true);
    return root;
}
