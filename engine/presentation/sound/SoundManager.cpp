/*
 * Keeps one sound and one play list per file-name string, and plays or configures them by that
 * name. Every sound comes from the one device the manager owns. LoadSound and LoadPlayList fill
 * the two caches on first use, and Play looks in the caches before calling them. Play lists read
 * their sound entries through LoadSound, so an entry shares its Sound object with every other user
 * of that file. LoadPreloadFile adds sounds with group, stack and hold-delay settings and play
 * lists with a group, and SetGroupVolume walks both caches by group.
 */
#include "engine/presentation/sound/SoundManager.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLLoader.h"
#include "engine/presentation/sound/AudiereSoundDevice.h"

#include <algorithm>

namespace {

// A preload "stack" above this is taken as this: each instance holds the whole decoded file, so a
// broken data file must not be able to ask for millions of them.
constexpr int32_t kMaxStackSize = 64;

// Writes one line at error level to the engine log.
void LogError(const std::string& text)
{
    *GetLog() << LogLevel::Error << text << LogEnd();
}

// The document's first element and its name; null when the file is missing or holds no element.
IntrusivePtr<XMLElement> LoadFirstElement(const std::string& fileName, std::string& name)
{
    // Reads the whole file into a tree whose root holds the top-level elements as children; only
    // the first of them is used, and its name is handed back for the caller to check.
    IntrusivePtr<XMLLoader> loader(new XMLLoader(fileName));
    IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    if (!root || root->HasNoChildren())
        return {};
    name = root->GetChildren().front().name;
    return root->GetChildren().front().element;
}

// The file name of a preload entry: its text when it has no children, else its first child, which
// must be "source". False when the first child is something else.
bool EntrySource(const XMLElement& entry, std::string& fileName)
{
    if (entry.HasNoChildren())
    {
        fileName = entry.GetText();
        return true;
    }
    // Any first child other than "source" makes the entry fail; the caller counts it as not
    // loaded.
    if (entry.GetChildren().front().name != "source")
        return false;
    fileName = entry.GetChildren().front().element->GetText();
    return true;
}

} // namespace

// The device is made once here, and every sound in both caches comes from it.
SoundManager::SoundManager()
    : m_device(new AudiereSoundDevice())
{
}

SoundManager::~SoundManager()
{
    // The play lists, which were handed cached sounds, are released first, then the sound cache,
    // so the device is dropped last, after every cached sound the manager holds.
    m_playLists.clear();
    m_sounds.clear();
    m_device.Reset();
}

IntrusivePtr<Sound> SoundManager::LoadSound(const std::string& fileName)
{
    // The key is the name exactly as passed, so two spellings of one file give two separate
    // sounds.
    if (auto found = m_sounds.find(fileName); found != m_sounds.end())
        return found->second;
    IntrusivePtr<Sound> sound = m_device->CreateSound(fileName);
    if (!sound)
    {
        LogError("Failed to load sound from \"" + fileName + "\"!");
        return {};
    }
    m_sounds[fileName] = sound;
    return sound;
}

IntrusivePtr<PlayList> SoundManager::LoadPlayList(const std::string& fileName)
{
    if (auto found = m_playLists.find(fileName); found != m_playLists.end())
        return found->second;

    std::string rootName;
    IntrusivePtr<XMLElement> document = LoadFirstElement(fileName, rootName);
    if (!document)
        return {};
    // A file whose first element is anything but <playlist> is refused, and nothing is cached for
    // it.
    if (rootName != "playlist")
    {
        LogError("Error reading playlist file \"" + fileName + "\" - root item must be <playlist>");
        return {};
    }

    IntrusivePtr<PlayList> list(new PlayList());
    for (const auto& [name, element] : document->GetChildren())
    {
        if (name == "sound")
        {
            // An entry names its file either in a <source> child or as its own text; a missing
            // <volume> child means 1.
            IntrusivePtr<XMLElement> source = element->FindChild("source");
            const std::string file = source ? source->GetText() : element->GetText();
            IntrusivePtr<XMLElement> volumeElement = element->FindChild("volume");
            const float volume = volumeElement ? StringToFloat(volumeElement->GetText()) : 1.0f;
            // Entries with no file name, or whose sound cannot be made, are skipped without
            // failing the list.
            if (file.empty())
                continue;
            IntrusivePtr<Sound> sound = LoadSound(file);
            if (!sound)
                continue;
            // The volume goes onto the shared cached sound, so it also changes that sound wherever
            // else it is used.
            sound->SetVolume(volume);
            list->AddEntry(sound);
        }
        else if (name == "playonce")
        {
            // An empty <playonce/> means true; otherwise its text is read as a boolean.
            list->SetPlayOnce(element->GetText().empty() || StringToBool(element->GetText()));
        }
    }

    // The list only updates once it runs as a task. If the task manager refuses it, the list is
    // not cached, though the sounds it loaded stay in the sound cache.
    if (!Core::Instance().GetTaskManager()->AddTask(list, 0))
    {
        LogError("Failed to load playlist from \"" + fileName + "\"!");
        return {};
    }
    m_playLists[fileName] = list;
    return list;
}

bool SoundManager::Play(const std::string& name)
{
    // Cached names are tried first so nothing is reloaded; a sound wins over a play list of the
    // same name.
    if (auto found = m_sounds.find(name); found != m_sounds.end())
    {
        found->second->Play();
        return true;
    }
    if (auto found = m_playLists.find(name); found != m_playLists.end())
    {
        found->second->PlayNext();
        return true;
    }
    // LoadSound caches whatever the device makes, so the play-list fallback below is only reached
    // when the device returns no sound for the name.
    if (IntrusivePtr<Sound> sound = LoadSound(name))
    {
        sound->Play();
        return true;
    }
    if (IntrusivePtr<PlayList> list = LoadPlayList(name))
    {
        list->PlayNext();
        return true;
    }
    return false;
}

bool SoundManager::LoadPreloadFile(const std::string& fileName)
{
    std::string rootName;
    IntrusivePtr<XMLElement> document = LoadFirstElement(fileName, rootName);
    if (!document)
        return false;
    if (rootName != "preload")
    {
        LogError("Error reading preload file \"" + fileName + "\" - root item must be <preload>");
        return false;
    }

    // One failed entry clears the flag, but the rest of the file is still read.
    bool allLoaded = true;
    for (const auto& [name, element] : document->GetChildren())
    {
        // Children other than <sound> and <playlist> are ignored.
        if (name != "sound" && name != "playlist")
            continue;
        std::string file;
        if (!EntrySource(*element, file))
        {
            allLoaded = false;
            continue;
        }

        if (name == "sound")
        {
            // Unlike LoadSound, this calls the device directly, and the result replaces any sound
            // already cached under this name.
            IntrusivePtr<Sound> sound = m_device->CreateSound(file);
            if (!sound)
            {
                allLoaded = false;
                continue;
            }
            // Settings are read from every child, so a <source> child is passed over here; a later
            // setting of one kind overrides an earlier one.
            for (const auto& [setting, value] : element->GetChildren())
            {
                // A negative stack is skipped and one above kMaxStackSize is clamped: "200" gives
                // 64, and "-1" leaves the stack as it was.
                if (setting == "group")
                    sound->SetGroup(StringToInt(value->GetText()));
                else if (setting == "stack" && StringToInt(value->GetText()) >= 0)
                    sound->SetStackSize(static_cast<unsigned>(std::min(StringToInt(value->GetText()), kMaxStackSize)));
                else if (setting == "holddelay")
                    sound->SetHoldDelay(StringToInt(value->GetText()));
            }
            m_sounds[file] = sound;
        }
        else
        {
            // LoadPlayList returns the cached list when there is one, so the group goes onto that
            // same object.
            IntrusivePtr<PlayList> list = LoadPlayList(file);
            if (!list)
            {
                allLoaded = false;
                continue;
            }
            if (IntrusivePtr<XMLElement> group = element->FindChild("group"))
                list->SetGroup(StringToInt(group->GetText()));
            m_playLists[file] = list;
        }
    }
    return allLoaded;
}

void SoundManager::SetGroupVolume(float volume, int group)
{
    // The volume replaces, rather than scales, each member's own volume, including one that a play
    // list entry set from its <volume>.
    for (const auto& [name, sound] : m_sounds)
        if (sound->GetGroup() == group)
            sound->SetVolume(volume);
    for (const auto& [name, list] : m_playLists)
        if (list->GetGroup() == group)
            list->SetVolume(volume);
}
