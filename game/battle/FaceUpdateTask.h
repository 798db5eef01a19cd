#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Task.h"

class UnitFaceManager;

/// Steps one unit figure's animation each run ("FaceUpdateTask"). Keeps a reference to the figure.
class FaceUpdateTask : public Task
{
public:
    explicit FaceUpdateTask(IntrusivePtr<UnitFaceManager> figure);
    ~FaceUpdateTask() override;

    void Execute() override;

    [[nodiscard]] const IntrusivePtr<UnitFaceManager>& GetFigure() const { return m_figure; }

private:
    IntrusivePtr<UnitFaceManager> m_figure;
};
