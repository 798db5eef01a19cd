/*
 * Reads a perk prototype: the constructor loads the "perc" element and passes each child's name
 * and text to ReadChild, which matches it against fixed keys and the stat and skill name tables;
 * the name and description getters turn the stored keys into texts of the current language.
 */
#include "game/model/prototypes/Perc.h"

#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/PrototypeFile.h"

Perc::Perc(const std::string& fileName)
{
    // The required skills array has no initializer, so it is filled first: -1 marks a skill with
    // no requirement.
    m_requiredSkills.fill(-1);
    IntrusivePtr<XMLElement> element = LoadPrototypeElement(fileName, "perc", "Invalid perc prototype: ");
    ForEachChildText(element.Get(), [this, &fileName](const std::string& key, const std::string& text) {
        ReadChild(fileName, key, text);
    });
}

void Perc::ReadChild(const std::string& fileName, const std::string& key, const std::string& text)
{
    if (key == "id")
        m_id = StringToShort(text);
    else if (key == "implantant")
        m_implantant = StringToInt(text) > 0;
    else if (key == "name")
        m_name = text;
    else if (key == "description")
        m_description = text;
    else if (key == "icon")
        m_icon = text;
    else if (key == "required_perc")
        m_requiredPercs.insert(PrototypeUShort(text));
    else if (key == "required_level")
        m_requiredLevel = StringToShort(text);
    // These loops run for every key, even one matched above; a stat's key sets its bonus, and
    // "required_" plus that key sets its minimum.
    for (size_t i = 0; i < GameNames::kStats.size(); ++i)
    {
        const std::string stat = GameNames::kStats[i];
        if (key == stat)
            m_statBonuses[i] = FileFloat(fileName, key, text);
        else if (key == "required_" + stat)
            m_requiredStats[i] = FileFloat(fileName, key, text);
    }
    for (size_t i = 0; i < GameNames::kSkills.size(); ++i)
    {
        const std::string skill = GameNames::kSkills[i];
        // Skill values are cut to 16 bits by the cast.
        if (key == "skill_" + skill)
            m_skillBonuses[i] = static_cast<int16_t>(StringToInt(text));
        else if (key == "required_skill_" + skill)
            m_requiredSkills[i] = static_cast<int16_t>(StringToInt(text));
    }
}

std::string Perc::GetName() const
{
    return m_name.empty() ? std::string() : LanguageManager::Instance().GetText(m_name);
}

std::string Perc::GetDescription() const
{
    return m_description.empty() ? std::string() : LanguageManager::Instance().GetText(m_description);
}
