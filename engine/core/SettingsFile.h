#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/XMLElement.h"

#include <string>

// The small XML settings files kept in the storage folder ("config.xml", "user.cfg"): read from
// the storage folder, else from the working folder; written into the storage folder only.

/// The file's top element when it is named `rootTag`. Null, keeping the caller's defaults, when the
/// file is missing or has no element (`emptyText` logged as a warning) or the top element has
/// another name ("Configuration file is corrupt: root tag must be <" rootTag ">" as an error).
[[nodiscard]] IntrusivePtr<XMLElement> LoadSettingsFile(const std::string& fileName, const std::string& rootTag,
                                                        const char* emptyText);

/// Writes `text` to storage path + `fileName`, creating or replacing it. A failed write is not
/// reported: the settings of this run are lost, the program goes on.
void SaveSettingsFile(const std::string& fileName, const std::string& text);
