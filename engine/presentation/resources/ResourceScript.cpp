/*
 * Reads resource scripts into a ResourceManager. Next splits the text into tokens (numbers, quoted
 * strings, keywords and bare names), PushBack gives one token of lookback, and ReadHex reads
 * colors as a separate hex token. Parse walks the top-level statements, follows Include into
 * nested scripts and hands each kind keyword to ReadResource. ReadResource builds a descriptor
 * from defaults or a named base, reads its block of parameters through ReadParameter and adds it
 * to the manager. Errors are logged with the script name and line, and the Skip helpers resume at
 * the next parameter or statement instead of stopping.
 */
#include "engine/presentation/resources/ResourceScript.h"

#include "engine/presentation/resources/ResourceManager.h"

#include <cstdlib>
#include <cstring>

namespace {

// Tried in this order; the first one that begins the remaining text wins.
const char* const kKeywords[] = {
    "=", ":", ",", "{", "}", "true", "false", "Include", "Resource", "Texture", "Sound", "Music", "Stream", "Target",
    "Sprite", "Animation", "Font", "Particle", "Distortion", "filename", "resgroup", "size", "zbuffer", "texture",
    "rect", "hotspot", "blendmode", "color", "zorder", "flip", "scale", "rotation", "frames", "fps", "mode",
    "tracking", "sprite", "mesh", "COLORMUL", "COLORADD", "ALPHABLEND", "ALPHAADD", "ZWRITE", "NOZWRITE", "FORWARD",
    "REVERSE", "PINGPONG", "NOPINGPONG", "LOOP", "NOLOOP", "CIRCLE", "RECT", "ALPHA",
};

// Position i maps to ResourceKind i + 1, so this order must follow the enum after kResourceScript;
// for example Sound maps to kResourceEffect.
const char* const kKindKeywords[] = {"Resource", "Texture", "Sound",    "Music",   "Stream",    "Target",
                                     "Sprite",   "Animation", "Font", "Particle", "Distortion"};

const char* const kParameterKeywords[] = {"filename", "resgroup", "size",  "zbuffer",  "texture", "rect",
                                          "hotspot",  "blendmode", "color", "zorder",  "flip",    "scale",
                                          "rotation", "frames",    "fps",   "mode",    "tracking", "sprite",
                                          "mesh"};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Which parameters each kind takes.
bool Accepts(ResourceKind kind, const std::string& parameter)
{
    // True when the parameter equals one of the listed names exactly.
    auto in = [&parameter](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (parameter == name)
                return true;
        return false;
    };
    // ReadParameter picks the target field by which descriptor type matched, so a parameter may
    // reach it only for the kinds listed here.
    switch (kind) {
    case kResourceRawFile:
    case kResourceTexture:
    case kResourceEffect:
    case kResourceMusic:
    case kResourceStream: return in({"filename", "resgroup"});
    case kResourceTarget: return in({"resgroup", "size", "zbuffer"});
    case kResourceSprite:
        return in({"resgroup", "texture", "rect", "hotspot", "blendmode", "color", "zorder", "flip"});
    case kResourceAnimation:
        return in({"resgroup", "texture", "rect", "hotspot", "blendmode", "color", "zorder", "flip", "frames", "fps",
                   "mode"});
    case kResourceFont:
        return in({"filename", "resgroup", "blendmode", "color", "zorder", "scale", "rotation", "tracking"});
    case kResourceParticle: return in({"filename", "resgroup", "sprite", "fps"});
    case kResourceDistortion: return in({"resgroup", "texture", "rect", "blendmode", "color", "zorder", "mesh"});
    default: return false;
    }
}

// Skips to the next kind keyword or the end (left to be read next).
void SkipStatement(ResourceScript& script)
{
    // Include is not a kind keyword, so an Include statement inside the skipped text is passed
    // over as well.
    while (script.Next() != ResourceScript::kTokenEof)
        if (script.KindKeyword() != kResourceKindCount)
            break;
    // Undoes the last read, so the caller reads again the kind keyword that stopped the loop.
    script.PushBack();
}

// Skips to the next parameter keyword, kind keyword, "}" or the end (left to be read next).
void SkipParameter(ResourceScript& script)
{
    while (script.Next() != ResourceScript::kTokenEof)
        if (script.IsParameterKeyword() || script.KindKeyword() != kResourceKindCount || script.Is("}"))
            break;
    script.PushBack();
}

// One value after its separator.
std::string Value(ResourceScript& script)
{
    // For size = 256, 128 the first call takes = and 256 and the second takes , and 128; the
    // separator is never checked.
    script.Next(); // the separator, whatever it is
    script.Next();
    // At the end of the text the value is empty, which atoi and atof turn into 0.
    return script.Type() == ResourceScript::kTokenEof ? std::string() : script.Text();
}

int IntValue(ResourceScript& script)
{
    return std::atoi(Value(script).c_str());
}

float FloatValue(ResourceScript& script)
{
    return static_cast<float>(std::atof(Value(script).c_str()));
}

bool FlagValue(ResourceScript& script)
{
    const std::string value = Value(script);
    // Any value starting with t counts as set, so true is the usual form; everything else,
    // including a missing value, is false.
    return !value.empty() && value[0] == 't';
}

// A list of bit keywords: "= A, B, C".
int BitList(ResourceScript& script, int bits, bool blend)
{
    struct Bit {
        const char* keyword;
        int bit;
        bool set;
    };
    // Each keyword sets or clears one bit of the value passed in and leaves the other bits; blend
    // and mode keywords sit in separate tables, so one kind's names are not accepted for the
    // other.
    static const Bit kBlendBits[] = {{"COLORMUL", 1, false}, {"COLORADD", 1, true},  {"ALPHABLEND", 2, true},
                                     {"ALPHAADD", 2, false}, {"ZWRITE", 4, true},    {"NOZWRITE", 4, false}};
    static const Bit kModeBits[] = {{"FORWARD", 1, false}, {"REVERSE", 1, true}, {"PINGPONG", 2, true},
                                    {"NOPINGPONG", 2, false}, {"LOOP", 4, true},  {"NOLOOP", 4, false}};
    for (;;) {
        script.Next();
        // The list ends at the first token that is not = or , and that token is pushed back for
        // the caller. For example, blendmode = COLORADD, ALPHABLEND sets bit 1, then bit 2, then
        // stops.
        if (!script.Is("=") && !script.Is(",")) {
            script.PushBack();
            return bits;
        }
        script.Next();
        bool known = false;
        if (script.Type() == ResourceScript::kTokenKeyword) {
            for (const Bit& entry : blend ? kBlendBits : kModeBits) {
                if (script.Text() == entry.keyword) {
                    bits = entry.set ? (bits | entry.bit) : (bits & ~entry.bit);
                    known = true;
                }
            }
        }
        // An unknown value is logged and the loop continues, so reading resumes at the following
        // separator.
        if (!known) {
            script.Error("Unsupported value ", script.Text(), "");
            // A block's end or the next statement is never taken as a value.
            if (script.Type() == ResourceScript::kTokenEof || script.Is("}") ||
                script.KindKeyword() != kResourceKindCount) {
                script.PushBack();
                return bits;
            }
        }
    }
}

void ReadParameter(ResourceScript& script, ResourceDescriptor& descriptor, const std::string& parameter)
{
    // Only the casts that match the descriptor's class are non-null, and Accepts has already
    // limited the parameter to kinds whose class the chosen branch uses.
    auto* sprite = dynamic_cast<SpriteResourceDescriptor*>(&descriptor);
    auto* font = dynamic_cast<FontResourceDescriptor*>(&descriptor);
    auto* particle = dynamic_cast<ParticleResourceDescriptor*>(&descriptor);
    auto* mesh = dynamic_cast<DistortionResourceDescriptor*>(&descriptor);
    auto* target = dynamic_cast<TargetResourceDescriptor*>(&descriptor);

    // filename and resgroup live in the base class and apply to every kind.
    if (parameter == "filename") {
        descriptor.filename = Value(script);
    } else if (parameter == "resgroup") {
        descriptor.resgroup = IntValue(script);
    } else if (parameter == "size" && target) {
        target->width = IntValue(script);
        target->height = IntValue(script);
    } else if (parameter == "zbuffer" && target) {
        target->zbuffer = FlagValue(script);
    } else if (parameter == "texture") {
        (sprite ? sprite->texture : mesh->texture) = Value(script);
    } else if (parameter == "rect") {
        // texture and rect are accepted only for sprites, animations and distortion meshes, so
        // when sprite is null the descriptor is a mesh.
        float* rect = sprite ? sprite->rect : mesh->rect;
        for (int i = 0; i < 4; ++i)
            rect[i] = FloatValue(script);
    } else if (parameter == "hotspot" && sprite) {
        sprite->hotspot[0] = FloatValue(script);
        sprite->hotspot[1] = FloatValue(script);
    } else if (parameter == "blendmode") {
        int& blend = sprite ? sprite->blendmode : font ? font->blendmode : mesh->blendmode;
        blend = BitList(script, blend, true);
    } else if (parameter == "color") {
        // The color is read as hex digits right after the separator, because a number token would
        // stop at the first letter; for example FF00FF00 becomes 0xFF00FF00.
        script.Next(); // the separator
        const uint32_t color = script.ReadHex();
        (sprite ? sprite->color : font ? font->color : mesh->color) = color;
    } else if (parameter == "zorder") {
        (sprite ? sprite->zorder : font ? font->zorder : mesh->zorder) = FloatValue(script);
    } else if (parameter == "flip" && sprite) {
        sprite->flip[0] = FlagValue(script);
        sprite->flip[1] = FlagValue(script);
    } else if (parameter == "scale" && font) {
        font->scale = FloatValue(script);
    } else if (parameter == "rotation" && font) {
        font->rotation = FloatValue(script);
    } else if (parameter == "tracking" && font) {
        font->tracking = FloatValue(script);
    } else if (parameter == "frames" && sprite) {
        sprite->frames = IntValue(script);
    } else if (parameter == "fps") {
        (sprite ? sprite->fps : particle->fps) = FloatValue(script);
    } else if (parameter == "mode" && sprite) {
        sprite->mode = BitList(script, sprite->mode, false);
    } else if (parameter == "sprite" && particle) {
        particle->sprite = Value(script);
    } else if (parameter == "mesh" && mesh) {
        mesh->mesh[0] = IntValue(script);
        mesh->mesh[1] = IntValue(script);
    }
}

void ReadResource(ResourceManager& manager, ResourceScript& script, ResourceKind kind)
{
    // This is the name token; only reaching the end is an error, so a keyword or a number is
    // accepted as a name.
    script.Next();
    const std::string name = script.Text();
    if (script.Type() == ResourceScript::kTokenEof) {
        script.Error("Illegal resource syntax, ", name, " found; '{' expected.");
        return;
    }
    // A second resource of the same kind and name is rejected and its whole statement skipped,
    // while the same name in another kind is allowed.
    if (manager.Find(kind, name)) {
        script.Error("Resource ", name, " of the same type already has been defined.");
        SkipStatement(script);
        return;
    }
    const ResourceDescriptor* base = nullptr;
    script.Next();
    // An optional ": base" names an earlier resource of the same kind; when that base is not
    // found, the error is logged and defaults are used.
    if (script.Is(":")) {
        script.Next();
        base = manager.Find(kind, script.Text());
        if (!base)
            script.Error("Base resource ", script.Text(), " is not defined.");
        script.Next();
    }
    // Without {, a kind keyword or the end is left for Parse so the next statement is not lost;
    // any other token starts a skip to the next statement.
    if (!script.Is("{")) {
        script.Error("Illegal resource syntax, ", script.Text(), " found; '{' expected.");
        // The next statement itself is not skipped.
        if (script.Type() == ResourceScript::kTokenEof || script.KindKeyword() != kResourceKindCount)
            script.PushBack();
        else
            SkipStatement(script);
        return;
    }

    // A clone keeps the base's group, file name and every parameter; only the name is replaced,
    // and parameters read below override the inherited ones.
    std::unique_ptr<ResourceDescriptor> descriptor = base ? base->CloneParameters() : MakeResourceDescriptor(kind);
    descriptor->name = name;
    for (;;) {
        script.Next();
        if (script.Is("}"))
            break;
        // A kind keyword or the end inside a block means } is missing; the descriptor read so far
        // is still added.
        if (script.Type() == ResourceScript::kTokenEof || script.KindKeyword() != kResourceKindCount) {
            script.Error("'}' missed, ", script.Text(), " encountered.");
            script.PushBack();
            break;
        }
        // A parameter is read only when it is a parameter keyword that this kind accepts; anything
        // else is logged and skipped up to the next parameter, kind keyword or }.
        if (script.IsParameterKeyword() && Accepts(kind, script.Text())) {
            ReadParameter(script, *descriptor, script.Text());
            continue;
        }
        script.Error("Unsupported resource parameter ", script.Text(), "");
        SkipParameter(script);
    }
    manager.Add(std::move(descriptor));
}

} // namespace

ResourceScript::ResourceScript(const std::string& name, std::string text)
    : m_name(name), m_text(std::move(text)), m_hge(hgeCreate(HGE_VERSION))
{
}

ResourceScript::~ResourceScript()
{
    m_hge->Release();
}

void ResourceScript::SkipBlanks()
{
    // A semicolon starts a comment that runs to the end of the line; the newline itself is counted
    // on the next pass as a blank.
    while (m_position < m_text.size()) {
        const char c = m_text[m_position];
        if (IsBlank(c)) {
            if (c == '\n')
                ++m_line;
            ++m_position;
        } else if (c == ';') {
            while (m_position < m_text.size() && m_text[m_position] != '\n')
                ++m_position;
        } else {
            break;
        }
    }
}

ResourceScript::TokenType ResourceScript::Next()
{
    // Saves the position and line so that PushBack can undo exactly this one token.
    m_previousPosition = m_position;
    m_previousLine = m_line;
    SkipBlanks();
    if (m_position >= m_text.size()) {
        m_token = "<EOF>";
        return m_type = kTokenEof;
    }
    const size_t start = m_position;
    const char c = m_text[start];
    // Digits, dots and minus signs form one number token in any order, as in -1.5; its value is
    // read later by atoi or atof.
    if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
        while (m_position < m_text.size() &&
               ((m_text[m_position] >= '0' && m_text[m_position] <= '9') || m_text[m_position] == '.' ||
                m_text[m_position] == '-'))
            ++m_position;
        m_token = m_text.substr(start, m_position - start);
        return m_type = kTokenNumber;
    }
    // A string stops at the closing quote or at a line end, so an unclosed quote never spans
    // lines; the token holds the text without the quotes.
    if (c == '"') {
        ++m_position;
        while (m_position < m_text.size() && m_text[m_position] != '"' && m_text[m_position] != '\n')
            ++m_position;
        m_token = m_text.substr(start + 1, m_position - start - 1);
        if (m_position < m_text.size() && m_text[m_position] == '"')
            ++m_position;
        return m_type = kTokenString;
    }
    // Keywords are matched as prefixes without checking what follows, so trueColor reads as true
    // followed by a name.
    for (const char* keyword : kKeywords) {
        const size_t length = std::strlen(keyword);
        if (m_text.compare(start, length, keyword) == 0) {
            m_position += length;
            m_token = keyword;
            return m_type = kTokenKeyword;
        }
    }
    // Any other text is a name running up to a blank or one of , = { } :.
    while (m_position < m_text.size()) {
        const char d = m_text[m_position];
        if (IsBlank(d) || d == ',' || d == '=' || d == '{' || d == '}' || d == ':')
            break;
        ++m_position;
    }
    m_token = m_text.substr(start, m_position - start);
    return m_type = kTokenName;
}

void ResourceScript::PushBack()
{
    m_position = m_previousPosition;
    m_line = m_previousLine;
}

uint32_t ResourceScript::ReadHex()
{
    // Records the position the way Next does, so PushBack also works after a color.
    m_previousPosition = m_position;
    m_previousLine = m_line;
    SkipBlanks();
    const size_t start = m_position;
    uint32_t value = 0;
    while (m_position < m_text.size()) {
        const char c = m_text[m_position];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        // Each digit shifts in four bits; with more than eight digits, the first digits shift out
        // of the 32-bit value.
        value = (value << 4) | static_cast<uint32_t>(digit);
        ++m_position;
    }
    m_token = m_text.substr(start, m_position - start);
    m_type = kTokenNumber;
    return value;
}

ResourceKind ResourceScript::KindKeyword() const
{
    if (m_type != kTokenKeyword)
        return kResourceKindCount;
    // 11 is the number of entries in kKindKeywords.
    for (int i = 0; i < 11; ++i)
        if (m_token == kKindKeywords[i])
            return static_cast<ResourceKind>(i + 1);
    return kResourceKindCount;
}

bool ResourceScript::IsParameterKeyword() const
{
    if (m_type != kTokenKeyword)
        return false;
    for (const char* keyword : kParameterKeywords)
        if (m_token == keyword)
            return true;
    return false;
}

void ResourceScript::Error(const char* before, const std::string& token, const char* after) const
{
    // Messages read as script name, line number, then the text with the token in quotes.
    m_hge->System_Log("%s, line %d: %s'%s'%s", m_name.c_str(), m_line, before, token.c_str(), after);
}

void ResourceScript::Parse(ResourceManager& manager, ResourceScript* includer, const std::string& name)
{
    HGE* hge = hgeCreate(HGE_VERSION);
    // A script already recorded is reported here instead of being read again, which also stops a
    // script from including itself.
    if (manager.Find(kResourceScript, name)) {
        if (includer)
            includer->Error("Script ", name, " already has been parsed.");
        else
            hge->System_Log("%s, line %d: %s'%s'%s", name.c_str(), 0, "Script ", name.c_str(),
                            " already has been parsed.");
        hge->Release();
        return;
    }
    uint32_t size = 0;
    void* data = hge->Resource_Load(name.c_str(), &size);
    if (!data) {
        if (includer)
            includer->Error("Script ", name, " not found.");
        else
            hge->System_Log("Script '%s' not found.", name.c_str());
        hge->Release();
        return;
    }
    // The text is copied into the ResourceScript, so the loaded buffer and the local interface
    // reference can be released at once.
    ResourceScript script(name, std::string(static_cast<const char*>(data), size));
    hge->Resource_Free(data);
    hge->Release();

    // The record is added before the body is parsed, so nested includes find it through Find.
    auto record = MakeResourceDescriptor(kResourceScript);
    record->name = name;
    manager.Add(std::move(record));

    while (script.Next() != kTokenEof) {
        if (script.Is("Include")) {
            if (script.Next() == kTokenEof)
                break;
            // The included name is the next token, which may be a quoted string or a bare name;
            // errors inside it are logged by the nested script.
            const std::string included = script.Text();
            Parse(manager, &script, included);
            continue;
        }
        const ResourceKind kind = script.KindKeyword();
        if (kind != kResourceKindCount) {
            ReadResource(manager, script, kind);
            continue;
        }
        // Any other token starts an unknown statement, which is skipped up to the next kind
        // keyword.
        script.Error("Unrecognized resource specificator ", script.Text(), "");
        SkipStatement(script);
    }
}
