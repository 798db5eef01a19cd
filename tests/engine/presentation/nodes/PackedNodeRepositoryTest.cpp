#include "engine/presentation/nodes/PackedNodeRepository.h"

#include "engine/presentation/scene/DynamicTexture.h"
#include "engine/presentation/scene/TextureRef.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/engine/presentation/NodeFileFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::LogCapture;

// The repository over the fixture folder NodeFiles/object/packed (as "data/object/packed").
class PackedNodeRepositoryDummyVideo : public testsupport::NodeFileFixture
{
protected:
    void SetUp() override
    {
        NodeFileFixture::SetUp();
        ASSERT_TRUE(WriteDataFile("texture/test/atlas.tga", MakeTga(kRow, 2)));
        ASSERT_TRUE(StartApplication());
    }

    /// Row 0 of the texture.
    static std::vector<uint32_t> ReadRow(DynamicTexture& texture)
    {
        std::vector<uint32_t> row;
        texture.BeginDraw(0, 0, 0, 0);
        for (int x = 0; x < texture.GetWidth(); ++x)
            row.push_back(texture.GetPixel(x, 0));
        texture.EndDraw();
        return row;
    }

    static inline const std::vector<uint32_t> kRow = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0x80000000u,
                                        0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF404040u, 0x00000000u};
    static constexpr const char* kFaces = "data/object/packed/faces.xml";
};

TEST_F(PackedNodeRepositoryDummyVideo, LoadsEveryXmlFileOfTheFolderAndItsSubFolders)
{
    LogCapture log;
    const IntrusivePtr<PackedNodeRepository> repository = MakeIntrusive<PackedNodeRepository>("data/object/packed");
    EXPECT_TRUE(log.Contains("PackedNodeRepository: packed node loaded: 2"));
    EXPECT_EQ(repository->GetSetCount(), 2u);

    // Keyed by the text the listing formed; the set found at start is handed out again.
    const IntrusivePtr<PackedNodeSet> faces = repository->GetSet(kFaces, 0);
    ASSERT_TRUE(faces);
    EXPECT_EQ(faces->GetSlotCount(), 6u);
    EXPECT_EQ(repository->GetSet(kFaces, 0), faces);
    ASSERT_TRUE(repository->GetSet("data/object/packed/sub/small.xml", 0));
    EXPECT_EQ(repository->GetSetCount(), 2u);

    // Any other name is loaded from its file on first request.
    const IntrusivePtr<PackedNodeSet> other = repository->GetSet("/object/packed/faces.xml", 0);
    ASSERT_TRUE(other);
    EXPECT_NE(other, faces);
    EXPECT_EQ(repository->GetSetCount(), 3u);
}

TEST_F(PackedNodeRepositoryDummyVideo, EmptyOrMissingFolderLoadsNothing)
{
    std::filesystem::create_directories(testsupport::TestFolder() + "/data/empty");
    for (const std::string folder : {"data/empty", "data/nowhere"})
    {
        SCOPED_TRACE(folder);
        LogCapture log;
        const IntrusivePtr<PackedNodeRepository> repository = MakeIntrusive<PackedNodeRepository>(folder);
        EXPECT_TRUE(log.Contains("PackedNodeRepository: packed node loaded: 0"));
        EXPECT_EQ(repository->GetSetCount(), 0u);
    }
    LogCapture log;
    const IntrusivePtr<PackedNodeRepository> none = MakeIntrusive<PackedNodeRepository>("");
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(PackedNodeRepositoryDummyVideo, ColourVariantIsARecolouredCopyMadeOnce)
{
    const IntrusivePtr<PackedNodeRepository> repository = MakeIntrusive<PackedNodeRepository>("");
    const IntrusivePtr<PackedNodeSet> plain = repository->GetSet(kFaces, 0);
    const IntrusivePtr<PackedNodeSet> red = repository->GetSet(kFaces, 0xFF0000u);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(red);
    EXPECT_NE(red, plain);
    EXPECT_EQ(repository->GetSet(kFaces, 0xFF0000u), red);
    EXPECT_EQ(repository->LoadVariants(kFaces)->GetVariantCount(), 2u);

    // The set's texture is a copy made by drawing the image over an empty texture, which turns alpha a
    // into (a * a) >> 8 and a channel c into (c * a) >> 8 (opaque white becomes 0xFEFEFEFE). The variant
    // then has the red bits ORed into every pixel: black turns red, white stays white, alpha stays.
    ASSERT_TRUE(red->GetTexture());
    ASSERT_NE(red->GetTexture(), plain->GetTexture());
    EXPECT_EQ(ReadRow(*plain->GetTexture()),
              (std::vector<uint32_t>{0xFE000000u, 0xFE000000u, 0xFE000000u, 0x40000000u, 0xFEFEFEFEu, 0xFEFEFEFEu,
                                     0xFE3F3F3Fu, 0x00000000u}));
    EXPECT_EQ(ReadRow(*red->GetTexture()),
              (std::vector<uint32_t>{0xFEFF0000u, 0xFEFF0000u, 0xFEFF0000u, 0x40FF0000u, 0xFEFFFEFEu, 0xFEFFFEFEu,
                                     0xFEFF3F3Fu, 0x00FF0000u}));

    // The variant's nodes draw from the variant's texture.
    const IntrusivePtr<Node> node = red->GetNode(1);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetTextureRef()->GetDynamicTexture(), red->GetTexture());

    // Another colour balance is another copy.
    const IntrusivePtr<PackedNodeSet> blue = repository->GetSet(kFaces, 0x0000FFu);
    ASSERT_TRUE(blue);
    EXPECT_EQ(ReadRow(*blue->GetTexture())[0], 0xFE0000FFu);
    EXPECT_EQ(ReadRow(*red->GetTexture())[0], 0xFEFF0000u);
}

TEST_F(PackedNodeRepositoryDummyVideo, VariantWithoutDefaultSetIsRefused)
{
    LogCapture log;
    const IntrusivePtr<PackedNodeSetVariants> variants = MakeIntrusive<PackedNodeSetVariants>(nullptr);
    EXPECT_FALSE(variants->GetVariant(0x00FF00u));
    EXPECT_TRUE(log.Contains("PackedNodeRepository: not found source with default color balance"));
}

} // namespace
