#!/usr/bin/python3
"""Cloud store stand-in for the cloud client tests, on 127.0.0.1 only, over TLS.

Serves the API, content, notify and web hosts on four ports, printed on the first line
of standard output in that order. Files live in --root/files; every request is logged
as one JSON line in --root/log.jsonl. Before each request --root/faults.json (when it
exists) is read; its members switch faults on:
  "status": {path: [code, summary or null]}   answer that status, with or without a summary
  "raw": {path: text}                          answer 200 with that body
  "replies": {path: [json, ...]}               answer these objects in turn
  "drop": [path, ...]                          close mid-body (uploads: before the body)
  "drop_first": {path: n}                      the same for the first n requests to path
  "slow": {path: seconds}                      wait before answering
  "page_size": n                               listings in pages of n entries
  "stuck_cursor": true                         a continued listing never moves on
  "mtime": {path_lower: "YYYY-MM-DDTHH:MM:SSZ"} modification times
  "backoff": n, "changes": bool                the long poll's answer
  "wrong_state": true                          the authorize page returns another state
  "discard": true                              session bodies are counted, not kept
  "expired": [token, ...]                      these access tokens have run out (401)

Access tokens: the sign-in gives "token-1" (and, when offline access was asked,
"refresh-1"); a refresh grant with a refresh token given out gives "token-2", "token-3"...
Every token given out stays good until "expired" names it.
"""
import argparse
import base64
import hashlib
import http.server
import json
import os
import socketserver
import ssl
import sys
import threading
import time
import urllib.parse

ROOT = ""
TOKEN = "token-1"
LOCK = threading.Lock()
STATE = {
    "seq": 0,
    "rev": 0,
    "entries": {},  # path_lower -> entry
    "changes": [],  # (seq, path_lower)
    "sessions": {},
    "codes": {},
    "replies_used": {},
    "listings": {},
    "pages": 0,
    "dropped": {},
    "tokens": {TOKEN},
    "refresh": set(),
    "issued": 1,
}


def faults():
    try:
        with open(os.path.join(ROOT, "faults.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def log(record):
    with LOCK:
        with open(os.path.join(ROOT, "log.jsonl"), "a") as f:
            f.write(json.dumps(record) + "\n")


def now_text():
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime())


def storage(lower):
    return os.path.join(ROOT, "files", hashlib.sha1(lower.encode()).hexdigest())


def metadata(entry):
    if entry["deleted"]:
        return {".tag": "deleted", "name": entry["name"], "path_display": entry["display"]}
    if entry["folder"]:
        out = {".tag": "folder", "name": entry["name"], "path_display": entry["display"],
               "path_lower": entry["display"].lower()}
        if entry.get("shared_id"):
            out["sharing_info"] = {"shared_folder_id": entry["shared_id"]}
        return out
    mtime = faults().get("mtime", {}).get(entry["display"].lower(), entry["modified"])
    return {".tag": "file", "name": entry["name"], "path_display": entry["display"],
            "path_lower": entry["display"].lower(), "rev": entry["rev"], "size": entry["size"],
            "server_modified": mtime}


def record_change(lower):
    STATE["seq"] += 1
    STATE["changes"].append((STATE["seq"], lower))


def ensure_parents(display):
    parts = display.strip("/").split("/")[:-1]
    path = ""
    for part in parts:
        path += "/" + part
        entry = STATE["entries"].get(path.lower())
        if entry is None or entry["deleted"]:
            STATE["entries"][path.lower()] = {"name": part, "display": path, "folder": True,
                                              "deleted": False, "size": 0}
            record_change(path.lower())


def commit_file(display, mode, source, size):
    """Stores a file under the upload mode; answers (status, reply)."""
    lower = display.lower()
    existing = STATE["entries"].get(lower)
    live = existing is not None and not existing["deleted"]
    tag = mode if isinstance(mode, str) else mode.get(".tag")
    if tag == "add" and live:
        return 409, {"error_summary": "path/conflict/file/..", "error": {".tag": "path"}}
    if tag == "update" and (not live or existing.get("rev") != mode.get("update")):
        return 409, {"error_summary": "path/conflict/file/..", "error": {".tag": "path"}}
    ensure_parents(display)
    STATE["rev"] += 1
    rev = "%09x" % (0x100 + STATE["rev"])
    if source is not None:
        os.replace(source, storage(lower))
        os.link(storage(lower), storage("rev:" + rev))
    STATE["entries"][lower] = {"name": display.rsplit("/", 1)[-1], "display": display,
                               "folder": False, "deleted": False, "size": size,
                               "rev": rev, "modified": now_text()}
    record_change(lower)
    return 200, metadata(STATE["entries"][lower])


def under(lower, folder, recursive):
    if folder and not lower.startswith(folder + "/"):
        return False
    rest = lower[len(folder) + 1:]
    return recursive or "/" not in rest


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    host_kind = ""

    def log_message(self, *args):
        pass

    def answer(self, code, body, content_type="application/json"):
        data = body if isinstance(body, bytes) else json.dumps(body).encode()
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def read_body(self, keep=True):
        length = int(self.headers.get("Content-Length", "0"))
        if not keep:
            left = length
            while left > 0:
                got = self.rfile.read(min(left, 1 << 20))
                if not got:
                    break
                left -= len(got)
            return b"", length - left
        return self.rfile.read(length), length

    def do_GET(self):
        self.handle_request("GET")

    def do_POST(self):
        self.handle_request("POST")

    def handle_request(self, method):
        url = urllib.parse.urlsplit(self.path)
        path = url.path
        f = faults()
        arg_text = self.headers.get("Dropbox-API-Arg")
        record = {"host": self.host_kind, "method": method, "path": path, "query": url.query,
                  "authorization": self.headers.get("Authorization"),
                  "content_type": self.headers.get("Content-Type"), "arg": arg_text}
        if path in f.get("slow", {}):
            time.sleep(f["slow"][path])
        streaming = path.startswith("/2/files/upload")
        body, length = (b"", 0)
        temp = None
        if streaming and path in f.get("drop", []):
            # Gone before the body has arrived.
            record["length"] = int(self.headers.get("Content-Length", "0"))
            log(record)
            self.close_connection = True
            self.connection.shutdown(2)
            return
        if streaming:
            temp = os.path.join(ROOT, "upload-%d-%d" % (os.getpid(), threading.get_ident()))
            length = int(self.headers.get("Content-Length", "0"))
            keep = not (f.get("discard") and "session" in path)
            left = length
            with open(temp, "wb") as out:
                while left > 0:
                    got = self.rfile.read(min(left, 1 << 20))
                    if not got:
                        break
                    if keep:
                        out.write(got)
                    left -= len(got)
            length -= left
        else:
            body, length = self.read_body()
            record["body"] = body.decode("utf-8", "replace")
        record["length"] = length
        log(record)
        drop = path in f.get("drop", [])
        if not drop and path in f.get("drop_first", {}):
            with LOCK:
                done = STATE["dropped"].get(path, 0)
                drop = done < f["drop_first"][path]
                STATE["dropped"][path] = done + 1
        if drop:
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"{\"partial")
            self.wfile.flush()
            self.connection.close()
            return
        if path in f.get("status", {}):
            code, summary = f["status"][path]
            reply = {"error_summary": summary} if summary else {"error": "refused"}
            return self.answer(code, reply)
        if path in f.get("raw", {}):
            return self.answer(200, f["raw"][path].encode())
        if path in f.get("replies", {}):
            with LOCK:
                used = STATE["replies_used"].get(path, 0)
                STATE["replies_used"][path] = used + 1
            replies = f["replies"][path]
            return self.answer(200, replies[min(used, len(replies) - 1)])
        try:
            arg = json.loads(arg_text) if arg_text else (json.loads(body) if body and
                  self.headers.get("Content-Type") == "application/json" else {})
        except ValueError:
            return self.answer(400, {"error_summary": "bad_argument/"})
        handler = ROUTES.get((self.host_kind, path))
        if handler is None:
            return self.answer(404, {"error_summary": "not_found/"})
        if self.host_kind in ("api", "content") and not path.startswith("/oauth2"):
            given = (self.headers.get("Authorization") or "")[len("Bearer "):]
            if given in f.get("expired", []):
                return self.answer(401, {"error_summary": "expired_access_token/"})
            if not (self.headers.get("Authorization") or "").startswith("Bearer ") or \
                    given not in STATE["tokens"]:
                return self.answer(401, {"error_summary": "invalid_access_token/"})
        with LOCK:
            code, reply = handler(self, arg, body, temp, length, url.query)
        if temp and os.path.exists(temp):
            os.unlink(temp)
        if isinstance(reply, tuple):
            self.send_response(code)
            self.send_header("Content-Length", str(reply[1]))
            self.end_headers()
            with open(reply[0], "rb") as src:
                while True:
                    piece = src.read(1 << 20)
                    if not piece:
                        break
                    self.wfile.write(piece)
            return
        self.answer(code, reply)


def not_found():
    return 409, {"error_summary": "path/not_found/..", "error": {".tag": "path"}}


def get_account(h, arg, body, temp, length, query):
    return 200, {"account_id": "dbid:1", "email": "owner@example.com"}


def get_metadata(h, arg, body, temp, length, query):
    entry = STATE["entries"].get(arg.get("path", "").lower())
    if entry is None or (entry["deleted"] and not arg.get("include_deleted")):
        return not_found()
    return 200, metadata(entry)


def delete(h, arg, body, temp, length, query):
    lower = arg.get("path", "").lower()
    entry = STATE["entries"].get(lower)
    if entry is None or entry["deleted"]:
        return not_found()
    for key in list(STATE["entries"]):
        if key == lower or key.startswith(lower + "/"):
            STATE["entries"][key]["deleted"] = True
            record_change(key)
    return 200, {"metadata": {"path_display": entry["display"]}}


def copy_move(h, arg, remove):
    source = STATE["entries"].get(arg.get("from_path", "").lower())
    target = arg.get("to_path", "")
    if source is None or source["deleted"]:
        return not_found()
    existing = STATE["entries"].get(target.lower())
    if existing is not None and not existing["deleted"]:
        return 409, {"error_summary": "to/conflict/file/.."}
    moved = {}
    prefix = source["display"].lower()
    for key, entry in list(STATE["entries"].items()):
        if entry["deleted"] or not (key == prefix or key.startswith(prefix + "/")):
            continue
        display = target + entry["display"][len(prefix):]
        copy = dict(entry, display=display, name=display.rsplit("/", 1)[-1])
        if not entry["folder"]:
            with open(storage(key), "rb") as src, open(storage(display.lower()), "wb") as dst:
                dst.write(src.read())
        moved[display.lower()] = copy
        if remove:
            entry["deleted"] = True
            record_change(key)
    ensure_parents(target)
    for key, entry in moved.items():
        STATE["entries"][key] = entry
        record_change(key)
    return 200, {"metadata": metadata(moved[target.lower()])}


def copy_v2(h, arg, body, temp, length, query):
    return copy_move(h, arg, False)


def move_v2(h, arg, body, temp, length, query):
    return copy_move(h, arg, True)


def create_folder(h, arg, body, temp, length, query):
    display = arg.get("path", "")
    existing = STATE["entries"].get(display.lower())
    if existing is not None and not existing["deleted"]:
        return 409, {"error_summary": "path/conflict/folder/.."}
    ensure_parents(display)
    STATE["entries"][display.lower()] = {"name": display.rsplit("/", 1)[-1], "display": display,
                                         "folder": True, "deleted": False, "size": 0}
    record_change(display.lower())
    return 200, {"metadata": metadata(STATE["entries"][display.lower()])}


def page(entries, cursor_base):
    size = faults().get("page_size", 0)
    if size and len(entries) > size:
        STATE["pages"] += 1
        key = "k%d" % STATE["pages"]
        STATE["listings"][key] = (entries[size:], cursor_base)
        return {"entries": entries[:size], "cursor": key, "has_more": True}
    return {"entries": entries, "cursor": cursor_base, "has_more": False}


def list_folder(h, arg, body, temp, length, query):
    folder = arg.get("path", "").lower()
    recursive = arg.get("recursive", False)
    if folder and folder not in STATE["entries"]:
        return not_found()
    entries = [metadata(e) for k, e in sorted(STATE["entries"].items())
               if not e["deleted"] and under(k, folder, recursive)]
    base = "c%d|%s|%d" % (STATE["seq"], folder, 1 if recursive else 0)
    return 200, page(entries, base)


def list_continue(h, arg, body, temp, length, query):
    cursor = arg.get("cursor", "")
    if faults().get("stuck_cursor"):
        return 200, {"entries": [], "cursor": cursor, "has_more": True}
    if cursor in STATE["listings"]:
        rest, base = STATE["listings"].pop(cursor)
        return 200, page(rest, base)
    if not cursor.startswith("c"):
        return 409, {"error_summary": "reset/"}
    seq, folder, recursive = cursor[1:].split("|")
    seen = {}
    for number, key in STATE["changes"]:
        if number > int(seq) and under(key, folder, recursive == "1"):
            seen[key] = number
    entries = [metadata(STATE["entries"][k]) for k, _ in sorted(seen.items(), key=lambda x: x[1])]
    return 200, page(entries, "c%d|%s|%s" % (STATE["seq"], folder, recursive))


def latest_cursor(h, arg, body, temp, length, query):
    return 200, {"cursor": "c%d|%s|1" % (STATE["seq"], arg.get("path", "").lower())}


def longpoll(h, arg, body, temp, length, query):
    f = faults()
    reply = {"changes": f.get("changes", False)}
    if "backoff" in f:
        reply["backoff"] = f["backoff"]
    return 200, reply


def upload(h, arg, body, temp, length, query):
    return commit_file(arg["path"], arg.get("mode", "add"), temp, length)


def session_start(h, arg, body, temp, length, query):
    key = "s%d" % (len(STATE["sessions"]) + 1)
    target = os.path.join(ROOT, "session-" + key)
    os.replace(temp, target)
    STATE["sessions"][key] = {"file": target, "offset": length, "parts": [length]}
    return 200, {"session_id": key}


def session_add(arg, temp, length):
    session = STATE["sessions"].get(arg["cursor"]["session_id"])
    if session is None:
        return None, (409, {"error_summary": "lookup_failed/not_found/"})
    if arg["cursor"]["offset"] != session["offset"]:
        return None, (409, {"error_summary": "lookup_failed/incorrect_offset/"})
    with open(temp, "rb") as src, open(session["file"], "ab") as dst:
        while True:
            piece = src.read(1 << 20)
            if not piece:
                break
            dst.write(piece)
    session["offset"] += length
    session["parts"].append(length)
    return session, None


def session_append(h, arg, body, temp, length, query):
    session, failure = session_add(arg, temp, length)
    return failure if failure else (200, {})


def session_finish(h, arg, body, temp, length, query):
    session, failure = session_add(arg, temp, length)
    if failure:
        return failure
    commit = arg["commit"]
    code, reply = commit_file(commit["path"], commit.get("mode", "add"), session["file"],
                              session["offset"])
    return code, reply


def download(h, arg, body, temp, length, query):
    path = arg.get("path", "")
    if path.startswith("rev:"):
        stored = storage(path)
        if not os.path.exists(stored):
            return not_found()
        return 200, (stored, os.path.getsize(stored))
    else:
        entry = STATE["entries"].get(path.lower())
    if entry is None or entry["deleted"] or entry["folder"]:
        return not_found()
    return 200, (storage(entry["display"].lower()), entry["size"])


def share_folder(h, arg, body, temp, length, query):
    entry = STATE["entries"].get(arg.get("path", "").lower())
    if entry is None:
        return not_found()
    entry["shared_id"] = "sf:%d" % (STATE["seq"] + 100)
    return 200, {".tag": "complete", "shared_folder_id": entry["shared_id"]}


def empty_reply(h, arg, body, temp, length, query):
    return 200, {}


def authorize(h, arg, body, temp, length, query):
    params = urllib.parse.parse_qs(query)
    code = "code-%d" % (len(STATE["codes"]) + 1)
    STATE["codes"][code] = (params["code_challenge"][0], params["redirect_uri"][0],
                            params["client_id"][0],
                            params.get("token_access_type", [""])[0] == "offline")
    state = "forged" if faults().get("wrong_state") else params["state"][0]
    location = params["redirect_uri"][0] + "?" + urllib.parse.urlencode(
        {"code": code, "state": state})
    return 302, {"location": location}


def token(h, arg, body, temp, length, query):
    form = urllib.parse.parse_qs(body.decode())
    if form.get("grant_type", [""])[0] == "refresh_token":
        if form.get("refresh_token", [""])[0] not in STATE["refresh"]:
            return 400, {"error": "invalid_grant"}
        STATE["issued"] += 1
        fresh = "token-%d" % STATE["issued"]
        STATE["tokens"].add(fresh)
        return 200, {"access_token": fresh, "token_type": "bearer", "expires_in": 14400}
    code = form.get("code", [""])[0]
    if code not in STATE["codes"]:
        return 400, {"error": "invalid_grant"}
    challenge, redirect, client, offline = STATE["codes"].pop(code)
    verifier = form.get("code_verifier", [""])[0]
    digest = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).rstrip(b"=")
    if digest.decode() != challenge or form.get("redirect_uri", [""])[0] != redirect or \
            form.get("client_id", [""])[0] != client:
        return 400, {"error": "invalid_grant"}
    reply = {"access_token": TOKEN, "token_type": "bearer", "expires_in": 14400}
    if offline:
        reply["refresh_token"] = "refresh-1"
        STATE["refresh"].add("refresh-1")
    return 200, reply


ROUTES = {
    ("api", "/2/users/get_current_account"): get_account,
    ("api", "/2/files/get_metadata"): get_metadata,
    ("api", "/2/files/delete"): delete,
    ("api", "/2/files/copy_v2"): copy_v2,
    ("api", "/2/files/move_v2"): move_v2,
    ("api", "/2/files/create_folder_v2"): create_folder,
    ("api", "/2/files/list_folder"): list_folder,
    ("api", "/2/files/list_folder/continue"): list_continue,
    ("api", "/2/files/list_folder/get_latest_cursor"): latest_cursor,
    ("api", "/2/sharing/share_folder"): share_folder,
    ("api", "/2/sharing/add_folder_member"): empty_reply,
    ("api", "/2/sharing/remove_folder_member"): empty_reply,
    ("api", "/2/sharing/mount_folder"): empty_reply,
    ("api", "/oauth2/token"): token,
    ("notify", "/2/files/list_folder/longpoll"): longpoll,
    ("content", "/2/files/upload"): upload,
    ("content", "/2/files/upload_session/start"): session_start,
    ("content", "/2/files/upload_session/append_v2"): session_append,
    ("content", "/2/files/upload_session/finish"): session_finish,
    ("content", "/2/files/download"): download,
    ("web", "/oauth2/authorize"): authorize,
}


class WebHandler(Handler):
    def answer(self, code, body, content_type="application/json"):
        if code == 302:
            self.send_response(302)
            self.send_header("Location", body["location"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        Handler.answer(self, code, body, content_type)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    global ROOT
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    options = parser.parse_args()
    ROOT = options.root
    os.makedirs(os.path.join(ROOT, "files"), exist_ok=True)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(options.cert, options.key)
    ports = []
    for kind in ("api", "content", "notify", "web"):
        handler = type(kind, (WebHandler if kind == "web" else Handler,), {"host_kind": kind})
        server = Server(("127.0.0.1", 0), handler)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        ports.append(server.server_address[1])
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(" ".join(str(p) for p in ports), flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    sys.exit(main())
