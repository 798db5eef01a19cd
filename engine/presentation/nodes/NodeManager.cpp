/*
 * Builds scene nodes from node files and from geometry. Each file is parsed once into a cached
 * prototype, and GetPrototype and CreateNode hand out a clone made with CloneTree; CreateNode then
 * shifts a non-emitter's times to its start time. Parsing walks the children of the <node> element
 * in order and applies each one to the current node. It follows apply, replace and nested node
 * references recursively, guarded by the set of files being parsed and by a nesting counter. The
 * line, path and quad builders make sprite nodes sized and rotated to span segments, using the
 * line width and joint setting kept on the manager.
 */
#include "engine/presentation/nodes/NodeManager.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/core/XMLLoader.h"
#include "engine/presentation/nodes/NodeElementReaders.h"
#include "engine/presentation/scene/TextureRef.h"

#include <utility>

namespace {

/// The trail length of a "trail" element that gives none.
constexpr float kDefaultTrailLength = 400.0f;


/// A scale: x and y children over the defaults, or, without either of them, the element's own
/// text as the one factor of both axes.
[[nodiscard]] Vector2 ReadScale(const XMLElement& element, const Vector2& defaults)
{
    // Any x or y child switches to per-axis reading. <scale>2</scale> gives (2,2), while
    // <scale><x>3</x></scale> with defaults (1,1) gives (3,1).
    bool hasAxis = false;
    for (const XMLElement::Child& child : element.GetChildren())
        hasAxis = hasAxis || child.name == "x" || child.name == "y";
    if (!hasAxis)
    {
        const float factor = StringToFloat(element.GetText());
        return {factor, factor};
    }
    const Vector3 value = ReadVectorElement(element, Vector3(defaults.x, defaults.y, 0.0f));
    return {value.x, value.y};
}

/// A motion vector: x, y and z children, or the element's text as the x component alone.
[[nodiscard]] Vector3 ReadMotion(const XMLElement& element)
{
    // <velocity>5</velocity> gives (5,0,0); when children are present, any missing component is 0.
    if (element.HasNoChildren())
        return {StringToFloat(element.GetText()), 0.0f, 0.0f};
    return ReadVectorElement(element, Vector3(0.0f, 0.0f, 0.0f));
}

// A single format for parse errors, naming the file as the caller spelled it.
void LogFileError(const std::string& fileName, const char* what)
{
    *GetLog() << LogLevel::Error << "Error loading file \"" << fileName << "\" - " << what << LogEnd();
}

} // namespace

IntrusivePtr<Node> NodeManager::CreateNode(const std::string& fileName, int64_t startTime)
{
    // GetPrototype already returns a clone, so the time shift below never touches the cached
    // prototype.
    IntrusivePtr<Node> node = GetPrototype(fileName);
    if (!node)
        return nullptr;
    // An emitter keeps its times relative: it stamps the copies it spawns itself.
    if (!node->IsEmitter())
    {
        // A start time of 0 means the node's current timer time.
        if (startTime == 0)
            startTime = node->GetTimerTime();
        node->ShiftTime(startTime, true);
    }
    return node;
}

IntrusivePtr<Node> NodeManager::GetPrototype(const std::string& fileName)
{
    const IntrusivePtr<Node> prototype = LoadPrototype(fileName);
    if (!prototype)
        return nullptr;
    // A clone is returned so that changes made by callers never reach the cached copy.
    return StaticPointerCast<Node>(prototype->CloneTree(true));
}

IntrusivePtr<Node> NodeManager::LoadPrototype(const std::string& fileName)
{
    // The cache is keyed by the name as given, so two spellings of one path are parsed and cached
    // separately, unlike the in-progress guard, which normalizes the path.
    const auto found = m_prototypes.find(fileName);
    if (found != m_prototypes.end())
        return found->second;
    // Passing no target makes ParseNode create a fresh node.
    IntrusivePtr<Node> prototype = LoadNodeFile(fileName, nullptr);
    if (!prototype)
    {
        *GetLog() << LogLevel::Error << "Failed to load node from \"" << fileName << "\"!" << LogEnd();
        return nullptr;
    }
    // Only successful loads are cached, so a failing file is read and logged again on every
    // request.
    m_prototypes[fileName] = prototype;
    return prototype;
}

IntrusivePtr<Node> NodeManager::LoadNodeFile(const std::string& fileName, IntrusivePtr<Node> target)
{
    // Keyed by the path on disk so that "/object/a.xml" and "\object\a.xml" count as one file.
    const std::string key = NormalizeResourcePath(fileName);
    // Catches cycles such as a.xml applying b.xml, which in turn applies a.xml; the nesting limit
    // in ParseNode catches nesting that is deep but not cyclic.
    if (m_filesInProgress.count(key) != 0)
    {
        LogFileError(fileName, "the file includes itself (through apply, replace or node)");
        return nullptr;
    }

    const IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(fileName);
    const IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    // An unreadable or empty document returns null without a log entry here; only a wrong root
    // element is logged.
    if (!root || root->HasNoChildren())
        return nullptr;
    // Only the root's first child is read, and any later top-level elements are ignored.
    const XMLElement::Child& first = root->GetChildren().front();
    if (first.name != "node")
    {
        LogFileError(fileName, "root item must be <node>");
        return nullptr;
    }

    // The key is in the set only while this file is being parsed, so including the same file twice
    // one after the other is allowed; only an include while the file is still open counts as a
    // cycle.
    m_filesInProgress.insert(key);
    IntrusivePtr<Node> node = ParseNode(*first.element, std::move(target), fileName);
    m_filesInProgress.erase(key);
    return node;
}

IntrusivePtr<Node> NodeManager::ReadChildNode(const XMLElement& element, const std::string& fileName)
{
    // A <node> with children is an inline definition parsed under the current file's name. A
    // childless one names a file and yields a clone of that file's prototype.
    if (!element.HasNoChildren())
        return ParseNode(element, nullptr, fileName);
    return GetPrototype(element.GetText());
}

IntrusivePtr<Node> NodeManager::ParseNode(const XMLElement& element, IntrusivePtr<Node> target,
                                          const std::string& fileName)
{
    // One counter on the manager limits recursion through inline nodes, trails and included files
    // alike.
    if (m_nesting >= kMaxNesting)
    {
        const std::string what = "nodes nested deeper than " + std::to_string(kMaxNesting) + " levels";
        LogFileError(fileName, what.c_str());
        return nullptr;
    }
    // The guard restores the counter on every exit from this function, including the early
    // returns.
    struct NestingLevel
    {
        explicit NestingLevel(int& nesting) : m_nesting(nesting) { ++m_nesting; }
        ~NestingLevel() { --m_nesting; }
        NestingLevel(const NestingLevel&) = delete;
        NestingLevel& operator=(const NestingLevel&) = delete;
        int& m_nesting;
    } level(m_nesting);

    // With a target, as from apply, the children write into the existing node; otherwise they fill
    // a new one.
    IntrusivePtr<Node> current = target ? std::move(target) : MakeIntrusive<Node>();
    bool textureSet = false;
    bool meshSet = false;

    for (const XMLElement::Child& child : element.GetChildren())
    {
        const std::string& name = child.name;
        const XMLElement& value = *child.element;
        const std::string& text = value.GetText();

        if (name == "apply")
        {
            // Applied onto the current node; a failed load is logged where it happens.
            (void)LoadNodeFile(text, current);
        }
        else if (name == "replace")
        {
            // Replace swaps current for a clone of another file's node. Values set earlier in this
            // element are lost, and later children apply to the clone. A replacement whose sprite
            // already has a real size counts as meshed, so a later texture does not resize it.
            IntrusivePtr<Node> replacement = GetPrototype(text);
            if (replacement)
            {
                current = std::move(replacement);
                const SpriteInfo& info = current->GetSpriteInfo();
                if (info.width >= SpriteInfo::kEmptySize && info.height >= SpriteInfo::kEmptySize)
                    meshSet = true;
            }
        }
        else if (name == "node")
        {
            IntrusivePtr<Node> node = ReadChildNode(value, fileName);
            if (node)
                current->AddChild(node);
        }
        else if (name == "timer")
        {
            // Any other text leaves the timer unchanged.
            if (text == "system")
                current->SetTimer(Core::Instance().GetSystemTimer(), true, true);
            else if (text == "game")
                current->SetTimer(Core::Instance().GetGameTimer(), true, true);
        }
        else if (name == "lifetime")
        {
            current->SetDeathTime(static_cast<int64_t>(StringToInt(text)));
        }
        else if (name == "position")
        {
            current->SetPosition(ReadVectorElement(value, Vector3(0.0f, 0.0f, 0.0f)), true);
        }
        else if (name == "rotation")
        {
            current->SetRotation(StringToFloat(text), true);
        }
        else if (name == "scale")
        {
            current->SetScale(ReadScale(value, Vector2(1.0f, 1.0f)), true);
        }
        else if (name == "layer")
        {
            current->SetLayer(StringToInt(text), false);
        }
        else if (name == "visible")
        {
            current->SetVisible(StringToBool(text), false, true);
        }
        else if (name == "vivid")
        {
            current->SetVivid(StringToBool(text));
        }
        else if (name == "texture")
        {
            current->SetTexture(text);
            textureSet = true;
        }
        else if (name == "material")
        {
            current->SetBlendMode(StringToInt(text), false);
        }
        else if (name == "mesh")
        {
            // Edits a copy of the current sprite description, so fields that <mesh> does not name
            // keep their values, then applies the whole copy.
            SpriteInfo info = current->GetSpriteInfo();
            ReadSpriteInfoElement(value, info);
            current->ApplySpriteInfo(info);
            meshSet = true;
        }
        else if (name == "animation")
        {
            SpriteAnimation animation = current->GetAnimation();
            ReadAnimationElement(value, animation);
            current->SetAnimation(animation);
        }
        else if (name == "keyframe")
        {
            // A null keyframe, caused by a value before "time", is logged and skipped, and parsing
            // goes on with the next child.
            IntrusivePtr<Keyframe> keyframe = ReadKeyframe(value);
            if (keyframe)
                current->AddKeyframe(keyframe);
            else
                LogFileError(fileName, "keyframe parameters are invalid");
        }
        else if (name == "velocity")
        {
            current->SetMotionVector(ReadMotion(value));
        }
        else if (name == "acceleration")
        {
            current->SetAcceleration(ReadMotion(value));
        }
        else if (name == "rotatetodirection")
        {
            // An empty <rotatetodirection/> means true; otherwise the text decides.
            current->SetRotateToDirection(text.empty() || StringToBool(text));
        }
        else if (name == "prototype")
        {
            current->SetEmitterRule(ReadNodePrototype(value));
        }
        else if (name == "noise")
        {
            if (value.HasNoChildren())
            {
                // An empty <noise/> turns noise off and clears its parameters.
                current->SetNoise(false, 0, 0, 0, Vector3(0.0f, 0.0f, 0.0f), Vector2(0.0f, 0.0f));
                continue;
            }
            int64_t timeBegin = 0;
            int64_t timeEnd = 0;
            int64_t frequency = 0;
            Vector3 position(0.0f, 0.0f, 0.0f);
            // Noise scale defaults to 0 on a missing axis, unlike node scales, which default to 1.
            Vector2 scale(0.0f, 0.0f);
            for (const XMLElement::Child& part : value.GetChildren())
            {
                const std::string& partText = part.element->GetText();
                if (part.name == "timebegin")
                    timeBegin = StringToInt(partText);
                else if (part.name == "timeend")
                    timeEnd = StringToInt(partText);
                else if (part.name == "frequency")
                    frequency = StringToInt(partText);
                else if (part.name == "position")
                    position = ReadVectorElement(*part.element, Vector3(0.0f, 0.0f, 0.0f));
                else if (part.name == "scale")
                    scale = ReadScale(*part.element, Vector2(0.0f, 0.0f));
            }
            current->SetNoise(true, timeBegin, timeEnd, frequency, position, scale);
        }
        else if (name == "trail")
        {
            if (value.HasNoChildren())
            {
                // An empty <trail/> still calls SetTrail, with no node and the default length of
                // 400.
                current->SetTrail(nullptr, Vector3(0.0f, 0.0f, 0.0f), kDefaultTrailLength);
                continue;
            }
            IntrusivePtr<Node> trail;
            float length = kDefaultTrailLength;
            for (const XMLElement::Child& part : value.GetChildren())
            {
                // A later node or length child replaces an earlier one.
                if (part.name == "node")
                    trail = ReadChildNode(*part.element, fileName);
                else if (part.name == "length")
                    length = StringToFloat(part.element->GetText());
            }
            // The start is the world position at the moment the trail child is read, so position
            // children that come after it do not move the start.
            current->SetTrail(trail, current->GetWorldPosition(), length);
        }
    }

    // The children of an emitter are the inert model of what it spawns.
    if (current->IsEmitter())
        current->MakeTemplate();

    // A textured node without a mesh is exactly as large as its texture.
    if (textureSet && !meshSet)
    {
        // A texture child with no mesh and no sized replacement gets a 1x1 description first, and
        // SizeToTexture then sizes the node to its texture.
        SpriteInfo info;
        info.Set(1.0f, 1.0f, -1.0f, -1.0f);
        current->ApplySpriteInfo(info);
        current->SizeToTexture();
    }
    return current;
}

IntrusivePtr<Node> NodeManager::CreateLineNode(const Vector3& a, const Vector3& b, uint32_t argb)
{
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    const Vector3 direction = b - a;
    SpriteInfo info;
    // The sprite is as long as the segment and as thick as the line width. Example: from (0,0,0)
    // to (10,0,0) gives a sprite 10 by m_lineWidth.
    info.Set(VectorLength(direction), m_lineWidth, -1.0f, -1.0f);
    info.SetColor(argb);
    node->ApplySpriteInfo(info);
    // The line is centred at the segment's midpoint, (5,0,0) in the example above, and then
    // rotated to the segment's direction.
    node->SetPosition(Vector3((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f), true);
    node->SetRotation(DirectionAngle(direction), true);
    return node;
}

IntrusivePtr<Node> NodeManager::CreatePolylineNode(const std::vector<Vector3>& points, uint32_t argb)
{
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    const size_t count = points.size();
    // The index wraps, so the last segment runs back to the first point: 3 points give 3 lines. A
    // single point gives one zero-length line, and no points give an empty node.
    for (size_t i = 0; i < count; ++i)
        node->AddChild(CreateLineNode(points[i], points[(i + 1) % count], argb));
    return node;
}

IntrusivePtr<Node> NodeManager::CreatePathNode(const std::vector<Vector2>& points, uint32_t argb, bool closed)
{
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    const size_t count = points.size();
    // Returning early stops count - 1 from wrapping to the largest size_t when the list is empty.
    if (count == 0)
        return node;
    // An open path of n points has n - 1 segments, and a closed one adds the wrap-around segment;
    // one point on an open path gives no segments.
    const size_t segments = closed ? count : count - 1;
    for (size_t i = 0; i < segments; ++i)
    {
        const Vector2& from = points[i];
        const Vector2& to = points[(i + 1) % count];
        node->AddChild(CreateLineNode(Vector3(from.x, from.y, 0.0f), Vector3(to.x, to.y, 0.0f), argb));
        if (!m_drawJoints)
            continue;
        // Each joint dot sits at its segment's end point, so the first point of an open path gets
        // none; its side is five line widths.
        IntrusivePtr<Node> dot = MakeIntrusive<Node>();
        SpriteInfo info;
        info.Set(5.0f * m_lineWidth, 5.0f * m_lineWidth, -1.0f, -1.0f);
        // The dot keeps its size however the path is scaled.
        info.fixedWidth = true;
        info.fixedHeight = true;
        info.SetColor(argb);
        dot->ApplySpriteInfo(info);
        dot->SetPosition(Vector3(to.x, to.y, 0.0f), true);
        node->AddChild(dot);
    }
    return node;
}

IntrusivePtr<Node> NodeManager::CreateQuadNode(const Vector2& a, const Vector2& b, uint32_t argb)
{
    return CreateQuadNode(Vector3(a.x, a.y, 0.0f), Vector3(b.x, b.y, 0.0f), argb);
}

IntrusivePtr<Node> NodeManager::CreateQuadNode(const Vector3& a, const Vector3& b, uint32_t argb)
{
    // Sorting x and y lets a and b be any two opposite corners. z is not sorted, and the two other
    // corners take the mean z. Example: a=(4,1,0) and b=(0,3,2) give (0,1,0), (4,1,1), (4,3,2) and
    // (0,3,1).
    Vector3 low = a;
    Vector3 high = b;
    if (low.x > high.x)
        std::swap(low.x, high.x);
    if (low.y > high.y)
        std::swap(low.y, high.y);
    const float middleZ = (low.z + high.z) * 0.5f;
    return CreatePolylineNode({Vector3(low.x, low.y, low.z), Vector3(high.x, low.y, middleZ),
                               Vector3(high.x, high.y, high.z), Vector3(low.x, high.y, middleZ)},
                              argb);
}
