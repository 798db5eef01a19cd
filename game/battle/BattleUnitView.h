#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/units/UnitFace.h"
#include "game/model/units/UnitLook.h"

#include <cstdint>
#include <string>

class FaceUpdateTask;
class Node;
class UnitFaceManager;
struct BattleUnitCondition;

/// A battle unit on the map: its figure, a team colour marker, the selector while selected, a life
/// bar, a row of status icons and a white flash when hit. It fades in where the unit comes into
/// sight, walks from cell to cell in 250 ms steps, fades out when the unit leaves sight and, when
/// destroyed, fades away over 1000 ms. It makes no sound of its own: the end of a battle releases
/// every view, and only a unit's death (BattleUnit::ShowDeath) plays the elimination sound.
///
/// The root hangs under the map view's root on layer 3 and runs on the game timer; its origin is the
/// cell's point. Keeps a FaceUpdateTask in the task manager that steps the figure every 20 ms.
class BattleUnitView : public RefCountedObject
{
public:
    /// ms of a fade in or out.
    static constexpr int64_t kFadeTime = 200;
    /// ms of one walking step from cell to cell.
    static constexpr int64_t kStepTime = 250;
    /// ms of the hit flash.
    static constexpr int64_t kFlashTime = 200;
    /// ms of the fade after destruction.
    static constexpr int64_t kDeathFadeTime = 1000;
    /// Period of the figure's animation task (ms).
    static constexpr uint64_t kFaceUpdatePeriod = 20;

    /// The figure of `face` wearing `look`, facing a random even direction, hidden at (-1, -1000).
    BattleUnitView(const UnitFace& face, const UnitLook& look);
    ~BattleUnitView() override;

    /// Refills the figure with `look` and steps it once.
    void UpdateFigure(const UnitLook& look);
    /// Moves the view: a cell with x below 0 fades a visible view out; the first real cell places it
    /// and fades it in (facing away from an unseen free neighbour); a later one walks there.
    void SetCell(CellPoint cell);
    /// Turns the figure (0..7) and sets its animation phase (0 standing, 1 walking, 2 shooting); a
    /// walk notes the battle's last walk time.
    void SetDirection(int facing, int phase);
    /// Fades the whole view out (to transparent) or in over 200 ms.
    void Fade(bool out);
    /// Tints the colour marker and remembers the colour (the hint's player colour).
    void SetTeamColor(uint32_t argb);
    void SetShadowColor(uint32_t argb);
    /// A white copy of the figure over it that fades in 200 ms.
    void FlashHit();
    /// Replaces the life bar with one at `fraction` (clamped to 0..1).
    void SetLifeBar(float fraction);
    /// Shows the icons of the states in the fixed order overload, poison, blindness, shock.
    void UpdateStatusIcons(const BattleUnitCondition& condition, bool overloaded);
    /// Shows or removes the selector.
    void SetSelected(bool selected);

    [[nodiscard]] uint32_t GetTeamColor() const { return m_teamColor; }
    /// The owner player's name, shown in the unit's hint.
    [[nodiscard]] const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    [[nodiscard]] CellPoint GetCell() const { return m_cell; }
    [[nodiscard]] const UnitLook& GetLook() const { return m_look; }
    [[nodiscard]] const IntrusivePtr<UnitFaceManager>& GetFigure() const { return m_figure; }
    [[nodiscard]] const IntrusivePtr<Node>& GetRoot() const { return m_root; }
    [[nodiscard]] const IntrusivePtr<Node>& GetFigureNode() const { return m_figureNode; }
    [[nodiscard]] const IntrusivePtr<Node>& GetMarker() const { return m_marker; }
    /// Null while not selected.
    [[nodiscard]] const IntrusivePtr<Node>& GetSelector() const { return m_selector; }
    [[nodiscard]] const IntrusivePtr<Node>& GetLifeBarHolder() const { return m_lifeBarHolder; }
    [[nodiscard]] const IntrusivePtr<Node>& GetStatusIconHolder() const { return m_statusIconHolder; }
    [[nodiscard]] const IntrusivePtr<Node>& GetFlashHolder() const { return m_flashHolder; }
    [[nodiscard]] const IntrusivePtr<FaceUpdateTask>& GetFaceUpdateTask() const { return m_faceUpdateTask; }

private:
    /// The game timer's time as the root sees it (ms).
    [[nodiscard]] int64_t Now() const;
    /// On coming into sight: the facing of a step out of the last free, unseen neighbour of `cell`
    /// (neighbours in x-major order, the cell itself included); -1 when there is none or the
    /// battle has no grids.
    [[nodiscard]] static int FacingFromUnseenNeighbour(CellPoint cell);

    UnitLook m_look;
    IntrusivePtr<UnitFaceManager> m_figure;
    uint32_t m_teamColor = 0xFFFFFFFFu;
    IntrusivePtr<Node> m_root;
    std::string m_name;
    IntrusivePtr<FaceUpdateTask> m_faceUpdateTask;
    IntrusivePtr<Node> m_figureNode;
    CellPoint m_cell{-1, -1000};
    IntrusivePtr<Node> m_marker;
    IntrusivePtr<Node> m_selector;
    IntrusivePtr<Node> m_lifeBarHolder;
    IntrusivePtr<Node> m_statusIconHolder;
    IntrusivePtr<Node> m_flashHolder;
};

/// A life bar: a green frame, a black back and a fill from the left edge, red-orange below 0.33,
/// yellow below 0.66, else green, `fraction` clamped to 0..1. Centred on the new node's origin;
/// `horizontal` false turns it upright.
[[nodiscard]] IntrusivePtr<Node> BuildLifeBar(bool horizontal, float width, float height, float fraction);
