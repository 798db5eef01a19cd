#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/presentation/gui/GUIComponent.h"

#include <functional>
#include <string>

class ScrollBar;
using ScrollBarCallback = std::function<void(ScrollBar& bar)>;

/// A value between 0 and a maximum shown as a track with a decrement button, an increment button
/// and a draggable cursor. The change callback runs after every change the user makes.
class ScrollBar : public RefCountedObject
{
public:
    /// The parts hang below `parent`; the bar is vertical when `height` is at least `width`.
    ScrollBar(const IntrusivePtr<GUIComponent>& parent, float width, float height, ScrollBarCallback changeCallback);
    ~ScrollBar() override;
    ScrollBar(const ScrollBar&) = delete;
    ScrollBar& operator=(const ScrollBar&) = delete;

    enum EPart
    {
        PartTrack = 0,
        PartDecrement = 1,
        PartIncrement = 2,
        PartCursor = 3,
    };

    /// Keeps the value within 0 and the maximum and moves the cursor; no callback.
    void SetValue(int value);
    [[nodiscard]] int GetValue() const { return m_value; }
    void SetMaximum(int maximum) { m_maximum = maximum; }
    [[nodiscard]] int GetMaximum() const { return m_maximum; }
    void SetOwner(void* owner) { m_owner = owner; }
    [[nodiscard]] void* GetOwner() const { return m_owner; }
    /// Track, decrement button, increment button or cursor; null for another index.
    [[nodiscard]] IntrusivePtr<GUIComponent> GetPart(int index) const;
    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetCaptureArea() const { return m_captureArea; }
    /// Shows or hides the whole bar (the other parts hang below the track).
    void SetVisible(bool visible);
    /// Moves the whole bar.
    void MoveTo(const Vector3& position);
    [[nodiscard]] bool IsDragging() const { return m_dragging; }
    [[nodiscard]] bool IsVertical() const { return m_vertical; }

    static void SetTrackFile(const std::string& name);
    static void SetButtonFiles(const std::string& normal, const std::string& highlighted);
    static void SetCursorFiles(const std::string& normal, const std::string& highlighted);

private:
    /// The distance between two values along the bar.
    [[nodiscard]] float Step() const;
    /// Half the cursor's travel.
    [[nodiscard]] float HalfTravel() const;
    [[nodiscard]] int Along(int x, int y) const { return m_vertical ? y : x; }
    void PlaceCursor();
    void ChangeBy(int delta);
    void Notify();
    void OnTrackClick(int x, int y);
    void OnDragStart(int x, int y);
    void OnDragMove(int x, int y);
    void OnDragEnd(int x, int y);
    /// Shows the normal or highlighted picture of a part.
    void ShowPicture(const IntrusivePtr<GUIComponent>& part, bool highlighted, bool flipped);

    int m_maximum = 9;
    ScrollBarCallback m_changeCallback;
    void* m_owner = nullptr;
    IntrusivePtr<GUIComponent> m_track;
    IntrusivePtr<GUIComponent> m_decrement;
    IntrusivePtr<GUIComponent> m_increment;
    IntrusivePtr<GUIComponent> m_cursor;
    IntrusivePtr<GUIComponent> m_captureArea;
    int m_value = 0;
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_thickness = 0.0f;
    float m_length = 0.0f;
    bool m_dragging = false;
    int m_dragCoordinate = 0;
    bool m_vertical = true;
};
