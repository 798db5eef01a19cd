/*
 * Builds a laser pointer prototype by handing the loaded element straight to the base class.
 */
#include "game/model/prototypes/LaserPointerPrototype.h"

#include "engine/core/XMLElement.h"

LaserPointerPrototype::LaserPointerPrototype(const std::string& fileName)
    : StuffPrototype(LoadStuffElement(fileName).Get(), fileName)
{
}
