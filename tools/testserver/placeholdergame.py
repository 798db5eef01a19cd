#!/usr/bin/env python3
"""A placeholder game server for the run command, until the scripted game server exists.

Accepts connections on a loopback port, reads datagram frames (datagram.py) and logs each
message id it receives to standard error; it answers nothing. The port is printed as the first
line of standard output ("PORT <n>"). Ends when its standard input closes. Standard library only.
"""

import os
import socketserver
import struct
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import datagram as dg  # noqa: E402


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        decoder = dg.Decoder()
        sys.stderr.write("placeholdergame: connection from %s:%d\n" % self.client_address[:2])
        while True:
            try:
                data = self.request.recv(65536)
            except OSError:
                return
            if not data:
                sys.stderr.write("placeholdergame: connection closed\n")
                return
            try:
                frames = decoder.feed(data)
            except dg.DatagramError as error:
                sys.stderr.write("placeholdergame: broken stream: %s\n" % error)
                return
            for frame in frames:
                if not frame.keepalive and len(frame.payload) >= 2:
                    message_id = struct.unpack_from("<h", frame.payload)[0]
                    sys.stderr.write("placeholdergame: message %d, %d body bytes\n"
                                     % (message_id, len(frame.payload) - 2))


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def main():
    with Server(("127.0.0.1", 0), Handler) as server:
        print("PORT %d" % server.server_address[1], flush=True)
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        try:
            sys.stdin.read()
        except KeyboardInterrupt:
            pass
        server.shutdown()


if __name__ == "__main__":
    main()
