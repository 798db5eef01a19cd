"""Datagram framing shared by the scripted test servers.

Every exchange with the game client's authorization and game servers travels in frames of an
8-byte header followed by a payload:

    offset 0  u8   magic 0x12
    offset 1  u8   flags (0x01 checksum, 0x02 zlib, 0x04 scrambled, 0x80 keep-alive)
    offset 2  u32  payload length as transmitted, at most 20000
    offset 6  u16  checksum, 0 when flag 0x01 is clear
    offset 8  ...  payload

All numbers are little-endian. A sender scrambles (XOR with a one-byte key), then compresses
(payloads of at least 60 bytes), then checksums what travels. A receiver undoes this in the
opposite order. This module is written on its own, apart from the client's C++ code, so that a
fault in one side is not mirrored in the other; it keeps its own copy of the two shared numbers.

Standard library only.
"""

import struct
import zlib

MAGIC = 0x12
HEADER_SIZE = 8
MAX_PAYLOAD = 20000
COMPRESS_THRESHOLD = 60

FLAG_CHECKSUM = 0x01
FLAG_COMPRESSED = 0x02
FLAG_SCRAMBLED = 0x04
FLAG_KEEPALIVE = 0x80

# What the client asks for on every message: checksum, compression when large enough, scrambling.
FLAGS_MESSAGE = FLAG_CHECKSUM | FLAG_COMPRESSED | FLAG_SCRAMBLED

# The two numbers shared with the client (its copy lives in engine/core/DatagramConstants.h).
SCRAMBLE_KEY = 0x6B
CHECKSUM_MULTIPLIER = 0x2545F491

_HEADER = struct.Struct("<BBIH")


class DatagramError(Exception):
    """A broken stream. `kind` is one of "magic", "length", "checksum", "inflate"."""

    def __init__(self, kind, message):
        super().__init__(message)
        self.kind = kind


class Datagram:
    """One received frame, after checking, decompressing and unscrambling.

    `wire_flags` are the flags as they travelled; `payload` is the plain message.
    """

    __slots__ = ("wire_flags", "checksum", "payload")

    def __init__(self, wire_flags, checksum, payload):
        self.wire_flags = wire_flags
        self.checksum = checksum
        self.payload = payload

    @property
    def keepalive(self):
        return bool(self.wire_flags & FLAG_KEEPALIVE)

    def __repr__(self):
        return "Datagram(flags=0x%02x, payload=%s)" % (self.wire_flags, self.payload.hex())


def checksum(payload):
    """Sum of the bytes (0..255 each) in 32 bits, times the multiplier, low 16 bits of the product."""
    total = sum(payload) & 0xFFFFFFFF
    return (total * CHECKSUM_MULTIPLIER) & 0xFFFF


def scramble(payload, key=SCRAMBLE_KEY):
    """XOR of every byte with the key; its own inverse."""
    return bytes(b ^ key for b in payload)


def pack_header(flags, length, check, magic=MAGIC):
    """The 8 header bytes, fields as given (no checks: fault injection uses odd values)."""
    return _HEADER.pack(magic & 0xFF, flags & 0xFF, length & 0xFFFFFFFF, check & 0xFFFF)


def unpack_header(data):
    """(magic, flags, length, checksum) from the first 8 bytes of data."""
    return _HEADER.unpack_from(data, 0)


def encode(message, flags=FLAGS_MESSAGE):
    """One frame for `message` (bytes) with the requested flags, as a sender builds it.

    Scrambling is skipped for an empty payload, compression for one shorter than 60 bytes; the
    checksum covers the payload as it travels. Bit 0x80 marks a keep-alive.
    """
    payload = bytes(message)
    wire = 0
    if flags & FLAG_SCRAMBLED and payload:
        payload = scramble(payload)
        wire |= FLAG_SCRAMBLED
    if flags & FLAG_COMPRESSED and len(payload) >= COMPRESS_THRESHOLD:
        payload = zlib.compress(payload)
        wire |= FLAG_COMPRESSED
    check = 0
    if flags & FLAG_CHECKSUM:
        check = checksum(payload)
        wire |= FLAG_CHECKSUM
    if flags & FLAG_KEEPALIVE:
        wire |= FLAG_KEEPALIVE
    return pack_header(wire, len(payload), check) + payload


def keepalive():
    """The keep-alive frame: flag 0x80 alone, empty payload, zero checksum."""
    return encode(b"", FLAG_KEEPALIVE)


def inflate(data):
    """Decompresses one complete zlib stream; raises DatagramError("inflate") otherwise."""
    decompressor = zlib.decompressobj()
    try:
        out = decompressor.decompress(data)
    except zlib.error as error:
        raise DatagramError("inflate", "cannot unpack: %s" % error) from None
    if not decompressor.eof:
        raise DatagramError("inflate", "cannot unpack: stream incomplete")
    return out


def decode_payload(wire_flags, check, payload):
    """Checks and undoes the wire transformations of one frame's payload; returns a Datagram."""
    if wire_flags & FLAG_CHECKSUM and checksum(payload) != check:
        raise DatagramError("checksum", "checksum 0x%04x, expected 0x%04x" % (check, checksum(payload)))
    if wire_flags & FLAG_COMPRESSED:
        payload = inflate(payload)
    if wire_flags & FLAG_SCRAMBLED:
        payload = scramble(payload)
    return Datagram(wire_flags, check, bytes(payload))


class Decoder:
    """Gathers the bytes of one connection and cuts them into datagrams.

    `feed` returns the datagrams completed by the new bytes, in order (keep-alives included: the
    caller decides). After a DatagramError the decoder is broken and takes no more bytes.
    """

    def __init__(self):
        self._buffer = bytearray()
        self.broken = None

    @property
    def pending(self):
        """Number of gathered bytes that do not yet make a whole frame."""
        return len(self._buffer)

    def feed(self, data):
        if self.broken is not None:
            raise self.broken
        self._buffer += data
        out = []
        while len(self._buffer) >= HEADER_SIZE:
            magic, flags, length, check = unpack_header(self._buffer)
            if magic != MAGIC:
                self._fail(DatagramError("magic", "bad magic 0x%02x" % magic))
            if length > MAX_PAYLOAD:
                self._fail(DatagramError("length", "length %d above %d" % (length, MAX_PAYLOAD)))
            if len(self._buffer) < HEADER_SIZE + length:
                break
            payload = bytes(self._buffer[HEADER_SIZE:HEADER_SIZE + length])
            del self._buffer[:HEADER_SIZE + length]
            try:
                out.append(decode_payload(flags, check, payload))
            except DatagramError as error:
                self._fail(error)
        return out

    def _fail(self, error):
        self.broken = error
        raise error


def decode_frame(frame):
    """Decodes exactly one whole frame (bytes); raises DatagramError or ValueError."""
    decoder = Decoder()
    datagrams = decoder.feed(frame)
    if len(datagrams) != 1 or decoder.pending:
        raise ValueError("not exactly one whole frame")
    return datagrams[0]
