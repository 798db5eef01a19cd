#include "game/screens/UnitIconFigure.h"

#include "engine/core/Vector3.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/scene/Node.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/Unit.h"

void PlaceUnitIconFigure(GUIComponent& icon, UnitFaceManager& figure, const Unit& unit, const GameContainer& container,
                         IntrusivePtr<Node>& node)
{
    if (node && node->GetParent())
        (void)node->GetParent()->RemoveChild(node, true);
    node = MakeIntrusive<Node>();
    node->SetPosition(Vector3(0.0f, 25.0f, -1.0f), true);
    figure.SetParentNode(node);
    figure.FillFromUnit(unit.GetEquippedStuff(container));
    figure.Update(false);
    const IntrusivePtr<Node>& iconNode = icon.GetSceneNode();
    if (!iconNode)
        return;
    iconNode->AddChild(node);
    // The figure is drawn on the icon's layer, not on the default one.
    iconNode->SetLayer(iconNode->GetLayer(), true);
    // Nodes are drawn by their own flag: under an icon hidden before, the figure hides with it.
    node->SetVisible(iconNode->IsVisible(), true, true);
}
