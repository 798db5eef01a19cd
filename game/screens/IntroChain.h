#pragma once

#include <cstdint>
#include <string>

/// The intro screens named in "/intro.xml": the "screen" children of its "intro" root, in order,
/// each the path of one screen layout.
inline constexpr const char* kIntroFile = "/intro.xml";

/// The layout of intro screen `index` (from 0), or "" when the file names fewer screens. A file whose
/// first element is not "intro" logs "Intro screens not specified" and counts as naming none. The
/// file is read at every call, so a changed file takes effect on the next screen.
[[nodiscard]] std::string GetIntroScreenPath(int32_t index);

/// Starts the transition to intro screen `index`; when there is none the chain ends and the game
/// client's hold (set when the server accepted the entry) is released. The hold is not set here: it
/// stands through the whole chain.
void SwitchToIntroScreen(int32_t index);
