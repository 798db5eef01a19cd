#include "game/model/faces/UnitFaceManager.h"

#include "engine/presentation/sound/PlayList.h"
#include "game/model/faces/UnitFaceRepository.h"
#include "game/model/map/MapView.h"
#include "game/model/prototypes/StuffPrototype.h"
#include "game/model/world/ShopCart.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/game/model/faces/FaceFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The game's own face elements, figure layer sets and layer order (bin/data, made by the build).
class FaceDataSetTest : public testsupport::FaceFixture
{
protected:
    void SetUp() override
    {
        FaceFixture::SetUp();
        ASSERT_TRUE(testsupport::EnterProgramFolder());
    }

    void TearDown() override
    {
        MapView::DestroyInstance();
        FaceFixture::TearDown();
    }

    /// The face of a man with every permanent slot the make-team screen offers filled.
    static UnitFace Man()
    {
        UnitFace face;
        face.permanent[0] = 1;
        face.permanent[1] = 11;
        face.permanent[2] = 15;
        face.permanent[6] = 62;
        face.permanent[7] = 16;
        face.permanent[9] = 18;
        face.permanent[10] = 17;
        return face;
    }

    size_t m_configLines = 0;
};

TEST_F(FaceDataSetTest, ElementsLoadCleanlyAndEveryLayerHasAllFrames)
{
    ASSERT_TRUE(LanguageManager::Instance().LoadLanguage("English"));
    // What loading the language said of the test's missing configuration does not count.
    m_configLines = m_log.Messages().size();
    UnitFaceRepository& repository = UnitFaceRepository::Instance();
    repository.Load();
    EXPECT_GE(repository.GetElementCount(), 20u);
    EXPECT_FALSE(repository.GetLayerOrder().empty());
    // The ghost of a fallen unit is drawn from these.
    for (int id = 15; id <= 19; ++id)
        EXPECT_TRUE(repository.FindElement(id)) << id;
    for (int slot : {0, 6, 7, 9, 10})
        for (int gender : {1, 2})
            EXPECT_FALSE(repository.GetElements(slot, gender, true).empty()) << slot << " " << gender;
    // Each gender's hair comes in sets of three whose first id ends in 1.
    for (int first : {61, 71})
        for (int id = first; id < first + 3; ++id)
            EXPECT_TRUE(repository.FindElement(id)) << id;
    for (int slot = 0; slot < 13; ++slot)
        for (bool permanent : {true, false})
            for (uint32_t id : repository.GetElements(slot, 0, permanent))
            {
                const IntrusivePtr<UnitFaceElement> element = repository.FindElement(static_cast<int32_t>(id));
                EXPECT_FALSE(GetFaceElementHintText(*element).empty()) << id;
                for (const UnitFacePart& part : element->GetParts())
                {
                    if (part.visual.empty())
                        continue;
                    const IntrusivePtr<PackedNodeSet> set = repository.GetPackedSet(part.visual);
                    ASSERT_TRUE(set) << part.visual;
                    EXPECT_EQ(set->GetSlotCount(), 108u) << part.visual;
                    EXPECT_TRUE(set->GetTexture()) << part.visual;
                }
            }
    // A walking figure's footsteps.
    const IntrusivePtr<PlayList> steps = SoundManager::Instance().LoadPlayList("/sound/group_step.xml");
    ASSERT_TRUE(steps);
    EXPECT_EQ(steps->GetEntryCount(), 1u);
    // Items that show on a figure name elements that exist.
    for (uint16_t id : {1001, 1101, 1104, 1501})
    {
        const IntrusivePtr<StuffPrototype> prototype = PrototypeRepository::Instance().FindStuff(id);
        ASSERT_TRUE(prototype) << id;
        EXPECT_TRUE(repository.FindElement(prototype->GetFaceId())) << id;
    }
    const std::vector<std::string> lines = m_log.Messages();
    for (size_t i = m_configLines; i < lines.size(); ++i)
    {
        const std::string& line = lines[i];
        EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    }
}

// A figure with a rifle stands on a cell of the map; the map's camera puts the cell at window
// point (400, 320), where the figure's feet are.
TEST_F(FaceDataSetTest, FigureOnTheMapIsDrawnThroughTheGraphicsLayerDummyVideo)
{
    hgetest::SetFrameCapture(true);
    MapView& view = MapView::Instance();
    view.SetMap(20, 20, nullptr);
    view.SetCameraPosition(Vector2(-30.0f, 20.0f));
    const CellPoint cell(10, 10);
    const Vector2 point = view.CellToScreen(cell, false);
    ASSERT_EQ(view.CellToScreen(cell, true), Vector2(0.0f, 20.0f));
    IntrusivePtr<Node> holder = MakeIntrusive<Node>();
    holder->SetLayer(3, false);
    holder->SetPosition(Vector3(point.x, point.y, -20.0f), true);
    view.AddNode(holder);

    IntrusivePtr<UnitFaceManager> figure = MakeIntrusive<UnitFaceManager>(Man());
    figure->FillFromUnit(UnitLook{1101, {}, 0});
    figure->SetParentNode(holder);
    figure->Update(true);
    ASSERT_EQ(figure->GetCurrentFrame(), 34 + 3); // standing, facing the viewer, animation class 2

    Application& application = Application::Instance();
    ASSERT_TRUE(application.BeginScene());
    ASSERT_TRUE(application.RenderScene());
    ASSERT_TRUE(application.EndScene());
    std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
    EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/unitfigure.png"));

    int width = 0;
    int height = 0;
    const std::vector<uint32_t> pixels = hgetest::LastFrame(width, height);
    ASSERT_EQ(width, 800);
    const auto rgb = [&](int x, int y) { return pixels[static_cast<size_t>(y * width + x)] & 0x00FFFFFFu; };
    // The texture is sampled with filtering on: each channel may come out a few steps darker.
    const auto near = [&](int x, int y, uint32_t expected) {
        const uint32_t actual = rgb(x, y);
        for (int shift : {0, 8, 16})
        {
            const int a = static_cast<int>((actual >> shift) & 0xFF);
            const int e = static_cast<int>((expected >> shift) & 0xFF);
            if (a > e || a < e - 6)
                return false;
        }
        return true;
    };
    // The frame's bottom row lands on the cell's point (400, 320): frame pixel (x, y) is window
    // point (384 + x, 257 + y).
    EXPECT_TRUE(near(400, 267, 0xE8BC9Cu)) << std::hex << rgb(400, 267); // the face
    EXPECT_TRUE(near(404, 284, 0xF0F0F0u)) << std::hex << rgb(404, 284); // the undershirt, beside the rifle
    EXPECT_TRUE(near(400, 292, 0x383838u)) << std::hex << rgb(400, 292); // the rifle, pointing at the viewer
    EXPECT_TRUE(near(397, 305, 0x304890u)) << std::hex << rgb(397, 305); // the pants
    EXPECT_TRUE(near(397, 318, 0x181818u)) << std::hex << rgb(397, 318); // the boots
    EXPECT_TRUE(near(397, 266, 0x202040u)) << std::hex << rgb(397, 266); // an eye
    EXPECT_EQ(rgb(400, 250), 0x000000u); // above the head
    EXPECT_EQ(rgb(380, 300), 0x000000u); // beside the figure
    EXPECT_EQ(rgb(400, 322), 0x000000u); // below the feet
}

// The shop cart finds a face element's slot in the repository: the cap (19) goes to the hat slot,
// a hair (62) to the hair slot; an element the data set lacks is refused.
TEST_F(FaceDataSetTest, ShopCartPutsFaceElementsIntoTheirRepositorySlots)
{
    UnitFaceRepository::Instance().Load();
    const auto cart = MakeIntrusive<ShopCart>(1, 2, 3);
    ASSERT_TRUE(cart->Add(1, 19, 0));
    ASSERT_TRUE(cart->Add(1, 62, 2));
    EXPECT_FALSE(cart->Add(1, 999, 1));
    EXPECT_EQ(cart->GetFaceIds()[0][8], 19u);
    EXPECT_EQ(cart->GetFaceIds()[2][6], 62u);
}

} // namespace
