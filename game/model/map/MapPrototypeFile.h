#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/XMLElement.h"

#include <string>

/// The top element of a prototype file when it carries `rootName`; null when the path is empty, the
/// file cannot be read or its top element has another name (the caller logs what it rejects).
[[nodiscard]] IntrusivePtr<XMLElement> LoadPrototypeRoot(const std::string& fileName, const char* rootName);
