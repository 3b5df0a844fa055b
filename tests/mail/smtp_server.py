"""SMTP peer for the mail tests: an aiosmtpd server on a free loopback port.

Modes: plain (AUTH without TLS), starttls (STARTTLS required before AUTH and mail),
implicit (TLS from the first byte), noauth (plain, AUTH never offered).
Prints "PORT <n>" once it accepts connections and runs until its stdin closes.
Every message is written to <maildir>/message-<n>.json: the envelope, the raw bytes and the
message as Python's email package reads it. <maildir>/journal.txt lists the commands seen.
"""
import argparse
import base64
import email
import email.policy
import json
import logging
import os
import socket
import ssl
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def summarise(raw):
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    summary = {
        "headers": [[name, str(value)] for name, value in msg.items()],
        "defects": [type(d).__name__ for d in msg.defects],
        "body": None,
        "body_charset": None,
        "attachments": [],
    }
    for part in msg.walk():
        if part.is_multipart():
            continue
        if part.get_content_disposition() == "attachment":
            summary["attachments"].append({
                "filename": part.get_filename(),
                "content_type": part.get_content_type(),
                "data": base64.b64encode(part.get_payload(decode=True)).decode(),
            })
        elif part.get_content_type() == "text/plain" and summary["body"] is None:
            summary["body"] = part.get_content()
            summary["body_charset"] = part.get_content_charset()
    return summary


class Handler:
    def __init__(self, maildir, refused):
        self.maildir = maildir
        self.refused = {a.lower() for a in refused}
        self.count = 0
        self.lock = threading.Lock()

    def log(self, line):
        with self.lock, open(os.path.join(self.maildir, "journal.txt"), "a") as f:
            f.write(line + "\n")

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        self.log("EHLO")
        session.host_name = hostname
        return responses

    async def handle_NOOP(self, server, session, envelope, arg):
        self.log("NOOP")
        return "250 OK"

    async def handle_MAIL(self, server, session, envelope, address, options):
        self.log("MAIL " + address)
        envelope.mail_from = address
        envelope.mail_options.extend(options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.lower() in self.refused:
            self.log("RCPT refused " + address)
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        self.log("RCPT " + address)
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        record = {"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                  "raw": raw.decode("utf-8", errors="replace")}
        try:
            record.update(summarise(raw))
        except Exception as error:  # keep the raw text for the test to report
            record["parse_error"] = repr(error)
        with self.lock:
            self.count += 1
            path = os.path.join(self.maildir, "message-%d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.rename(path + ".tmp", path)
        self.log("DATA")
        return "250 Message accepted"

    async def handle_QUIT(self, server, session, envelope):
        self.log("QUIT")
        return "221 Bye"


def authenticator_for(user, password, handler):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login.decode() == user and auth_data.password.decode() == password)
        handler.log("AUTH " + ("ok" if ok else "failed"))
        return AuthResult(success=ok, handled=False)
    return authenticate


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", choices=["plain", "starttls", "implicit", "noauth"], required=True)
    p.add_argument("--maildir", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--refuse", action="append", default=[])
    args = p.parse_args()
    warnings.simplefilter("ignore")  # AUTH without TLS is what the plain mode is for
    logging.disable(logging.WARNING)

    handler = Handler(args.maildir, args.refuse)
    options = dict(hostname="127.0.0.1", server_hostname="mail.test",
                   authenticator=authenticator_for(args.user, args.password, handler))
    if args.mode in ("starttls", "implicit"):
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(args.cert, args.key)
    if args.mode == "plain":
        options.update(auth_require_tls=False, auth_required=True)
    elif args.mode == "starttls":
        options.update(tls_context=ctx, require_starttls=True, auth_required=True)
    elif args.mode == "implicit":
        options.update(ssl_context=ctx, auth_require_tls=False, auth_required=True)
    # noauth: AUTH is only offered over TLS, and this server has none

    for _ in range(20):
        try:
            controller = Controller(handler, port=free_port(), **options)
            controller.start()
            break
        except OSError:
            continue
    else:
        sys.exit("no free port")
    print("PORT %d" % controller.port, flush=True)
    sys.stdin.read()  # the test closes our stdin (or dies): stop
    controller.stop()


if __name__ == "__main__":
    main()
