#!/usr/bin/python3
"""Inventory server stand-in for the link-sync tests, plain TCP on 127.0.0.1.

Prints its port on the first line. Before each connection --root/config.json (when it
exists) is read:
  "quantity_reply": text       the bare reply to /link-quantitychange (no HTTP headers)
  "test_reply": text           the same for requests with test=1
  "reject": [code, ...]        these item codes get the invalid-item reply
  "first_line": text           the line that opens the /link-sync reply
  "csv": text                  the item file sent after the status line and headers
  "cut": true                  announce more bytes than are sent, then close
  "silent": true               say nothing and keep the connection open
  "locations": text            the bare reply to /link-locreq (default "A,B\n"); null
                               closes without a reply
Each request line (also the client's second request on a /link-sync connection) is
appended to --root/requests.txt.
"""
import argparse
import json
import os
import socket
import threading
import time
import urllib.parse

ROOT = ""


def config():
    try:
        with open(os.path.join(ROOT, "config.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def log(line):
    with open(os.path.join(ROOT, "requests.txt"), "a") as f:
        f.write(line + "\n")


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        piece = conn.recv(4096)
        if not piece:
            break
        data += piece
    return data.split(b"\r\n")[0].decode("latin-1")


def serve(conn):
    conf = config()
    try:
        conn.settimeout(10)
        line = read_request(conn)
        log(line)
        if conf.get("silent"):
            time.sleep(30)
            return
        target = line.split(" ")[1] if " " in line else ""
        url = urllib.parse.urlsplit(target)
        query = urllib.parse.parse_qs(url.query)
        if url.path == "/link-locreq":
            reply = conf.get("locations", "A,B\n")
            if reply is not None:
                conn.sendall(reply.encode("utf-8", "surrogateescape"))
            return
        if url.path == "/link-quantitychange":
            if query.get("test"):
                reply = conf.get("test_reply", "Connection test successful.\n")
            elif query.get("item", [""])[0] in conf.get("reject", []):
                reply = "Quantity change failed -- invalid item name: %s\n" % query["item"][0]
            else:
                reply = conf.get("quantity_reply", "Quantity Change Successful\n")
            conn.sendall(reply.encode())
            return
        conn.sendall((conf.get("first_line", "Connection Accepted") + "\n").encode())
        log(read_request(conn))
        body = conf.get("csv", "").encode()
        length = len(body) + (100 if conf.get("cut") else 0)
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/csv\r\nContent-Length: %d\r\n\r\n"
                     % length + body)
    except OSError:
        pass
    finally:
        conn.close()


def main():
    global ROOT
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    ROOT = parser.parse_args().root
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
