#pragma once

#include "engine/core/IntrusivePtr.h"

class GameContainer;
class GUIComponent;
class Node;
class Unit;
class UnitFaceManager;

/// Draws `unit` on a squad icon of the item screens: `figure` is filled from the unit's equipped
/// ids found in `container` and drawn under a new node at (0, 25, -1) below the icon's scene node,
/// on the icon's layer. `node` is the figure's previous node: it leaves the scene and is replaced
/// by the new one, shown or hidden as the icon's node is.
void PlaceUnitIconFigure(GUIComponent& icon, UnitFaceManager& figure, const Unit& unit, const GameContainer& container,
                         IntrusivePtr<Node>& node);
