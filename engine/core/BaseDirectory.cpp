/*
 * Base Open and Close fail by default; derived folder types override them.
 */
#include "engine/core/BaseDirectory.h"

bool BaseDirectory::Open(const std::string&)
{
    return false;
}

bool BaseDirectory::Close()
{
    return false;
}
