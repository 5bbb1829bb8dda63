"""A scripted SMTP peer for faults a real server does not make. Prints its port.

Scenarios (first argument):
  cut-greeting   "22" and close
  multiline      a three-line EHLO reply, then accepts a message
  nonnumeric     "abc ready" as greeting
  no-starttls    EHLO reply without STARTTLS
  ehlo-504       504 to EHLO and to HELO
  drop-data      closes after the first bytes of the message
  cut-end        "250 O" to the end of the message, then closes
  silent         accepts and never says anything
Every line received goes to the log file (second argument).
"""
import asyncio
import sys

SCENARIO = sys.argv[1]
LOG = sys.argv[2]


async def session(reader, writer):
    log = open(LOG, "a")

    def send(text):
        writer.write(text.encode())

    async def line():
        data = await reader.readline()
        log.write(data.decode(errors="replace"))
        log.flush()
        return data.decode(errors="replace").strip()

    if SCENARIO == "silent":
        await reader.read()
        return
    if SCENARIO == "cut-greeting":
        send("22")
        await writer.drain()
        writer.close()
        return
    if SCENARIO == "nonnumeric":
        send("abc ready\r\n")
    else:
        send("220 raw ready\r\n")
    in_data = False
    while True:
        command = await line()
        if not command and reader.at_eof():
            break
        if in_data:
            if SCENARIO == "drop-data":
                writer.close()
                return
            if command == ".":
                in_data = False
                if SCENARIO == "cut-end":
                    send("250 O")
                    await writer.drain()
                    writer.close()
                    return
                send("250 OK\r\n")
            continue
        verb = command.split(" ")[0].upper()
        if verb in ("EHLO", "HELO"):
            if SCENARIO == "ehlo-504":
                send("504 5.5.2 bad name\r\n")
            elif SCENARIO == "multiline" and verb == "EHLO":
                send("250-raw\r\n250-SIZE 1000000\r\n250 8BITMIME\r\n")
            else:
                send("250 raw\r\n")
        elif verb == "DATA":
            in_data = True
            send("354 go on\r\n")
        elif verb == "QUIT":
            send("221 bye\r\n")
            await writer.drain()
            writer.close()
            return
        else:
            send("250 OK\r\n")
        await writer.drain()


async def main():
    server = await asyncio.start_server(session, "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
