/*
 * Constructs, destroys and copies event reactions. A copy shares the same sound, play list and
 * node, so applying it plays and clones the same objects.
 */
#include "engine/presentation/gui/GUIEventReaction.h"

#include "engine/presentation/scene/Node.h"
#include "engine/presentation/sound/PlayList.h"
#include "engine/presentation/sound/Sound.h"

GUIEventReaction::GUIEventReaction(IntrusivePtr<Sound> sound, IntrusivePtr<PlayList> playList, IntrusivePtr<Node> node)
    : m_sound(std::move(sound)), m_playList(std::move(playList)), m_node(std::move(node))
{
}

GUIEventReaction::~GUIEventReaction() = default;

// The base is default-constructed, so a copy starts its own reference count instead of taking the
// source's.
GUIEventReaction::GUIEventReaction(const GUIEventReaction& other)
    : RefCountedObject(), m_sound(other.m_sound), m_playList(other.m_playList), m_node(other.m_node)
{
}

// Only the three references change; the object's reference count stays its own.
GUIEventReaction& GUIEventReaction::operator=(const GUIEventReaction& other)
{
    m_sound = other.m_sound;
    m_playList = other.m_playList;
    m_node = other.m_node;
    return *this;
}
