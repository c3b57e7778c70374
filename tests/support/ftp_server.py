#!/usr/bin/env python3
"""A throw-away FTP server for the tests, on 127.0.0.1 at a port the system picks.

ftp_server.py ROOT USER PASSWORD [NOREAD_DIR] [--store-delay=SECONDS]

One account (USER, PASSWORD) with full rights on ROOT, except that files under ROOT/NOREAD_DIR,
when given, cannot be downloaded. With --store-delay every upload waits that long before it starts
(a slow server, for callers that must not wait on it). Prints its port on the first line, then serves until its
standard input closes.
"""
import logging
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer

logging.basicConfig(level=logging.CRITICAL)
store_delay = 0.0
for option in [a for a in sys.argv if a.startswith("--store-delay=")]:
    store_delay = float(option.split("=", 1)[1])
    sys.argv.remove(option)
root, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
if len(sys.argv) > 4:
    authorizer.override_perm(user, os.path.join(root, sys.argv[4]), "elradfmwMT".replace("r", ""),
                             recursive=True)


class Handler(FTPHandler):
    def ftp_STOR(self, file, mode="w"):
        # Each session has a thread of its own: only this session waits.
        if store_delay:
            time.sleep(store_delay)
        return super().ftp_STOR(file, mode)


Handler.authorizer = authorizer
Handler.auth_failed_timeout = 0
server = ThreadedFTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
threading.Thread(target=server.serve_forever, kwargs={"handle_exit": False}, daemon=True).start()
sys.stdin.read()
server.close_all()
