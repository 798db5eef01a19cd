"""Checks of the test servers' framing against vectors worked out by hand (python3 -m unittest)."""

import os
import sys
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import datagram as dg  # noqa: E402


class ChecksumAndScramble(unittest.TestCase):
    def test_hand_computed_checksums(self):
        # Multiplier low half 0xF491: 6 * 0xF491 = 0x5BB66 -> 0xBB66; 315 * 62609 = 19721835,
        # 19721835 - 300 * 65536 = 61035 = 0xEE6B; 255 * 20000 = 5100000 stays in 32 bits.
        cases = [
            (b"", 0x0000),
            (b"\x01\x02\x03", 0xBB66),
            (b"\x6a\x69\x68", 0xEE6B),
            (b"\x01", 0xF491),
            (b"\xff" * 20000, (5100000 * 0xF491) & 0xFFFF),
        ]
        for payload, expected in cases:
            self.assertEqual(dg.checksum(payload), expected, payload[:4])

    def test_scramble_is_xor_with_key_and_own_inverse(self):
        self.assertEqual(dg.scramble(b"\x00\x01\x6b\xff"), b"\x6b\x6a\x00\x94")
        data = bytes(range(256))
        self.assertEqual(dg.scramble(dg.scramble(data)), data)


class Encoding(unittest.TestCase):
    def test_small_message_scrambled_and_checked(self):
        frame = dg.encode(b"\x01\x02\x03")
        self.assertEqual(frame, bytes.fromhex("12 05 03000000 6bee 6a6968"))

    def test_empty_message_is_header_with_checksum_flag_only(self):
        self.assertEqual(dg.encode(b""), bytes.fromhex("12 01 00000000 0000"))

    def test_keepalive_frame(self):
        self.assertEqual(dg.keepalive(), bytes.fromhex("12 80 00000000 0000"))

    def test_compression_threshold(self):
        frame59 = dg.encode(b"a" * 59)
        self.assertEqual(frame59[1], 0x05)
        self.assertEqual(len(frame59), 8 + 59)
        frame60 = dg.encode(b"a" * 60)
        self.assertEqual(frame60[1], 0x07)
        payload = frame60[8:]
        self.assertEqual(zlib.decompress(payload), b"\x0a" * 60)  # 'a' ^ 0x6b
        self.assertEqual(dg.unpack_header(frame60)[2], len(payload))


class Decoding(unittest.TestCase):
    def test_round_trip_over_byte_by_byte_feed(self):
        messages = [b"", b"x", bytes(range(200)) * 3, b"q" * 60]
        stream = b"".join(dg.encode(m) for m in messages) + dg.keepalive()
        decoder = dg.Decoder()
        got = []
        for i in range(len(stream)):
            got += decoder.feed(stream[i:i + 1])
        self.assertEqual([d.payload for d in got], messages + [b""])
        self.assertTrue(got[-1].keepalive)
        self.assertEqual(decoder.pending, 0)

    def test_checksum_ignored_without_flag(self):
        frame = dg.pack_header(0, 2, 0xBEEF) + b"hi"
        self.assertEqual(dg.decode_frame(frame).payload, b"hi")

    def test_length_limit(self):
        ok = dg.pack_header(0, 20000, 0) + b"z" * 20000
        self.assertEqual(len(dg.decode_frame(ok).payload), 20000)
        with self.assertRaises(dg.DatagramError) as caught:
            dg.Decoder().feed(dg.pack_header(0, 20001, 0))
        self.assertEqual(caught.exception.kind, "length")

    def test_faults(self):
        good = dg.encode(b"hello world")
        bad_check = good[:6] + bytes([good[6] ^ 1]) + good[7:]
        cut_zlib = zlib.compress(b"b" * 100)[:-6]
        cases = [
            (b"\x13" + good[1:], "magic"),
            (bad_check, "checksum"),
            (dg.pack_header(dg.FLAG_COMPRESSED, len(cut_zlib), 0) + cut_zlib, "inflate"),
            (dg.pack_header(dg.FLAG_COMPRESSED, 3, 0) + b"abc", "inflate"),
        ]
        for frame, kind in cases:
            decoder = dg.Decoder()
            with self.assertRaises(dg.DatagramError) as caught:
                decoder.feed(frame)
            self.assertEqual(caught.exception.kind, kind)
            with self.assertRaises(dg.DatagramError):
                decoder.feed(good)


if __name__ == "__main__":
    unittest.main()
