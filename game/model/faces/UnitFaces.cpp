/*
 * Links unit faces to the face element repository: an element id is looked up there for its
 * category and lifetime before the face stores it, and gender fixes choose from the repository's
 * permanent elements.
 */
#include "game/model/faces/UnitFaces.h"

#include "game/model/faces/UnitFaceRepository.h"

bool SetFaceElement(UnitFace& face, uint32_t id, uint64_t now)
{
    if (id == 0)
        return false;
    const IntrusivePtr<UnitFaceElement> element = UnitFaceRepository::Instance().FindElement(static_cast<int32_t>(id));
    if (!element)
        return false;
    return face.PutElement(id, element->GetCategory(), static_cast<uint32_t>(element->GetLifetime()), now);
}

PermanentFaceElements RepositoryPermanentFaceElements()
{
    return [](int slot, int gender) { return UnitFaceRepository::Instance().GetElements(slot, gender, true); };
}

void FixFaceForGender(NewTeam& team, int unitIndex, int male)
{
    team.FixFaceForGender(unitIndex, male, RepositoryPermanentFaceElements());
}
