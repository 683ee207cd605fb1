"""A message read back by Python's email package, in lines a test program reads easily.

describe(data) takes the message as it stands after SMTP (transparency undone) and gives lines
"KEY value": MULTIPART 0|1, DEFECTS n, HEADER name: value (one per header), DECODED name b64
(the header's text unfolded, its encoded words decoded, as iso-8859-1 bytes in base64), ADDRESS
name b64-name b64-address (each address of an address header as the standard policy reads it;
"-" stands for an empty text), then per part PART, TYPE, NAME (the name parameter), FILENAME,
CTE, DISPOSITION, DEFECTS n and PAYLOAD (the decoded bytes in base64). A single-part message
gives its body as the one part. Texts are iso-8859-1; raw bytes above 127 come back as they are.
"""
import base64
import email
import email.header
import email.policy
import email.utils
import re


def _one_line(s):
    return "" if s is None else str(s).replace("\r", " ").replace("\n", " ")


def _b64(s):
    return base64.b64encode(s.encode("latin-1", "surrogateescape")).decode() or "-"


def _decoded(v):
    v = re.sub(r"\r?\n(?=[ \t])", "", str(v))
    try:
        return str(email.header.make_header(email.header.decode_header(v)))
    except Exception as e:  # the test sees the reason
        return "(undecodable: %s)" % e


def _part(p):
    payload = p.get_payload(decode=True) or b""
    name = p.get_param("name")
    if isinstance(name, tuple):  # a parameter of a charset
        name = email.utils.collapse_rfc2231_value(name)
    return [
        "PART",
        "TYPE " + p.get_content_type(),
        "NAME " + _one_line(name),
        "FILENAME " + _one_line(p.get_filename()),
        "CTE " + _one_line(p.get("Content-Transfer-Encoding")),
        "DISPOSITION " + _one_line(p.get_content_disposition()),
        "DEFECTS %d" % len(p.defects),
        "PAYLOAD " + base64.b64encode(payload).decode(),
    ]


def describe(data):
    msg = email.message_from_bytes(data, policy=email.policy.compat32)
    out = ["MULTIPART %d" % msg.is_multipart(), "DEFECTS %d" % len(msg.defects)]
    out += ["HEADER %s: %s" % (k, _one_line(v)) for k, v in msg.raw_items()]
    out += ["DECODED %s %s" % (k, _b64(_decoded(v))) for k, v in msg.raw_items()]
    std = email.message_from_bytes(data, policy=email.policy.default)
    for k in ("From", "To", "CC", "Disposition-Notification-To"):
        if k in std:
            out += ["ADDRESS %s %s %s" % (k, _b64(a.display_name), _b64(a.addr_spec)) for a in std[k].addresses]
    for p in msg.get_payload() if msg.is_multipart() else [msg]:
        out += _part(p)
    return ("\n".join(out) + "\n").encode("latin-1", "surrogateescape")


def unstuff(data):
    """Undoes SMTP transparency on what came between DATA's reply and the end line."""
    return b"\r\n".join(l[1:] if l.startswith(b".") else l for l in data.split(b"\r\n"))
