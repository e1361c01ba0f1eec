#!/usr/bin/env python3
"""Serves the browser build of the show (build/web) on this machine only.

The wasm goes out as application/wasm, so that the browser compiles it while it streams in.
Every response also carries Cross-Origin-Opener-Policy: same-origin and
Cross-Origin-Embedder-Policy: require-corp: the page is then cross-origin isolated, which a wasm
built with threads (shared memory) needs, and which costs a same-origin page nothing.
"""

import argparse
import functools
import http.server
import os
import signal
import socketserver
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".mp3": "audio/mpeg",
    ".pack": "application/octet-stream",
    ".gles": "text/plain; charset=utf-8",
    ".png": "image/png",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        # A rebuilt wasm must never meet a cached page script from the build before.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    quiet = False


def main():
    parser = argparse.ArgumentParser(description="Serve the browser build of Vorna on 127.0.0.1.")
    parser.add_argument("directory", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build", "web"),
                        help="folder to serve (default: build/web)")
    parser.add_argument("--port", type=int, default=8080, help="port to listen on (default 8080; 0 picks a free one)")
    parser.add_argument("--quiet", action="store_true", help="do not log each request")
    args = parser.parse_args()

    directory = os.path.abspath(args.directory)
    if not os.path.isfile(os.path.join(directory, "index.html")):
        sys.exit(f"serve-web: {directory} holds no index.html: build the browser version first (scripts/build-web.sh)")
    if not 0 <= args.port <= 65535:
        sys.exit(f"serve-web: --port {args.port} is not a port number (0 to 65535)")

    try:
        server = Server(("127.0.0.1", args.port), functools.partial(Handler, directory=directory))
    except OSError as error:
        sys.exit(f"serve-web: cannot listen on 127.0.0.1:{args.port}: {error.strerror}")
    server.quiet = args.quiet
    # SIGTERM (and SIGINT even where a shell started us in the background with it ignored) stops
    # the server the same way as Ctrl-C.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    signal.signal(signal.SIGINT, signal.default_int_handler)
    # The first line names the address, so that scripts starting the server with port 0 can read it.
    print(f"Serving {directory} at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        print("\nserve-web: stopped", flush=True)
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
