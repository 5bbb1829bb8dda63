#!/usr/bin/python3
"""Stand-in for the desktop's URL opener: plays the browser of the cloud sign-in.

Fetches the address (the stand-in store's authorize page, over TLS with the test CA),
follows its redirect to the program's loopback port, and logs the address it was given
to $TALLION_TEST_BROWSER_LOG. With TALLION_TEST_BROWSER=idle it only logs, like a user
who never answers.
"""
import os
import ssl
import sys
import urllib.request

address = sys.argv[1]
log = os.environ.get("TALLION_TEST_BROWSER_LOG")


def note(text):
    if log:
        with open(log, "a") as f:
            f.write(text + "\n")


note(address)
if os.environ.get("TALLION_TEST_BROWSER") != "idle":
    context = ssl.create_default_context(cafile=os.environ["SSL_CERT_FILE"])
    try:
        with urllib.request.urlopen(address, context=context, timeout=10) as page:
            note("page %d" % page.status)
    except Exception as error:  # the program may refuse the redirect
        note("error %s" % error)
