#!/usr/bin/env python3
"""Serves the browser build of the show (build/web) on this machine only.

Only the page's own files are served: the names the browser build lists in page-files.txt, found
by name at the top of the folder, as regular files that do not lead out of it through a link.
Nothing else of the folder (the build's other files, dotfiles, folders) can be read, and no folder
is listed. Requests must name this machine in their Host header (127.0.0.1, localhost or [::1]),
so a web page that rebinds its own name to 127.0.0.1 cannot read the server.

Connections wait in one select loop until their request has arrived, with a deadline, and only
then take one of a few worker threads: idle or slow connections hold no thread, the oldest are
dropped when too many are open, and a new request is answered at once.

The wasm goes out as application/wasm, so that the browser compiles it while it streams in; it
and the scripts go out gzip-compressed when the browser accepts that. Every response also
carries Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp:
the page is then cross-origin isolated, which a wasm built with threads (shared memory) needs,
and which costs a same-origin page nothing.
"""

import argparse
import collections
import concurrent.futures
import email.utils
import gzip
import http
import http.server
import io
import os
import resource
import selectors
import signal
import socket
import stat
import sys
import threading
import time
import urllib.parse

MANIFEST = "page-files.txt"

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".mp3": "audio/mpeg",
    ".pack": "application/octet-stream",
    ".gles": "text/plain; charset=utf-8",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
}
# Worth compressing: text and the wasm. The pack, the music and images are compressed already.
COMPRESSED_TYPES = {".html", ".js", ".mjs", ".css", ".wasm", ".gles", ".json", ".svg", ".webmanifest"}

WORKERS = 8
REQUEST_DEADLINE = 10.0  # seconds from the connection to a complete request head
WRITE_TIMEOUT = 30.0  # seconds a stalled reader may hold a worker while the answer goes out
MAX_WAITING = 256  # connections still sending their request; the oldest goes beyond that
MAX_HEAD = 16384  # bytes of request line and headers


def read_manifest(directory):
    """The page's file names from the build's list, or an error message."""
    path = os.path.join(directory, MANIFEST)
    try:
        with open(path, encoding="utf-8") as listing:
            lines = [line.strip() for line in listing]
    except OSError as error:
        return None, f"{directory} holds no readable {MANIFEST} ({error.strerror}): serve a browser build (scripts/build-web.sh)"
    names = set()
    for line in lines:
        if not line or line.startswith("#"):
            continue
        if "/" in line or line.startswith("."):
            return None, f"{path} lists '{line}': only plain file names of the page belong there"
        names.add(line)
    if "index.html" not in names:
        return None, f"{path} does not list index.html: serve a browser build (scripts/build-web.sh)"
    return names, None


class Page:
    """The served folder, its allow-list, and gzip copies of the files worth compressing."""

    def __init__(self, directory, names):
        self.directory = os.path.realpath(directory)
        self.names = names
        self._compressed = {}
        self._lock = threading.Lock()

    def open(self, name):
        """An open binary file and its status for a listed name that is a regular file inside the
        folder, else None."""
        if name not in self.names:
            return None
        try:
            # O_NOFOLLOW: the name itself must not be a link; the folder's real path was fixed at
            # the start, so nothing can lead elsewhere.
            fd = os.open(os.path.join(self.directory, name), os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
        except OSError:
            return None
        info = os.fstat(fd)
        if not stat.S_ISREG(info.st_mode):
            os.close(fd)
            return None
        return os.fdopen(fd, "rb"), info

    def compressed(self, name, file, info):
        """The gzip form of the file, made once per version of it."""
        key = (name, info.st_mtime_ns, info.st_size)
        with self._lock:
            found = self._compressed.get(key)
        if found is None:
            found = gzip.compress(file.read(), compresslevel=6, mtime=0)
            with self._lock:
                self._compressed = {k: v for k, v in self._compressed.items() if k[0] != name}
                self._compressed[key] = found
        return found


def host_allowed(host, port):
    """Whether a Host header names this machine (and this server's port, if it has one)."""
    if host is None:
        return False
    host = host.strip().lower()
    for name in ("127.0.0.1", "localhost", "[::1]"):
        if host == name or host == f"{name}:{port}":
            return True
    return False


class Handler(http.server.BaseHTTPRequestHandler):
    """Answers one request whose bytes have already arrived."""

    server_version = "vorna-serve-web"

    def __init__(self, connection, head, address, server):
        self.rfile = io.BytesIO(head)
        self.wfile = connection.makefile("wb")
        self.connection = connection
        self.client_address = address
        self.server = server
        self.close_connection = True
        self.compressible = False
        try:
            self.handle_one_request()
            self.wfile.flush()
        finally:
            self.wfile.close()

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("X-Content-Type-Options", "nosniff")
        # A rebuilt wasm must never meet a cached page script from the build before.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Connection", "close")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)

    def refuse(self, status, why):
        body = f"{status.value} {status.phrase}: {why}\n".encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        if not host_allowed(self.headers.get("Host"), self.server.port):
            # Misdirected: a page that rebinds its own name to this machine ends here.
            self.refuse(http.HTTPStatus.MISDIRECTED_REQUEST, "this server answers only to 127.0.0.1, localhost or [::1]")
            return
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        name = "index.html" if path == "/" else path[1:] if path.startswith("/") else ""
        opened = self.server.page.open(name)
        if opened is None:
            self.refuse(http.HTTPStatus.NOT_FOUND, "not a file of the page")
            return
        file, info = opened
        with file:
            extension = os.path.splitext(name)[1]
            gzipped = extension in COMPRESSED_TYPES and accepts_gzip(self.headers.get("Accept-Encoding", ""))
            body = self.server.page.compressed(name, file, info) if gzipped else None
            self.send_response(http.HTTPStatus.OK)
            self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
            self.send_header("Content-Length", str(len(body) if gzipped else info.st_size))
            self.send_header("Last-Modified", email.utils.formatdate(info.st_mtime, usegmt=True))
            if extension in COMPRESSED_TYPES:
                self.send_header("Vary", "Accept-Encoding")
            if gzipped:
                self.send_header("Content-Encoding", "gzip")
            self.end_headers()
            if self.command == "HEAD":
                return
            if gzipped:
                self.wfile.write(body)
            else:
                while chunk := file.read(1 << 20):
                    self.wfile.write(chunk)


def accepts_gzip(header):
    for part in header.split(","):
        coding, _, params = part.strip().partition(";")
        if coding.strip().lower() in ("gzip", "*"):
            quality = params.strip()
            return not (quality.startswith("q=") and float(quality[2:] or 0) == 0)
    return False


class Server:
    def __init__(self, address, page, quiet):
        self.page = page
        self.quiet = quiet
        self.listener = socket.create_server(address, backlog=128)
        self.listener.setblocking(False)
        self.port = self.listener.getsockname()[1]
        self.server_address = self.listener.getsockname()
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.listener, selectors.EVENT_READ)
        self.waiting = collections.OrderedDict()  # socket -> (address, deadline, bytes so far)
        self.pool = concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS)

    def serve_forever(self):
        while True:
            now = time.monotonic()
            timeout = min((deadline for _, deadline, _ in self.waiting.values()), default=now + 1.0) - now
            for key, _ in self.selector.select(max(timeout, 0.0)):
                if key.fileobj is self.listener:
                    self.accept()
                else:
                    self.receive(key.fileobj)
            now = time.monotonic()
            for connection in [c for c, (_, deadline, _) in self.waiting.items() if deadline <= now]:
                self.drop(connection)

    def accept(self):
        while True:
            try:
                connection, address = self.listener.accept()
            except (BlockingIOError, InterruptedError):
                return
            except OSError:
                # Out of descriptors: make room by dropping the longest waiting connection.
                if self.waiting:
                    self.drop(next(iter(self.waiting)))
                    continue
                return
            connection.setblocking(False)
            if len(self.waiting) >= MAX_WAITING:
                self.drop(next(iter(self.waiting)))
            self.waiting[connection] = (address, time.monotonic() + REQUEST_DEADLINE, b"")
            self.selector.register(connection, selectors.EVENT_READ)

    def receive(self, connection):
        address, deadline, head = self.waiting[connection]
        try:
            chunk = connection.recv(4096)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            chunk = b""
        if not chunk:
            self.drop(connection)
            return
        head += chunk
        if b"\r\n\r\n" not in head and b"\n\n" not in head:
            if len(head) > MAX_HEAD:
                self.drop(connection)
            else:
                self.waiting[connection] = (address, deadline, head)
            return
        self.selector.unregister(connection)
        del self.waiting[connection]
        self.pool.submit(self.answer, connection, head, address)

    def answer(self, connection, head, address):
        try:
            connection.setblocking(True)
            connection.settimeout(WRITE_TIMEOUT)
            Handler(connection, head, address, self)
        except OSError:
            pass  # the browser went away
        finally:
            connection.close()

    def drop(self, connection):
        self.selector.unregister(connection)
        del self.waiting[connection]
        connection.close()

    def server_close(self):
        self.pool.shutdown(wait=False, cancel_futures=True)
        for connection in list(self.waiting):
            self.drop(connection)
        self.selector.close()
        self.listener.close()


def raise_descriptor_limit():
    """Idle connections each hold a descriptor: take all the system allows."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft < hard:
        try:
            resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        except (ValueError, OSError):
            pass


def main():
    parser = argparse.ArgumentParser(description="Serve the browser build of Vorna on 127.0.0.1.")
    parser.add_argument("directory", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build", "web"),
                        help=f"folder to serve (default: build/web); only the files its {MANIFEST} lists are served")
    parser.add_argument("--port", type=int, default=8080, help="port to listen on (default 8080; 0 picks a free one)")
    parser.add_argument("--quiet", action="store_true", help="do not log each request")
    args = parser.parse_args()

    directory = os.path.abspath(args.directory)
    names, problem = read_manifest(directory)
    if problem:
        sys.exit(f"serve-web: {problem}")
    if not 0 <= args.port <= 65535:
        sys.exit(f"serve-web: --port {args.port} is not a port number (0 to 65535)")

    raise_descriptor_limit()
    try:
        server = Server(("127.0.0.1", args.port), Page(directory, names), args.quiet)
    except OSError as error:
        sys.exit(f"serve-web: cannot listen on 127.0.0.1:{args.port}: {error.strerror}")
    # SIGTERM (and SIGINT even where a shell started us in the background with it ignored) stops
    # the server the same way as Ctrl-C.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    signal.signal(signal.SIGINT, signal.default_int_handler)
    # The first line names the address, so that scripts starting the server with port 0 can read it.
    print(f"Serving {directory} at http://127.0.0.1:{server.port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        print("\nserve-web: stopped", flush=True)
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
