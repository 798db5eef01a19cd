// Event reactions of GUIComponent: the nodes and sounds that events install.
#include "engine/presentation/gui/GUIComponent.h"

#include "engine/core/Core.h"
#include "engine/core/Timer.h"
#include "engine/presentation/gui/GUIEventReaction.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/MovingNode.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/RenderList.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/Sound.h"

namespace {

// A position vector no longer than this counts as unset, so the new node takes the old node's
// position instead of jumping to the origin.
constexpr float kNoPositionLength = 1e-05f;

} // namespace

// The enum is turned into its event name, so reactions set by enum and by name share one table
// keyed by name.
void GUIComponent::SetEventReaction(EGUIEvent event, const IntrusivePtr<GUIEventReaction>& reaction)
{
    SetEventReactionByName(GetGUIEventName(event), reaction);
}

void GUIComponent::SetEventReactionByName(const std::string& eventName, const IntrusivePtr<GUIEventReaction>& reaction)
{
    // A later call for the same name replaces the earlier reaction. A stored null entry makes
    // FindReaction return null, so the name then behaves as if it had no reaction.
    m_reactions[eventName] = reaction;
}

bool GUIComponent::GetEventReaction(const std::string& eventName, GUIEventReaction& out) const
{
    const IntrusivePtr<GUIEventReaction> reaction = FindReaction(eventName);
    if (!reaction)
        return false;
    // out receives the three references through the copy assignment, not the stored object, so
    // later changes to out leave the table as it was.
    out = *reaction;
    return true;
}

bool GUIComponent::ApplyEventReactionByName(const std::string& eventName)
{
    const IntrusivePtr<GUIEventReaction> reaction = FindReaction(eventName);
    if (!reaction)
        return false;
    ApplyEventReaction(*reaction);
    return true;
}

IntrusivePtr<GUIEventReaction> GUIComponent::FindReaction(const std::string& eventName) const
{
    const auto it = m_reactions.find(eventName);
    return it == m_reactions.end() ? nullptr : it->second;
}

void GUIComponent::ApplyEventReaction(const GUIEventReaction& reaction)
{
    // The reaction may be one of this component's own; hold its members while the tree changes.
    const GUIEventReaction held(reaction);
    // Read before any node swap, because a component without a parent gets this visibility back at
    // the end.
    const bool wasVisible = m_visible;

    // A reaction with only a sound keeps the current node.
    if (held.m_node)
    {
        // The tree is cloned so the reaction's own node never enters the scene and can be applied
        // again. The clone is put on the system timer and shifted by that timer's current time, so
        // its timing counts from the moment the reaction is applied.
        IntrusivePtr<Node> node = StaticPointerCast<Node>(held.m_node->CloneTree(true));
        const IntrusivePtr<Timer> timer = Core::Instance().GetSystemTimer();
        node->SetTimer(timer, true, true);
        node->ShiftTime(static_cast<int64_t>(timer->GetTime()), true);

        if (m_sceneNode)
        {
            const IntrusivePtr<Node> old = m_sceneNode;
            // The new node inherits what it leaves unset. A position within kNoPositionLength of
            // the origin takes the old position. An empty texture name takes the old texture. A
            // sprite narrower or lower than kEmptySize, with a zero texture offset, takes the old
            // sprite info and scale.
            if (VectorLength(node->GetPosition()) <= kNoPositionLength &&
                VectorLength(old->GetPosition()) > kNoPositionLength)
                node->SetPosition(old->GetPosition(), true);
            if (node->GetTextureName().empty() && !old->GetTextureName().empty())
                node->SetTexture(old->GetTextureName());
            const SpriteInfo& info = node->GetSpriteInfo();
            const bool noRectangle = info.textureOffsetX == 0.0f && info.textureOffsetY == 0.0f;
            if ((info.width < SpriteInfo::kEmptySize || info.height < SpriteInfo::kEmptySize) && noRectangle)
            {
                node->ApplySpriteInfo(old->GetSpriteInfo());
                node->SetScale(old->GetScale(), true);
            }

            // The old node's children are detached so they can hang under the new node. The
            // caption node lived under the old node, so it is dropped here and SetCaption at the
            // end sets the caption again.
            old->RemoveAllChildren();
            m_captionNode = nullptr;
            // Under a host, the old node is swapped for the new one in place. A component with no
            // host and no parent lives in the application's render list, where the old node is
            // updated and the new one is added.
            if (const IntrusivePtr<HierarchyNode> host = GetHostNode())
            {
                host->RemoveChild(old, true);
                host->AddChild(node);
            }
            else if (!m_parent && Application::HasInstance())
            {
                (void)Application::Instance().UpdateInRenderList(old, true, true, false);
                (void)Application::Instance().AddToRenderList(node, true, true);
            }
            m_sceneNode = node;
            // Only children whose nodes hang directly under this component's node are moved over;
            // those with an attach node are skipped.
            for (const IntrusivePtr<GUIComponent>& child : m_children)
                if (child->m_sceneNode && !child->m_attachNode)
                    node->AddChild(child->m_sceneNode);
        }
        else
        {
            // A component that had no node yet simply takes the clone; no host or render list is
            // touched.
            m_sceneNode = node;
        }
    }

    if (m_sceneNode)
    {
        // A layer of -1 leaves the node's own layer. This step also runs for reactions without a
        // node.
        const int layer = GetEffectiveLayer();
        if (layer != -1)
            m_sceneNode->SetLayer(layer, true);
    }

    // The sound wins over the play list. Each application of a list-only reaction advances the
    // list to its next entry.
    if (held.m_sound)
        (void)held.m_sound->Play();
    else if (held.m_playList)
        held.m_playList->PlayNext();

    SetCaption(m_caption);

    // The new node takes the shown state of the whole parent chain: a component whose page (or any
    // other ancestor) is hidden stays hidden whatever reaction it plays.
    if (m_parent)
        ApplyShown(m_parent->IsVisible());
    else
        SetVisible(wasVisible);
}
