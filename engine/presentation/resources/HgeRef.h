#pragma once

#include "platform/hge/hge.h"

/// One reference to the graphics library's interface for the life of a scope (or an object):
/// taken with hgeCreate, given back with Release.
class HgeRef
{
public:
    HgeRef() : m_hge(hgeCreate(HGE_VERSION)) {}
    ~HgeRef()
    {
        if (m_hge)
            m_hge->Release();
    }
    HgeRef(const HgeRef&) = delete;
    HgeRef& operator=(const HgeRef&) = delete;

    HGE* operator->() const { return m_hge; }
    [[nodiscard]] HGE* Get() const { return m_hge; }

private:
    HGE* m_hge;
};
