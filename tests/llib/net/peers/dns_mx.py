"""A name server for the MX tests on ADDR:53 (UDP). Prints "53" when ready.

  good.test       MX 20 = second address, MX 10 = first address (tried first)
  nomx.test       an answer without records
  malformed.test  bytes that are not a DNS message
  anything else   NXDOMAIN
Usage: dns_mx.py ADDR FIRST SECOND
"""
import socket
import sys

from dnslib import DNSRecord, MX, QTYPE, RR, RCODE

ADDR, FIRST, SECOND = sys.argv[1], sys.argv[2], sys.argv[3]

sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.bind((ADDR, 53))
print(53, flush=True)
while True:
    data, peer = sock.recvfrom(4096)
    try:
        request = DNSRecord.parse(data)
    except Exception:
        continue
    name = str(request.q.qname).rstrip(".").lower()
    reply = request.reply()
    if name == "malformed.test":
        reply.add_answer(RR(request.q.qname, QTYPE.MX, rdata=MX(FIRST + ".", 10), ttl=60))
        sock.sendto(reply.pack()[:-3], peer)
        continue
    if name == "good.test" and request.q.qtype == QTYPE.MX:
        reply.add_answer(RR(request.q.qname, QTYPE.MX, rdata=MX(SECOND + ".", 20), ttl=60))
        reply.add_answer(RR(request.q.qname, QTYPE.MX, rdata=MX(FIRST + ".", 10), ttl=60))
    elif name != "nomx.test":
        reply.header.rcode = RCODE.NXDOMAIN
    sock.sendto(reply.pack(), peer)
