#!/usr/bin/python3
"""SMTP peers for the tests: a recording server that misbehaves on cue, and Debian's aiosmtpd.

Run:  /usr/bin/python3 smtpserver.py --port-file FILE [--max-seconds N]
It listens for control connections on 127.0.0.1 (a free port, written to FILE), and stops by
itself after N seconds (default 1800), on the SHUTDOWN command, or when its standard input
closes (with --stdin). Every SMTP listener it opens is on 127.0.0.1 at a free port.

Control protocol: one line per command on a TCP connection to the control port; each gets one
answer line (RECORD also sends raw bytes after its line).
  OPEN <json>        a recording SMTP listener with the behaviour below  -> "PORT <n>"
  AIOSMTPD <json>    an aiosmtpd listener: {"esmtp": bool (ident with "ESMTP", so the client
                     says EHLO), "auth": bool (AUTH LOGIN without TLS for user/password),
                     "user": str, "password": str}                      -> "PORT <n>"
  STATUS <port>      JSON: {"connections": n, "bytes": n, "commands": [...], "violation": str
                     or null, "client_closed": bool, "messages": [{"from", "to", "data" (latin-1)}]
                     (aiosmtpd: messages only, "auth_ok": bool)}
  RECORD <port>      "RECORD <n>" then exactly n bytes: everything the client sent (all
                     connections, in order)
  MESSAGE <port> <i> "MESSAGE <n>" then exactly n bytes: the i-th message kept (0-based), as
                     the server received it between DATA's reply and the end line
  PARSE <port> <i>   "PARSE <n>" then n bytes: the i-th message read back by Python's email
                     package (tests/support/mailparse.py)
  CLOSE <port>       stops that listener                                 -> "OK"
  SHUTDOWN                                                               -> "OK", then exits

Behaviour of a recording listener (all keys optional):
  greeting   text of the greeting (lines joined by CR LF, the last line end added)
  replies    {"VERB": reply text} replacing a default; verbs: EHLO HELO AUTH USER PASS RSET
             MAIL RCPT DATA END (after the end line) QUIT
  stage      where the fault happens: CONNECT (instead of the greeting), a verb above, or
             MESSAGE (inside the message, after "after_bytes" bytes of it)
  action     silent (never answer again), close (close instead of answering), reply (answer
             with "text" instead), close_after (answer normally, then close), endless (send
             "text" over and over, without a line end of its own, until the client goes; at
             most 64 MB)
  text       the reply of action "reply", the piece of action "endless"
  nth        for RCPT: which RCPT (1-based) the fault hits (default 1)
  split      every reply goes out in pieces of one to three bytes, 15 ms apart
  strict     a command that arrives before the reply to the one before it is refused with
             503 and recorded as "violation"
  slow       {"rcvbuf": bytes, "chunk": bytes, "delay_ms": n}: while the message comes (and
             while silent), read at most chunk bytes every delay_ms; with a small send buffer
             on the client's side its sends then fail with WSAEWOULDBLOCK
  record     false: keep only the byte count of the message (a fast sink)
  host, port where to listen (default 127.0.0.1 and a free port; both kinds of listener)
"""
import argparse
import base64
import json
import os
import select
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mailparse  # noqa: E402

DEFAULT_REPLIES = {
    "GREETING": "220 rec.test ESMTP recorder",
    "EHLO": "250-rec.test\r\n250-AUTH LOGIN\r\n250 8BITMIME",
    "HELO": "250 rec.test",
    "AUTH": "334 VXNlcm5hbWU6",
    "USER": "334 UGFzc3dvcmQ6",
    "PASS": "235 2.7.0 Authentication successful",
    "RSET": "250 2.0.0 Ok",
    "MAIL": "250 2.1.0 Ok",
    "RCPT": "250 2.1.5 Ok",
    "DATA": "354 End data with <CR><LF>.<CR><LF>",
    "END": "250 2.0.0 Ok: queued",
    "QUIT": "221 2.0.0 Bye",
    "UNKNOWN": "500 5.5.2 Error: command not recognized",
}


class Recorder:
    def __init__(self, plan):
        self.plan = plan
        self.lock = threading.Lock()
        self.raw = bytearray()
        self.nbytes = 0
        self.commands = []
        self.connections = 0
        self.violation = None
        self.client_closed = False
        self.messages = []
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        slow = plan.get("slow")
        if slow:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, int(slow.get("rcvbuf", 4096)))
        self.sock.bind((plan.get("host", "127.0.0.1"), int(plan.get("port", 0))))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.stopped = False
        threading.Thread(target=self.accept_loop, daemon=True).start()

    def status(self):
        with self.lock:
            return {"connections": self.connections, "bytes": self.nbytes, "commands": list(self.commands),
                    "violation": self.violation, "client_closed": self.client_closed,
                    "messages": list(self.messages)}

    def stop(self):
        self.stopped = True
        try:
            self.sock.close()
        except OSError:
            pass

    def accept_loop(self):
        while not self.stopped:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with self.lock:
                self.connections += 1
            threading.Thread(target=self.session, args=(conn,), daemon=True).start()

    # --- one connection ---
    def session(self, conn):
        try:
            Session(self, conn).run()
        except (OSError, ConnectionError):
            pass
        finally:
            try:
                conn.close()
            except OSError:
                pass


class Stop(Exception):
    pass


class Session:
    def __init__(self, rec, conn):
        self.rec, self.conn, self.plan = rec, conn, rec.plan
        self.buf = bytearray()
        self.rcpts = 0
        self.auth_step = None  # "USER" / "PASS" while AUTH LOGIN runs

    def record(self, data, in_message=False):
        with self.rec.lock:
            self.rec.nbytes += len(data)
            if self.plan.get("record", True) or not in_message:
                self.rec.raw += data

    def reply_text(self, verb):
        t = self.plan.get("replies", {}).get(verb, DEFAULT_REPLIES.get(verb, DEFAULT_REPLIES["UNKNOWN"]))
        return t if t.endswith("\r\n") or t == "" else t + "\r\n"

    def send(self, text):
        data = text.encode("latin-1")
        if self.plan.get("split"):
            i, n = 0, 1
            while i < len(data):
                self.conn.sendall(data[i:i + n])
                i += n
                n = n % 3 + 1
                time.sleep(0.015)
        else:
            self.conn.sendall(data)

    def silent(self):
        # Reads on (recording) but never answers, until the client goes.
        slow = self.plan.get("slow")
        while True:
            if slow:
                time.sleep(int(slow.get("delay_ms", 5)) / 1000.0)
            d = self.conn.recv(int(slow.get("chunk", 4096)) if slow else 65536)
            if not d:
                with self.rec.lock:
                    self.rec.client_closed = True
                raise Stop()
            self.record(d)

    def answer(self, verb, fault_here):
        # The reply sent, so that a refused AUTH LOGIN step ends the exchange.
        if fault_here:
            action = self.plan.get("action", "close")
            if action == "silent":
                self.silent()
            if action == "close":
                raise Stop()
            if action == "reply":
                text = self.plan.get("text", "451 4.3.0 Try again later") + "\r\n"
                self.send(text)
                return text
            if action == "close_after":
                self.send(self.reply_text(verb))
                raise Stop()
            if action == "endless":
                piece = self.plan.get("text", "x").encode("latin-1")
                block = piece * max(1, 4096 // len(piece))
                for _ in range(64 * 1024 * 1024 // len(block)):
                    self.conn.sendall(block)
                raise Stop()
        text = self.reply_text(verb)
        self.send(text)
        return text

    def fault(self, stage, nth=None):
        if self.plan.get("stage") != stage:
            return False
        return nth is None or nth == int(self.plan.get("nth", 1))

    def read_more(self):
        d = self.conn.recv(65536)
        if not d:
            with self.rec.lock:
                self.rec.client_closed = True
            raise Stop()
        self.record(d)
        self.buf += d

    def next_line(self):
        while b"\r\n" not in self.buf:
            self.read_more()
        i = self.buf.index(b"\r\n")
        line = bytes(self.buf[:i]).decode("latin-1")
        del self.buf[:i + 2]
        return line

    def strict_check(self):
        # Anything more already here, or arriving at once, was sent before our reply.
        if not self.plan.get("strict"):
            return False
        if not self.buf:
            r, _, _ = select.select([self.conn], [], [], 0.05)
            if r:
                self.read_more()
        if self.buf:
            with self.rec.lock:
                self.rec.violation = self.rec.violation or "command before reply: " + repr(bytes(self.buf[:40]))
            self.send("503 5.5.1 Command sent before the previous reply\r\n")
            return True
        return False

    def message(self):
        # The message: its end is looked for only in the tail of what has come.
        slow = self.plan.get("slow")
        keep = self.plan.get("record", True)
        data = bytearray(b"\r\n") + self.buf  # the DATA line's end may begin the end line
        self.buf.clear()
        count = len(data) - 2
        after = int(self.plan.get("after_bytes", 0))
        start = 0
        while True:
            if self.fault("MESSAGE") and count >= after:
                self.answer("END", True)
                raise Stop()  # the rest of the message would read as commands
            end = data.find(b"\r\n.\r\n", start)
            if end >= 0:
                self.buf += data[end + 5:]
                return bytes(data[2:end + 2]) if keep else b""
            if slow:
                time.sleep(int(slow.get("delay_ms", 5)) / 1000.0)
                d = self.conn.recv(int(slow.get("chunk", 4096)))
            else:
                d = self.conn.recv(262144)
            if not d:
                with self.rec.lock:
                    self.rec.client_closed = True
                raise Stop()
            self.record(d, in_message=True)
            count += len(d)
            if keep:
                start = max(0, len(data) - 4)
                data += d
            else:
                data = data[-4:] + d
                start = 0

    def run(self):
        try:
            self.loop()
        except Stop:
            pass

    def loop(self):
        if self.fault("CONNECT"):
            self.answer("GREETING", True)
        greeting = self.plan.get("greeting")
        self.send((greeting + "\r\n") if greeting else self.reply_text("GREETING"))
        mail_from, rcpts = None, []
        while True:
            line = self.next_line()
            with self.rec.lock:
                self.rec.commands.append(line if self.auth_step is None else "<" + self.auth_step + ">")
            if self.strict_check():
                continue
            if self.auth_step:
                step, self.auth_step = self.auth_step, ("PASS" if self.auth_step == "USER" else None)
                if not self.answer(step, self.fault(step)).startswith("334"):
                    self.auth_step = None
                continue
            verb = line.split(" ", 1)[0].split(":", 1)[0].upper()
            if verb == "AUTH":
                initial = len(line.split()) > 2  # the user name came with the command
                self.auth_step = "PASS" if initial else "USER"
                if not self.answer("USER" if initial else "AUTH", self.fault("AUTH")).startswith("334"):
                    self.auth_step = None
            elif verb in ("EHLO", "HELO", "RSET", "QUIT"):
                self.answer(verb, self.fault(verb))
                if verb == "QUIT":
                    raise Stop()
            elif verb == "MAIL":
                mail_from, rcpts = line[10:], []
                self.answer("MAIL", self.fault("MAIL"))
            elif verb == "RCPT":
                self.rcpts += 1
                rcpts.append(line[8:])
                self.answer("RCPT", self.fault("RCPT", self.rcpts))
            elif verb == "DATA":
                self.answer("DATA", self.fault("DATA"))
                body = self.message()
                if body is None:
                    continue
                with self.rec.lock:
                    self.rec.messages.append({"from": mail_from, "to": rcpts, "data": body.decode("latin-1")})
                self.answer("END", self.fault("END"))
            else:
                self.answer("UNKNOWN", False)


class AioPeer:
    """Debian's aiosmtpd, keeping every message it accepts."""

    def __init__(self, plan):
        from aiosmtpd.controller import Controller
        from aiosmtpd.smtp import AuthResult, LoginPassword

        self.messages = []
        self.auth_ok = False
        peer = self

        class Handler:
            async def handle_DATA(self, server, session, envelope):
                peer.messages.append({"from": envelope.mail_from, "to": list(envelope.rcpt_tos),
                                      "data": envelope.original_content.decode("latin-1")})
                return "250 OK"

        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = (isinstance(auth_data, LoginPassword) and auth_data.login == plan.get("user", "").encode()
                  and auth_data.password == plan.get("password", "").encode())
            peer.auth_ok = peer.auth_ok or ok
            return AuthResult(success=ok)

        kwargs = {}
        if plan.get("esmtp", True):
            kwargs["ident"] = "ESMTP aiosmtpd"
        if plan.get("auth"):
            kwargs.update(auth_require_tls=False, authenticator=authenticator, auth_required=True)
        host = plan.get("host", "127.0.0.1")
        self.port = int(plan.get("port", 0))
        if not self.port:
            probe = socket.socket()
            probe.bind((host, 0))
            self.port = probe.getsockname()[1]
            probe.close()
        self.ctl = Controller(Handler(), hostname=host, port=self.port, **kwargs)
        self.ctl.start()

    def status(self):
        return {"messages": list(self.messages), "auth_ok": self.auth_ok}

    def stop(self):
        self.ctl.stop()


listeners = {}


def control(conn):
    f = conn.makefile("rwb")
    for raw in f:
        line = raw.decode().strip()
        cmd, _, arg = line.partition(" ")
        cmd = cmd.upper()
        out = b""
        try:
            if cmd == "OPEN":
                r = Recorder(json.loads(arg or "{}"))
                listeners[r.port] = r
                out = b"PORT %d\n" % r.port
            elif cmd == "AIOSMTPD":
                r = AioPeer(json.loads(arg or "{}"))
                listeners[r.port] = r
                out = b"PORT %d\n" % r.port
            elif cmd == "STATUS":
                out = json.dumps(listeners[int(arg)].status()).encode() + b"\n"
            elif cmd == "RECORD":
                rec = listeners[int(arg)]
                with rec.lock:
                    data = bytes(rec.raw)
                out = b"RECORD %d\n" % len(data) + data
            elif cmd == "MESSAGE":
                port, _, index = arg.partition(" ")
                data = listeners[int(port)].status()["messages"][int(index)]["data"].encode("latin-1")
                out = b"MESSAGE %d\n" % len(data) + data
            elif cmd == "PARSE":
                port, _, index = arg.partition(" ")
                peer = listeners[int(port)]
                data = peer.status()["messages"][int(index)]["data"].encode("latin-1")
                if not isinstance(peer, AioPeer):  # the recorder keeps the dots of the wire
                    data = mailparse.unstuff(data)
                data = mailparse.describe(data)
                out = b"PARSE %d\n" % len(data) + data
            elif cmd == "CLOSE":
                listeners.pop(int(arg)).stop()
                out = b"OK\n"
            elif cmd == "SHUTDOWN":
                f.write(b"OK\n")
                f.flush()
                os._exit(0)
            else:
                out = b"ERR unknown command\n"
        except Exception as e:  # the test sees the reason
            out = ("ERR %s\n" % e).encode()
        f.write(out)
        f.flush()
    conn.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port-file", required=True)
    ap.add_argument("--max-seconds", type=float, default=1800)
    ap.add_argument("--stdin", action="store_true", help="stop when standard input closes")
    a = ap.parse_args()
    srv = socket.socket()
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", 0))
    srv.listen(16)
    tmp = a.port_file + ".tmp"
    with open(tmp, "w") as f:
        f.write(str(srv.getsockname()[1]))
    os.replace(tmp, a.port_file)
    threading.Timer(a.max_seconds, lambda: os._exit(0)).start()
    if a.stdin:
        threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    while True:
        conn, _ = srv.accept()
        threading.Thread(target=control, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
