#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Vector2.h"

#include <string>

class Node;

/// A hint box: the text in white with font 0 on a translucent black box reaching 5 units beyond it,
/// on layer 101. `size` receives the text's bounds. With `fade` the node starts transparent and
/// fades in over 100 ms once the hint delay has passed.
[[nodiscard]] IntrusivePtr<Node> CreateHintNode(const std::string& text, Vector2& size, bool fade);

/// Milliseconds before a hint fades in; 0 (no fade) at start.
void SetHintDelay(int milliseconds);
[[nodiscard]] int GetHintDelay();
