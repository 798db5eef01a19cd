/*
 * Keeps the face elements read from XML files, together with the packed graphics and the layer
 * order their pictures use, and builds preview figures from single elements. The graphics
 * repository and the layer order are set up in the constructor. The element list is filled lazily:
 * FindElement and GetElements call Load, which reads the folder only while the list is empty.
 * Lookups are linear scans in load order.
 */
#include "game/model/faces/UnitFaceRepository.h"

#include "engine/core/Directory.h"
#include "engine/core/Log.h"
#include "engine/core/Vector3.h"
#include "engine/core/XMLElement.h"
#include "engine/core/XMLLoader.h"
#include "game/model/names/GameNames.h"

namespace {

/// The standing pose of the default direction (facing the viewer).
constexpr int kPreviewFrame = 34;
constexpr float kDepthStep = -0.01f;

} // namespace

UnitFaceRepository::UnitFaceRepository()
    : m_packedGraphics(MakeIntrusive<PackedNodeRepository>(GameNames::kPackedNodeFolder)),
      m_layerOrder(MultiLayerAnimation::LoadLayerZOrder(GameNames::kUnitLayerOrderFile))
{
}

UnitFaceRepository::~UnitFaceRepository() = default;

void UnitFaceRepository::Load()
{
    // An empty list, even after a folder with no valid elements, makes the next call read the
    // folder again.
    if (m_elements.empty())
        LoadDirectory(GameNames::kFaceElementFolder);
}

void UnitFaceRepository::AddElement(const XMLElement& element, const std::string& fileName, const char* invalidText,
                                    int& count)
{
    // Each element is read into a new object and kept only if valid. count counts kept elements,
    // not read ones.
    IntrusivePtr<UnitFaceElement> faceElement = MakeIntrusive<UnitFaceElement>();
    faceElement->Read(element);
    if (!faceElement->IsValid())
    {
        *GetLog() << LogLevel::Warning << invalidText << fileName << LogEnd();
        return;
    }
    m_elements.push_back(faceElement);
    ++count;
}

void UnitFaceRepository::LoadDirectory(const std::string& folder)
{
    // Clearing first makes a second call replace the list rather than extend it.
    m_elements.clear();
    std::vector<std::string> files;
    ListFilesWithExtension(folder, ".xml", files, false);
    int count = 0;
    for (const std::string& file : files)
    {
        IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(file);
        const IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
        if (!root || root->GetChildren().empty())
        {
            *GetLog() << LogLevel::Warning << "Empty UnitFaceElement file: " << file << LogEnd();
            continue;
        }
        // Only the root's first child is looked at. A top element with another name gives nothing
        // and no warning, and children of a group with other names are skipped the same way.
        const XMLElement::Child& top = root->GetChildren().front();
        if (top.name == "unitfaceelement")
            AddElement(*top.element, file, "UnitFaceRepository: invalid face element: ", count);
        else if (top.name == "group")
        {
            for (const XMLElement::Child& child : top.element->GetChildren())
            {
                if (child.name == "unitfaceelement")
                    AddElement(*child.element, file, "UnitFaceRepository: invalid face element in file: ", count);
            }
        }
    }
    *GetLog() << LogLevel::Hint << "UnitFaceRepository: element loaded: " << count << LogEnd();
}

IntrusivePtr<UnitFaceElement> UnitFaceRepository::FindElement(int32_t id)
{
    Load();
    for (const IntrusivePtr<UnitFaceElement>& element : m_elements)
    {
        // The first match wins, so an element later in load order with the same id is never found.
        if (element->GetId() == id)
            return element;
    }
    return nullptr;
}

std::vector<uint32_t> UnitFaceRepository::GetElements(int slot, int gender, bool permanent)
{
    Load();
    std::vector<uint32_t> ids;
    for (const IntrusivePtr<UnitFaceElement>& element : m_elements)
    {
        if (element->GetCategory() != slot)
            continue;
        // An element with forgender 0 fits every gender.
        if (element->GetForGender() != 0 && element->GetForGender() != gender)
            continue;
        // Lifetime 0 marks a permanent element: with permanent true only those pass, and with
        // false only the others do.
        if ((element->GetLifetime() == 0) != permanent)
            continue;
        ids.push_back(static_cast<uint32_t>(element->GetId()));
    }
    return ids;
}

IntrusivePtr<PackedNodeSet> UnitFaceRepository::GetPackedSet(const std::string& visual)
{
    return m_packedGraphics->GetSet(visual, 0);
}

IntrusivePtr<Node> UnitFaceRepository::BuildFace(const UnitFaceElement& element)
{
    // One entry per layer. Parts without a picture just leave their layer empty, because the
    // preview draws no other element.
    std::vector<IntrusivePtr<PackedNodeSet>> layers(UnitFaceElement::kLayerCount);
    for (const UnitFacePart& part : element.GetParts())
    {
        if (!part.visual.empty())
            layers[static_cast<size_t>(part.type)] = GetPackedSet(part.visual);
    }
    IntrusivePtr<MultiLayerAnimation> animation = MakeIntrusive<MultiLayerAnimation>(layers, &m_layerOrder, kDepthStep);
    IntrusivePtr<Node> result = MakeIntrusive<Node>();
    // With the manager's tables this is 33 + 1, the standing frame of direction 7 for class 0.
    IntrusivePtr<Node> figure = animation->CreateLayerNode(kPreviewFrame);
    figure->SetVivid(true);
    figure->SetPosition(Vector3(0.0f, -10.0f, -0.1f), true);
    result->AddChild(figure);
    return result;
}
