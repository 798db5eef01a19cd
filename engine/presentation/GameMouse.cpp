/*
 * Creates the game's cursor node, adding it to the application's render list when an application
 * exists. SetCursor records the requested kind and picks its texture. Execute copies the request
 * into the applied kind on each step.
 */
#include "engine/presentation/GameMouse.h"

#include "engine/presentation/Application.h"
#include "engine/presentation/Node.h"

GameMouse::GameMouse() : Task("*GameMouse")
{
    m_cursorNode = MakeIntrusive<Node>();
    if (Application::HasInstance())
        (void)Application::Instance().AddToRenderList(m_cursorNode, true, true);
    SetCursor(0, "");
}

GameMouse::~GameMouse()
{
    if (m_cursorNode)
        m_cursorNode->Kill(true);
}

void GameMouse::SetCursor(int kind, const std::string& textureName)
{
    m_requestedCursorKind = kind;
    if (m_customCursorNode)
    {
        m_customCursorNode->Kill(true);
        m_customCursorNode = nullptr;
    }
    // Kind 2 with an empty name, and any kind above 2, keep the texture already chosen.
    if (kind == 0)
        m_cursorTexture = "/texture/gui/cursor/arrow.png";
    else if (kind == 1)
        m_cursorTexture = "/texture/gui/cursor/hand.png";
    else if (kind == 2 && !textureName.empty())
        m_cursorTexture = textureName;
}

void GameMouse::Execute()
{
    m_cursorKind = m_requestedCursorKind;
}
