#!/usr/bin/env python3
"""Logs on at the web server's log-on page in headless Chromium (through chromedriver's
WebDriver protocol on loopback) and prints the path the browser lands on.

usage: web_logon.py <base url> <e-mail> <password> <screenshot.png>
"""
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def call(port, method, path, body=None):
    data = json.dumps(body).encode() if body is not None else None
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=60) as answer:
        return json.loads(answer.read())["value"]


def main():
    base, email, password, shot = sys.argv[1:5]
    port = free_port()
    profile = tempfile.mkdtemp(prefix="web-logon-")
    driver = subprocess.Popen(["chromedriver", f"--port={port}"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        for _ in range(100):
            try:
                call(port, "GET", "/status")
                break
            except OSError:
                time.sleep(0.1)
        args = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                "--window-size=1280,800", f"--user-data-dir={profile}"]
        session = call(port, "POST", "/session", {"capabilities": {"alwaysMatch": {
            "goog:chromeOptions": {"binary": "/usr/bin/chromium", "args": args}}}})["sessionId"]
        s = f"/session/{session}"
        call(port, "POST", s + "/url", {"url": base + "logon"})

        def element(css):
            found = call(port, "POST", s + "/element", {"using": "css selector", "value": css})
            return next(iter(found.values()))

        # The controls' ids are numbers: 101 the address, 102 the password, 54546 OK.
        email_box, password_box, ok = (element("[id='%s']" % i) for i in ("101", "102", "54546"))
        call(port, "POST", s + "/element/" + email_box + "/value", {"text": email})
        call(port, "POST", s + "/element/" + password_box + "/value", {"text": password})
        call(port, "POST", s + "/element/" + ok + "/click", {})
        path = ""
        for _ in range(100):
            path = call(port, "POST", s + "/execute/sync",
                        {"script": "return location.pathname;", "args": []})
            if path == "/main":
                break
            time.sleep(0.1)
        with open(shot, "wb") as out:
            out.write(base64.b64decode(call(port, "GET", s + "/screenshot")))
        call(port, "DELETE", s)
        print(path)
    finally:
        os.killpg(driver.pid, 15)
        driver.wait()
        shutil.rmtree(profile, ignore_errors=True)


main()
