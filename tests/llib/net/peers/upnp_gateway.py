#!/usr/bin/python3
"""Internet gateway stand-ins on 127.0.0.1: one or more gateways, each with an HTTP server of
its own that serves its device description and the SOAP control of WANIPConnection and
WANPPPConnection, behind one unicast UDP port that answers each SSDP search with every
gateway's reply, in the order of --order-file (names separated by blanks, read at each
search; definition order without it).

Each gateway's options follow the common ones; "--next" starts the next gateway. Prints
"udp-port http-port..." (one HTTP port per gateway) on the first line.

Every request a gateway receives is appended, one a line, to its --log file: "SEARCH",
"DESCRIPTION", or the service and the SOAP action (with the body of an action on a
mapping). A gateway keeps its mappings as a real one does: port and internal client, for
this computer and for others (--held); AddPortMapping of a port another client holds
answers 718, DeletePortMapping deletes whoever's it is, and a port it does not have
answers 714. With --table it writes "port client" lines there after each change. A GET
of /reboot loses its mappings, as a restarted router does; of /reboot-port the same, and the
gateway answers at another port from then on; of /external?ADDRESS gives it that external
address. A gateway may answer the
search late or only a later search, fill in the internal client itself, or deny the
mappings it forwards to the look-up.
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
<UDN>{udn}</UDN>
<serviceList>
{services}
</serviceList></device></root>
"""
SERVICE = """<service><serviceType>urn:schemas-upnp-org:service:{name}:1</serviceType>
<controlURL>{control}</controlURL></service>"""

FAULTS = {
    401: "Invalid Action",
    402: "Invalid Args",
    501: "Action Failed",
    606: "Action not authorized",
    714: "NoSuchEntryInArray",
    718: "ConflictInMappingEntry",
    725: "OnlyPermanentLeasesSupported",
}


HELD_DESCRIPTION = "Tallion 請求書作成ソフト TCP Redirection"


def envelope(action, service, inner):
    return ('<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">'
            '<s:Body><u:%sResponse xmlns:u="urn:schemas-upnp-org:service:%s:1">%s'
            '</u:%sResponse></s:Body></s:Envelope>' % (action, service, inner, action))


def fault(code):
    return ('<?xml version="1.0"?><s:Envelope xmlns:s="http://schemas.xmlsoap.org/soap/envelope/">'
            '<s:Body><s:Fault><faultcode>s:Client</faultcode><faultstring>UPnPError</faultstring>'
            '<detail><UPnPError xmlns="urn:schemas-upnp-org:control-1-0"><errorCode>%d</errorCode>'
            '<errorDescription>%s</errorDescription></UPnPError></detail></s:Fault>'
            '</s:Body></s:Envelope>' % (code, FAULTS.get(code, "Error")))


def gateway_parser():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--table", help="file of the mappings: port and internal client")
    parser.add_argument("--name", help="names the gateway in --order-file and its UDN")
    parser.add_argument("--external", default="203.0.113.7")
    parser.add_argument("--ip-unconfigured", action="store_true")
    parser.add_argument("--no-ppp", action="store_true")
    parser.add_argument("--nat-disabled", action="store_true")
    parser.add_argument("--fault", action="store_true",
                        help="AddPortMapping answers 718 (someone else holds the port)")
    parser.add_argument("--add-fault", type=int, help="AddPortMapping answers this fault")
    parser.add_argument("--no-answer", action="store_true")
    parser.add_argument("--status-500", action="store_true")
    parser.add_argument("--no-control", action="store_true")
    parser.add_argument("--no-location", action="store_true")
    parser.add_argument("--lowercase", action="store_true")
    parser.add_argument("--held", action="append", default=[], metavar="PORT=CLIENT",
                        help="a mapping of another device the gateway has from the start")
    parser.add_argument("--delete-missing", action="store_true",
                        help="DeletePortMapping answers 714 (no such mapping)")
    parser.add_argument("--delete-fault", type=int, nargs="?", const=501,
                        help="DeletePortMapping answers this fault (501 without a number)")
    parser.add_argument("--delete-refusals", type=int,
                        help="only the first so many deletes answer the fault (606 unless "
                             "--delete-fault names one)")
    parser.add_argument("--delete-no-answer", action="store_true",
                        help="DeletePortMapping is neither carried out nor answered")
    parser.add_argument("--delete-late", type=float,
                        help="DeletePortMapping is carried out at once and answered so many "
                             "seconds later")
    parser.add_argument("--no-get", action="store_true",
                        help="GetSpecificPortMappingEntry is not an action the gateway knows")
    parser.add_argument("--get-missing", action="store_true",
                        help="GetSpecificPortMappingEntry answers 714 even for a port it forwards")
    parser.add_argument("--fill-client", action="store_true",
                        help="the gateway puts the address the request came from as the "
                        "internal client of every mapping, whatever was asked")
    parser.add_argument("--search-late", type=float, default=0,
                        help="seconds after a search before the gateway answers it")
    parser.add_argument("--search-ignore", type=int, default=0,
                        help="the first so many searches go unanswered")
    parser.add_argument("--delay", type=float, default=0,
                        help="seconds before each SOAP action is answered")
    parser.add_argument("--hang", action="store_true",
                        help="AddPortMapping is carried out but never answered")
    parser.add_argument("--external-answer",
                        help="the whole answer to GetExternalIPAddress, as it is")
    parser.add_argument("--garbage", action="store_true",
                        help="every SOAP action is answered 200 with text that is not XML")
    return parser


def argument(body, name):
    match = re.search(r"<%s>([^<]*)</%s>" % (name, name), body)
    return match.group(1) if match else ""


class Gateway:
    def __init__(self, args, index):
        self.args = args
        self.name = args.name or chr(ord("A") + index)
        self.lock = threading.Lock()
        self.mappings = {}
        # What each mapping was asked with: internal port and description.
        self.details = {}
        for held in args.held:
            port, client = held.split("=")
            self.mappings[int(port)] = client
            # As another installation of the program on that computer would have made it.
            self.details[int(port)] = (int(port), HELD_DESCRIPTION)
        self.deletes = 0
        self.searches = 0
        self.http_port = 0
        self.write_table()

    def log(self, line):
        with self.lock, open(self.args.log, "a") as f:
            f.write(line + "\n")

    def write_table(self):
        if not self.args.table:
            return
        text = "".join("%d %s\n" % (port, self.mappings[port]) for port in sorted(self.mappings))
        with open(self.args.table + ".new", "w") as f:
            f.write(text)
        os.replace(self.args.table + ".new", self.args.table)

    def change(self, update):
        with self.lock:
            update()
            self.write_table()

    def reply_to_search(self):
        if self.args.no_location:
            location = ""
        else:
            header = "location" if self.args.lowercase else "LOCATION"
            location = "%s: http://127.0.0.1:%d/desc.xml\r\n" % (header, self.http_port)
        return ("HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\n%sST: "
                "urn:schemas-upnp-org:device:InternetGatewayDevice:1\r\n\r\n" % location).encode()

    def serve(self):
        gateway = self
        args = self.args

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
                if self.path == "/reboot":
                    gateway.change(gateway.mappings.clear)
                    self.reply(200, "")
                    return
                if self.path == "/reboot-port":
                    # Up again at another port; the old one refuses from the answer on.
                    gateway.change(gateway.mappings.clear)
                    old = gateway.server
                    gateway.serve()
                    old.shutdown()
                    old.server_close()
                    self.reply(200, "")
                    return
                if self.path.startswith("/external?"):
                    args.external = self.path[len("/external?"):]
                    self.reply(200, "")
                    return
                gateway.log("DESCRIPTION")
                services = []
                if not args.no_control:
                    services.append(SERVICE.format(name="WANIPConnection", control="/ctl/IP"))
                    if not args.no_ppp:
                        services.append(SERVICE.format(name="WANPPPConnection",
                                                       control="/ctl/PPP"))
                udn = "uuid:upnp-gateway-stand-in-%s" % gateway.name
                self.reply(200, DESCRIPTION.format(udn=udn, services="\n".join(services)))

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("CONTENT-LENGTH", "0"))).decode()
                soap = self.headers.get("SOAPACTION", "")
                match = re.search(r"service:(\w+):1#(\w+)", soap)
                service, action = match.group(1), match.group(2)
                on_mapping = action in ("AddPortMapping", "DeletePortMapping",
                                        "GetSpecificPortMappingEntry")
                gateway.log("%s %s %s" % (service, action, body if on_mapping else ""))
                ip = service == "WANIPConnection"
                port = int(argument(body, "NewExternalPort") or 0)
                if action == "AddPortMapping" and args.hang:
                    # Made, but the answer never comes.
                    gateway.change(lambda: gateway.mappings.__setitem__(
                        port, argument(body, "NewInternalClient")))
                    gateway.details[port] = (int(argument(body, "NewInternalPort") or 0),
                                             argument(body, "NewPortMappingDescription"))
                    time.sleep(60)
                    self.close_connection = True
                    return
                if action == "DeletePortMapping":
                    self.delete(service, port)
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
                    self.reply(200, envelope(
                        action, service, "<NewRSIPAvailable>0</NewRSIPAvailable><NewNATEnabled>"
                        "%s</NewNATEnabled>" % ("0" if args.nat_disabled else "1")))
                elif action == "GetExternalIPAddress" and args.external_answer is not None:
                    self.reply(200, args.external_answer)
                elif action == "GetExternalIPAddress":
                    self.reply(200, envelope(action, service,
                                             "<NewExternalIPAddress>%s</NewExternalIPAddress>"
                                             % args.external))
                elif action == "GetSpecificPortMappingEntry":
                    client = gateway.mappings.get(port)
                    internal, description = gateway.details.get(port, (port, "x"))
                    if args.no_get:
                        self.reply(500, fault(401))
                    elif client is None or args.get_missing:
                        self.reply(500, fault(714))
                    else:
                        self.reply(200, envelope(
                            action, service, "<NewInternalPort>%d</NewInternalPort>"
                            "<NewInternalClient>%s</NewInternalClient><NewEnabled>1</NewEnabled>"
                            "<NewPortMappingDescription>%s</NewPortMappingDescription>"
                            "<NewLeaseDuration>0</NewLeaseDuration>"
                            % (internal, client, description)))
                elif action == "AddPortMapping":
                    client = (self.client_address[0] if args.fill_client
                              else argument(body, "NewInternalClient"))
                    if args.no_answer:
                        self.close_connection = True
                    elif args.fault or gateway.mappings.get(port, client) != client:
                        self.reply(500, fault(718))
                    elif args.add_fault:
                        self.reply(500, fault(args.add_fault))
                    elif args.status_500:
                        self.reply(500, "")
                    else:
                        gateway.change(lambda: gateway.mappings.__setitem__(port, client))
                        gateway.details[port] = (int(argument(body, "NewInternalPort") or 0),
                                                 argument(body, "NewPortMappingDescription"))
                        self.reply(200, envelope(action, service, ""))
                else:
                    self.reply(500, fault(401))

            def delete(self, service, port):
                gateway.deletes += 1
                refusals = args.delete_refusals
                refused = args.delete_fault or (606 if refusals else None)
                if refused and (refusals is None or gateway.deletes <= refusals):
                    self.reply(500, fault(refused))
                elif args.delete_no_answer:
                    time.sleep(60)
                    self.close_connection = True
                elif args.delete_missing or port not in gateway.mappings:
                    self.reply(500, fault(714))
                else:
                    gateway.change(lambda: gateway.mappings.pop(port, None))
                    if args.delete_late:
                        time.sleep(args.delete_late)
                    self.reply(200, envelope("DeletePortMapping", service, ""))

        class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
            daemon_threads = True

        server = Server(("127.0.0.1", 0), Handler)
        self.server = server
        self.http_port = server.server_address[1]
        threading.Thread(target=server.serve_forever, daemon=True).start()


def main():
    common = argparse.ArgumentParser()
    common.add_argument("--order-file")
    groups = [[]]
    for word in sys.argv[1:]:
        if word == "--next":
            groups.append([])
        else:
            groups[-1].append(word)
    options, first = common.parse_known_args(groups[0])
    groups[0] = first
    gateways = [Gateway(gateway_parser().parse_args(group), index)
                for index, group in enumerate(groups)]
    for gateway in gateways:
        gateway.serve()
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("127.0.0.1", 0))
    print(udp.getsockname()[1], *[gateway.http_port for gateway in gateways], flush=True)
    while True:
        data, peer = udp.recvfrom(8192)
        if not data.startswith(b"M-SEARCH"):
            continue
        order = gateways
        if options.order_file and os.path.exists(options.order_file):
            with open(options.order_file) as f:
                names = f.read().split()
            order = [g for name in names for g in gateways if g.name == name]
        for gateway in order:
            gateway.searches += 1
            if gateway.searches <= gateway.args.search_ignore:
                continue

            def answer(gateway=gateway):
                gateway.log("SEARCH")
                udp.sendto(gateway.reply_to_search(), peer)
            if gateway.args.search_late:
                threading.Timer(gateway.args.search_late, answer).start()
            else:
                answer()


if __name__ == "__main__":
    sys.exit(main())
