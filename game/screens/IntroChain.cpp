/*
 * Reads the intro list from its file at each call and either starts the transition to one intro
 * screen or ends the chain by releasing the game client's hold.
 */
#include "game/screens/IntroChain.h"

#include "engine/core/Log.h"
#include "engine/core/XMLElement.h"
#include "engine/core/XMLLoader.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/screens/TransitionScreen.h"
#include "game/client/GameClient.h"
#include "game/screens/IntroScreenOpener.h"

#include <memory>

std::string GetIntroScreenPath(int32_t index)
{
    IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(kIntroFile);
    const IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    // An unreadable file, an empty one, or one whose first element is not intro all count as
    // naming no screens.
    if (!root || root->GetChildren().empty() || root->GetChildren().front().name != "intro")
    {
        *GetLog() << LogLevel::Warning << "Intro screens not specified" << LogEnd();
        return std::string();
    }
    int32_t found = 0;
    for (const XMLElement::Child& child : root->GetChildren().front().element->GetChildren())
    {
        // Children other than screen are skipped and not counted: with screen, music, screen,
        // index 1 returns the second screen's text.
        if (child.name != "screen")
            continue;
        if (found == index)
            return child.element->GetText();
        ++found;
    }
    return std::string();
}

void SwitchToIntroScreen(int32_t index)
{
    if (index < 0 || GetIntroScreenPath(index).empty())
    {
        GameClient::Instance().SetHold(false);
        return;
    }
    const IntrusivePtr<TransitionScreen> transition = MakeIntrusive<TransitionScreen>();
    transition->SetCallback(std::make_unique<IntroScreenOpener>(index));
    ScreenManager::Instance().AddScreen(transition, 0);
}
