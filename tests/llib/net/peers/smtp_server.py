"""SMTP stand-in on 127.0.0.1 for the mail tests.

Prints its port on the first line. Every accepted message goes to a folder of its own
under --store: raw.eml (as received), envelope.txt (sender, then one recipient a line),
subject.txt, text.txt, html.txt and att-<n>-<name> (decoded by the email package).

  --tls CERT KEY        offer STARTTLS (or speak TLS at once with --implicit-tls)
  --auth USER:PASS      AUTH LOGIN with these credentials
  --auth-reply CODE     answer AUTH with this code (503 or 530) instead
  --reject ADDR:CODE[:N] refuse one recipient at RCPT TO (only the first N times)
  --data-reply CODE     answer the end of the message with this code
  --starttls-at WHERE   offer STARTTLS on the "first" or the "last" line of the EHLO reply
                        (a middle line by default)
  --addr ADDR --port N  listen there (default 127.0.0.1, any free port)
"""
import argparse
import asyncio
import email
import email.policy
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--store", required=True)
    p.add_argument("--tls", nargs=2)
    p.add_argument("--implicit-tls", action="store_true")
    p.add_argument("--auth")
    p.add_argument("--auth-reply", type=int)
    p.add_argument("--reject", action="append", default=[])
    p.add_argument("--data-reply", type=int)
    p.add_argument("--starttls-at", choices=["first", "last"])
    p.add_argument("--addr", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0)
    return p.parse_args()


ARGS = parse_args()
REJECT = {}
for r in ARGS.reject:
    parts = r.split(":")
    REJECT[parts[0]] = [int(parts[1]), int(parts[2]) if len(parts) > 2 else -1]


class Handler:
    count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        rule = REJECT.get(address)
        if rule and rule[1] != 0:
            rule[1] -= 1
            return "%d %s <%s> refused" % (rule[0], "5.1.1" if rule[0] >= 500 else "4.2.0",
                                           address)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if ARGS.data_reply:
            return "%d 5.0.0 not accepted" % ARGS.data_reply
        Handler.count += 1
        final = os.path.join(ARGS.store, "%03d" % Handler.count)
        folder = os.path.join(ARGS.store, "tmp-%03d" % Handler.count)
        os.makedirs(folder)
        raw = envelope.original_content
        with open(os.path.join(folder, "raw.eml"), "wb") as f:
            f.write(raw)
        with open(os.path.join(folder, "envelope.txt"), "w") as f:
            f.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
            tls = session.ssl is not None or server.transport.get_extra_info("ssl_object") is not None
            f.write("tls=%d auth=%s\n" % (tls, session.auth_data or ""))
        message = email.message_from_bytes(raw, policy=email.policy.default)
        with open(os.path.join(folder, "subject.txt"), "w", encoding="utf-8") as f:
            f.write(str(message["subject"]))
        n = 0
        for part in message.walk():
            if part.is_multipart():
                continue
            data = part.get_payload(decode=True)
            name = part.get_filename()
            if name:
                target = "att-%d-%s" % (n, name.replace("/", "_"))
                n += 1
            elif part.get_content_type() == "text/html":
                target = "html.txt"
            else:
                target = "text.txt"
            with open(os.path.join(folder, target), "wb") as f:
                f.write(data)
        os.rename(folder, final)
        return "250 OK queued"


async def handle_EHLO(self, server, session, envelope, hostname, responses):
    session.host_name = hostname
    lines = [r[4:] for r in responses]
    if "STARTTLS" in lines:
        lines.remove("STARTTLS")
        lines.insert(0 if ARGS.starttls_at == "first" else len(lines), "STARTTLS")
    return ["250-" + l for l in lines[:-1]] + ["250 " + lines[-1]]


if ARGS.starttls_at:
    Handler.handle_EHLO = handle_EHLO


class Server(SMTP):
    async def smtp_AUTH(self, arg):
        if ARGS.auth_reply:
            await self.push("%d 5.7.0 not now" % ARGS.auth_reply)
            return
        await super().smtp_AUTH(arg)


def authenticator(server, session, envelope, mechanism, auth_data):
    user, password = ARGS.auth.split(":", 1)
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
          and auth_data.password == password.encode())
    if not ok:
        return AuthResult(success=False, handled=False, message="535 5.7.8 bad credentials")
    return AuthResult(success=True, auth_data=user)


def main():
    context = None
    if ARGS.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(ARGS.tls[0], ARGS.tls[1])
    kwargs = dict(auth_require_tls=False, hostname="stand-in")
    if ARGS.auth:
        kwargs["authenticator"] = authenticator
    else:
        kwargs["auth_exclude_mechanism"] = ["LOGIN", "PLAIN"]
    if context and not ARGS.implicit_tls:
        kwargs["tls_context"] = context

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        lambda: Server(Handler(), loop=loop, **kwargs), ARGS.addr, ARGS.port,
        ssl=context if ARGS.implicit_tls else None))
    print(server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()
