#!/usr/bin/env python3
"""Small servers for the network tests, listening on 127.0.0.1 only.

    netservers.py KIND --log FILE [--cert PEM --key PEM] [options]

KIND is one of:
  http   web routes for the script's web functions, the SOAP endpoint of the first SMS
         service and the form endpoints of the second (HTTPS with --cert/--key)
  smtp   records each message; offers STARTTLS when given a certificate (--no-starttls hides
         it), AUTH PLAIN/LOGIN
  pop3   a mailbox of the *.eml files in --mailbox DIR (sorted by name); STLS when given a
         certificate, TLS from the first byte with --implicit

With --old-tls a TLS server speaks TLS 1.0 and 1.1 only.

The server prints "PORT <n>" on its first line once it listens, then serves until its
standard input closes (the test ends) or it is killed. Every request or message is appended
to the log as one JSON object per line.
"""

import argparse
import base64
import http.server
import json
import os
import socket
import ssl
import sys
import threading
import time
import urllib.parse

LOG_LOCK = threading.Lock()


def log(args, record):
    with LOG_LOCK:
        with open(args.log, "a", encoding="utf-8") as f:
            f.write(json.dumps(record, ensure_ascii=False) + "\n")


def tls_context(args):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.cert, args.key)
    if args.old_tls:  # a server that speaks nothing newer than TLS 1.1
        import warnings
        warnings.simplefilter("ignore", DeprecationWarning)
        ctx.minimum_version = ssl.TLSVersion.TLSv1
        ctx.maximum_version = ssl.TLSVersion.TLSv1_1
        ctx.set_ciphers("DEFAULT:@SECLEVEL=0")
    return ctx


# --- HTTP -------------------------------------------------------------------------------------

TURBO_OK = "Вы успешно авторизировались"


def soap_answer(operation, fields, cookie):
    """The body of the SOAP answer to `operation` with the request's `fields`."""
    ns = "http://turbosms.in.ua/api/Turbo"
    if operation == "Auth":
        ok = fields.get("login") == "user" and fields.get("password") == "secret"
        inner = "<AuthResult>%s</AuthResult>" % (TURBO_OK if ok else "Неверный логин или пароль")
    elif operation == "GetCreditBalance":
        inner = "<GetCreditBalanceResult>%s</GetCreditBalanceResult>" % (
            "120.50" if "session=turbo" in cookie else "Вы не авторизированы")
    elif operation == "SendSMS":
        dest = fields.get("destination", "")
        if dest == "fault":
            return None
        items = {"+380000000001": ["Сообщения успешно отправлены"],
                 "+380000000003": ["a", "b", "c"]}.get(
            dest, ["Сообщения успешно отправлены", "f3a8c1d2-0001"])
        inner = "<SendSMSResult>%s</SendSMSResult>" % "".join(
            "<ResultArray>%s</ResultArray>" % i for i in items)
    elif operation == "GetMessageStatus":
        inner = "<GetMessageStatusResult>%s: Доставлено</GetMessageStatusResult>" % fields.get(
            "MessageId", "")
    else:
        return None
    return ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">'
            '<soap:Body><%sResponse xmlns="%s">%s</%sResponse></soap:Body></soap:Envelope>'
            % (operation, ns, inner, operation))


def soap_fields(body):
    """Operation name and its child elements of a document/literal SOAP request."""
    import xml.etree.ElementTree as ET
    root = ET.fromstring(body)
    env = "{http://schemas.xmlsoap.org/soap/envelope/}"
    op = list(root.find(env + "Body"))[0]
    name = op.tag.split("}")[-1]
    fields = {}
    order = []
    for child in op:
        key = child.tag.split("}")[-1]
        fields[key] = child.text or ""
        order.append(key)
    return name, op.tag.split("}")[0].lstrip("{"), fields, order


class WebHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def answer(self, status, body, ctype="text/plain; charset=utf-8", headers=()):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        for k, v in headers:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def record(self, body=b""):
        log(self.server.args, {
            "method": self.command, "path": self.path,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body": body.decode("utf-8", "replace")})

    def do_GET(self):
        self.record()
        path = self.path
        cookie = self.headers.get("Cookie", "")
        if path == "/hello":
            self.answer(200, "Привет, мир")
        elif path == "/cp1251":
            self.answer(200, "Привет".encode("cp1251"), "text/plain; charset=windows-1251")
        elif path == "/setcookie":
            self.answer(200, "set", headers=[("Set-Cookie", "web=c00k1e; Path=/")])
        elif path == "/needcookie":
            self.answer(200 if "web=c00k1e" in cookie else 403, "cookie:" + cookie)
        elif path == "/redirect":
            self.answer(302, "moved", headers=[("Location", "/hello")])
        elif path.startswith("/slow"):
            time.sleep(float(self.server.args.slow))
            self.answer(200, "late")
        elif path == "/file.bin":
            self.answer(200, bytes(range(256)) * 4, "application/octet-stream")
        elif path == "/headers":
            self.answer(200, "\n".join("%s: %s" % (k, self.headers.get(k, "")) for k in
                                       ("User-Agent", "Accept", "Accept-Charset")))
        else:
            self.answer(404, "no such page")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        self.record(body)
        path = self.path
        ctype = self.headers.get("Content-Type", "")
        if path == "/form":
            self.answer(200, "got:" + body.decode("utf-8", "replace") + "|" + ctype)
        elif path == "/api/soap.html":
            name, ns, fields, order = soap_fields(body)
            log(self.server.args, {"soap": name, "ns": ns, "fields": fields, "order": order,
                                   "action": self.headers.get("SOAPAction", ""),
                                   "cookie": self.headers.get("Cookie", "")})
            answer = soap_answer(name, fields, self.headers.get("Cookie", ""))
            headers = [("Set-Cookie", "session=turbo; Path=/")] if name == "Auth" else []
            if answer is None:
                fault = ('<?xml version="1.0" encoding="utf-8"?>'
                         '<soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">'
                         '<soap:Body><soap:Fault><faultcode>soap:Server</faultcode>'
                         '<faultstring>Неверный номер</faultstring></soap:Fault></soap:Body>'
                         '</soap:Envelope>')
                self.answer(500, fault, "text/xml; charset=utf-8")
            else:
                self.answer(200, answer, "text/xml; charset=utf-8", headers)
        elif path.startswith("/http/"):
            fields = urllib.parse.parse_qsl(body.decode("ascii"), keep_blank_values=True)
            log(self.server.args, {"form": path, "fields": fields})
            if dict(fields).get("user") == "broken":
                self.answer(500, "ERR: internal")
            else:
                self.answer(200, {"/http/sendmsg": "ID: 5e1f2a",
                                  "/http/getbalance": "Credit: 10.5",
                                  "/http/querymsg": "ID: 5e1f2a Status: 004"}.get(path, "?"))
        else:
            self.answer(404, "no such page")


def serve_http(args):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), WebHandler)
    server.daemon_threads = True
    server.args = args
    if args.cert:
        server.socket = tls_context(args).wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


# --- line-based servers (SMTP, POP3) ------------------------------------------------------------

class Conn:
    """A client connection read line by line that can be upgraded to TLS."""

    def __init__(self, sock):
        self.sock = sock
        self.buf = b""
        self.tls = False

    def send(self, text):
        self.sock.sendall(text.encode("utf-8") if isinstance(text, str) else text)

    def line(self):
        while b"\r\n" not in self.buf:
            data = self.sock.recv(65536)
            if not data:
                return None
            self.buf += data
        line, self.buf = self.buf.split(b"\r\n", 1)
        return line.decode("utf-8", "replace")

    def starttls(self, ctx):
        self.sock = ctx.wrap_socket(self.sock, server_side=True)
        self.tls = True


def smtp_session(args, conn):
    ctx = tls_context(args) if args.cert else None
    conn.send("220 test ESMTP ready\r\n")
    msg = {"from": None, "rcpt": [], "tls": conn.tls, "auth": None, "auth_tls": None}
    commands = []
    while True:
        line = conn.line()
        if line is None:
            log(args, {"session": commands})
            return
        cmd = line.split(" ", 1)[0].upper()
        commands.append(cmd)
        if cmd in ("EHLO", "HELO"):
            ext = ["test"]
            if ctx and not conn.tls and not args.no_starttls:
                ext.append("STARTTLS")
            ext += ["AUTH PLAIN LOGIN", "8BITMIME", "SIZE 10000000"]
            conn.send("".join("250-%s\r\n" % e for e in ext[:-1]) + "250 %s\r\n" % ext[-1])
        elif cmd == "STARTTLS" and ctx:
            conn.send("220 go ahead\r\n")
            conn.starttls(ctx)
            msg["tls"] = True
        elif cmd == "AUTH":
            parts = line.split(" ")
            if parts[1].upper() == "PLAIN":
                token = parts[2] if len(parts) > 2 else None
                if token is None:
                    conn.send("334 \r\n")
                    token = conn.line()
                user = base64.b64decode(token).split(b"\0")[1].decode()
                pw = base64.b64decode(token).split(b"\0")[2].decode()
            else:
                conn.send("334 VXNlcm5hbWU6\r\n")
                user = base64.b64decode(conn.line()).decode()
                conn.send("334 UGFzc3dvcmQ6\r\n")
                pw = base64.b64decode(conn.line()).decode()
            msg["auth"], msg["auth_tls"] = user, conn.tls
            if pw == "secret":
                conn.send("235 ok\r\n")
            else:
                conn.send("535 authentication failed\r\n")
        elif cmd == "MAIL":
            msg["from"] = line[10:].split(" ")[0].strip("<>")
            conn.send("250 ok\r\n")
        elif cmd == "RCPT":
            rcpt = line[8:].strip().strip("<>")
            if "@" not in rcpt and not args.any_rcpt:
                conn.send("550 no such user\r\n")
            else:
                msg["rcpt"].append(rcpt)
                conn.send("250 ok\r\n")
        elif cmd == "DATA":
            conn.send("354 end with .\r\n")
            lines = []
            while True:
                l = conn.line()
                if l is None or l == ".":
                    break
                lines.append(l[1:] if l.startswith("..") else l)
            msg["data"] = "\r\n".join(lines)
            log(args, msg)
            conn.send("250 queued\r\n")
            msg = {"from": None, "rcpt": [], "tls": conn.tls, "auth": msg["auth"],
                   "auth_tls": msg["auth_tls"]}
        elif cmd == "RSET":
            msg["from"], msg["rcpt"] = None, []
            conn.send("250 ok\r\n")
        elif cmd == "NOOP":
            conn.send("250 ok\r\n")
        elif cmd == "QUIT":
            log(args, {"session": commands})
            conn.send("221 bye\r\n")
            return
        else:
            conn.send("502 unknown command\r\n")


def pop3_session(args, conn, mailbox):
    ctx = tls_context(args) if args.cert else None
    if args.implicit:
        conn.starttls(ctx)
    conn.send("+OK POP3 ready\r\n")
    deleted = set()
    user = None
    logged_in = False
    record = {"commands": [], "tls_at_login": None}

    def msg(n):
        if not n.isdigit() or not 1 <= int(n) <= len(mailbox) or int(n) in deleted:
            return None
        return mailbox[int(n) - 1]

    def multiline(data):
        out = []
        for l in data.split(b"\r\n"):
            out.append(b"." + l if l.startswith(b".") else l)
        conn.send(b"\r\n".join(out) + b"\r\n.\r\n")

    while True:
        line = conn.line()
        if line is None:
            log(args, record)
            return
        parts = line.split(" ")
        cmd = parts[0].upper()
        record["commands"].append("PASS ***" if cmd == "PASS" else line)
        record["tls"] = conn.tls
        if cmd == "CAPA":
            caps = ["USER", "TOP", "UIDL"] + (["STLS"] if ctx and not conn.tls else [])
            conn.send("+OK\r\n" + "".join(c + "\r\n" for c in caps) + ".\r\n")
        elif cmd == "STLS" and ctx and not conn.tls:
            conn.send("+OK begin TLS\r\n")
            conn.starttls(ctx)
        elif cmd == "USER":
            user = parts[1] if len(parts) > 1 else ""
            conn.send("+OK\r\n")
        elif cmd == "PASS":
            if user == "box" and " ".join(parts[1:]) == "secret":
                logged_in = True
                record["tls_at_login"] = conn.tls
                conn.send("+OK logged in\r\n")
            else:
                conn.send("-ERR invalid login\r\n")
        elif cmd == "QUIT":
            record["deleted"] = sorted(deleted)
            log(args, record)
            conn.send("+OK bye\r\n")
            return
        elif not logged_in:
            conn.send("-ERR log in first\r\n")
        elif cmd == "STAT":
            live = [m for i, m in enumerate(mailbox, 1) if i not in deleted]
            conn.send("+OK %d %d\r\n" % (len(live), sum(len(m) for m in live)))
        elif cmd == "LIST":
            if len(parts) > 1:
                m = msg(parts[1])
                conn.send("+OK %s %d\r\n" % (parts[1], len(m)) if m else "-ERR no such message\r\n")
            else:
                conn.send("+OK\r\n" + "".join("%d %d\r\n" % (i, len(m)) for i, m in
                                              enumerate(mailbox, 1) if i not in deleted) + ".\r\n")
        elif cmd == "UIDL":
            conn.send("+OK\r\n" + "".join("%d uid%d\r\n" % (i, i) for i in
                                          range(1, len(mailbox) + 1) if i not in deleted) + ".\r\n")
        elif cmd in ("RETR", "TOP"):
            m = msg(parts[1]) if len(parts) > 1 else None
            if m is None:
                conn.send("-ERR no such message\r\n")
                continue
            if cmd == "TOP":
                m = m.split(b"\r\n\r\n", 1)[0] + b"\r\n"
            conn.send("+OK\r\n")
            multiline(m.rstrip(b"\r\n"))
        elif cmd == "DELE":
            if msg(parts[1]) is None:
                conn.send("-ERR no such message\r\n")
            else:
                deleted.add(int(parts[1]))
                conn.send("+OK marked\r\n")
        elif cmd == "NOOP":
            conn.send("+OK\r\n")
        elif cmd == "RSET":
            deleted.clear()
            conn.send("+OK\r\n")
        else:
            conn.send("-ERR unknown command\r\n")


def serve_lines(args, session):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)

    def one(sock):
        try:
            session(Conn(sock))
        except (OSError, ssl.SSLError, IndexError, ValueError) as e:
            log(args, {"error": repr(e)})
        finally:
            sock.close()

    def accept():
        while True:
            sock, _ = listener.accept()
            threading.Thread(target=one, args=(sock,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("kind", choices=["http", "smtp", "pop3"])
    p.add_argument("--log", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--slow", default="8")
    p.add_argument("--no-starttls", action="store_true")
    p.add_argument("--any-rcpt", action="store_true")
    p.add_argument("--implicit", action="store_true")
    p.add_argument("--old-tls", action="store_true")
    p.add_argument("--mailbox")
    args = p.parse_args()
    if args.kind == "http":
        port = serve_http(args)
    elif args.kind == "smtp":
        port = serve_lines(args, lambda c: smtp_session(args, c))
    else:
        names = sorted(n for n in os.listdir(args.mailbox) if n.endswith(".eml"))
        mailbox = []
        for n in names:
            with open(os.path.join(args.mailbox, n), "rb") as f:
                data = f.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
            mailbox.append(data)
        port = serve_lines(args, lambda c: pop3_session(args, c, mailbox))
    print("PORT %d" % port, flush=True)
    sys.stdin.read()  # until the test closes our input or ends


if __name__ == "__main__":
    main()
