#!/usr/bin/env python3
"""A stand-in for the two ZOLTA upload services, for the tests.

Listens on 127.0.0.1 at a free port (printed as "PORT <n>" on the first line of
standard output), optionally over TLS. Every POST is checked: the HTTP path,
the SOAPAction header, the envelope (operation, its namespace, structures
passed as multi-reference objects) and what the operation carries. What was
received is appended as one JSON line to <record>/requests.jsonl; a check that
fails is recorded and answered with HTTP 400 so that the caller sees it.

The answers come from the scenario file (JSON), read again for every request
so that a test can change it between calls:

  {"path_suffix": "/soap/IDataServices",
   "namespace": "urn:...", "action_prefix": "urn:...#",
   "UploadDocument": {"<document name or *>": {"status": "OK", "error": ""}},
   "UploadReviews": {"answer": "result" | "fault" | "http500" | "none" | "garbage",
                     "status": [[key, letter], ...], "errors": [[key, text], ...],
                     "status_packet": "raw text instead of the built packet",
                     "fault": [code, string, actor, detail], "delay": seconds},
   "SendReviewsWS": {"expect_file": path, "func_result": 0, "test": 1,
                     "brim_id": "...", "answer": "result" | "fault" | "http500"
                     | "none" | "delay", "result_xml": "text", "fault": [...],
                     "delay": seconds}}
"""

import base64
import email
import email.policy
import http.server
import io
import json
import os
import re
import socketserver
import ssl
import sys
import threading
import time
import xml.etree.ElementTree as ET
import zipfile

ENV = "http://schemas.xmlsoap.org/soap/envelope/"
ENC = "http://schemas.xmlsoap.org/soap/encoding/"
XSI = "http://www.w3.org/2001/XMLSchema-instance"


class CheckFailed(Exception):
    pass


def esc(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def packet(fields, rows):
    meta = "".join('<FIELD attrname="%s" fieldtype="string" WIDTH="%d"/>' % (n, w)
                   for n, w in fields)
    data = "".join("<ROW %s/>" % " ".join('%s="%s"' % (n, esc(v))
                                          for (n, _), v in zip(fields, row))
                   for row in rows)
    return ('<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA>'
            '<FIELDS>%s</FIELDS><PARAMS/></METADATA><ROWDATA>%s</ROWDATA></DATAPACKET>'
            % (meta, data))


def envelope(ns, operation, return_xml, objects=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<SOAP-ENV:Envelope xmlns:SOAP-ENV="%s" xmlns:xsd="http://www.w3.org/2001/XMLSchema"'
            ' xmlns:xsi="%s" xmlns:SOAP-ENC="%s"><SOAP-ENV:Body SOAP-ENV:encodingStyle="%s">'
            '<NS1:%sResponse xmlns:NS1="%s">%s</NS1:%sResponse>%s</SOAP-ENV:Body>'
            '</SOAP-ENV:Envelope>' % (ENV, XSI, ENC, ENC, operation, esc(ns), return_xml,
                                      operation, objects)).encode("utf-8")


def struct_answer(ns, operation, type_name, fields):
    body = "".join("<%s>%s</%s>" % (k, esc(v), k) for k, v in fields)
    obj = '<NS2:%s id="1" xsi:type="NS2:%s" xmlns:NS2="%s">%s</NS2:%s>' % (
        type_name, type_name, esc(ns), body, type_name)
    return envelope(ns, operation, '<return href="#1"/>', obj)


def fault(code, string, actor="", detail=""):
    return ('<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope xmlns:SOAP-ENV="%s">'
            '<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>%s</faultcode>'
            '<faultstring>%s</faultstring><faultactor>%s</faultactor><detail>%s</detail>'
            '</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>'
            % (ENV, esc(code), esc(string), esc(actor), esc(detail))).encode("utf-8")


def failing_answer(case, ns, operation):
    """The answers that are the same for every operation, or None."""
    delay = case.get("delay", 0)
    kind = case.get("answer", "result")
    if kind == "fault":
        return (500, "text/xml; charset=utf-8", fault(*case["fault"]), delay)
    if kind == "http500":
        return (500, "text/html", b"<html><body>Internal error</body></html>", delay)
    if kind == "none":
        return (200, "text/xml; charset=utf-8",
                envelope(ns, operation, '<return xsi:nil="true"/>'), delay)
    return None


def split_request(content_type, body):
    """The envelope bytes and the attachments by content id."""
    if not content_type.lower().startswith("multipart/related"):
        return body, {}
    msg = email.message_from_bytes(b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body,
                                   policy=email.policy.HTTP)
    parts = list(msg.iter_parts())
    if not parts:
        raise CheckFailed("multipart request without parts")
    start = (msg.get_param("start") or "").strip("<>")
    root, attachments = None, {}
    for part in parts:
        cid = (part.get("Content-ID") or "").strip().strip("<>")
        data = part.get_payload(decode=True)
        if root is None and (not start or cid == start):
            root = data
        else:
            attachments[cid] = (data, part.get_content_type(),
                                part.get("Content-Transfer-Encoding"))
    if root is None:
        raise CheckFailed("no root part named by start")
    return root, attachments


def read_call(xml, ns):
    root = ET.fromstring(xml)
    if root.tag != "{%s}Envelope" % ENV:
        raise CheckFailed("not a SOAP 1.1 envelope: " + root.tag)
    body = root.find("{%s}Body" % ENV)
    if body is None or len(body) == 0:
        raise CheckFailed("empty body")
    op = body[0]
    m = re.match(r"\{(.*)\}(.*)", op.tag)
    if not m:
        raise CheckFailed("operation without namespace")
    if m.group(1) != ns:
        raise CheckFailed("namespace %s, expected %s" % (m.group(1), ns))
    objects = {o.get("id"): o for o in body[1:] if o.get("id")}
    params = {}
    for p in op:
        href = p.get("href")
        if href and href.startswith("#"):
            obj = objects.get(href[1:])
            if obj is None:
                raise CheckFailed("missing multi-reference object " + href)
            if obj.get("{%s}type" % XSI):
                raise CheckFailed("typed object, expected untyped")
            params[p.tag] = {f.tag: (f.text or "") for f in obj}
        elif href and href.startswith("cid:"):
            params[p.tag] = ("cid", href[4:])
        else:
            params[p.tag] = p.text or ""
    return m.group(2), params


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, content_type, body):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with open(self.server.scenario_file, encoding="utf-8") as f:
            scenario = json.load(f)
        record = {"path": self.path, "soapaction": self.headers.get("SOAPAction")}
        try:
            answer = self.handle_call(scenario, body, record)
        except (CheckFailed, ET.ParseError, ValueError, KeyError) as e:
            record["check"] = "failed: %s" % e
            self.save(record)
            self.send(400, "text/plain", ("peer check failed: %s" % e).encode())
            return
        record["check"] = "ok"
        self.save(record)
        status, content_type, data, delay = answer
        if delay:
            time.sleep(delay)
        try:
            self.send(status, content_type, data)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def save(self, record):
        with self.server.lock, open(os.path.join(self.server.record_dir, "requests.jsonl"),
                                    "a", encoding="utf-8") as f:
            f.write(json.dumps(record) + "\n")

    def handle_call(self, scenario, body, record):
        if not self.path.endswith(scenario["path_suffix"]):
            raise CheckFailed("path " + self.path)
        ns = scenario["namespace"]
        envelope_xml, attachments = split_request(self.headers.get("Content-Type", ""), body)
        operation, params = read_call(envelope_xml, ns)
        record["operation"] = operation
        expected_action = '"%s%s"' % (scenario["action_prefix"], operation)
        if self.headers.get("SOAPAction") != expected_action:
            raise CheckFailed("SOAPAction %s, expected %s"
                              % (self.headers.get("SOAPAction"), expected_action))
        handler = getattr(self, "op_" + operation, None)
        if handler is None:
            raise CheckFailed("unknown operation " + operation)
        return handler(scenario.get(operation, {}), ns, params, attachments, record)

    # -- the second service

    def common(self, data, record):
        for k in ("RavloSIcode", "RavloVersion", "ZOLTATarget", "BrimholtID",
                  "WindowsComputerName", "WindowsUserName"):
            if k not in data:
                raise CheckFailed("field %s missing" % k)
            record[k] = data[k]

    def op_UploadDocument(self, case, ns, params, attachments, record):
        data = params.get("UploadDocData")
        if not isinstance(data, dict):
            raise CheckFailed("UploadDocData is not a multi-reference object")
        self.common(data, record)
        name = data["DocumentName"]
        record["DocumentName"] = name
        raw = base64.b64decode(data["FileData"], validate=True)
        with zipfile.ZipFile(io.BytesIO(raw)) as z:
            bad = z.testzip()
            if bad:
                raise CheckFailed("zip entry %s is damaged" % bad)
            record["entries"] = {i.filename: i.file_size for i in z.infolist()}
        answer = case.get(name, case.get("*", {"status": "OK", "error": ""}))
        return (200, "text/xml; charset=utf-8",
                struct_answer(ns, "UploadDocument", "TEdmsUploadResult",
                              [("DocUploadStatus", answer.get("status", "OK")),
                               ("ErrorMessage", answer.get("error", "")),
                               ("ProcessingTime", "0"), ("ProcessLog", "")]), 0)

    def op_UploadReviews(self, case, ns, params, attachments, record):
        data = params.get("UploadData")
        if not isinstance(data, dict):
            raise CheckFailed("UploadData is not a multi-reference object")
        self.common(data, record)
        package = data["XMLDataPackage"]
        if not package.startswith('<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>'
                                  '<Datasets>') or not package.endswith("</Datasets>"):
            raise CheckFailed("package frame")
        items = re.findall(r'<DatasetItem Name="([^"]*)">(.*?)</DatasetItem>', package, re.S)
        record["items"] = {}
        for name, text in items:
            rows = ET.fromstring(text.encode("utf-8")).findall("./ROWDATA/ROW")
            record["items"][name] = [r.get("REVKEY") or r.get("RevKey") for r in rows]
        record["package"] = package
        delay = case.get("delay", 0)
        failure = failing_answer(case, ns, "UploadReviews")
        if failure:
            return failure
        if case.get("answer") == "garbage":
            return (200, "text/xml", b"<html>not soap", delay)
        status = case.get("status_packet") or packet([("REVKEY", 13), ("RESULT", 1)],
                                                     case.get("status", []))
        errors = case.get("errors_packet") or packet([("REVKEY", 13), ("ERRMSG", 256)],
                                                     case.get("errors", []))
        return (200, "text/xml; charset=utf-8",
                struct_answer(ns, "UploadReviews", "TResultData",
                              [("LogExceptions", ""), ("ProcessingTime", "1"),
                               ("Xml_UploadStatus", status), ("Xml_UploadErrors", errors)]),
                delay)


    # -- the first service

    def op_SendReviewsWS(self, case, ns, params, attachments, record):
        ref = params.get("ReviewXML")
        if not (isinstance(ref, tuple) and ref[0] == "cid"):
            raise CheckFailed("ReviewXML is not an attachment reference")
        if ref[1] not in attachments:
            raise CheckFailed("attachment %s missing" % ref[1])
        data, content_type, encoding = attachments[ref[1]]
        if content_type != "application/binary" or encoding != "8bit":
            raise CheckFailed("attachment type %s, encoding %s" % (content_type, encoding))
        for name in ("FuncResult", "Test", "BrimID"):
            record[name] = params.get(name)
        if params.get("FuncResult") != "0":
            raise CheckFailed("FuncResult %s" % params.get("FuncResult"))
        if "test" in case and params.get("Test") != str(case["test"]):
            raise CheckFailed("Test %s" % params.get("Test"))
        if "brim_id" in case and params.get("BrimID") != case["brim_id"]:
            raise CheckFailed("BrimID %s" % params.get("BrimID"))
        if "expect_file" in case:
            with open(case["expect_file"], "rb") as f:
                if f.read() != data:
                    raise CheckFailed("SAReview.xml differs from " + case["expect_file"])
        record["attachment_size"] = len(data)
        delay = case.get("delay", 0)
        failure = failing_answer(case, ns, "SendReviewsWS")
        if failure:
            return failure
        boundary = "peer_boundary_1"
        body = (("--%s\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-ID: <root>\r\n\r\n"
                 % boundary).encode()
                + envelope(ns, "SendReviewsWS", '<return href="cid:result-1"/>')
                + ("\r\n--%s\r\nContent-Type: application/binary\r\nContent-ID: <result-1>"
                   "\r\n\r\n" % boundary).encode()
                + case.get("result_xml", "<sa-results/>").encode("utf-8")
                + ("\r\n--%s--\r\n" % boundary).encode())
        return (200, 'multipart/related; type="text/xml"; boundary="%s"; start="<root>"'
                % boundary, body, delay)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    args = dict(zip(sys.argv[1::2], sys.argv[2::2]))
    server = Server(("127.0.0.1", 0), Handler)
    server.scenario_file = args["--scenario"]
    server.record_dir = args["--record"]
    server.lock = threading.Lock()
    if "--cert" in args:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args["--cert"], args["--key"])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
