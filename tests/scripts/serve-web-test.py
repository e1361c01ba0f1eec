#!/usr/bin/env python3
"""The page server against what a hostile folder, page or client tries.

usage: serve-web-test.py SERVE_WEB_PY
Serves a made-up build folder: the page's files, and beside them what a build tree and a
careless user hold (a link to /etc/passwd, dotfiles, CMakeCache.txt, a folder).
"""

import gzip
import http.client
import os
import resource
import socket
import subprocess
import sys
import tempfile
import time

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}", flush=True)


def request(port, path, headers=None, method="GET", timeout=5.0):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    connection.request(method, path, headers=headers or {})
    response = connection.getresponse()
    body = response.read()
    connection.close()
    return response, body


def main():
    server_script = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        page_js = os.urandom(60000).hex().encode()
        files = {"index.html": b"<!doctype html><title>page</title>", "page.js": page_js,
                 "vorna.wasm": b"\0asm" + bytes(5000), "vorna.pack": os.urandom(3000),
                 ".env": b"secret", "CMakeCache.txt": b"CMAKE_HOME_DIRECTORY:/home/someone"}
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        os.makedirs(os.path.join(folder, ".git"))
        with open(os.path.join(folder, ".git", "config"), "wb") as f:
            f.write(b"[remote]")
        os.makedirs(os.path.join(folder, "sub"))
        os.symlink("/etc/passwd", os.path.join(folder, "passwd.js"))
        os.symlink("/", os.path.join(folder, "root"))
        with open(os.path.join(folder, "page-files.txt"), "w") as f:
            # Even listed, a link and a folder are not served.
            f.write("# the page\nindex.html\npage.js\nvorna.wasm\nvorna.pack\npasswd.js\nroot\nsub\n")

        # The server gets the descriptors a desktop session gives (1024); this test holds more.
        soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
        server = subprocess.Popen([sys.executable, server_script, folder, "--port", "0", "--quiet"],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                  preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (1024, 1024)))
        try:
            line = server.stdout.readline()
            port = int(line.split("127.0.0.1:")[1].split("/")[0])

            for path, status, body in [("/", 200, files["index.html"]), ("/index.html?beat=20", 200, files["index.html"]),
                                       ("/page.js", 200, page_js), ("/vorna.pack", 200, files["vorna.pack"]),
                                       ("/passwd.js", 404, None), ("/root", 404, None), ("/root/etc/passwd", 404, None),
                                       ("/sub/", 404, None), ("/.env", 404, None), ("/.git/config", 404, None),
                                       ("/CMakeCache.txt", 404, None), ("/page-files.txt", 404, None),
                                       ("/../../etc/passwd", 404, None), ("/%2e%2e/%2e%2e/etc/passwd", 404, None)]:
                response, got = request(port, path)
                check(response.status == status, f"{path}: status {response.status}, expected {status}")
                if body is not None:
                    check(got == body, f"{path}: wrong bytes")
                check(b"root:" not in got, f"{path}: served /etc/passwd")
                check(response.getheader("Cross-Origin-Embedder-Policy") == "require-corp", f"{path}: no isolation headers")

            wasm, _ = request(port, "/vorna.wasm")
            check(wasm.getheader("Content-Type") == "application/wasm", "the wasm's type")

            for host, allowed in [("127.0.0.1", True), (f"127.0.0.1:{port}", True), (f"localhost:{port}", True),
                                  (f"[::1]:{port}", True), ("LOCALHOST", True), ("evil.example", False),
                                  (f"evil.example:{port}", False), ("127.0.0.1.evil.example", False),
                                  (f"localhost:{port + 1}", False)]:
                response, got = request(port, "/", headers={"Host": host})
                check((response.status == 200) == allowed and response.status in (200, 421, 403),
                      f"Host {host}: status {response.status}")
                if not allowed:
                    check(got != files["index.html"], f"Host {host}: the page was served")

            response, got = request(port, "/page.js", headers={"Accept-Encoding": "gzip, deflate, br"})
            check(response.getheader("Content-Encoding") == "gzip", "page.js not compressed for a browser that takes gzip")
            check(len(got) < len(page_js) and gzip.decompress(got) == page_js, "compressed page.js does not unpack to itself")
            response, got = request(port, "/page.js")
            check(response.getheader("Content-Encoding") is None and got == page_js, "page.js compressed unasked")

            # More connections that send nothing than the server has descriptors must not keep a
            # new request waiting.
            idle = []
            started = time.monotonic()
            try:
                for _ in range(1100):
                    idle.append(socket.create_connection(("127.0.0.1", port), timeout=5.0))
                started = time.monotonic()
                response, got = request(port, "/", timeout=5.0)
                waited = time.monotonic() - started
                check(response.status == 200 and waited < 1.0, f"with 1100 idle connections a request waited {waited:.2f} s")
            except OSError as error:
                check(False, f"with 1100 idle connections a request got no answer: {error}")
            for s in idle:
                s.close()
        finally:
            server.terminate()
            server.wait(timeout=10)

    if failures:
        print(f"serve-web-test: {len(failures)} checks failed")
        return 1
    print("serve-web-test: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
