#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/XMLElement.h"

#include <string>

/// The top element of a map prototype file when it carries `rootName`; otherwise null with `warning` +
/// the path logged as a warning, an empty path included (it names no prototype either).
[[nodiscard]] IntrusivePtr<XMLElement> LoadMapPrototypeRoot(const std::string& fileName, const char* rootName,
                                                            const char* warning);
