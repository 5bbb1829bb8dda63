#!/usr/bin/python3
"""HTTP and HTTPS stand-in for the client tests, on 127.0.0.1 only.

Prints its port on the first line of standard output, then serves until killed.
--cert/--key make it speak TLS; --silent makes it accept connections and never speak.
--root serves the files of a folder as they are when they are asked for, and appends
every path asked for to requests.log in that folder.
"""
import os
import argparse
import http.server
import socket
import socketserver
import ssl
import sys
import threading
import time

PATTERN = bytes(range(256)) * 256  # 64 KiB


def body_of(n):
    out = bytearray()
    while len(out) < n:
        out += PATTERN[: n - len(out)]
    return bytes(out)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    plain_port = 0

    def log_message(self, *args):
        pass

    def raw(self, data):
        self.wfile.write(data)
        self.wfile.flush()

    def reply(self, code, body=b"", headers=(), length=True):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.raw(body)

    def read_body(self):
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length)

    def do_GET(self):
        path = self.path
        if self.server.root:
            with open(os.path.join(self.server.root, "requests.log"), "a") as log:
                log.write(path + "\n")
            served = os.path.join(self.server.root, path.lstrip("/").split("?")[0])
            if os.path.isfile(served):
                with open(served, "rb") as f:
                    self.reply(200, f.read())
                return
        base = "%s://127.0.0.1:%d" % ("https" if self.server.secure else "http",
                                      self.server.server_address[1])
        if path.startswith("/file/"):
            self.reply(200, body_of(int(path[6:])))
        elif path == "/big":
            n = 100 * 1024 * 1024
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.end_headers()
            chunk = body_of(1 << 20)
            for _ in range(100):
                self.wfile.write(chunk)
        elif path == "/empty":
            self.reply(200, b"")
        elif path == "/early":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.raw(b"x" * 10)
        elif path == "/nolength":
            self.reply(200, b"until the close", length=False)
        elif path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.raw(b"y" * 100)
            time.sleep(600)  # beyond the client's wait for the body: only a stop ends it
        elif path == "/d/f.bin":
            self.reply(302, headers=[("Location", "new.bin")])
        elif path == "/d/up.bin":
            self.reply(302, headers=[("Location", "../x.bin")])
        elif path in ("/d/new.bin", "/x.bin"):
            self.reply(200, path.encode())
        elif path == "/absolute":
            self.reply(302, headers=[("Location", base + "/file/10")])
        elif path == "/twice":
            self.reply(302, headers=[("Location", "/absolute")])
        elif path == "/to-plain":
            self.reply(302, headers=[("Location",
                                      "http://127.0.0.1:%d/file/10" % Handler.plain_port)])
        elif path == "/missing":
            self.reply(404, b"not here")
        elif path == "/conflict":
            self.reply(409, b'{"error_summary": "path/conflict/"}',
                       headers=[("Content-Type", "application/json")])
        elif path == "/etag":
            self.reply(200, b"tagged", headers=[("ETag", '"abc123"')])
        elif path == "/badlength":
            self.reply(200, b"x", headers=[("Content-Length", "12ab")], length=False)
        elif path == "/overflow":
            self.reply(200, b"x", headers=[("Content-Length", "99999999999999999999999")],
                       length=False)
        elif path == "/longheader":
            self.reply(200, b"x", headers=[("X-Long", "a" * 100000)])
        elif path == "/badstatus":
            self.raw(b"HTCPCP/1.0 418 teapot\r\n\r\n")
        else:
            self.reply(404)

    def do_POST(self):
        body = self.read_body()
        path = self.path
        if self.server.root:
            with open(os.path.join(self.server.root, "requests.log"), "a") as log:
                log.write("%s %s %d\n" % (self.command, path, len(body)))
        if path == "/chunked":
            self.raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                     b"5\r\nhello\r\n7; ext=1\r\n, world\r\n0\r\nTrailer: x\r\n\r\n")
        elif path == "/badchunk":
            self.raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n")
        elif path == "/hugechunk":
            self.raw(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                     b"fffffffffffffffffff\r\nhello\r\n")
        elif path == "/form":
            # 201 only when the declared length is what came and the closing boundary ends it.
            whole = (int(self.headers.get("Content-Length")) == len(body)
                     and body.endswith(b"--\r\n") and b'filename="' in body)
            self.reply(201 if whole else 400, b"")
        else:
            # Echoes what came: method, the declared length and the body.
            self.reply(200, b"%s %d %s" % (self.command.encode(), len(body), body))

    do_PUT = do_POST


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve_silent():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--plain-port", type=int, default=0)
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--root")
    args = parser.parse_args()
    if args.silent:
        serve_silent()
        return
    Handler.plain_port = args.plain_port
    server = Server(("127.0.0.1", 0), Handler)
    server.secure = bool(args.cert)
    server.root = args.root
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
