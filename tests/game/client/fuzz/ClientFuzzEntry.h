#pragma once

#include <cstddef>
#include <cstdint>

namespace testsupport {

/// One fuzz input through the client's real message dispatch and readers. Byte 0 picks the
/// message: its low 6 bits index the ids of ClientFuzzIds (every message of the game server, the
/// login answer, a few ids nobody sends), its bit 7 runs the message during a battle. The rest is
/// the body; an input of one byte is a message without body. State that a message leaves behind
/// (queued battle messages, boxes) is cleared before the next input.
int RunClientFuzzInput(const uint8_t* data, size_t size);

/// Creates what the dispatch needs once: short stream strings and a log without targets.
void InitClientFuzz();

/// Destroys the client and what the inputs created; the next input starts afresh.
void ReleaseClientFuzz();

} // namespace testsupport
