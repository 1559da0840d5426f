#!/usr/bin/python3
"""Serves the browser build's site (build/web/site) as a real server should: the right
Content-Type for each file (application/wasm, the manifest's), the build's compressed copies
(.br, .gz) to browsers that ask for them (Accept-Encoding), with Vary: Accept-Encoding, and
cache headers that let the service worker and the browser revalidate instead of keeping a stale
build (no-cache with Last-Modified; a revalidation is answered 304).

Usage: serve_site.py SITE_DIR [--port N] [--bind ADDR]
The web test imports Handler and counts the bytes it sends (Handler.sent).
"""
import argparse
import email.utils
import http.server
import os
import sys
import threading

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.json': 'application/json',
}
# Most preferred first: brotli is the smaller of the two.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
    for part in (header or '').split(','):
        name, _, params = part.strip().partition(';')
        q = 1.0
        for p in params.split(';'):
            k, _, v = p.strip().partition('=')
            if k == 'q':
                try:
                    q = float(v)
                except ValueError:
                    q = 0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    root = '.'
    sent = None  # a list of (path, status, body bytes) when counting
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def _file(self):
        path = self.path.split('?', 1)[0].split('#', 1)[0]
        if path.endswith('/'):
            path += 'index.html'
        rel = os.path.normpath(path.lstrip('/'))
        if rel.startswith('..') or os.path.isabs(rel):
            return None, None
        full = os.path.join(self.root, rel)
        return (full, path) if os.path.isfile(full) else (None, path)

    def do_HEAD(self):
        self._serve(False)

    def do_GET(self):
        self._serve(True)

    def _serve(self, body):
        full, path = self._file()
        if not full or full.endswith(('.gz', '.br')):
            self._answer(404, path, b'not found\n', {'Content-Type': 'text/plain; charset=utf-8'}, body)
            return
        ext = os.path.splitext(full)[1]
        headers = {'Content-Type': TYPES.get(ext, 'application/octet-stream'),
                   # Revalidated at each use: a new build is never hidden behind a cached one.
                   'Cache-Control': 'no-cache', 'Vary': 'Accept-Encoding'}
        send = full
        ok = accepted(self.headers.get('Accept-Encoding'))
        for coding, suffix in ENCODINGS:
            if coding in ok and os.path.isfile(full + suffix):
                send = full + suffix
                headers['Content-Encoding'] = coding
                break
        mtime = int(os.path.getmtime(full))
        headers['Last-Modified'] = email.utils.formatdate(mtime, usegmt=True)
        since = self.headers.get('If-Modified-Since')
        if since:
            try:
                if int(email.utils.parsedate_to_datetime(since).timestamp()) >= mtime:
                    self._answer(304, path, b'', headers, False)
                    return
            except (TypeError, ValueError):
                pass
        with open(send, 'rb') as f:
            data = f.read()
        self._answer(200, path, data, headers, body)

    def _answer(self, status, path, data, headers, body):
        self.send_response(status)
        for k, v in headers.items():
            self.send_header(k, v)
        if status != 304:
            self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        if body and data:
            self.wfile.write(data)
        if self.sent is not None:
            with self.lock:
                self.sent.append((path, status, len(data) if body else 0, headers.get('Content-Encoding')))


def make_server(root, bind='127.0.0.1', port=0, sent=None):
    handler = type('SiteHandler', (Handler,), {'root': root, 'sent': sent})
    return http.server.ThreadingHTTPServer((bind, port), handler)


def main():
    ap = argparse.ArgumentParser(description='Serve the built site with compression and cache headers')
    ap.add_argument('site')
    ap.add_argument('--port', type=int, default=8080)
    ap.add_argument('--bind', default='127.0.0.1')
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.site, 'index.html')):
        print('serve_site.py: {} holds no built site (index.html)'.format(args.site), file=sys.stderr)
        return 1
    server = make_server(args.site, args.bind, args.port)
    print('Serving {} on http://{}:{}/ (Ctrl+C stops)'.format(args.site, args.bind, server.server_address[1]))
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
