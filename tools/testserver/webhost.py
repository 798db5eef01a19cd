#!/usr/bin/env python3
"""A local stand-in for the game's web host, for the launcher's tests and the run command.

Serves the files below --root: "/tarvik/loader/" answers with "tarvik/loader/index.html", the
server address files "/tarvik/updateserverip.txt" and "/tarvik/authserverip.txt" are plain files
that the caller writes with the loopback addresses of its local servers. Anything else is a 404.
With --hold-start-page the start page never finishes: its first bytes come at once, then one byte
every 0.1 s for at most ten minutes or until the client goes away (a slow or stuck web host).
The port is chosen by the system and printed as the first line of standard output: "PORT <n>".
Ends when its standard input closes or it is stopped. Standard library only.
"""

import argparse
import http.server
import os
import socketserver
import sys
import threading
import time
import urllib.parse

START_PAGE = "/tarvik/loader/"


def make_handler(root, hold_start_page):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, fmt, *args):
            if os.environ.get("WEBHOST_VERBOSE"):
                sys.stderr.write("webhost: " + (fmt % args) + "\n")

        def answer(self, status, body, content_type):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def hold(self):
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.end_headers()
            try:
                self.wfile.write(b"<html><body>")
                self.wfile.flush()
                for _ in range(6000):
                    time.sleep(0.1)
                    self.wfile.write(b" ")
                    self.wfile.flush()
            except OSError:
                pass
            self.close_connection = True

        def do_GET(self):
            path = urllib.parse.unquote(self.path.split("?", 1)[0])
            if hold_start_page and path == START_PAGE:
                return self.hold()
            if path.endswith("/"):
                path += "index.html"
            full = os.path.realpath(os.path.join(root, path.lstrip("/")))
            if not full.startswith(root + os.sep) or not os.path.isfile(full):
                return self.answer(404, b"<html><body><h1>404 Not Found</h1></body></html>", "text/html")
            with open(full, "rb") as f:
                body = f.read()
            kind = "text/html" if full.endswith(".html") else "text/plain"
            self.answer(200, body, kind)

    return Handler


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True, help="folder whose files are served")
    parser.add_argument("--hold-start-page", action="store_true", help="never finish sending the start page")
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), make_handler(os.path.realpath(args.root), args.hold_start_page))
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
