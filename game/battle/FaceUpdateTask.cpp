/*
 * Task that, on each run, steps the held figure with Update(true); without a figure runs do
 * nothing.
 */
#include "game/battle/FaceUpdateTask.h"

#include "game/model/faces/UnitFaceManager.h"

FaceUpdateTask::FaceUpdateTask(IntrusivePtr<UnitFaceManager> figure) : Task("FaceUpdateTask"), m_figure(std::move(figure))
{
}

FaceUpdateTask::~FaceUpdateTask() = default;

void FaceUpdateTask::Execute()
{
    if (m_figure)
        m_figure->Update(true);
}
