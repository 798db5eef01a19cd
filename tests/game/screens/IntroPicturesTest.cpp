// Pictures of the loader and of the second intro screen as the data set draws them, kept as
// "screenshots/loader.png" and "screenshots/intro.png" for a person to look at.
#include "game/screens/IntroScreen.h"
#include "game/screens/LoaderScreen.h"

#include "engine/presentation/text/LanguageManager.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/BuildPath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::ScreensFixture;

class IntroPicturesDummyVideo : public ScreensFixture
{
protected:
    /// Draws a few frames with the capture on and keeps the last one as `name`; its pixels.
    [[nodiscard]] std::vector<uint32_t> Shoot(const std::string& name)
    {
        std::vector<uint32_t> pixels = DrawFrames(3);
        std::filesystem::create_directories(TARVIK_SCREENSHOT_DIR);
        EXPECT_TRUE(hgetest::SaveLastFrame(std::string(TARVIK_SCREENSHOT_DIR) + "/" + name));
        return pixels;
    }

    [[nodiscard]] static uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels[static_cast<size_t>(y * 800 + x)] & 0xFFFFFFu;
    }

    /// Pixels in the rectangle whose red channel exceeds `red`: where light text or a light shape lies.
    [[nodiscard]] static int Bright(const std::vector<uint32_t>& pixels, int left, int top, int right, int bottom,
                                    uint32_t red)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += ((Pixel(pixels, x, y) >> 16) & 0xFFu) > red;
        return count;
    }
};

TEST_F(IntroPicturesDummyVideo, TheLoaderAndAnIntroAreDrawn)
{
    // The loader waiting for the login's address: the town at dusk, the title, the status line.
    IntrusivePtr<LoaderScreen> loader = MakeIntrusive<LoaderScreen>();
    ScreenManager::Instance().AddScreen(loader, 0);
    ASSERT_TRUE(StepFor(120));
    ASSERT_EQ(loader->GetState(), LoaderScreen::kWaitingForAddress);
    const std::vector<uint32_t> loaderPixels = Shoot("loader.png");
    ASSERT_FALSE(loaderPixels.empty());
    // The sky is dark at the top and the moon light; the title and the status line are drawn in
    // light letters over the dark parts.
    EXPECT_LT((Pixel(loaderPixels, 20, 5) >> 16) & 0xFFu, 0x30u);
    EXPECT_GT((Pixel(loaderPixels, 600, 170) >> 16) & 0xFFu, 0xC0u);
    EXPECT_GT(Bright(loaderPixels, 300, 60, 500, 100, 0xA0u), 30) << "the title";
    EXPECT_GT(Bright(loaderPixels, 300, 540, 500, 575, 0xA0u), 30) << "the status line";
    EXPECT_EQ(loader->FindComponent("message")->GetCaption(), LanguageManager::Instance().GetText("authorization"));
    // Gone as the intro transition removes it: its picture leaves with its last reference.
    ASSERT_TRUE(ScreenManager::Instance().RemoveScreen(loader));
    loader = nullptr;
    ASSERT_TRUE(StepFrame());

    const IntrusivePtr<IntroScreen> intro = MakeIntrusive<IntroScreen>(1);
    ASSERT_TRUE(intro->IsReady());
    ScreenManager::Instance().AddScreen(intro, 0);
    const std::vector<uint32_t> introPixels = Shoot("intro.png");
    ASSERT_FALSE(introPixels.empty());
    // A violet sky over an orange horizon with the sun, the ridge dark below.
    const uint32_t sky = Pixel(introPixels, 20, 5);
    EXPECT_GT(sky & 0xFFu, (sky >> 16) & 0xFFu) << "bluer than red at the top";
    EXPECT_GT((Pixel(introPixels, 400, 330) >> 16) & 0xFFu, 0xE0u) << "the sun";
    EXPECT_LT((Pixel(introPixels, 100, 560) >> 16) & 0xFFu, 0x40u);
    EXPECT_GT(Bright(introPixels, 300, 100, 500, 140, 0xE0u), 30) << "the title";
    EXPECT_EQ(Bright(introPixels, 300, 60, 500, 100, 0xE0u), 0) << "nothing of the loader is left";
}

} // namespace
