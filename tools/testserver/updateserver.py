#!/usr/bin/env python3
"""A local update server for the launcher's tests and benchmarks.

It plays both the game's web host and the update server on one loopback port:

  GET /tarvik/updateserverip.txt   -> "http://127.0.0.1:<port><prefix>" and a line break
  GET <prefix><name>               -> the file <root>/<name>, where "\\" (raw or as %5C) separates folders

<root> is a folder as the launcher's "mk" mode writes it: "syn.dat" and the packed ".z" files.
The port is chosen by the system and printed as the first line of standard output: "PORT <n>".

Faults, each applied to requests whose path (after decoding) contains SUBSTRING (empty: every path):
  --fault notfound:SUBSTRING   answer 404 with an HTML body
  --fault short:SUBSTRING      announce the full length, send half the body, close the connection
  --fault truncate:SUBSTRING   announce no length, send half the body, close the connection
  --fault slow:SUBSTRING       send the body in small pieces with a pause after each
  --fault redirect:SUBSTRING   answer 302 pointing at the same file under "/moved<prefix>"
  --fault badmagic             serve "syn.dat" with its first byte changed
With --request-log FILE every requested path is appended to FILE as it arrived, one per line.
With --tls-cert and --tls-key the server speaks HTTPS and announces an "https://" address.
Written with the standard library only, and independently of the launcher's own code.
"""

import argparse
import http.server
import os
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import serverbase  # noqa: E402


class Faults:
    def __init__(self, specs):
        self.rules = []
        for spec in specs:
            kind, _, pattern = spec.partition(":")
            if kind not in ("notfound", "short", "truncate", "slow", "redirect", "badmagic"):
                raise SystemExit("unknown fault: " + kind)
            self.rules.append((kind, pattern))

    def active(self, kind, path):
        return any(k == kind and p in path for k, p in self.rules)


def make_handler(root, prefix, faults, slow_piece, slow_pause, scheme, request_log):
    log_lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, fmt, *args):
            if os.environ.get("UPDATESERVER_VERBOSE"):
                sys.stderr.write("updateserver: " + (fmt % args) + "\n")

        def send_body(self, status, body, content_type="application/octet-stream", path=""):
            cut = faults.active("short", path) or faults.active("truncate", path)
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            if not faults.active("truncate", path):
                self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if cut:
                body = body[: len(body) // 2]
            if faults.active("slow", path):
                for start in range(0, len(body), slow_piece):
                    self.wfile.write(body[start:start + slow_piece])
                    self.wfile.flush()
                    time.sleep(slow_pause)
            else:
                self.wfile.write(body)
            self.wfile.flush()
            if cut:
                self.close_connection = True

        def not_found(self, path):
            self.send_body(404, b"<html><body><h1>404 Not Found</h1><p>No such file.</p></body></html>",
                           "text/html", path)

        def do_GET(self):
            if request_log:
                with log_lock, open(request_log, "a", encoding="latin-1") as log:
                    log.write(self.path + "\n")
            raw = self.path.split("?", 1)[0]
            path = urllib.parse.unquote(raw, errors="strict").replace("\\", "/")
            port = self.server.server_address[1]
            if path == "/tarvik/updateserverip.txt":
                if faults.active("notfound", path):
                    return self.not_found(path)
                text = "%s://127.0.0.1:%d%s\r\n" % (scheme, port, prefix)
                return self.send_body(200, text.encode("ascii"), "text/plain", path)
            moved = "/moved" + prefix
            redirected = path.startswith(moved)
            if redirected:
                path = prefix + path[len(moved):]
            if not path.startswith(prefix):
                return self.not_found(path)
            name = path[len(prefix):]
            if faults.active("notfound", path):
                return self.not_found(path)
            if not redirected and faults.active("redirect", path):
                self.send_response(302)
                self.send_header("Location", "/moved" + raw)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            full = os.path.realpath(os.path.join(root, name))
            if not full.startswith(root + os.sep) or not os.path.isfile(full):
                return self.not_found(path)
            with open(full, "rb") as f:
                body = f.read()
            if name == "syn.dat" and faults.active("badmagic", path) and body:
                body = bytes([body[0] ^ 0xFF]) + body[1:]
            self.send_body(200, body, path=path)

    return Handler


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True, help="the update folder to serve")
    parser.add_argument("--prefix", default="/update/", help="path of the update base address")
    parser.add_argument("--fault", action="append", default=[], help="KIND[:SUBSTRING], see above")
    parser.add_argument("--slow-piece", type=int, default=1024, help="bytes per piece of a slow transfer")
    parser.add_argument("--slow-pause", type=float, default=0.05, help="seconds after each slow piece")
    parser.add_argument("--request-log", help="file to append every requested path to")
    parser.add_argument("--tls-cert", help="certificate (PEM) for HTTPS")
    parser.add_argument("--tls-key", help="private key (PEM) for HTTPS")
    args = parser.parse_args()

    prefix = args.prefix if args.prefix.endswith("/") else args.prefix + "/"
    root = os.path.realpath(args.root)
    scheme = "https" if args.tls_cert else "http"
    handler = make_handler(root, prefix, Faults(args.fault), args.slow_piece, args.slow_pause, scheme,
                           args.request_log)
    server = Server(("127.0.0.1", 0), handler)
    if args.tls_cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    # Serves until it is stopped (SIGTERM, SIGKILL or Ctrl+C).
    serverbase.serve(server, until_stdin_closes=False, poll_interval=0.05)


if __name__ == "__main__":
    main()
