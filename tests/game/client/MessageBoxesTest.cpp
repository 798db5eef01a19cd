// The game's message boxes over the shipped box layouts (bin/data) under SDL's dummy video driver:
// the text stands in the layout's own font, and a question's answers reach their own callbacks.
#include "game/client/MessageBoxes.h"

#include "engine/core/TextFormat.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/text/LanguageManager.h"
#include "tests/engine/presentation/ScreenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testsupport::ScreenFixture;

class MessageBoxesDummyVideo : public ScreenFixture
{
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_TRUE(testsupport::EnterProgramFolder());
    }

    /// The font the layout of `kind` gives its "messagetext", read from a box given no text.
    static int LayoutFont(int kind)
    {
        const IntrusivePtr<MessageBoxScreen> plain = MakeIntrusive<MessageBoxScreen>(kind, "");
        const IntrusivePtr<GUIComponent> caption = plain->FindComponent("messagetext");
        EXPECT_NE(caption, nullptr);
        return caption ? caption->GetFont() : -1;
    }

    [[nodiscard]] static IntrusivePtr<MessageBoxScreen> TopBox()
    {
        return IntrusivePtr<MessageBoxScreen>(
            dynamic_cast<MessageBoxScreen*>(ScreenManager::Instance().GetTopScreen().Get()));
    }
};

TEST_F(MessageBoxesDummyVideo, ABoxShowsItsTextInTheLayoutsFontAndIsNotYetOnTheScreens)
{
    for (const int kind : {int(MessageBoxScreen::KindConfirm), int(MessageBoxScreen::KindInfo)})
    {
        const int font = LayoutFont(kind);
        const IntrusivePtr<MessageBoxScreen> box = MakeMessageBox(kind, "Out of money");
        ASSERT_TRUE(box->IsReady()) << kind;
        const IntrusivePtr<GUIComponent> caption = box->FindComponent("messagetext");
        ASSERT_NE(caption, nullptr) << kind;
        EXPECT_EQ(caption->GetCaption(), "Out of money") << kind;
        EXPECT_EQ(caption->GetFont(), font) << kind;
        EXPECT_EQ(box->GetText(), "Out of money") << kind;
        EXPECT_EQ(TopBox(), nullptr) << kind;
    }
}

TEST_F(MessageBoxesDummyVideo, EachAnswerOfAQuestionRunsItsOwnCallbackOnce)
{
    struct Case
    {
        const char* button;
        bool withNo;
        int yes;
        int no;
    };
    for (const Case& c : {Case{"yesbutton", true, 1, 0}, Case{"nobutton", true, 0, 1}, Case{"nobutton", false, 0, 0},
                          Case{"yesbutton", false, 1, 0}})
    {
        int yes = 0;
        int no = 0;
        MessageBoxScreen::CloseCallback onNo;
        if (c.withNo)
            onNo = [&no](IntrusivePtr<Screen>) { ++no; };
        AskQuestion("Drop it?", [&yes](IntrusivePtr<Screen>) { ++yes; }, onNo);
        Frame();
        const IntrusivePtr<MessageBoxScreen> box = TopBox();
        ASSERT_NE(box, nullptr) << c.button;
        EXPECT_EQ(box->FindComponent("messagetext")->GetCaption(), "Drop it?");
        EXPECT_EQ(box->FindComponent("messagetext")->GetFont(), LayoutFont(MessageBoxScreen::KindConfirm));
        box->FindComponent(c.button)->Click(true);
        // The box closes over a few frames before the answer is called back.
        for (int frame = 0; frame < 50 && TopBox(); ++frame)
            Frame();
        EXPECT_EQ(yes, c.yes) << c.button << " " << c.withNo;
        EXPECT_EQ(no, c.no) << c.button << " " << c.withNo;
        EXPECT_EQ(TopBox(), nullptr) << "the answered box is gone";
    }
}

/// A rectangle in the coordinates of a box's panel (its centre is the origin, y grows downwards).
struct Area
{
    float left;
    float top;
    float right;
    float bottom;
};

/// Room kept free between the text and the panel's edge, and between the text and the controls.
constexpr float kTextMargin = 6.0f;

/// Where a box's text may stand: inside its panel, above the highest of its other components.
Area TextArea(const MessageBoxScreen& box)
{
    const IntrusivePtr<GUIComponent>& root = box.GetRootComponent();
    const float halfWidth = static_cast<float>(root->GetWidth()) / 2.0f;
    const float halfHeight = static_cast<float>(root->GetHeight()) / 2.0f;
    Area area{-halfWidth + kTextMargin, -halfHeight + kTextMargin, halfWidth - kTextMargin, halfHeight - kTextMargin};
    for (const IntrusivePtr<GUIComponent>& child : root->GetChildren())
        if (child->GetName() != "messagetext" && child->GetSceneNode())
            area.bottom = std::min(area.bottom, child->GetSceneNode()->GetPosition().y -
                                                    static_cast<float>(child->GetHeight()) / 2.0f - kTextMargin);
    return area;
}

/// Where the drawn text of a box stands, in the same coordinates.
Area DrawnText(const MessageBoxScreen& box)
{
    const IntrusivePtr<GUIComponent> text = box.FindComponent("messagetext");
    if (!text || !text->GetSceneNode() || !text->GetCaptionNode())
    {
        ADD_FAILURE() << "no drawn text";
        return {};
    }
    const Vector3 origin = text->GetSceneNode()->GetPosition() + text->GetCaptionNode()->GetPosition();
    Vector2 min;
    Vector2 max;
    text->GetCaptionNode()->GetBounds(min, max);
    return {origin.x + min.x, origin.y + min.y, origin.x + max.x, origin.y + max.y};
}

TEST_F(MessageBoxesDummyVideo, EveryTextOfEveryBoxFitsItsTextAreaInBothLanguages)
{
    // The widest name a player may have: twenty of the widest letter.
    const std::string name(20, 'W');
    const auto text = [](const char* key) { return LanguageManager::Instance().GetText(key); };
    const auto format = [&text](const char* key, std::initializer_list<FormatArgument> arguments) {
        return FormatText(text(key), arguments);
    };
    struct Shown
    {
        int kind;
        std::string what; // for the failure message
        std::string text; // empty: the layout's own text
    };
    for (const char* language : {"English", "Russian"})
    {
        SCOPED_TRACE(language);
        ASSERT_TRUE(LanguageManager::Instance().FindLanguages());
        ASSERT_TRUE(LanguageManager::Instance().LoadLanguage(language));
        const std::vector<Shown> shown = {
            {MessageBoxScreen::KindConfirm, "the layout's question", ""},
            {MessageBoxScreen::KindConfirm, "quitpopup", text("Screen.Game.quitpopup")},
            {MessageBoxScreen::KindConfirm, "ChangeUnitQuery", text("Screen.Perc.ChangeUnitQuery")},
            {MessageBoxScreen::KindConfirm, "DropQuery", text("Screen.Inventory.DropQuery")},
            {MessageBoxScreen::KindConfirm, "UpgradeQuery", text("Screen.Inventory.UpgradeQuery")},
            {MessageBoxScreen::KindConfirm, "TradeStartQuery", format("Screen.Trade.TradeStartQuery", {name})},
            {MessageBoxScreen::KindInfo, "the layout's message", ""},
            {MessageBoxScreen::KindInfo, "UpgradeError", text("Screen.Inventory.UpgradeError")},
            {MessageBoxScreen::KindInfo, "nexterror", text("Screen.MakeTeam.nexterror")},
            {MessageBoxScreen::KindInfo, "ErrorNotEnoughtMoney", text("Screen.Shop.ErrorNotEnoughtMoney")},
            {MessageBoxScreen::KindInfo, "ErrorNotEnoughtSpace", text("Screen.Shop.ErrorNotEnoughtSpace")},
            // What an item the unit cannot use yet shows: the item screens ask without an item list,
            // so there is no ammunition line.
            {MessageBoxScreen::KindInfo, "a requirement list",
             text("Screen.Inventory.ErrorRequired") + format("Screen.Inventory.ErrorRequiredLevel", {99}) +
                 format("Screen.Inventory.ErrorRequiredSkill", {text("Stat.skill_submachinegun"), "100"}) + "\n"},
            {MessageBoxScreen::KindInfo, "connection lost", "Connection failed"},
            {MessageBoxScreen::KindInfo, "entering refused", "Error: cannot enter GameServer"},
            {MessageBoxScreen::KindInfo, "logout 1", "Second client detected"},
            {MessageBoxScreen::KindInfo, "logout 2", "You banned for a time"},
            {MessageBoxScreen::KindInfo, "logout 3", "Server shutdown - need exit"},
            {MessageBoxScreen::KindInfo, "logout", "Game will be closed"},
            {MessageBoxScreen::KindInfo, "map check", "Warning: Map generator CRC error.\nSetting id: -2147483648, Gen: -2147483648"},
            {MessageBoxScreen::KindInput, "the layout's prompt", ""},
        };
        for (const Shown& s : shown)
        {
            SCOPED_TRACE(s.what);
            const IntrusivePtr<MessageBoxScreen> box =
                s.text.empty() ? MakeIntrusive<MessageBoxScreen>(s.kind, "") : MakeMessageBox(s.kind, s.text);
            ASSERT_TRUE(box->IsReady());
            const std::string caption = box->FindComponent("messagetext")->GetCaption();
            EXPECT_FALSE(caption.empty() || caption[0] == '$') << "a text to show";
            const Area room = TextArea(*box);
            const Area drawn = DrawnText(*box);
            EXPECT_GE(drawn.left, room.left) << caption;
            EXPECT_LE(drawn.right, room.right) << caption;
            EXPECT_GE(drawn.top, room.top) << caption;
            EXPECT_LE(drawn.bottom, room.bottom) << caption;
        }
    }
}

} // namespace
