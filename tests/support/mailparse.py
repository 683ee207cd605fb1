"""A message read back by Python's email package, in lines a test program reads easily.

describe(data) takes the message as it stands after SMTP (transparency undone) and gives lines
"KEY value": MULTIPART 0|1, DEFECTS n, HEADER name: value (one per header), then per part
PART, TYPE, NAME (the name parameter), FILENAME, CTE, DISPOSITION, DEFECTS n and PAYLOAD (the
decoded bytes in base64). A single-part message gives its body as the one part.
"""
import base64
import email
import email.policy


def _one_line(s):
    return "" if s is None else str(s).replace("\r", " ").replace("\n", " ")


def _part(p):
    payload = p.get_payload(decode=True) or b""
    return [
        "PART",
        "TYPE " + p.get_content_type(),
        "NAME " + _one_line(p.get_param("name")),
        "FILENAME " + _one_line(p.get_filename()),
        "CTE " + _one_line(p.get("Content-Transfer-Encoding")),
        "DISPOSITION " + _one_line(p.get_content_disposition()),
        "DEFECTS %d" % len(p.defects),
        "PAYLOAD " + base64.b64encode(payload).decode(),
    ]


def describe(data):
    msg = email.message_from_bytes(data, policy=email.policy.compat32)
    out = ["MULTIPART %d" % msg.is_multipart(), "DEFECTS %d" % len(msg.defects)]
    out += ["HEADER %s: %s" % (k, _one_line(v)) for k, v in msg.items()]
    for p in msg.get_payload() if msg.is_multipart() else [msg]:
        out += _part(p)
    return ("\n".join(out) + "\n").encode("latin-1")


def unstuff(data):
    """Undoes SMTP transparency on what came between DATA's reply and the end line."""
    return b"\r\n".join(l[1:] if l.startswith(b".") else l for l in data.split(b"\r\n"))
