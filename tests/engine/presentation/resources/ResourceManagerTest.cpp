/*
 * Tests a resource cache that creates textures, raw files, effects, music, sprites, animations,
 * fonts, particle systems, distortion meshes and render targets. It loads them either on demand by
 * file name or from declarations in text scripts. Each test starts from a fixture that registers
 * the test folder, creates the engine object with its log sent to a file in that folder, and
 * writes a 64 x 32 single-colour texture that lookups and scripts refer to. Script diagnostics are
 * not returned to the caller, so the tests read them back from that log file. TearDown releases
 * the engine and then unregisters the folder, the reverse of the order in SetUp.
 */
#include "engine/presentation/resources/ResourceManager.h"

#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/presentation/TextureFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::AddAbsoluteFolder(testsupport::TestFolder());
        hge = hgeCreate(HGE_VERSION);
        // Every script diagnostic lands in this file, which Log() reads back. ScriptErrors
        // truncates it between cases so that each case sees only its own messages.
        hge->System_SetState(HGE_LOGFILE, LogPath().c_str());
        dir = testsupport::TestFolder() + "/res";
        // The width of 64 is what PreloadAndPurgeByGroup expects from Texture_GetWidth while the
        // texture is still loaded.
        ASSERT_TRUE(presentationtest::WriteSolidDds(dir + "/sheet.dds", 64, 32, 0xFF808080));
    }
    void TearDown() override
    {
        hge->Release();
        platform::ClearAddedAbsoluteFolders();
    }

    static std::string LogPath() { return testsupport::TestFolder() + "/hgelog.txt"; }
    static std::string Log() { return testsupport::ReadTextFile(LogPath()); }

    // Returns the full path of the written script, which is also the name the manager prefixes to
    // each logged error line. A failed write is recorded with EXPECT, so the test goes on running.
    std::string WriteScript(const std::string& file, const std::string& text)
    {
        const std::string path = dir + "/" + file;
        EXPECT_TRUE(testsupport::WriteTextFile(path, text));
        return path;
    }

    HGE* hge = nullptr;
    std::string dir;
};

// A texture requested by file name is loaded once and cached under that name. Purge(0) frees the
// loaded handle but keeps the cache entry, so the next request loads again and the count stays 1.
TEST_F(ResourceManagerTest, GetTextureLoadsOnceUntilPurged)
{
    ResourceManager manager("");
    const std::string name = dir + "/sheet.dds";
    const HTEXTURE first = manager.GetTexture(name);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(manager.GetTexture(name), first);
    EXPECT_EQ(manager.Count(kResourceTexture), 1u);
    manager.Purge(0);
    // A width of 0 from Texture_GetWidth is taken as the sign that the handle was freed.
    EXPECT_EQ(hge->Texture_GetWidth(first), 0); // freed
    const HTEXTURE second = manager.GetTexture(name);
    EXPECT_NE(second, 0u);
    // A fresh handle shows the texture was loaded again rather than handed back from the freed
    // one.
    EXPECT_NE(second, first);
    EXPECT_EQ(manager.Count(kResourceTexture), 1u);
}

// A failed load leaves no cache entry. Once the file exists, the same name loads instead of
// returning a cached 0.
TEST_F(ResourceManagerTest, MissingTextureIsNotRecorded)
{
    ResourceManager manager;
    const std::string name = dir + "/later.dds";
    EXPECT_EQ(manager.GetTexture(name), 0u);
    EXPECT_EQ(manager.Count(kResourceTexture), 0u);
    ASSERT_TRUE(presentationtest::WriteSolidDds(name, 4, 4, 0xFFFFFFFF));
    EXPECT_NE(manager.GetTexture(name), 0u);
}

TEST_F(ResourceManagerTest, LongNamesAreCachedByTheirWholeText)
{
    // Names past 127 characters once overflowed or never matched, loading the texture again each time.
    const std::string folder = dir + "/" + std::string(150, 'f');
    // The folder name alone is 150 characters long, so both full paths pass 127 characters and
    // differ only near their ends.
    ASSERT_TRUE(presentationtest::WriteSolidDds(folder + "/a.dds", 2, 2, 0xFFFFFFFF));
    ASSERT_TRUE(presentationtest::WriteSolidDds(folder + "/b.dds", 2, 2, 0xFFFFFFFF));
    ResourceManager manager;
    const HTEXTURE a = manager.GetTexture(folder + "/a.dds");
    const HTEXTURE b = manager.GetTexture(folder + "/b.dds");
    ASSERT_NE(a, 0u);
    // Distinct handles show that the two names are not cut down to a common prefix.
    EXPECT_NE(a, b);
    EXPECT_EQ(manager.GetTexture(folder + "/a.dds"), a);
    EXPECT_EQ(manager.Count(kResourceTexture), 2u);
}

// GetResource returns the bytes of the file and fills size with 5. GetEffect accepts the same
// file, while a missing music file and undeclared sprite and target names give 0 or null.
TEST_F(ResourceManagerTest, RawFilesAndSounds)
{
    ASSERT_TRUE(testsupport::WriteTextFile(dir + "/data.bin", "12345"));
    ResourceManager manager;
    uint32_t size = 0;
    void* data = manager.GetResource(dir + "/data.bin", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::memcmp(data, "12345", 5), 0);
    EXPECT_NE(manager.GetEffect(dir + "/data.bin"), 0u);
    EXPECT_EQ(manager.GetMusic(dir + "/none.it"), 0u);
    EXPECT_EQ(manager.GetSprite("nothing"), nullptr);
    EXPECT_EQ(manager.GetTarget("nothing"), 0u);
}

TEST_F(ResourceManagerTest, ScriptDeclaresEveryKind)
{
    ASSERT_TRUE(testsupport::WriteTextFile(dir + "/font.txt", "sheet.dds 16 10 12"));
    // 128 zero bytes serve as the particle-system data for Particle p.
    ASSERT_TRUE(testsupport::WriteTextFile(dir + "/spark.psi", std::string(128, '\0')));
    const std::string sheet = "\"" + dir + "/sheet.dds\"";
    // s2 : s1 derives from s1 and overrides only its colour. Mode REVERSE, NOLOOP makes walk start
    // on its last frame.
    const std::string script = WriteScript("all.res",
        "; every kind once\n"
        "Texture sheet { filename = " + sheet + " resgroup = 1 }\n"
        "Sprite s1 { texture = " + sheet + " rect = 0, 0, 32, 16 hotspot = 16, 8 blendmode = COLORADD, ALPHAADD\n"
        "            color = 80ff0000 zorder = 0.25 flip = true, false resgroup = 2 }\n"
        "Sprite s2 : s1 { color = FF0000FF }\n"
        "Animation walk { texture = " + sheet + " rect = 0, 0, 16, 16 frames = 8 fps = 4 mode = REVERSE, NOLOOP }\n"
        "Font f { filename = \"" + dir + "/font.txt\" scale = 2 tracking = 1.5 rotation = 0.5 }\n"
        "Particle p { filename = \"" + dir + "/spark.psi\" sprite = s1 fps = 25 }\n"
        "Distortion d { texture = " + sheet + " rect = 0, 0, 64, 32 mesh = 3, 5 color = FF00FF00 }\n"
        "Target rt { size = 32, 16 zbuffer = true }\n");
    ResourceManager manager(script.c_str());
    EXPECT_EQ(manager.Count(kResourceScript), 0u); // the constructor forgets the scripts it read

    Sprite* s1 = manager.GetSprite("s1");
    ASSERT_NE(s1, nullptr);
    // The colour 80ff0000 is read as hex and reaches corner 3 as well, so it is applied to all
    // corners. zorder 0.25 becomes the depth.
    EXPECT_EQ(s1->GetColor(3), 0x80FF0000u);
    EXPECT_FLOAT_EQ(s1->GetDepth(2), 0.25f);
    EXPECT_EQ(s1->GetBlendMode(), BLEND_COLORADD);
    float x, y;
    s1->GetHotSpot(x, y);
    EXPECT_FLOAT_EQ(x, 16);
    bool mirrorX, mirrorY;
    // flip = true, false maps to horizontal, then vertical mirroring.
    s1->GetMirror(mirrorX, mirrorY);
    EXPECT_TRUE(mirrorX);
    EXPECT_FALSE(mirrorY);
    EXPECT_EQ(manager.GetSprite("s1"), s1); // kept

    // A copy of every parameter of its base, with its own colour.
    Sprite* s2 = manager.GetSprite("s2");
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(s2->GetColor(0), 0xFF0000FFu);
    EXPECT_FLOAT_EQ(s2->GetDepth(0), 0.25f);
    EXPECT_EQ(s2->GetBlendMode(), BLEND_COLORADD);
    float rx, ry, rw, rh;
    s2->GetSourceRect(rx, ry, rw, rh);
    EXPECT_FLOAT_EQ(rw, 32);
    EXPECT_EQ(s2->GetTexture(), s1->GetTexture());
    // Even resgroup 2 comes from s1, since s2 declares none of its own.
    EXPECT_EQ(static_cast<ResourceDescriptor*>(manager.Find(kResourceSprite, "s2"))->resgroup, 2);

    AnimatedSprite* walk = manager.GetAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetFrames(), 8);
    EXPECT_FLOAT_EQ(walk->GetSpeed(), 4);
    EXPECT_EQ(walk->GetMode(), AnimatedSprite::kReverse);
    // frames = 8 with REVERSE starts on the last index, 7.
    EXPECT_EQ(walk->GetFrame(), 7);

    BitmapFont* font = manager.GetFont("f");
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->GetScale(), 2);
    EXPECT_FLOAT_EQ(font->GetLetterSpacing(), 1.5f);
    EXPECT_FLOAT_EQ(font->GetRotation(), 0.5f);
    EXPECT_NE(font->GetSprite(1), nullptr);

    ParticleSystem* particles = manager.GetParticleSystem("p");
    ASSERT_NE(particles, nullptr);
    // The particle system holds the same sprite object that GetSprite returns for s1.
    EXPECT_EQ(particles->info.sprite, s1);

    DistortionMesh* mesh = manager.GetDistortionMesh("d");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetColumns(), 3);
    EXPECT_EQ(mesh->GetRows(), 5);
    EXPECT_EQ(mesh->GetColor(2, 4), 0xFF00FF00u);
    // 3 columns by 5 rows over the whole 64 x 32 rect: node (2, 4) is the last column and row, so
    // its texture u is 1.
    EXPECT_FLOAT_EQ(mesh->GetVertex(2, 4).tx, 1);

    // Find returns a generic descriptor, so it is cast to the target kind to read size and
    // zbuffer.
    const auto* target = static_cast<TargetResourceDescriptor*>(manager.Find(kResourceTarget, "rt"));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->width, 32);
    EXPECT_EQ(target->height, 16);
    EXPECT_TRUE(target->zbuffer);
    EXPECT_EQ(manager.GetTarget("rt"), 0u); // no window: no render target
    // Every parse error is logged as '<script>, line N: ...'. No ', line ' in the log shows the
    // whole script was read without one.
    EXPECT_EQ(Log().find(", line "), std::string::npos) << Log();
}

// Keywords are matched as prefixes of the token, so 'Texturex' declares a texture named x and
// 'Resources' a raw file named s. Lowercase 'texture' is rejected.
TEST_F(ResourceManagerTest, KeywordsArePrefixesAndCaseSensitive)
{
    const std::string script = WriteScript("prefix.res",
                                           "Texturex { filename = \"" + dir + "/sheet.dds\" }\n"
                                           "Resources { }\n");
    ResourceManager manager(script.c_str());
    EXPECT_NE(manager.Find(kResourceTexture, "x"), nullptr);
    EXPECT_NE(manager.Find(kResourceRawFile, "s"), nullptr);
    // GetTexture with a declared resource name loads from that descriptor's filename.
    EXPECT_NE(manager.GetTexture("x"), 0u);

    const std::string lower = WriteScript("lower.res", "texture t { }\n");
    manager.LoadScript(lower.c_str());
    EXPECT_EQ(manager.Find(kResourceTexture, "x"), nullptr); // LoadScript drops what was there
    EXPECT_NE(Log().find("lower.res, line 1: Unrecognized resource specificator 'texture'"), std::string::npos);
}

// Each case gets an empty log and its own script file, so the path in the expected line is unique
// and an earlier case cannot match.
TEST_F(ResourceManagerTest, ScriptErrors)
{
    struct Case {
        const char* text;
        const char* expected; // after "<script>, line "
    };
    // Line numbers count newlines, and an unclosed brace is reported at the next token that starts
    // a declaration, or at <EOF>. Parameters that belong to other kinds, such as rect or frames in
    // a Texture, are rejected.
    const Case cases[] = {
        {"Texture t { }\nTexture t { }", "2: Resource 't' of the same type already has been defined."},
        {"Sprite s : nobase { }", "1: Base resource 'nobase' is not defined."},
        {"Sprite s rect", "1: Illegal resource syntax, 'rect' found; '{' expected."},
        {"bogus Texture t { }", "1: Unrecognized resource specificator 'bogus'"},
        {"Sprite s { blendmode = COLORADD, LOOP }", "1: Unsupported value 'LOOP'"},
        {"Texture t {\n rect = 1, 2, 3, 4 filename = x }", "2: Unsupported resource parameter 'rect'"},
        {"Texture t { frames = 3 }", "1: Unsupported resource parameter 'frames'"},
        {"Sprite s { color = FF00FF00", "1: '}' missed, '<EOF>' encountered."},
        {"Sprite s {\n\nTexture t { }", "3: '}' missed, 'Texture' encountered."},
        {"Sprite s { CIRCLE }", "1: Unsupported resource parameter 'CIRCLE'"},
    };
    int index = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::WriteTextFile(LogPath(), ""));
        const std::string script = WriteScript("case" + std::to_string(index++) + ".res", c.text);
        ResourceManager manager(script.c_str());
        // The expected text follows '<script path>, line ', the prefix that every parse error
        // carries.
        EXPECT_NE(Log().find(script + ", line " + c.expected), std::string::npos) << c.text << "\n" << Log();
    }
}

// After each error reading goes on: junk is skipped, and an unsupported parameter or value is
// dropped while the rest of the block is kept. An unclosed block ends where the next declaration
// begins.
TEST_F(ResourceManagerTest, ReadingGoesOnAfterErrors)
{
    const std::string script = WriteScript("recover.res",
                                           "bogus junk\n"
                                           "Texture t { rect = 1, 2, 3, 4 resgroup = 3 }\n"
                                           "Sprite s { blendmode = COLORADD, LOOP, ZWRITE }\n"
                                           "Sprite open {\n"
                                           "Texture u { }\n");
    ResourceManager manager(script.c_str());
    ASSERT_NE(manager.Find(kResourceTexture, "t"), nullptr);
    // The resgroup that comes after the rejected rect still applies.
    EXPECT_EQ(manager.Find(kResourceTexture, "t")->resgroup, 3);
    Sprite* s = manager.GetSprite("s");
    ASSERT_NE(s, nullptr);
    // LOOP is dropped, but ZWRITE after it still counts. ALPHABLEND is present without being
    // named, whereas s1, which named ALPHAADD, compared equal to BLEND_COLORADD alone.
    EXPECT_EQ(s->GetBlendMode(), BLEND_COLORADD | BLEND_ALPHABLEND | BLEND_ZWRITE);
    // 'open' still creates a sprite although its '}' is missing.
    EXPECT_NE(manager.GetSprite("open"), nullptr);
    EXPECT_NE(manager.Find(kResourceTexture, "u"), nullptr);
}

// An Include of a path already read is logged and skipped, and a missing one is logged; reading
// goes on to the declaration after them.
TEST_F(ResourceManagerTest, IncludesAndTheirErrors)
{
    const std::string inner = WriteScript("inner.res", "Texture inner { }\n");
    const std::string outer = WriteScript("outer.res",
                                          "Include \"" + inner + "\"\n"
                                          "Include \"" + inner + "\"\n"
                                          "Include \"" + dir + "/missing.res\"\n"
                                          "Texture outer { }\n");
    ResourceManager manager;
    manager.LoadScript(outer.c_str());
    EXPECT_NE(manager.Find(kResourceTexture, "inner"), nullptr);
    EXPECT_NE(manager.Find(kResourceTexture, "outer"), nullptr);
    // outer.res and inner.res are kept as script entries; the missing script is not.
    EXPECT_EQ(manager.Count(kResourceScript), 2u);
    const std::string log = Log();
    EXPECT_NE(log.find(outer + ", line 2: Script '" + inner + "' already has been parsed."), std::string::npos) << log;
    EXPECT_NE(log.find(outer + ", line 3: Script '" + dir + "/missing.res' not found."), std::string::npos) << log;

    // Loading a missing script still drops what the previous LoadScript declared, which leaves no
    // textures.
    manager.LoadScript((dir + "/absent.res").c_str());
    EXPECT_NE(Log().find("Script '" + dir + "/absent.res' not found."), std::string::npos);
    EXPECT_EQ(manager.Count(kResourceTexture), 0u);
}

// PreloadGroup creates the resources of a group and reports false if one fails. Purge frees the
// created objects of a group but keeps the descriptors, so a later Get creates them again.
TEST_F(ResourceManagerTest, PreloadAndPurgeByGroup)
{
    const std::string sheet = "\"" + dir + "/sheet.dds\"";
    const std::string script = WriteScript("groups.res",
                                           "Texture a { filename = " + sheet + " resgroup = 1 }\n"
                                           "Texture b { filename = \"" + dir + "/none.dds\" resgroup = 2 }\n"
                                           "Sprite s { texture = " + sheet + " rect = 0, 0, 4, 4 resgroup = 1 }\n");
    ResourceManager manager;
    manager.LoadScript(script.c_str());
    // Group 1 holds texture a and sprite s, and both load from sheet.dds.
    EXPECT_TRUE(manager.PreloadGroup(1));
    const HTEXTURE a = manager.GetTexture("a");
    EXPECT_NE(a, 0u);
    // The only member of group 2 names a file that does not exist.
    EXPECT_FALSE(manager.PreloadGroup(2));
    // False here, while the script in the next test, which has no failing entry, gives true for
    // group 0.
    EXPECT_FALSE(manager.PreloadGroup(0));

    manager.Purge(2);
    EXPECT_EQ(hge->Texture_GetWidth(a), 64); // group 1 stays
    manager.Purge(1);
    EXPECT_EQ(hge->Texture_GetWidth(a), 0);
    EXPECT_NE(manager.Find(kResourceTexture, "a"), nullptr); // descriptors stay
    // The descriptor remains, so the purged texture loads again by its resource name.
    EXPECT_NE(manager.GetTexture("a"), 0u);
}

} // namespace

namespace {

TEST_F(ResourceManagerTest, PreloadAllSkipsTheScriptsRead)
{
    // LoadScript keeps the scripts it read in the list walked first; they hold nothing to create.
    const std::string script =
        WriteScript("ok.res", "Texture a { filename = \"" + dir + "/sheet.dds\" }\nSprite s { rect = 0, 0, 2, 2 }\n");
    ResourceManager manager;
    manager.LoadScript(script.c_str());
    EXPECT_EQ(manager.Count(kResourceScript), 1u);
    // True means both a and s were created, although s declares only a rect and no texture.
    EXPECT_TRUE(manager.PreloadGroup(0));
}

} // namespace
