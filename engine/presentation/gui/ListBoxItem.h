#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/presentation/scene/Node.h"

#include <cstdint>
#include <string>
#include <utility>

/// One entry of a list box: a picture (may be null: the cell stays empty but shows the hint), a
/// hint text and an id that only the screen filling the list interprets.
class ListBoxItem : public RefCountedObject
{
public:
    ListBoxItem(IntrusivePtr<Node> picture, std::string hint, int64_t id)
        : m_picture(std::move(picture)), m_hint(std::move(hint)), m_id(id)
    {
    }

    /// The picture the list box copies into a cell; keeps a reference, the list draws copies.
    [[nodiscard]] const IntrusivePtr<Node>& GetPicture() const { return m_picture; }
    void SetPicture(IntrusivePtr<Node> picture) { m_picture = std::move(picture); }
    [[nodiscard]] const std::string& GetHint() const { return m_hint; }
    void SetHint(std::string hint) { m_hint = std::move(hint); }
    [[nodiscard]] int64_t GetId() const { return m_id; }
    void SetId(int64_t id) { m_id = id; }

private:
    IntrusivePtr<Node> m_picture;
    std::string m_hint;
    int64_t m_id = 0;
};

/// The screens' name for the same entry.
using IconListItem = ListBoxItem;
