#include "game/model/prototypes/PrototypeFile.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLLoader.h"
#include "game/model/names/GameNames.h"

IntrusivePtr<XMLElement> LoadPrototypeElement(const std::string& fileName, const char* rootName,
                                              const char* warning)
{
    if (fileName.empty())
        return nullptr;
    IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(fileName);
    IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    if (root && !root->GetChildren().empty() && root->GetChildren().front().name == rootName)
        return root->GetChildren().front().element;
    *GetLog() << LogLevel::Warning << warning << fileName << LogEnd();
    return nullptr;
}

bool ReadDamageKindValue(const std::string& key, const std::string& text, std::array<float, 6>& values)
{
    const int kind = GameNames::Find(GameNames::kDamageKinds, key);
    if (kind < 0)
        return false;
    values[static_cast<size_t>(kind)] = StringToFloat(text);
    return true;
}

uint16_t PrototypeUShort(const std::string& text)
{
    return static_cast<uint16_t>(StringToShort(text));
}
