/*
 * Reads the values every item kind shares from a prototype file's "stuff" element, and plays an
 * item's use sound. Each kind's constructor gets the element from LoadStuffElement and passes it
 * to the base constructor, which hands every child to ReadChild by name. The kind then makes its
 * own pass over the same children. Each sound child fills a sound or a play list, and PlayUseSound
 * prefers the play list.
 */
#include "game/model/prototypes/StuffPrototype.h"

#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/sound/SoundManager.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/PrototypeFile.h"

namespace {

// A sound value naming a play list ("….xml" anywhere in it) fills the play list, any other the
// sound; either way the other member of the pair is dropped.
void LoadSoundPair(const std::string& value, IntrusivePtr<Sound>& sound, IntrusivePtr<PlayList>& playList)
{
    // Both are cleared first so a repeated sound child replaces the earlier pair entirely;
    // otherwise a stale play list would still win over a later plain sound in PlayUseSound.
    sound = nullptr;
    playList = nullptr;
    if (value.find(".xml") != std::string::npos)
        playList = SoundManager::Instance().LoadPlayList(value);
    else
        sound = SoundManager::Instance().LoadSound(value);
}

} // namespace

StuffPrototype::StuffPrototype(const XMLElement* element, const std::string& fileName)
{
    // A null element (empty or rejected file) leaves every member at its default.
    if (!element)
        return;
    // Children are handled in file order, so a repeated key keeps its last value.
    for (const XMLElement::Child& child : element->GetChildren())
        ReadChild(child.name, *child.element, fileName);
}

StuffPrototype::~StuffPrototype() = default;

IntrusivePtr<XMLElement> StuffPrototype::LoadStuffElement(const std::string& fileName)
{
    return LoadPrototypeElement(fileName, "stuff", "Invalid stuff prototype: ");
}

void StuffPrototype::ReadChild(const std::string& key, const XMLElement& child, const std::string& fileName)
{
    const std::string& text = child.GetText();
    // Keys are matched exactly. A key naming an entry of the upgrade kind table is tested last and
    // stores that slot's built-in upgrade id; any other unknown key is ignored here.
    if (key == "id")
        m_id = PrototypeUShort(text);
    else if (key == "weight")
        m_weight = PrototypeUShort(text);
    else if (key == "ispersonal")
        m_personal = StringToBool(text);
    else if (key == "isspecial")
        m_special = StringToBool(text);
    else if (key == "count")
        m_count = PrototypeUShort(text);
    else if (key == "level")
        m_level = PrototypeUShort(text);
    else if (key == "skill")
        m_skill = StringToShort(text);
    else if (key == "ap")
        m_actionPoints = StringToShort(text);
    else if (key == "attrition")
        m_attrition = StringToShort(text);
    else if (key == "pictogram")
        m_pictogram = text;
    else if (key == "faceid")
        m_faceId = PrototypeUShort(text);
    else if (key == "visual")
        m_visual = NodeManager::Instance().ParseNode(child, nullptr, fileName);
    else if (key == "description")
        m_description = text;
    else if (key == "sound")
        LoadSoundPair(text, m_sound, m_playList);
    else if (key == "silencedsound")
        LoadSoundPair(text, m_silencedSound, m_silencedPlayList);
    else if (const int slot = GameNames::Find(GameNames::kUpgradeKinds, key); slot >= 0)
        m_builtInUpgrades[static_cast<size_t>(slot)] = PrototypeUShort(text);
}

uint16_t StuffPrototype::GetBuiltInUpgrade(int slot) const
{
    // An out-of-range slot answers 0, the same as an empty slot, so callers need no bounds check
    // of their own.
    if (slot < 0 || slot >= kUpgradeSlotCount)
        return 0;
    return m_builtInUpgrades[static_cast<size_t>(slot)];
}

bool StuffPrototype::PlayUseSound(bool silenced) const
{
    // The flag picks both members of one pair; the normal pair is never used as a fallback for a
    // missing silenced sound.
    const IntrusivePtr<PlayList>& playList = silenced ? m_silencedPlayList : m_playList;
    const IntrusivePtr<Sound>& sound = silenced ? m_silencedSound : m_sound;
    // The play list goes first; LoadSoundPair sets at most one member of a pair.
    if (playList)
    {
        playList->PlayNext();
        return true;
    }
    if (sound)
    {
        sound->Play();
        return true;
    }
    return false;
}
