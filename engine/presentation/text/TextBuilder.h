#pragma once

#include "engine/core/IntrusivePtr.h"

#include <cstdint>
#include <string>

class Node;

/// Lays out a block of lines into new children of `target`, with the line directives in "#[" ... "]"
/// (background bar "!", font "@", alignment "*") and the inline mark-up of Font::BuildText. Lines
/// end at carriage returns and line feeds and are stacked downward from y 0. `font` is the language
/// font index (a font index without font uses font 0). False, with nothing built, for an empty text.
bool BuildTextNode(const std::string& text, const IntrusivePtr<Node>& target, int font, uint32_t color,
                   int shadowType, uint32_t shadowColor);

