"""Start-up, port announcement and shut-down shared by the scripted test servers.

Every server listens on the loopback interface only, on a port the system picks unless one is
asked for, and announces it as the first line of its standard output: "PORT <n>" (the C++ test
helpers and tools/run.sh read exactly that line). With a port file the number is also written
there, whole or not at all. A long-running server then serves until its standard input closes
(the run command holds a FIFO open for that) or until it is stopped by a signal.

Standard library only.
"""

import os
import socket
import sys
import threading

LOOPBACK_HOSTS = ("127.0.0.1", "::1", "localhost")


def check_loopback(parser, host):
    """Refuses, as a usage error of `parser`, any address but the loopback interface."""
    if host not in LOOPBACK_HOSTS:
        parser.error("the test server listens on the loopback interface only")


def announce(port, port_file=None):
    """Writes the port file (when asked) and prints the "PORT <n>" line."""
    if port_file:
        temporary = port_file + ".tmp"
        with open(temporary, "w", encoding="ascii") as out:
            out.write("%d\n" % port)
        os.replace(temporary, port_file)
    print("PORT %d" % port, flush=True)


def listen(port=0, host="127.0.0.1", backlog=1, receive_buffer=0):
    """A listening TCP socket on the loopback interface; the caller announces its port.

    A receive_buffer above 0 fixes the receive buffer of every accepted connection (set before
    listening, so the window offered in the handshake already follows it)."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    if receive_buffer > 0:
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    listener.bind((host, port))
    listener.listen(backlog)
    return listener


def wait_for_stdin_close():
    try:
        sys.stdin.read()
    except KeyboardInterrupt:
        pass


def serve(server, port_file=None, until_stdin_closes=True, poll_interval=0.5):
    """Announces a socketserver's port and serves. With `until_stdin_closes` the server stops when
    its standard input closes; otherwise it serves until a signal ends the process."""
    announce(server.server_address[1], port_file)
    if not until_stdin_closes:
        try:
            server.serve_forever(poll_interval=poll_interval)
        except KeyboardInterrupt:
            pass
        return
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": poll_interval}, daemon=True)
    thread.start()
    wait_for_stdin_close()
    server.shutdown()
