#include "game/model/faces/UnitFaceManager.h"

#include "engine/presentation/sound/PlayList.h"
#include "tests/game/model/faces/FaceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

// A figure over hand-written elements and prototypes:
//   body 1 (layer 14), hair 2 (layer 17), shirt 3 (layer 18), boots 4 (layer 13),
//   jacket 5 (layer 21, and hides layer 22), hat 6 (layer 20, hides the hair; 30 days);
//   item pictures 101 (weapon, layer 24), 103 (scope, layer 25), 104 (vest, layer 22);
//   prototypes: weapon 100 (picture 101, animation class 2), optic 301 (picture 103),
//   armour 400 (picture 104), weapon 102 without picture.
class UnitFaceManagerTest : public testsupport::FaceFixture
{
protected:
    void SetUp() override
    {
        FaceFixture::SetUp();
        for (const char* name : {"body", "hair", "shirt", "boots", "jacket", "hat", "weapon", "scope", "vest"})
            m_sets[name] = WriteSet(name);
        WriteElements("faces.xml",
                      Element(1, 0, 0, 0, Part(14, m_sets["body"])) + Element(2, 0, 6, 0, Part(17, m_sets["hair"])) +
                          Element(3, 0, 7, 0, Part(18, m_sets["shirt"])) +
                          Element(4, 0, 9, 0, Part(13, m_sets["boots"])) +
                          Element(5, 0, 11, 7, Part(21, m_sets["jacket"]) + Part(22, "")) +
                          Element(6, 0, 8, 30, Part(20, m_sets["hat"]) + Part(17, "")) +
                          Element(101, 0, 4, 0, Part(24, m_sets["weapon"])) +
                          Element(103, 0, 4, 0, Part(25, m_sets["scope"])) +
                          Element(104, 0, 4, 0, Part(22, m_sets["vest"])));
        ASSERT_TRUE(WriteData("prototype/stuff/weapon/rifle.xml",
                              "<stuff><id>100</id><faceid>101</faceid><faceanimationclass>2</faceanimationclass></stuff>"));
        ASSERT_TRUE(WriteData("prototype/stuff/weapon/plain.xml", "<stuff><id>102</id></stuff>"));
        ASSERT_TRUE(WriteData("prototype/stuff/optic/scope.xml", "<stuff><id>301</id><faceid>103</faceid></stuff>"));
        ASSERT_TRUE(WriteData("prototype/stuff/armor/vest.xml", "<stuff><id>400</id><faceid>104</faceid></stuff>"));
        ASSERT_TRUE(WriteData("object/status/charshadow.xml",
                              "<node><mesh><width>10</width><height>4</height><color>0xFF000000</color></mesh></node>"));
        m_face.permanent[0] = 1;
        m_face.permanent[6] = 2;
        m_face.permanent[7] = 3;
        m_face.permanent[9] = 4;
    }

    /// Layer numbers drawn by the figure's current animation.
    static std::set<int> DrawnLayers(const UnitFaceManager& figure)
    {
        std::set<int> layers;
        const auto& sets = figure.GetLayeredAnimation()->GetLayers();
        for (size_t i = 0; i < sets.size(); ++i)
            if (sets[i])
                layers.insert(static_cast<int>(i));
        return layers;
    }

    /// The frame the figure shows under `parent` (every layer shows the same frame); -1 for none.
    static int ShownFrame(const IntrusivePtr<Node>& parent)
    {
        if (!parent->GetChildren() || parent->GetChildren()->size() != 1)
            return -1;
        const IntrusivePtr<HierarchyNode> figure = *parent->GetChildren()->begin();
        if (!figure->GetChildren() || figure->GetChildren()->size() == 0)
            return -1;
        // Children come in no defined order (a set of pointers), and a shadow (an untextured mesh,
        // offset 0) may be among them: the layers' frame is the highest offset.
        int frame = -1;
        for (const IntrusivePtr<HierarchyNode>& child : *figure->GetChildren())
            frame = std::max(frame, FrameOf(child));
        return frame;
    }

    std::map<std::string, std::string> m_sets;
    UnitFace m_face;
};

TEST_F(UnitFaceManagerTest, DirectionOfACellOffset)
{
    const struct
    {
        int16_t x, y;
        int direction;
    } cases[] = {{-1, 0, 0}, {-1, -1, 1}, {0, -1, 2}, {1, -1, 3}, {1, 0, 4},  {1, 1, 5},
                 {0, 1, 6},  {-1, 1, 7},  {0, 0, 0},  {-5, 1, 0}, {-5, -1, 0}, {3, -2, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(UnitFaceManager::GetDirection(CellPoint(c.x, c.y)), c.direction) << c.x << ", " << c.y;
}

TEST_F(UnitFaceManagerTest, PoseFramesFollowEachWalkCycle)
{
    // Direction 5 walks 0..7; direction 3 walks 15..20; direction 7 walks 28..33.
    EXPECT_EQ(UnitFaceManager::GetStandingFrame(5, 0), 8);
    EXPECT_EQ(UnitFaceManager::GetStandingFrame(5, 3), 13);
    EXPECT_EQ(UnitFaceManager::GetActionFrame(5, 0), 10);
    EXPECT_EQ(UnitFaceManager::GetActionFrame(5, 1), 10);
    EXPECT_EQ(UnitFaceManager::GetActionFrame(5, 3), 14);
    EXPECT_EQ(UnitFaceManager::GetStandingFrame(3, 2), 24);
    EXPECT_EQ(UnitFaceManager::GetActionFrame(3, 2), 25);
    EXPECT_EQ(UnitFaceManager::GetStandingFrame(7, 0), 34);
    EXPECT_EQ(UnitFaceManager::GetStandingFrame(2, 4), 100);
    EXPECT_EQ(UnitFaceManager::GetActionFrame(2, 3), 107);
}

TEST_F(UnitFaceManagerTest, StandingFigureIsBuiltOnceUnderItsParent)
{
    IntrusivePtr<UnitFaceManager> figure = MakeIntrusive<UnitFaceManager>(m_face);
    EXPECT_EQ(DrawnLayers(*figure), (std::set<int>{13, 14, 17, 18}));
    figure->Update(false); // no parent: nothing
    EXPECT_TRUE(figure->IsDirty());

    IntrusivePtr<Node> parent = MakeIntrusive<Node>();
    parent->SetLayer(4, false);
    figure->SetParentNode(parent);
    figure->Update(false);
    EXPECT_FALSE(figure->IsDirty());
    EXPECT_EQ(ShownFrame(parent), 34);
    EXPECT_EQ(figure->GetCurrentFrame(), 34);
    const IntrusivePtr<HierarchyNode> drawn = *parent->GetChildren()->begin();
    EXPECT_EQ(drawn->AsSpriteNode()->GetPosition(), Vector3(0.0f, -45.0f, -0.1f));
    EXPECT_TRUE(drawn->AsSpriteNode()->IsVivid());
    EXPECT_EQ(drawn->GetChildren()->size(), 4u);
    for (const IntrusivePtr<HierarchyNode>& layer : *drawn->GetChildren())
        EXPECT_EQ(layer->AsSpriteNode()->GetLayer(), 4);

    // Not dirty and standing: the next step keeps the node.
    figure->Update(false);
    EXPECT_EQ(*parent->GetChildren()->begin(), drawn);

    // Turning redraws; the shadow hangs under the figure in the shadow colour.
    figure->SetShadowColour(0x80102030u);
    figure->SetDirection(5, UnitFaceManager::Standing);
    figure->Update(true);
    EXPECT_EQ(ShownFrame(parent), 8);
    const IntrusivePtr<HierarchyNode> shadowed = *parent->GetChildren()->begin();
    ASSERT_EQ(shadowed->GetChildren()->size(), 5u);
    int shadows = 0;
    for (const IntrusivePtr<HierarchyNode>& child : *shadowed->GetChildren())
        if (child->AsSpriteNode()->GetSpriteInfo().colors[0] == 0x80102030u)
            ++shadows;
    EXPECT_EQ(shadows, 1);
}

TEST_F(UnitFaceManagerTest, WalkShowsAFramePerHundredMillisecondsWithStepsOnFramesOneAndFive)
{
    IntrusivePtr<UnitFaceManager> figure = MakeIntrusive<UnitFaceManager>(m_face);
    IntrusivePtr<Node> parent = MakeIntrusive<Node>();
    figure->SetParentNode(parent);
    IntrusivePtr<PlayList> steps = SoundManager::Instance().LoadPlayList("/sound/group_step.xml");
    ASSERT_TRUE(steps);

    figure->SetDirection(5, UnitFaceManager::Walking);
    EXPECT_EQ(figure->GetCurrentFrame(), -1);
    std::vector<int> frames;
    std::vector<int> stepped;
    for (int tick = 0; tick <= 9; ++tick)
    {
        steps->Stop();
        figure->Update(false);
        frames.push_back(ShownFrame(parent));
        if (!steps->IsStopped())
            stepped.push_back(ShownFrame(parent));
        AdvanceGame(tick == 4 ? 50 : 100);
        if (tick == 4)
        {
            // Half-way into frame 5's time the frame stays and no step plays twice.
            steps->Stop();
            figure->Update(false);
            EXPECT_TRUE(steps->IsStopped());
            AdvanceGame(50);
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
    EXPECT_EQ(stepped, (std::vector<int>{1, 5, 1}));
    EXPECT_EQ(figure->GetAnimation(), UnitFaceManager::Walking);

    // Turning while walking keeps the cycle's time; stopping shows the standing pose.
    figure->SetDirection(3, UnitFaceManager::Walking);
    figure->Update(false);
    EXPECT_EQ(ShownFrame(parent), 15 + 10 % 6);
    figure->SetDirection(3, UnitFaceManager::Standing);
    figure->Update(false);
    EXPECT_EQ(ShownFrame(parent), 21);
}

// The action pose is drawn once, stays 500 ms and then turns back to standing: the drawn frame is
// remembered at every rebuild, so later steps do not start the action again.
TEST_F(UnitFaceManagerTest, ActionPoseLastsFiveHundredMillisecondsThenStands)
{
    IntrusivePtr<UnitFaceManager> figure = MakeIntrusive<UnitFaceManager>(m_face);
    figure->FillFromUnit(UnitLook{100, {}, 0});
    ASSERT_EQ(figure->GetAnimationClass(), 2);
    IntrusivePtr<Node> parent = MakeIntrusive<Node>();
    figure->SetParentNode(parent);
    figure->SetDirection(3, UnitFaceManager::Action);
    figure->Update(false);
    EXPECT_EQ(ShownFrame(parent), 25);
    EXPECT_EQ(figure->GetCurrentFrame(), 25);
    const IntrusivePtr<HierarchyNode> pose = *parent->GetChildren()->begin();
    for (int step = 0; step < 5; ++step)
    {
        AdvanceGame(100);
        figure->Update(false);
        EXPECT_EQ(*parent->GetChildren()->begin(), pose) << "at " << (step + 1) * 100 << " ms";
        EXPECT_EQ(figure->GetAnimation(), UnitFaceManager::Action);
    }
    AdvanceGame(1);
    figure->Update(false);
    EXPECT_EQ(figure->GetAnimation(), UnitFaceManager::Standing);
    EXPECT_EQ(ShownFrame(parent), 25); // the standing pose is drawn by the next step
    figure->Update(false);
    EXPECT_EQ(ShownFrame(parent), 24);
    AdvanceGame(1000);
    figure->Update(false);
    EXPECT_EQ(ShownFrame(parent), 24);
    EXPECT_FALSE(figure->IsDirty());
}

TEST_F(UnitFaceManagerTest, DirectionsAndAnimationsOutsideTheTablesAreRefused)
{
    IntrusivePtr<UnitFaceManager> figure = MakeIntrusive<UnitFaceManager>(m_face);
    figure->SetDirection(-1, UnitFaceManager::Walking);
    figure->SetDirection(8, UnitFaceManager::Standing);
    figure->SetDirection(2, 3);
    EXPECT_EQ(CountLines("Invalid unit face direction"), 3u);
    EXPECT_EQ(figure->GetDirection(), 7);
    EXPECT_EQ(figure->GetAnimation(), UnitFaceManager::Standing);
}

TEST_F(UnitFaceManagerTest, EquipmentFillsItsLayersUnlessTheFaceHidesThem)
{
    IntrusivePtr<UnitFaceManager> figure = MakeIntrusive<UnitFaceManager>(m_face);
    figure->FillFromUnit(UnitLook{});
    EXPECT_EQ(DrawnLayers(*figure), (std::set<int>{13, 14, 17, 18}));
    EXPECT_EQ(figure->GetAnimationClass(), 0);

    UnitLook look{100, {0, 301, 0, 0, 0}, 400};
    figure->FillFromUnit(look);
    EXPECT_EQ(DrawnLayers(*figure), (std::set<int>{13, 14, 17, 18, 22, 24, 25}));
    EXPECT_EQ(figure->GetAnimationClass(), 2);
    EXPECT_EQ(figure->GetLook(), look);

    // A weapon without a picture keeps animation class 0; an unknown picture id is logged.
    EXPECT_FALSE(figure->FillSlot(102));
    EXPECT_FALSE(figure->FillSlot(0));

    // The jacket hides layer 22 for the vest put in later; the hat hides the hair.
    UnitFace dressed = m_face;
    dressed.temporary[11] = 5;
    dressed.temporary[8] = 6;
    IntrusivePtr<UnitFaceManager> other = MakeIntrusive<UnitFaceManager>(dressed);
    other->FillFromUnit(look);
    EXPECT_EQ(DrawnLayers(*other), (std::set<int>{13, 14, 18, 20, 21, 24, 25}));
    EXPECT_TRUE(other->IsLayerHidden(22));
    EXPECT_TRUE(other->IsLayerHidden(17));
}

TEST_F(UnitFaceManagerTest, FilterKeepsOnlyTheGivenLayersAndUnknownElementsAreLogged)
{
    UnitFace face = m_face;
    face.permanent[2] = 77;
    IntrusivePtr<UnitFaceManager> figure = MakeIntrusive<UnitFaceManager>(face);
    EXPECT_EQ(CountLines("Invalid face element id: 77"), 1u);
    const std::set<int> ghost = {14, 15, 16, 17, 18, 19};
    figure->FillFromElementIds(&ghost);
    EXPECT_EQ(DrawnLayers(*figure), (std::set<int>{14, 17, 18}));

    ASSERT_TRUE(WriteData("prototype/stuff/armor/ghostly.xml", "<stuff><id>401</id><faceid>999</faceid></stuff>"));
    PrototypeRepository::DestroyInstance();
    EXPECT_FALSE(figure->FillSlot(401));
    EXPECT_EQ(CountLines("UnitFaceManager::FillSlot(): invalid face element id: 999"), 1u);
}

} // namespace
