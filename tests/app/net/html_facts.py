#!/usr/bin/env python3
"""Reads an HTML page as a browser's parser does and prints what it holds, one fact a line:
"tag <name>" for every element opened, "img <src start>" for every image, and
"text <text>" for every run of text (entities resolved)."""
import sys
from html.parser import HTMLParser


class Facts(HTMLParser):
    def handle_starttag(self, tag, attrs):
        print("tag", tag)
        if tag == "img":
            print("img", dict(attrs).get("src", "")[:22])

    def handle_data(self, data):
        if data.strip():
            print("text", data.strip().replace("\n", " ").replace("\r", " "))


with open(sys.argv[1], encoding="utf-8") as page:
    Facts(convert_charrefs=True).feed(page.read())
