#pragma once

#include "engine/core/EngineConfig.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/items/Stuff.h"
#include "tests/game/model/PrototypeFixture.h"

#include <string>

namespace testsupport {

/// A small prototype set for item tests, written below the test's working folder:
///   weapon 100 (pistol, level 5, skill 20, ap 3, attrition 100, weight 4, visual)
///   weapon 101 (built-in sword 303), weapon 102 (no wear, ap 1), weapon 103 (ap 2)
///   upgrades 200 silencer, 201 optic, 202 grenadelauncher, 203 sword, 204 of an unknown type;
///     each fits weapons 100 and 101 as the prototype 300 + n (n = 0..4)
///   silencer 300 (weight 2), optic 301 (weight 1), weapon 302 (weight 3), weapon 303 (weight 1),
///     laser pointer 304 (weight 0)
///   armour 400 (attrition 100, weight 6), medkit 500 (special, count 3), supply 600 (count 30)
/// and the status node files an icon may carry.
class ItemFixture : public PrototypeFixture
{
protected:
    static constexpr uint32_t kDisabledColour = 0xFF010101u;
    static constexpr uint32_t kUpgradeMarkColour = 0xFF020202u;

    void SetUp() override
    {
        PrototypeFixture::SetUp();
        const std::string visual = Visual("0xFF808080");
        WriteStuff("weapon", "pistol.xml",
                   "<id>100</id><weapontype>pistol</weapontype><level>5</level><skill>20</skill><ap>3</ap>"
                   "<attrition>100</attrition><weight>4</weight><description>stuff.pistol</description>" + visual);
        WriteStuff("weapon", "swordgun.xml", "<id>101</id><weapontype>pistol</weapontype><sword>303</sword>" + visual);
        WriteStuff("weapon", "club.xml", "<id>102</id><weapontype>melee</weapontype><ap>1</ap>");
        WriteStuff("weapon", "knife.xml", "<id>103</id><weapontype>melee</weapontype><ap>2</ap>");
        WriteStuff("weapon", "launcher.xml", "<id>302</id><weight>3</weight>" + Visual("0xFF303030"));
        WriteStuff("weapon", "blade.xml", "<id>303</id><weight>1</weight>" + Visual("0xFF333333"));
        const char* types[] = {"silencer", "optic", "grenadelauncher", "sword", "bayonet"};
        for (int n = 0; n < 5; ++n)
        {
            const std::string fits = std::to_string(300 + n);
            WriteStuff("upgrade", "u" + std::to_string(n) + ".xml",
                       "<id>" + std::to_string(200 + n) + "</id><type>" + types[n] + "</type>"
                       "<forstuff><stuffid>100</stuffid><installedprotoid>" + fits + "</installedprotoid></forstuff>"
                       "<forstuff><stuffid>101</stuffid><installedprotoid>" + fits + "</installedprotoid></forstuff>" +
                           Visual("0xFF404040"));
        }
        WriteStuff("silencer", "s.xml", "<id>300</id><weight>2</weight>" + Visual("0xFF300000"));
        WriteStuff("optic", "o.xml", "<id>301</id><weight>1</weight>" + Visual("0xFF310000"));
        WriteStuff("laserpointer", "l.xml", "<id>304</id><weight>0</weight>");
        WriteStuff("armor", "vest.xml", "<id>400</id><attrition>100</attrition><weight>6</weight>" + Visual("0xFF400000"));
        WriteStuff("medkit", "kit.xml", "<id>500</id><isspecial>1</isspecial><count>3</count>" + Visual("0xFF500000"));
        WriteStuff("supply", "ammo.xml", "<id>600</id><count>30</count>");
        WriteData("object/status/disabled.xml", Mesh(kDisabledColour));
        WriteData("object/status/upgrade_icon.xml", Mesh(kUpgradeMarkColour));
        WriteData("object/status/modstuff.xml", Mesh(0xFF030303u));
        WriteData("language/English_1252.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy><stuff><pistol>Pistol</pistol>"
                  "<modification_durable>Durable</modification_durable><modification_fated>Fated</modification_fated>"
                  "</stuff></hierarchy>\n");
    }

    void TearDown() override
    {
        LanguageManager::DestroyInstance();
        EngineConfig::DestroyInstance();
        PrototypeFixture::TearDown();
    }

    /// A new item of `prototypeId` made as the shop and the battle make them.
    static IntrusivePtr<Stuff> Make(uint16_t prototypeId, StuffModifications codes = {})
    {
        IntrusivePtr<Stuff> item = MakeIntrusive<Stuff>();
        item->SetModifications(codes);
        item->SetPrototype(prototypeId);
        return item;
    }

    static std::string Mesh(uint32_t argb)
    {
        char colour[16];
        std::snprintf(colour, sizeof colour, "0x%08X", argb);
        return std::string("<node><mesh><width>10</width><height>10</height><color>") + colour +
               "</color></mesh></node>";
    }

    static std::string Visual(const char* colour)
    {
        return std::string("<visual><mesh><width>40</width><height>20</height><color>") + colour +
               "</color></mesh></visual>";
    }

    void WriteData(const std::string& relativePath, const std::string& contents)
    {
        ASSERT_TRUE(WriteTextFile(m_folder + "/data/" + relativePath, contents));
    }
};

} // namespace testsupport
