#include "game/client/AuthorizationInfo.h"

#include "engine/core/BaseFile.h"

void GameServerAddress::Read(BaseFile& stream)
{
    ReadString(stream, host);
    int8_t first = 0;
    int8_t second = 0;
    stream >> port >> first >> second;
    firstExtra = first;
    secondExtra = second;
}

void AuthorizationInfo::Read(BaseFile& stream)
{
    uint8_t ticket[ComplexObjectID::kByteSize] = {};
    stream.Read(ticket, static_cast<int32_t>(sizeof ticket));
    m_ticket.FromBytes(ticket);
    stream >> m_male;

    m_servers.clear();
    int16_t count = 0;
    stream >> count;
    // A count larger than the body can hold stops at the body's end instead of reading thousands of
    // empty entries.
    for (int16_t i = 0; i < count && !stream.IsEOF(); ++i)
    {
        GameServerAddress address;
        address.Read(stream);
        m_servers.push_back(address);
    }

    uint8_t hasValue = 0;
    stream >> hasValue;
    if (hasValue != 0)
        stream >> m_optionalValue;
}
