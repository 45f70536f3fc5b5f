#!/usr/bin/env python3
"""A print scheduler that misbehaves, for the tests of printing's deadlines.

Usage: fake_scheduler.py MODE ADDRESS READY_FILE

ADDRESS is a path (a Unix socket, as CUPS_SERVER takes it) or HOST:0 (a TCP
port of the loopback, chosen by the system). READY_FILE gets the address to
give CUPS_SERVER once the socket listens. MODE:

  silent       takes the connection and every request, and never answers
  trickle      answers every request with a chunked body that never ends:
               a few bytes every tenth of a second
  trickle-job  answers like a scheduler with one idle queue (any name) until
               a job's document has arrived; the answer to the document then
               trickles without end
  tls          takes the connection and answers a TLS hello with a record
               that comes a byte every tenth of a second and never ends

Once an answer starts to trickle, the file READY_FILE.trickling is there.
It runs until it is killed or the process that started it ends.
"""
import os
import socket
import struct
import sys
import threading
import time

MODE, ADDRESS, READY = sys.argv[1:4]


def attr(tag, name, value):
    name = name.encode()
    return struct.pack(">BH", tag, len(name)) + name + struct.pack(">H", len(value)) + value


def ipp_response(request_id, groups):
    body = struct.pack(">BBHI", 2, 0, 0, request_id)
    body += b"\x01" + attr(0x47, "attributes-charset", b"utf-8")
    body += attr(0x48, "attributes-natural-language", b"en")
    for tag, attrs in groups:
        body += bytes([tag]) + b"".join(attrs)
    return body + b"\x03"


def queue_group(name):
    return (0x04, [attr(0x42, "printer-name", name),
                   attr(0x23, "printer-state", struct.pack(">i", 3)),
                   attr(0x22, "printer-is-accepting-jobs", b"\x01"),
                   attr(0x44, "media-default", b"iso_a4_210x297mm"),
                   attr(0x45, "printer-uri-supported", b"ipp://localhost/printers/" + name)])


def read_until(conn, buf, marker):
    while marker not in buf:
        data = conn.recv(65536)
        if not data:
            raise EOFError
        buf += data
    at = buf.index(marker) + len(marker)
    return buf[:at], buf[at:]


def read_exact(conn, buf, size):
    while len(buf) < size:
        data = conn.recv(65536)
        if not data:
            raise EOFError
        buf += data
    return buf[:size], buf[size:]


def read_request(conn, buf):
    """One HTTP request: its headers (lower case) and body; what is left."""
    head, buf = read_until(conn, buf, b"\r\n\r\n")
    headers = {}
    for line in head.decode("latin-1").split("\r\n")[1:]:
        if ":" in line:
            key, value = line.split(":", 1)
            headers[key.strip().lower()] = value.strip()
    if headers.get("expect", "").lower() == "100-continue":
        conn.sendall(b"HTTP/1.1 100 Continue\r\n\r\n")
    body = b""
    if headers.get("transfer-encoding", "").lower() == "chunked":
        while True:
            line, buf = read_until(conn, buf, b"\r\n")
            size = int(line.split(b";")[0].strip() or b"0", 16)
            chunk, buf = read_exact(conn, buf, size + 2)
            body += chunk[:size]
            if size == 0:
                break
    else:
        body, buf = read_exact(conn, buf, int(headers.get("content-length", "0")))
    return headers, body, buf


def queue_name(body):
    """The last path element of the request's printer-uri, or b'FAKE'."""
    at = body.find(b"printer-uri")
    if at < 0:
        return b"FAKE"
    at += len(b"printer-uri")
    (length,) = struct.unpack(">H", body[at:at + 2])
    uri = body[at + 2:at + 2 + length]
    return uri.rsplit(b"/", 1)[-1] or b"FAKE"


def answer(conn, body):
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                 b"Content-Length: %d\r\n\r\n" % len(body) + body)


def trickle(conn):
    open(READY + ".trickling", "w").close()
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                 b"Transfer-Encoding: chunked\r\n\r\n")
    while True:
        conn.sendall(b"1\r\n\x02\r\n")
        time.sleep(0.1)


def serve(conn):
    try:
        if MODE == "tls":
            conn.recv(65536)
            conn.sendall(b"\x16\x03\x03\x40\x00")
            while True:
                conn.sendall(b"\x00")
                time.sleep(0.1)
        buf = b""
        while True:
            headers, body, buf = read_request(conn, buf)
            if MODE == "silent":
                while conn.recv(65536):
                    pass
                return
            if MODE == "trickle" or len(body) < 8:
                trickle(conn)
            operation, request_id = struct.unpack(">HI", body[2:8])
            if operation == 0x0006:  # Send-Document
                trickle(conn)
            elif operation == 0x0005:  # Create-Job
                answer(conn, ipp_response(request_id, [
                    (0x02, [attr(0x21, "job-id", struct.pack(">i", 7)),
                            attr(0x23, "job-state", struct.pack(">i", 3))])]))
            elif operation == 0x4001:  # CUPS-Get-Default
                answer(conn, ipp_response(request_id, [queue_group(b"FAKE")]))
            elif operation == 0x000B:  # Get-Printer-Attributes
                answer(conn, ipp_response(request_id, [queue_group(queue_name(body))]))
            else:  # Cancel-Job and the rest: done
                answer(conn, ipp_response(request_id, []))
    except (EOFError, OSError):
        pass
    finally:
        conn.close()


def watch_parent(parent):
    """Ends the fake with the test that started it, however that ends."""
    while os.getppid() == parent:
        time.sleep(0.2)
    os._exit(0)


def main():
    threading.Thread(target=watch_parent, args=(os.getppid(),), daemon=True).start()
    if ":" in ADDRESS and not ADDRESS.startswith("/"):
        host, port = ADDRESS.rsplit(":", 1)
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        server.bind((host, int(port)))
        where = "%s:%d" % server.getsockname()
    else:
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.bind(ADDRESS)
        where = ADDRESS
    server.listen(16)
    with open(READY + ".tmp", "w") as ready:
        ready.write(where + "\n")
    os.rename(READY + ".tmp", READY)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


main()
