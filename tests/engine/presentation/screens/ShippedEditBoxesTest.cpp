// Every edit box of the data set's layouts, through the window: drawn with a long text in it, the
// text must start just inside the drawn box and never run past its right edge; clicked anywhere on
// the drawn box, it must take the typing, where the click put the caret.
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "platform/hge/HgeTestDriver.h"
#include "tests/engine/presentation/ScreenFixture.h"
#include "tests/engine/presentation/WindowClick.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::ScreenFixture;
using testsupport::TestScreen;

constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
// Where the mouse waits while a frame is compared: no edit box lies there, so neither the cursor
// nor a hint is drawn over one.
constexpr int kParkX = 2;
constexpr int kParkY = 2;
// "Just inside": the first glyph pixel lies at most this far right of the box's left boundary, a
// small margin plus the blank a scrolled window may begin with.
constexpr int kLeftInset = 14;
// Scrolled to its end, the text stops short of the right edge by the room kept for the widest glyph
// and by less than one more glyph; a box whose text stops further left wastes its room.
constexpr int kRightSlack = 48;

/// The captions that screens write in code into their layout's components: the battle's chat line
/// shows whom it talks to in the panel around its edit box, left of the text. The box's drawn room
/// then begins where that prefix ends, and the text starts after the room the longest prefix of
/// any language needs.
struct CodeCaption
{
    const char* layout;
    const char* component;
    const char* editBox;
    const char* textKey;
    int leftInset;
};
constexpr CodeCaption kCodeCaptions[] = {
    {"gamescreen.xml", "inputbox", "editbox", "Screen.Game.saytofriend", 40},
};

/// A box's interior on the frame: the pixels that share the colour at its hit centre, between the
/// first pixels of another colour found left, right, above and below it (those bounds excluded).
struct Interior
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

/// The columns of a frame's changed pixels in the rows of a box.
struct Changed
{
    int count = 0;
    int minX = kWindowWidth;
    int maxX = -1;
};

class ShippedEditBoxes : public ScreenFixture
{
protected:
    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels[static_cast<size_t>(y * kWindowWidth + x)] & 0xFFFFFFu;
    }

    /// Scans from the seed in the four directions while the colour stays that of the seed.
    static Interior FindInterior(const std::vector<uint32_t>& pixels, int x, int y)
    {
        const uint32_t colour = At(pixels, x, y);
        Interior box{x, x, y, y};
        while (box.left >= 0 && At(pixels, box.left, y) == colour)
            --box.left;
        while (box.right < kWindowWidth && At(pixels, box.right, y) == colour)
            ++box.right;
        while (box.top >= 0 && At(pixels, x, box.top) == colour)
            --box.top;
        while (box.bottom < kWindowHeight && At(pixels, x, box.bottom) == colour)
            ++box.bottom;
        return box;
    }

    /// Pixels that differ between two frames in the interior rows of a box, across the whole width.
    static Changed FindChanged(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after,
                               const Interior& box)
    {
        Changed changed;
        for (int y = box.top + 1; y < box.bottom; ++y)
            for (int x = 0; x < kWindowWidth; ++x)
                if (At(before, x, y) != At(after, x, y))
                {
                    ++changed.count;
                    changed.minX = std::min(changed.minX, x);
                    changed.maxX = std::max(changed.maxX, x);
                }
        return changed;
    }

    static void PressKey(SDL_Scancode scancode, SDL_Keycode keycode)
    {
        hgetest::InjectKey(scancode, keycode, true);
        Frame();
        hgetest::InjectKey(scancode, keycode, false);
        Frame();
    }

    static void CollectEditBoxes(const IntrusivePtr<GUIComponent>& component,
                                 std::vector<IntrusivePtr<GUIComponent>>& out)
    {
        if (component->GetType() == GUIEditBox)
            out.push_back(component);
        for (const IntrusivePtr<GUIComponent>& child : component->GetChildren())
            CollectEditBoxes(child, out);
    }

    /// The edit box and its ancestors shown; the ones that were hidden, for hiding them again.
    static std::vector<GUIComponent*> ShowWithAncestors(GUIComponent& box)
    {
        std::vector<GUIComponent*> chain;
        for (GUIComponent* at = &box; at; at = at->GetParent())
            chain.push_back(at);
        std::vector<GUIComponent*> shown;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (!(*it)->GetVisibleFlag())
            {
                (*it)->SetVisible(true);
                shown.push_back(*it);
            }
        return shown;
    }

    /// Checks the text of one frame against the box found on the reference frame.
    static void ExpectTextInside(const std::vector<uint32_t>& reference, const std::vector<uint32_t>& frame,
                                 const Interior& box, int leftInset, const char* state)
    {
        SCOPED_TRACE(state);
        const Changed text = FindChanged(reference, frame, box);
        ASSERT_GT(text.count, 20) << "no text drawn";
        EXPECT_GT(text.minX, box.left) << "text left of the box";
        EXPECT_LE(text.minX, box.left + leftInset) << "text starts " << text.minX - box.left
                                                    << " px right of the box's left edge";
        EXPECT_LT(text.maxX, box.right) << "text runs " << text.maxX - box.right + 1 << " px past the box's right edge";
        EXPECT_GE(text.maxX, box.right - kRightSlack) << "text stops " << box.right - text.maxX
                                                      << " px short of the box's right edge";
    }

    /// An edit box shown empty and the box drawn for it, found on the frame.
    struct DrawnBox
    {
        std::vector<GUIComponent*> shown;   ///< The box and the ancestors shown for it.
        std::vector<uint32_t> reference;    ///< The frame with the box empty and unfocused.
        Interior interior;                  ///< The drawn box: its ends are where its colour ends.
        int hitX = 0;                       ///< The middle of the click rectangle, in layout units.
        int hitY = 0;
        bool found = false;                 ///< False when the frame showed no box there.
    };

    /// Shows an edit box, emptied and unfocused, with its ancestors, and finds the box drawn for it
    /// from the middle of its click rectangle, a point well inside it.
    void ShowEmptyAndFindDrawnBox(TestScreen& screen, GUIComponent& box, DrawnBox& drawn)
    {
        drawn.shown = ShowWithAncestors(box);
        screen.GetRootComponent()->Unfocus();
        box.SetCaption(std::string());
        hgetest::InjectMouseMove(kParkX, kParkY);
        drawn.reference = DrawFrames(3);
        ASSERT_FALSE(drawn.reference.empty());

        const Vector3 at = box.GetWorldPosition();
        drawn.hitX = static_cast<int>(at.x) + box.GetCenterOffset().first;
        drawn.hitY = static_cast<int>(at.y) + box.GetCenterOffset().second;
        ASSERT_TRUE(drawn.hitX > -400 && drawn.hitX < 400 && drawn.hitY > -300 && drawn.hitY < 300);
        drawn.interior = FindInterior(drawn.reference, drawn.hitX + 400, drawn.hitY + 300);
        ASSERT_TRUE(drawn.interior.left >= 0 && drawn.interior.right < kWindowWidth &&
                    drawn.interior.right - drawn.interior.left > 40)
            << "no box drawn around " << drawn.hitX << ", " << drawn.hitY;
        drawn.found = true;
    }

    /// Draws one edit box of a loaded screen with a long text, scrolled to its end and to its start.
    void CheckEditBox(TestScreen& screen, GUIComponent& box, int leftInset)
    {
        SCOPED_TRACE(box.GetName());
        DrawnBox drawn;
        ShowEmptyAndFindDrawnBox(screen, box, drawn);
        if (!drawn.found)
            return;
        const std::vector<GUIComponent*>& shown = drawn.shown;
        const std::vector<uint32_t>& reference = drawn.reference;
        const Interior& interior = drawn.interior;
        const int hitX = drawn.hitX;
        const int hitY = drawn.hitY;

        // Focused through the window, given a text far longer than the box, scrolled to its end.
        testsupport::ClickThroughWindow(hitX, hitY, &Frame);
        ASSERT_TRUE(box.HasFocus());
        hgetest::InjectMouseMove(kParkX, kParkY);
        std::string text;
        while (text.size() < 240)
            text += "Wide WMW words and \xC6\xD8 more, ";
        box.SetCaption(text);
        PressKey(SDL_SCANCODE_END, SDLK_END);
        ASSERT_GT(box.GetFirstVisibleChar(), 0) << "the text is not longer than the box";
        ExpectTextInside(reference, DrawFrames(3), interior, leftInset, "scrolled to the end");
        PressKey(SDL_SCANCODE_HOME, SDLK_HOME);
        ASSERT_EQ(box.GetFirstVisibleChar(), 0);
        ExpectTextInside(reference, DrawFrames(3), interior, leftInset, "from the start");

        box.SetCaption(std::string());
        screen.GetRootComponent()->Unfocus();
        for (GUIComponent* component : shown)
            component->SetVisible(false);
    }

    /// Loads every layout of the data set in both languages and hands each of its edit boxes, with
    /// the other edit boxes of its screen, to `check`, the captions that screens write in code set
    /// first.
    template <typename Check>
    void ForEachShippedEditBox(Check check)
    {
        ASSERT_TRUE(testsupport::EnterProgramFolder());
        std::vector<std::string> layouts;
        for (const auto& entry : std::filesystem::directory_iterator("data/gui"))
            if (entry.path().extension() == ".xml")
                layouts.push_back(entry.path().filename().string());
        std::sort(layouts.begin(), layouts.end());

        for (const char* language : {"English", "Russian"})
        {
            SCOPED_TRACE(language);
            ASSERT_TRUE(LanguageManager::Instance().LoadLanguage(language));
            int boxes = 0;
            for (const std::string& name : layouts)
            {
                SCOPED_TRACE(name);
                const IntrusivePtr<TestScreen> screen = Load(name);
                ASSERT_TRUE(screen);
                std::vector<IntrusivePtr<GUIComponent>> editBoxes;
                CollectEditBoxes(screen->GetRootComponent(), editBoxes);
                if (editBoxes.empty())
                    continue;
                ScreenManager::Instance().AddScreen(screen, 0);
                for (const IntrusivePtr<GUIComponent>& box : editBoxes)
                {
                    int leftInset = kLeftInset;
                    for (const CodeCaption& caption : kCodeCaptions)
                        if (name == caption.layout && box->GetName() == caption.editBox)
                        {
                            const IntrusivePtr<GUIComponent> component = screen->FindComponent(caption.component);
                            ASSERT_TRUE(component) << caption.component;
                            component->SetCaption(LanguageManager::Instance().GetText(caption.textKey));
                            leftInset = caption.leftInset;
                        }
                    check(*screen, *box, leftInset, editBoxes);
                    ++boxes;
                }
                // The closing animation runs on the clock: long frames end it in a few.
                ASSERT_TRUE(ScreenManager::Instance().RemoveScreen(screen));
                for (int frame = 0; frame < 20 && ScreenManager::Instance().FindScreen(screen->GetName()); ++frame)
                {
                    s_ticks += 100;
                    ASSERT_FALSE(hgetest::StepFrame());
                }
                ASSERT_FALSE(ScreenManager::Instance().FindScreen(screen->GetName()));
            }
            // The lobby's four, two at login, two in team creation, the battle's, the pre-game room's,
            // the trade's and the input message box's.
            EXPECT_GE(boxes, 12);
        }
    }

    /// Clicks one edit box of a loaded screen 5 pixels inside either end of the box drawn for it,
    /// while another edit box of the screen holds the focus, and types: the text must go into the
    /// clicked box, and show inside it.
    void CheckClicksNearTheEnds(TestScreen& screen, GUIComponent& box,
                                const std::vector<IntrusivePtr<GUIComponent>>& editBoxes)
    {
        SCOPED_TRACE(box.GetName());
        // The focus holder: the edit box listed before this one (the lobby's chat line for its
        // first box), none on a screen with a single edit box.
        GUIComponent* holder = nullptr;
        for (size_t i = 0; i < editBoxes.size(); ++i)
            if (editBoxes[i].Get() == &box && editBoxes.size() > 1)
                holder = editBoxes[(i + editBoxes.size() - 1) % editBoxes.size()].Get();
        DrawnBox drawn;
        ShowEmptyAndFindDrawnBox(screen, box, drawn);
        if (!drawn.found)
            return;
        const std::vector<GUIComponent*>& shown = drawn.shown;
        const std::vector<uint32_t>& reference = drawn.reference;
        const Interior& interior = drawn.interior;
        const int seedX = drawn.hitX;
        const int row = (interior.top + interior.bottom) / 2;

        constexpr int kInside = 5;
        for (const int x : {interior.left + 1 + kInside, interior.right - 1 - kInside})
        {
            SCOPED_TRACE(x < seedX + 400 ? "left end" : "right end");
            box.SetCaption(std::string());
            if (holder)
            {
                holder->SetCaption(std::string());
                holder->Focus();
            }
            testsupport::ClickThroughWindow(x - 400, row - 300, &Frame);
            hgetest::InjectMouseMove(kParkX, kParkY);
            for (const char* character : {"W", "M"})
            {
                hgetest::InjectText(character);
                Frame();
            }
            EXPECT_TRUE(box.HasFocus()) << "a click at pixel " << x << " of a box drawn from " << interior.left + 1
                                        << " to " << interior.right - 1;
            EXPECT_EQ(box.GetCaption(), "WM");
            if (holder)
            {
                EXPECT_EQ(holder->GetCaption(), "") << "typed into " << holder->GetName();
            }
            const Changed text = FindChanged(reference, DrawFrames(3), interior);
            EXPECT_GT(text.count, 20) << "no text drawn in the box";
            if (text.count > 0)
            {
                EXPECT_GT(text.minX, interior.left);
                EXPECT_LT(text.maxX, interior.right);
            }
        }

        box.SetCaption(std::string());
        if (holder)
            holder->SetCaption(std::string());
        screen.GetRootComponent()->Unfocus();
        for (GUIComponent* component : shown)
            component->SetVisible(false);
    }

    /// Types "Hello" into one edit box of a loaded screen, then clicks 2 to 4 pixels inside the left
    /// edge of the box drawn for it, before the text's first glyph, and types "W": it must go before
    /// the text.
    void CheckClickLeftOfTheText(TestScreen& screen, GUIComponent& box)
    {
        SCOPED_TRACE(box.GetName());
        DrawnBox drawn;
        ShowEmptyAndFindDrawnBox(screen, box, drawn);
        if (!drawn.found)
            return;
        const int row = (drawn.interior.top + drawn.interior.bottom) / 2;

        for (const int inside : {2, 3, 4})
        {
            const int x = drawn.interior.left + 1 + inside;
            SCOPED_TRACE(testing::Message() << "pixel " << x << " of a box drawn from " << drawn.interior.left + 1);
            box.SetCaption(std::string());
            testsupport::ClickThroughWindow(drawn.hitX, drawn.hitY, &Frame);
            ASSERT_TRUE(box.HasFocus());
            hgetest::InjectMouseMove(kParkX, kParkY);
            for (const char* character : {"H", "e", "l", "l", "o"})
            {
                hgetest::InjectText(character);
                Frame();
            }
            ASSERT_EQ(box.GetCaption(), "Hello");
            ASSERT_EQ(box.GetCaretPosition(), 5);

            testsupport::ClickThroughWindow(x - 400, row - 300, &Frame);
            hgetest::InjectMouseMove(kParkX, kParkY);
            EXPECT_TRUE(box.HasFocus());
            hgetest::InjectText("W");
            Frame();
            EXPECT_EQ(box.GetCaption(), "WHello");
        }

        box.SetCaption(std::string());
        screen.GetRootComponent()->Unfocus();
        for (GUIComponent* component : drawn.shown)
            component->SetVisible(false);
    }
};

TEST_F(ShippedEditBoxes, TextStartsJustInsideEveryEditBoxAndStopsAtItsRightEdge)
{
    ForEachShippedEditBox([this](TestScreen& screen, GUIComponent& box, int leftInset,
                                 const std::vector<IntrusivePtr<GUIComponent>>&) { CheckEditBox(screen, box, leftInset); });
}

// A player who clicks an edit box anywhere on its drawn box, even near its ends, types into it and
// not into the box that held the focus before (in the lobby, the chat line, which sends on Enter).
TEST_F(ShippedEditBoxes, AClickNearEitherEndOfEveryEditBoxTakesTheTyping)
{
    ForEachShippedEditBox([this](TestScreen& screen, GUIComponent& box, int,
                                 const std::vector<IntrusivePtr<GUIComponent>>& editBoxes) {
        CheckClicksNearTheEnds(screen, box, editBoxes);
    });
}

// A click on an edit box left of its text, on the few units of the drawn box before the first glyph,
// puts the caret before the text, as a click on its first character does.
TEST_F(ShippedEditBoxes, AClickLeftOfTheTextOfEveryEditBoxPutsTheCaretBeforeIt)
{
    ForEachShippedEditBox([this](TestScreen& screen, GUIComponent& box, int,
                                 const std::vector<IntrusivePtr<GUIComponent>>&) { CheckClickLeftOfTheText(screen, box); });
}

} // namespace
