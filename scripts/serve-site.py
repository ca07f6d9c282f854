#!/usr/bin/env python3
"""Serves the built web site (a folder) the way a phone should get it: each file precompressed at build
time (name.br, name.gz next to it) is sent in the smallest encoding the browser accepts, with
Content-Encoding and Vary set; every answer carries an ETag and Cache-Control: no-cache, so a browser (and
the service worker's install) revalidates with a conditional request and gets a bodiless 304 for what it
already holds. Only files inside the folder are served; the compressed copies are never served as such.

usage: serve-site.py DIRECTORY [--port N] [--bind ADDRESS]
Prints "serving http://ADDRESS:PORT/" once listening (port 0 picks a free one), then one line per answer:
"sent METHOD PATH STATUS ENCODING BYTES" (BYTES: the body as sent, compressed or not; "-" for no encoding).
VITRAK_SERVE_QUIET=1 leaves those lines out."""

import argparse
import email.utils
import http.server
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".svg": "image/svg+xml",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}
# Best first: brotli packs the wasm a third smaller than gzip does.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    accepted = set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        name = fields[0].strip().lower()
        if not name:
            continue
        quality = 1.0
        for parameter in fields[1:]:
            key, _, value = parameter.strip().partition("=")
            if key.strip().lower() == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if quality > 0:
            accepted.add(name)
    return accepted


class SiteHandler(http.server.BaseHTTPRequestHandler):
    root = "."
    server_version = "VitrakSite/1"

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def resolve(self):
        """The file the request names inside the root, or None."""
        path = urllib.parse.urlsplit(self.path).path
        path = urllib.parse.unquote(path)
        if "\0" in path:
            return None
        path = posixpath.normpath("/" + path.lstrip("/"))
        if path == "/":
            path = "/index.html"
        parts = [p for p in path.split("/") if p]
        if any(p in ("..", ".") or p.startswith(".") for p in parts):
            return None
        if parts and os.path.splitext(parts[-1])[1] in (".br", ".gz"):
            return None  # the compressed copies are an encoding of their file, not files of their own
        full = os.path.realpath(os.path.join(self.root, *parts))
        root = os.path.realpath(self.root)
        if not full.startswith(root + os.sep) or not os.path.isfile(full):
            return None
        return full

    def answer(self, send_body):
        full = self.resolve()
        if full is None:
            self.send_error(404, "not found")
            return
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        body_path, encoding = full, None
        for name, suffix in ENCODINGS:
            candidate = full + suffix
            # A copy older than its file is stale (the compressors keep the file's time, to the second).
            if name in accepted and os.path.isfile(candidate) and os.path.getmtime(candidate) >= os.path.getmtime(full) - 1:
                body_path, encoding = candidate, name
                break
        stat = os.stat(body_path)
        etag = '"%x-%x%s"' % (int(stat.st_mtime * 1000), stat.st_size, "-" + encoding if encoding else "")
        if self.not_modified(etag, stat.st_mtime):
            self.send_response(304)
            self.send_common_headers(etag)
            self.end_headers()
            self.log_sent(304, encoding, 0)
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(stat.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_common_headers(etag)
        self.end_headers()
        if send_body:
            with open(body_path, "rb") as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)
        self.log_sent(200, encoding, stat.st_size if send_body else 0)

    def log_sent(self, status, encoding, size):
        if os.environ.get("VITRAK_SERVE_QUIET") != "1":
            path = urllib.parse.urlsplit(self.path).path
            print("sent %s %s %d %s %d" % (self.command, path, status, encoding or "-", size), flush=True)

    def log_request(self, code="-", size="-"):
        pass  # answers are logged by log_sent, with what was really sent

    def not_modified(self, etag, mtime):
        """Whether the browser's copy is current: its tag matches, or (without a tag) its date is not older."""
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            return etag in [t.strip() for t in tags.split(",")] or tags.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, OverflowError):
                return False
        return False

    def send_common_headers(self, etag):
        self.send_header("ETag", etag)
        # The names carry no version, so a cached copy is always checked; the check costs a 304.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("X-Content-Type-Options", "nosniff")

    def log_message(self, format, *args):
        if os.environ.get("VITRAK_SERVE_QUIET") != "1":
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description="Serve the built web site with precompressed files.")
    parser.add_argument("directory")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1")
    options = parser.parse_args()
    if not os.path.isdir(options.directory):
        sys.exit("serve-site: no such folder " + options.directory)
    SiteHandler.root = os.path.abspath(options.directory)
    server = http.server.ThreadingHTTPServer((options.bind, options.port), SiteHandler)
    print("serving http://%s:%d/" % (options.bind, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
