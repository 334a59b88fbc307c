#!/usr/bin/env python3
"""Serves a folder (build/web/) on 127.0.0.1 with the headers the browser build wants:
cross-origin isolation (COOP/COEP: threads may be used), the wasm MIME type, and no stale
copies (the service worker does the caching). Prints the address, serves until stopped."""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.webmanifest': 'application/manifest+json', '.json': 'application/json'}

    def end_headers(self):
        if self.server.isolated:
            self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
            self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--port', type=int, default=8080)
    parser.add_argument('--dir', default='build/web')
    parser.add_argument('--no-isolation', action='store_true', help='leave the COOP/COEP headers out')
    parser.add_argument('--quiet', action='store_true', help='no line per request')
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(('127.0.0.1', args.port), functools.partial(Handler, directory=args.dir))
    server.isolated = not args.no_isolation
    server.verbose = not args.quiet
    print(f'Woodwright: serving {args.dir} on http://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
