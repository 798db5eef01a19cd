/*
 * Rejects an empty path with the given warning, then lets the general prototype loader read the
 * file and check its root name.
 */
#include "game/model/map/MapPrototypeFile.h"

#include "engine/core/Log.h"
#include "game/model/prototypes/PrototypeFile.h"

IntrusivePtr<XMLElement> LoadMapPrototypeRoot(const std::string& fileName, const char* rootName, const char* warning)
{
    if (fileName.empty())
    {
        *GetLog() << LogLevel::Warning << warning << fileName << LogEnd();
        return nullptr;
    }
    return LoadPrototypeElement(fileName, rootName, warning);
}
