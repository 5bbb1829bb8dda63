#!/usr/bin/python3
"""The reachability service stand-in on 127.0.0.1: "/cgi-bin/pingme.exe?port=N" answers
"\\nCONNECT 127.0.0.1:N\\r" when it can connect to 127.0.0.1:N itself, else
"\\nNOCONNECT 127.0.0.1:N\\r"; without a query it answers "\\nIP <--public>\\r".
Prints its port on the first line.
"""
import argparse
import http.server
import socket
import sys
import urllib.parse


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--public", default="198.51.100.4")
    args = parser.parse_args()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, *a):
            pass

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            if url.path != "/cgi-bin/pingme.exe":
                self.send_error(404)
                return
            query = urllib.parse.parse_qs(url.query)
            if "port" in query:
                port = int(query["port"][0])
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=2).close()
                    line = "CONNECT 127.0.0.1:%d" % port
                except OSError:
                    line = "NOCONNECT 127.0.0.1:%d" % port
            else:
                line = "IP " + args.public
            body = ("<html>\n%s\r\n</html>" % line).encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
