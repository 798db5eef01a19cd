#pragma once

#include "engine/presentation/resources/ResourceDescriptors.h"

#include <string>

class ResourceManager;

/// Reads a resource script into a manager: statements "Include name" and
/// "Kind name [: base] { parameter = value ... }". Errors go to the graphics layer's log as
/// "<script>, line <n>: <text>'<token>'<text>" and reading goes on.
class ResourceScript
{
public:
    enum TokenType {
        kTokenEof,
        kTokenNumber,
        kTokenString,
        kTokenName,
        kTokenKeyword, ///< text holds the keyword
    };

    /// Reads the script `name` (through Resource_Load) into `manager`. `includer` is the script
    /// that includes it, null at the top level.
    static void Parse(ResourceManager& manager, ResourceScript* includer, const std::string& name);

    /// Tokenizer over a script's text.
    ResourceScript(const std::string& name, std::string text);
    ~ResourceScript();
    ResourceScript(const ResourceScript&) = delete;
    ResourceScript& operator=(const ResourceScript&) = delete;

    TokenType Next();
    /// Goes back over the last token (once).
    void PushBack();
    /// Reads the hexadecimal digits after the blanks at the current position.
    uint32_t ReadHex();
    [[nodiscard]] const std::string& Text() const { return m_token; }
    [[nodiscard]] TokenType Type() const { return m_type; }
    [[nodiscard]] int Line() const { return m_line; }
    [[nodiscard]] const std::string& Name() const { return m_name; }
    [[nodiscard]] bool Is(const char* keyword) const { return m_type == kTokenKeyword && m_token == keyword; }
    /// The kind a kind keyword names; kResourceKindCount for any other token.
    [[nodiscard]] ResourceKind KindKeyword() const;
    [[nodiscard]] bool IsParameterKeyword() const;

    /// Writes one error line: before + the token's text ("<EOF>" at the end) + after.
    void Error(const char* before, const std::string& token, const char* after) const;

private:
    void SkipBlanks();

    std::string m_name;
    std::string m_text;
    size_t m_position = 0;
    int m_line = 1;
    size_t m_previousPosition = 0;
    int m_previousLine = 1;
    TokenType m_type = kTokenEof;
    std::string m_token;
    HGE* m_hge = nullptr;
};
