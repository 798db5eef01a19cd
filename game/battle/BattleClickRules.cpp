#include "game/battle/BattleClickRules.h"

#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/input/KeyboardState.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapObject.h"

namespace {

/// Engine codes of the two control keys.
constexpr int kKeyLeftControl = 29;
constexpr int kKeyRightControl = 108;
/// The prototype name of a container left on the ground.
constexpr const char* kBagName = "bag";

} // namespace

bool IsControlHeld()
{
    if (!InputManager::HasInstance())
        return false;
    const IntrusivePtr<KeyboardState>& keyboard = InputManager::Instance().GetKeyboard();
    return keyboard && (keyboard->IsKeyDown(kKeyLeftControl) || keyboard->IsKeyDown(kKeyRightControl));
}

bool IsBag(const MapItem* container)
{
    return container && container->GetPrototype() && container->GetPrototype()->GetName() == kBagName;
}
