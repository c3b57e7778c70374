#!/usr/bin/env python3
"""A tiny address-echo web service for the tests, on 127.0.0.1 at a port the system picks.

GET /       the fixed address text
GET /long   300 characters
GET /fail   status 500
GET /count  how many other requests have arrived (not counted itself)

echo_server.py [ADDRESS]: the address text (203.0.113.7 when not given).
Prints its port on the first line, then serves until its standard input closes.
"""
import http.server
import sys
import threading

ADDRESS = (sys.argv[1] if len(sys.argv) > 1 else "203.0.113.7").encode()
count = 0
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        global count
        if self.path == "/count":
            with lock:
                return self.reply(200, str(count).encode())
        with lock:
            count += 1
        if self.path == "/":
            self.reply(200, ADDRESS)
        elif self.path == "/long":
            self.reply(200, b"9" * 300)
        elif self.path == "/fail":
            self.reply(500, b"failed")
        else:
            self.reply(404, b"missing")

    def reply(self, code, body):
        self.send_response(code)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
threading.Thread(target=server.serve_forever, daemon=True).start()
sys.stdin.read()
server.shutdown()
