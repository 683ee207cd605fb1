"""A message read back by Python's email package, in lines a test program reads easily.

describe(data) takes the message as it stands after SMTP (transparency undone) and gives lines
"KEY value": MULTIPART 0|1, DEFECTS n, HEADER name: value (one per header), DECODED name b64
(the header's text unfolded, its encoded words decoded, as iso-8859-1 bytes in base64), ADDRESS
name b64-name b64-address (each address of an address header as the standard policy reads it;
"-" stands for an empty text), then per part PART, TYPE, NAME (the name parameter), FILENAME,
CTE, DISPOSITION, DEFECTS n and PAYLOAD (the decoded bytes in base64). A single-part message
gives its body as the one part. Texts are iso-8859-1; raw bytes above 127 come back as they are.
A text that iso-8859-1 cannot hold stands as "(not iso-8859-1)".

The same texts as characters, each in UTF-8 and base64: UDECODED name b64, UADDRESS name b64-name
b64-address, and per part CHARSET (the label), UNAME, UFILENAME and TEXT (the payload read in
its part's charset, "(undecodable: ...)" when it cannot be).
"""
import base64
import email
import email.header
import email.headerregistry
import email.policy
import email.utils
import re


def _one_line(s):
    return "" if s is None else str(s).replace("\r", " ").replace("\n", " ")


_NOT_LATIN1 = "(not iso-8859-1)"


def _latin1(s):
    try:
        s.encode("latin-1", "surrogateescape")
        return s
    except UnicodeEncodeError:
        return _NOT_LATIN1


def _b64(s):
    return base64.b64encode(_latin1(s).encode("latin-1", "surrogateescape")).decode() or "-"


def _u8(s):
    s = "" if s is None else str(s)
    return base64.b64encode(s.encode("utf-8", "surrogateescape")).decode() or "-"


def _text(payload, charset):
    try:
        return payload.decode(charset or "us-ascii")
    except Exception as e:  # the test sees the reason
        return "(undecodable: %s)" % e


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
    charset = p.get_content_charset()
    return [
        "PART",
        "TYPE " + p.get_content_type(),
        "NAME " + _latin1(_one_line(name)),
        "FILENAME " + _latin1(_one_line(p.get_filename())),
        "CTE " + _one_line(p.get("Content-Transfer-Encoding")),
        "DISPOSITION " + _one_line(p.get_content_disposition()),
        "DEFECTS %d" % len(p.defects),
        "PAYLOAD " + base64.b64encode(payload).decode(),
        "CHARSET " + _one_line(charset),
        "UNAME " + _u8(_one_line(name)),
        "UFILENAME " + _u8(_one_line(p.get_filename())),
        "TEXT " + _u8(_text(payload, charset)),
    ]


# The standard policy, reading Disposition-Notification-To as the address header it is.
_registry = email.headerregistry.HeaderRegistry()
_registry.map_to_type("disposition-notification-to", email.headerregistry.AddressHeader)
_ADDRESS_POLICY = email.policy.default.clone(header_factory=_registry)


def describe(data):
    msg = email.message_from_bytes(data, policy=email.policy.compat32)
    out = ["MULTIPART %d" % msg.is_multipart(), "DEFECTS %d" % len(msg.defects)]
    out += ["HEADER %s: %s" % (k, _one_line(v)) for k, v in msg.raw_items()]
    out += ["DECODED %s %s" % (k, _b64(_decoded(v))) for k, v in msg.raw_items()]
    out += ["UDECODED %s %s" % (k, _u8(_decoded(v))) for k, v in msg.raw_items()]
    std = email.message_from_bytes(data, policy=_ADDRESS_POLICY)
    for k in ("From", "Reply-To", "To", "CC", "Disposition-Notification-To"):
        if k in std:
            out += ["ADDRESS %s %s %s" % (k, _b64(a.display_name), _b64(a.addr_spec)) for a in std[k].addresses]
            out += ["UADDRESS %s %s %s" % (k, _u8(a.display_name), _u8(a.addr_spec)) for a in std[k].addresses]
    for p in msg.get_payload() if msg.is_multipart() else [msg]:
        out += _part(p)
    return ("\n".join(out) + "\n").encode("latin-1", "surrogateescape")


def unstuff(data):
    """Undoes SMTP transparency on what came between DATA's reply and the end line."""
    return b"\r\n".join(l[1:] if l.startswith(b".") else l for l in data.split(b"\r\n"))
