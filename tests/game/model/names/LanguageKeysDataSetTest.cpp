#include "game/model/names/GameNames.h"

#include "engine/core/Core.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/world/GameInfo.h"
#include "tests/engine/presentation/LanguageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keys the model's and the client's text functions name outright: map item hints, shop category
// hints (the three parts' root categories), game types, item, unit, perk and skill hints, face
// element hints and the chat's own lines.
const char* const kNamedKeys[] = {
    "hint.door_opened", "hint.door_closed", "hint.container_opened", "hint.container_closed",
    "hint.temp_container", "Screen.Shop.hintcategory00", "Screen.Shop.hintcategory01", "Screen.Shop.hintcategory02",
    "Screen.NewGame.GameType1", "Screen.NewGame.GameType2", "hint.unithintheader2", "Stat.freefeaturescore",
    "Stat.level", "Stat.feature", "Stat.action", "Stat.required", "Screen.Inventory.ErrorRequired",
    "Screen.Inventory.ErrorRequiredLevel", "Screen.Inventory.ErrorRequiredSkill", "Screen.Inventory.ErrorRequiredAmmo",
    "hint.usingcost", "hint.counter", "hint.weight", "hint.attrition", "hint.armor", "hint.medikit", "hint.optic",
    "hint.forweapon", "hint.viewradius", "hint.viewlevel", "hint.forstuff", "hint.laserpointer", "hint.trapmine",
    "hint.rocketlauncher", "hint.weapon_hint_title", "hint.weapon_hint_damagelong", "hint.weapon_hint_damageshort",
    "hint.ammo", "hint.ammorequire", "hint.buildin", "emptyskill.improves", "faceelement.expired", "Message.To",
    "Message.ToAllies", "msg.yousilenced", "msg.antiflood"};

// Keys made of a prefix and each name of a table.
template <size_t N>
void AddFamily(std::vector<std::string>& keys, const std::string& prefix, const std::array<const char*, N>& names)
{
    for (const char* name : names)
        if (*name != '\0') // the empty modification means none and has no text
            keys.push_back(prefix + name);
}

std::vector<std::string> AllKeys()
{
    std::vector<std::string> keys(std::begin(kNamedKeys), std::end(kNamedKeys));
    AddFamily(keys, "Stat.", GameNames::kStats);
    AddFamily(keys, "Stat.skill_", GameNames::kSkills);
    AddFamily(keys, "hint.", GameNames::kDamageKinds);
    AddFamily(keys, "hint.resist_", GameNames::kDamageKinds);
    AddFamily(keys, "hint.buildin_", GameNames::kUpgradeKinds);
    AddFamily(keys, "Ability.", GameNames::kAbilityTypes);
    AddFamily(keys, "stuff.modification_", GameNames::kModifications);
    AddFamily(keys, "emptyskill.", GameNames::kSkillActionStats);
    AddFamily(keys, "skill.", GameNames::kSkillActionStats);
    return keys;
}

// The game's own language files (bin/data, copied there by the build).
class LanguageKeysDataSetTest : public testsupport::LanguageFixture
{
protected:
    void SetUp() override
    {
        LanguageFixture::SetUp();
        Core::Instance().SetStoragePath(testsupport::TestFolder() + "/"); // no configuration file in bin
        ASSERT_TRUE(testsupport::EnterProgramFolder());
    }
};

TEST_F(LanguageKeysDataSetTest, EveryKeyTheTextsNameHasATextInBothLanguages)
{
    const std::vector<std::string> keys = AllKeys();
    for (const char* language : {"English", "Russian"})
    {
        SCOPED_TRACE(language);
        LanguageManager& languages = LanguageManager::Instance();
        ASSERT_TRUE(languages.LoadLanguage(language));
        for (const std::string& key : keys)
            EXPECT_FALSE(languages.GetText(key).empty()) << key;
        EXPECT_FALSE(GetGameTypeName(0).empty());
        EXPECT_NE(GetGameTypeName(0), GetGameTypeName(1));
    }
    EXPECT_FALSE(Logged("Local resources not found"));
}

} // namespace
