// The game's message boxes over the shipped box layouts (bin/data) under SDL's dummy video driver:
// the text stands in the layout's own font, and a question's answers reach their own callbacks.
#include "game/client/MessageBoxes.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "tests/engine/presentation/ScreenFixture.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace
