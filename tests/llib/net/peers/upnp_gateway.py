#!/usr/bin/python3
"""An Internet gateway stand-in on 127.0.0.1: answers SSDP searches on a unicast UDP
port with a LOCATION of its own HTTP server, which serves the device description and the
SOAP control of WANIPConnection and WANPPPConnection (adding and deleting port mappings).

Prints "udp-port http-port" on the first line. Every request received is appended, one a
line, to the --log file: "SEARCH", "DESCRIPTION", or the service and the SOAP action (with
the body of a mapping action). The gateway keeps its mappings as a real one does (deleting
one it does not have answers 714) and, with --table, writes their external ports there after
each change. Options choose the gateway's behaviour.
"""
import argparse
import http.server
import os
import re
import socket
import socketserver
import sys
import threading
import time

DESCRIPTION = """<?xml version="1.0"?>
<root xmlns="urn:schemas-upnp-org:device-1-0"><device>
<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>
<serviceList>
{services}
</serviceList></device></root>
"""
SERVICE = """<service><serviceType>urn:schemas-upnp-org:service:{name}:1</serviceType>
<controlURL>{control}</controlURL></service>"""


def envelope(action, service, inner):
    return ('<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">'
            '<s:Body><u:%sResponse xmlns:u="urn:schemas-upnp-org:service:%s:1">%s'
            '</u:%sResponse></s:Body></s:Envelope>' % (action, service, inner, action))


FAULT = ('<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">'
         '<s:Body><s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring>'
         '<detail><UPnPError><errorCode>718</errorCode></UPnPError></detail></s:Fault>'
         '</s:Body></s:Envelope>')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--external", default="203.0.113.7")
    parser.add_argument("--ip-unconfigured", action="store_true")
    parser.add_argument("--no-ppp", action="store_true")
    parser.add_argument("--nat-disabled", action="store_true")
    parser.add_argument("--fault", action="store_true")
    parser.add_argument("--no-answer", action="store_true")
    parser.add_argument("--status-500", action="store_true")
    parser.add_argument("--no-control", action="store_true")
    parser.add_argument("--no-location", action="store_true")
    parser.add_argument("--lowercase", action="store_true")
    parser.add_argument("--delete-missing", action="store_true",
                        help="DeletePortMapping answers 714 (no such mapping)")
    parser.add_argument("--delete-fault", action="store_true",
                        help="DeletePortMapping answers another fault")
    parser.add_argument("--delay", type=float, default=0,
                        help="seconds before each SOAP action is answered")
    parser.add_argument("--hang", action="store_true",
                        help="AddPortMapping is carried out but never answered")
    parser.add_argument("--garbage", action="store_true",
                        help="every SOAP action is answered 200 with text that is not XML")
    parser.add_argument("--table", help="file of the mapped external ports")
    args = parser.parse_args()
    lock = threading.Lock()
    mappings = set()

    def log(line):
        with lock, open(args.log, "a") as f:
            f.write(line + "\n")

    def write_table():
        if not args.table:
            return
        with lock:
            text = "".join("%s\n" % port for port in sorted(mappings))
            with open(args.table + ".new", "w") as f:
                f.write(text)
            os.replace(args.table + ".new", args.table)

    def external_port(body):
        match = re.search(r"<NewExternalPort>(\d+)</NewExternalPort>", body)
        return int(match.group(1)) if match else 0

    write_table()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def log_message(self, *a):
            pass

        def reply(self, code, body):
            data = body.encode()
            self.send_response(code)
            self.send_header("Content-Type", 'text/xml; charset="utf-8"')
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)

        def do_GET(self):
            log("DESCRIPTION")
            services = []
            if not args.no_control:
                services.append(SERVICE.format(name="WANIPConnection", control="/ctl/IP"))
                if not args.no_ppp:
                    services.append(SERVICE.format(name="WANPPPConnection", control="/ctl/PPP"))
            self.reply(200, DESCRIPTION.format(services="\n".join(services)))

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("CONTENT-LENGTH", "0"))).decode()
            soap = self.headers.get("SOAPACTION", "")
            match = re.search(r"service:(\w+):1#(\w+)", soap)
            service, action = match.group(1), match.group(2)
            mapping = action in ("AddPortMapping", "DeletePortMapping")
            log("%s %s %s" % (service, action, body if mapping else ""))
            ip = service == "WANIPConnection"
            if action == "AddPortMapping" and args.hang:
                # Made, but the answer never comes.
                mappings.add(external_port(body))
                write_table()
                time.sleep(60)
                self.close_connection = True
                return
            if args.delay:
                time.sleep(args.delay)
            if args.garbage:
                self.reply(200, "<<garbage & not </xml")
                return
            if action == "GetConnectionTypeInfo":
                kind = "Unconfigured" if ip and args.ip_unconfigured else "IP_Routed"
                self.reply(200, envelope(action, service,
                                         "<NewConnectionType>%s</NewConnectionType>" % kind))
            elif action == "GetNATRSIPStatus":
                self.reply(200, envelope(action, service,
                                         "<NewRSIPAvailable>0</NewRSIPAvailable><NewNATEnabled>%s"
                                         "</NewNATEnabled>" % ("0" if args.nat_disabled else "1")))
            elif action == "GetExternalIPAddress":
                self.reply(200, envelope(action, service,
                                         "<NewExternalIPAddress>%s</NewExternalIPAddress>"
                                         % args.external))
            elif action == "AddPortMapping":
                if args.no_answer:
                    self.close_connection = True
                    return
                if args.fault:
                    self.reply(500, FAULT)
                elif args.status_500:
                    self.reply(500, "")
                else:
                    mappings.add(external_port(body))
                    write_table()
                    self.reply(200, envelope(action, service, ""))
            elif action == "DeletePortMapping":
                port = external_port(body)
                if args.delete_fault:
                    self.reply(500, FAULT)
                elif args.delete_missing or port not in mappings:
                    self.reply(500, FAULT.replace("718", "714"))
                else:
                    mappings.discard(port)
                    write_table()
                    self.reply(200, envelope(action, service, ""))
            else:
                self.reply(401, FAULT)

    class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
        daemon_threads = True

    http_server = Server(("127.0.0.1", 0), Handler)
    http_port = http_server.server_address[1]
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("127.0.0.1", 0))
    print(udp.getsockname()[1], http_port, flush=True)
    threading.Thread(target=http_server.serve_forever, daemon=True).start()
    header = "location" if args.lowercase else "LOCATION"
    while True:
        data, peer = udp.recvfrom(8192)
        if not data.startswith(b"M-SEARCH"):
            continue
        log("SEARCH")
        location = "" if args.no_location else "%s: http://127.0.0.1:%d/desc.xml\r\n" % (
            header, http_port)
        udp.sendto(("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\n%sST: "
                    "urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n\r\n"
                    % location).encode(), peer)


if __name__ == "__main__":
    sys.exit(main())
