#include "game/model/map/MapPrototypeFile.h"

#include "engine/core/XMLLoader.h"

IntrusivePtr<XMLElement> LoadPrototypeRoot(const std::string& fileName, const char* rootName)
{
    if (fileName.empty())
        return nullptr;
    const IntrusivePtr<XMLElement> root = MakeIntrusive<XMLLoader>(fileName)->Execute(true, false, 0);
    if (!root || root->GetChildren().empty() || root->GetChildren().front().name != rootName)
        return nullptr;
    return root->GetChildren().front().element;
}
