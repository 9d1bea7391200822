#!/usr/bin/python3
"""A mail server on loopback for the tests: Debian's aiosmtpd, STARTTLS required with the given
certificate, every message kept in a Maildir. Prints "pronto" once it listens; ends on SIGTERM.

    mail_server.py PORT MAILDIR CERT KEY
"""
import mailbox
import signal
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.handlers import Mailbox


def main():
    port, maildir, cert, key = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    mailbox.Maildir(maildir, create=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    controller = Controller(Mailbox(maildir), hostname="127.0.0.1", port=port,
                            tls_context=context, require_starttls=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    controller.start()
    print("pronto", flush=True)
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
