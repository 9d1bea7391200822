#!/usr/bin/python3
"""A mail server on loopback for the tests: Debian's aiosmtpd, STARTTLS required with the given
certificate, every message kept in a Maildir. Prints "pronto" once it listens; ends on SIGTERM.
With DELAY, each message is answered that many seconds after its data arrived, as a busy server
answers, so that the sending of a few messages lasts longer than one of the service's ticks.

    mail_server.py PORT MAILDIR CERT KEY [DELAY]
"""
import asyncio
import mailbox
import signal
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox


class SlowMailbox(Mailbox):
    def __init__(self, maildir, delay):
        super().__init__(maildir)
        self.delay = delay

    async def handle_DATA(self, server, session, envelope):
        await asyncio.sleep(self.delay)
        return await super().handle_DATA(server, session, envelope)


def main():
    port, maildir, cert, key = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    delay = float(sys.argv[5]) if len(sys.argv) > 5 else 0.0
    mailbox.Maildir(maildir, create=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    controller = Controller(SlowMailbox(maildir, delay), hostname="127.0.0.1", port=port,
                            tls_context=context, require_starttls=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    controller.start()
    print("pronto", flush=True)
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
