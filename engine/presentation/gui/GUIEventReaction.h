#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

class Node;
class PlayList;
class Sound;

/// What a component does on one event: the node it shows from then on and the sound it plays (a
/// play list starts when there is no sound). Any member may be null. Keeps references to all three;
/// applying the reaction copies the node, so one reaction serves any number of times.
class GUIEventReaction : public RefCountedObject
{
public:
    GUIEventReaction() = default;
    GUIEventReaction(IntrusivePtr<Sound> sound, IntrusivePtr<PlayList> playList, IntrusivePtr<Node> node);
    ~GUIEventReaction() override;
    GUIEventReaction(const GUIEventReaction& other);
    GUIEventReaction& operator=(const GUIEventReaction& other);

    IntrusivePtr<Sound> m_sound;
    IntrusivePtr<PlayList> m_playList;
    IntrusivePtr<Node> m_node;
};
