"""SMTP server of the local sample setup: plain SMTP on loopback that keeps every message.

    /usr/bin/python3 scripts/lib/sample-smtp.py --maildir DIR [--host 127.0.0.1] [--port 2525]
                                                [--login USER:PASSWORD ...]

AUTH is offered without TLS and accepts only the given logins; a client that does not log in
may send too. Each message is saved as DIR/<date>-<time>-<n>.eml, exactly as received, with
the envelope recipients (blind copies included) in an X-Envelope-To header added on top.
Prints one line when it listens and one per message; stops on SIGINT or SIGTERM.
Needs Debian's python3-aiosmtpd (run it with /usr/bin/python3).
"""
import argparse
import datetime
import logging
import os
import signal
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Keeper:
    def __init__(self, maildir):
        self.maildir = maildir
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            stamp = datetime.datetime.now().strftime("%Y%m%d-%H%M%S")
            path = os.path.join(self.maildir, "%s-%d.eml" % (stamp, self.count))
        header = ("X-Envelope-To: %s\r\n" % ", ".join(envelope.rcpt_tos)).encode()
        raw = envelope.original_content or envelope.content
        with open(path + ".part", "wb") as f:
            f.write(header + raw)
        os.rename(path + ".part", path)
        print("mail from %s to %s saved as %s" % (envelope.mail_from, ", ".join(envelope.rcpt_tos), path),
              flush=True)
        return "250 Message accepted"


def authenticator(logins):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and logins.get(auth_data.login.decode("utf-8", "replace")) == auth_data.password.decode("utf-8", "replace"))
        return AuthResult(success=ok, handled=False)
    return authenticate


def main():
    p = argparse.ArgumentParser(description="SMTP server of the local sample setup")
    p.add_argument("--maildir", required=True)
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=2525)
    p.add_argument("--login", action="append", default=[], metavar="USER:PASSWORD")
    args = p.parse_args()
    logins = dict(item.split(":", 1) for item in args.login if ":" in item)
    os.makedirs(args.maildir, exist_ok=True)
    warnings.simplefilter("ignore")  # AUTH without TLS is what this local server is for
    logging.disable(logging.WARNING)

    controller = Controller(Keeper(args.maildir), hostname=args.host, port=args.port,
                            authenticator=authenticator(logins), auth_required=False, auth_require_tls=False)
    try:
        controller.start()
    except Exception as error:
        sys.exit("sample SMTP server: cannot listen on %s:%d: %s" % (args.host, args.port, error))
    print("SMTP server on %s:%d, saving mail to %s" % (args.host, args.port, args.maildir), flush=True)

    stop = threading.Event()
    for sig in (signal.SIGINT, signal.SIGTERM):
        signal.signal(sig, lambda *_: stop.set())
    while not stop.wait(1):
        pass
    controller.stop()


if __name__ == "__main__":
    main()
