/*
 * Parses an XML file with expat in fixed-size chunks, building a new tree under a private root in
 * ParseContext through three callbacks, then grafts that root's children onto the loader's root.
 * OnStartElement appends each element under `current` and descends into it. OnEndElement climbs
 * back through the parent pointer, and OnCharacterData adds text to `current`. Once a hierarchy
 * element has ended, start tags and text are ignored and Execute reads no further chunks.
 */
#include "engine/core/XMLLoader.h"

#include "engine/core/Log.h"
#include "platform/os/CodePage.h"

#include <expat.h>

#include <vector>

namespace {

constexpr char kHierarchyTag[] = "hierarchy";

// One parse: what the expat handlers need to build the tree.
struct ParseContext
{
    uint32_t codePage = 0;
    int32_t depth = 0;
    // Set at the first hierarchy start tag; from then on text is converted when a code page is
    // given.
    bool insideHierarchy = false;
    // Set when any element named hierarchy ends, a nested one included.
    bool hierarchyDone = false;
    // A private root: the document's top-level element becomes its child, and text directly under
    // it is dropped.
    IntrusivePtr<XMLElement> root = MakeIntrusive<XMLElement>();
    XMLElement* current = nullptr;
};

void XMLCALL OnStartElement(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto& context = *static_cast<ParseContext*>(userData);
    if (context.hierarchyDone)
        return;
    if (!context.insideHierarchy && std::string(name) == kHierarchyTag)
        context.insideHierarchy = true;
    IntrusivePtr<XMLElement> element = MakeIntrusive<XMLElement>();
    // expat passes attributes as a null-terminated array of alternating names and values.
    for (const XML_Char** pair = attributes; pair && pair[0]; pair += 2)
        element->SetAttribute(pair[0], pair[1]);
    context.current->AppendChild(name, element);
    context.current = element.Get();
    ++context.depth;
}

void XMLCALL OnEndElement(void* userData, const XML_Char* name)
{
    auto& context = *static_cast<ParseContext*>(userData);
    if (std::string(name) == kHierarchyTag)
        context.hierarchyDone = true;
    // Guards the climb so that `current` never moves above the private root.
    if (context.current != context.root.Get())
        context.current = context.current->GetParent();
    --context.depth;
}

void XMLCALL OnCharacterData(void* userData, const XML_Char* data, int length)
{
    auto& context = *static_cast<ParseContext*>(userData);
    // Drops text between top-level markup and everything after the hierarchy has ended.
    if (context.hierarchyDone || context.current == context.root.Get() || length <= 0)
        return;
    if (context.codePage == 0 || !context.insideHierarchy)
    {
        context.current->AppendText(data, static_cast<size_t>(length));
        return;
    }
    std::string converted;
    int error = 0;
    // A failed conversion drops only this piece of text; parsing goes on.
    if (!platform::Utf8ToCodePage(std::string(data, static_cast<size_t>(length)), context.codePage, converted, error))
    {
        *GetLog() << LogLevel::Error << "MultiByteToWideChar error: " << error << LogEnd();
        return;
    }
    context.current->AppendText(converted);
}

} // namespace

XMLLoader::XMLLoader(const std::string& fileName, const IntrusivePtr<XMLElement>& root)
    : m_fileName(fileName), m_file(MakeIntrusive<File>(fileName, File::ModeRead)),
      m_root(root ? root : MakeIntrusive<XMLElement>())
{
}

IntrusivePtr<XMLElement> XMLLoader::Execute(bool replace, bool keepOnError, uint32_t codePage)
{
    LogSection section(GetLog(), FailureLocation());

    ParseContext context;
    context.codePage = codePage;
    context.current = context.root.Get();

    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr)
    {
        *GetLog() << LogLevel::Error << "Failed parsing \"" << m_fileName << "\": out of memory" << LogEnd();
        return nullptr;
    }
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, OnStartElement, OnEndElement);
    XML_SetCharacterDataHandler(parser, OnCharacterData);

    std::vector<char> buffer(kChunkSize);
    bool succeeded = true;
    for (;;)
    {
        // A file that failed to open reads as empty: the parser then reports the missing document.
        const int32_t got = m_file->IsOpened() ? m_file->Read(buffer.data(), kChunkSize) : 0;
        // A short read marks the last chunk: a file of exactly 32767 bytes is read whole, then an
        // empty read of 0 bytes is passed as final.
        const bool final = got < kChunkSize;
        // A negative read count is passed to expat as 0 bytes.
        if (XML_Parse(parser, buffer.data(), got > 0 ? got : 0, final ? 1 : 0) == XML_STATUS_ERROR)
        {
            *GetLog() << LogLevel::Error << "Failed parsing \"" << m_fileName
                      << "\": " << XML_ErrorString(XML_GetErrorCode(parser)) << " at line "
                      << static_cast<uint32_t>(XML_GetCurrentLineNumber(parser)) << LogEnd();
            succeeded = false;
            break;
        }
        // Stops reading after the chunk in which a hierarchy element ended, without a final call
        // to expat.
        if (final || context.hierarchyDone)
            break;
    }
    XML_ParserFree(parser);

    // With keepOnError, the part built before the error is attached even though null is returned
    // below.
    if (succeeded || keepOnError)
    {
        if (replace)
            m_root->RemoveChildren();
        // Copy the list first: appending re-parents the children away from the context root.
        const std::vector<XMLElement::Child> parsed = context.root->GetChildren();
        for (const XMLElement::Child& child : parsed)
        {
            // Example: a parsed <strings> removes only the root's last <strings> child; earlier
            // children of that name stay.
            if (!replace)
                m_root->RemoveLastChild(child.name);
            m_root->AppendChild(child.name, child.element);
        }
    }
    return succeeded ? m_root : nullptr;
}
