/*
 * Plays a list of sounds as a task: PlayNext starts an entry, and each Execute moves to another
 * entry once the current sound has finished and steps a linear volume fade. Each entry's factor is
 * taken from the sound's volume at AddEntry and is multiplied by the list volume whenever that
 * changes. m_current is end() until the first PlayNext, and m_stopped makes Execute do nothing.
 */
#include "engine/presentation/sound/PlayList.h"

#include "engine/core/Core.h"

#include <cstdlib>
#include <iterator>
#include <utility>

PlayList::PlayList()
    : Task("PlayList")
    , m_current(m_entries.end())
{
}

PlayList::~PlayList() = default;

void PlayList::AddEntry(IntrusivePtr<Sound> sound)
{
    const float factor = sound->GetVolume();
    sound->SetVolume(factor * m_volume);
    // For example, a sound at 0.5 added to a list at 0.8 keeps a factor of 0.5 and plays at 0.4.
    m_entries.push_back({std::move(sound), factor});
}

void PlayList::SetVolume(float volume)
{
    if (volume == m_volume)
        return;
    for (Entry& entry : m_entries)
        entry.sound->SetVolume(volume * entry.factor);
    m_volume = volume;
}

PlayList::EntryList::iterator PlayList::RandomEntry()
{
    // Needs a nonempty list, since the modulo by the size would divide by zero; both callers check
    // the size first.
    const int index = std::rand() % static_cast<int>(m_entries.size());
    return std::next(m_entries.begin(), index);
}

void PlayList::PlayNext()
{
    if (m_playOnce)
        m_current = m_entries.empty() ? m_entries.end() : RandomEntry();
    else if (m_current == m_entries.end())
        m_current = m_entries.begin();
    if (m_current != m_entries.end())
        m_current->sound->Play();
    m_stopped = false;
}

void PlayList::Stop()
{
    if (m_current != m_entries.end())
        m_current->sound->Stop();
    m_stopped = true;
}

IntrusivePtr<Sound> PlayList::GetCurrentSound() const
{
    return m_current != m_entries.end() ? m_current->sound : IntrusivePtr<Sound>();
}

void PlayList::StartFade(bool active, int64_t start, int64_t end, float from, float to, bool stopWhenSilent)
{
    m_fadeActive = active;
    m_fadeStart = start;
    m_fadeEnd = end;
    m_fadeFrom = from;
    m_fadeTo = to;
    m_stopWhenSilent = stopWhenSilent;
}

void PlayList::Execute()
{
    if (m_stopped)
        return;

    if (m_current != m_entries.end() && !m_current->sound->IsPlaying())
    {
        if (m_playOnce)
        {
            m_stopped = true;
            return;
        }
        // Draws again until a different entry comes up, so no entry plays twice in a row; the loop
        // ends only because two or more entries exist here.
        if (m_random && m_entries.size() > 1)
        {
            EntryList::iterator drawn = RandomEntry();
            while (drawn == m_current)
                drawn = RandomEntry();
            m_current = drawn;
        }
        else if (++m_current == m_entries.end())
        {
            // With a single entry, the increment reaches end and wraps back to that same entry,
            // which then plays again.
            m_current = m_entries.begin();
        }
        m_current->sound->Play();
    }

    if (m_fadeActive)
    {
        const int64_t now = static_cast<int64_t>(Core::Instance().GetSystemTimer()->GetTime());
        if (now <= m_fadeStart)
        {
            SetVolume(m_fadeFrom);
        }
        else if (now < m_fadeEnd)
        {
            // The volume moves in a straight line: fading from 0 to 1 between 1000 and 2000, a
            // pass at 1500 sets 0.5.
            SetVolume((m_fadeTo - m_fadeFrom) * static_cast<float>(now - m_fadeStart) /
                          static_cast<float>(m_fadeEnd - m_fadeStart) +
                      m_fadeFrom);
        }
        else
        {
            SetVolume(m_fadeTo);
            m_fadeActive = false;
            // Compared with a small margin, because the faded volume is a float.
            if (m_stopWhenSilent && m_volume <= 0.001f)
                Stop();
        }
    }
}
