#!/usr/bin/env python3
"""An FTP server that misbehaves, for the tests, on 127.0.0.1 at a port the system picks.

hostile_ftp_server.py MODE

Any user and password log in; there are no data connections (PASV and EPSV are refused), so every
listing and transfer fails. MODE is what goes wrong:
  noquit      QUIT is never answered (the connection stays open)
  quitlines   QUIT is answered with "221-" continuation lines that never end
  drip        every reply comes one byte at a time, a fifth of a second apart
Prints its port on the first line, then serves until its standard input closes.
"""
import socket
import sys
import threading
import time

mode = sys.argv[1]


def send(conn, text):
    data = text.encode()
    if mode == "drip":
        for i in range(len(data)):
            conn.sendall(data[i:i + 1])
            time.sleep(0.2)
    else:
        conn.sendall(data)


def serve(conn):
    try:
        send(conn, "220 ready\r\n")
        for line in conn.makefile("rb"):
            command = line.decode("latin-1").strip().split(" ")[0].upper()
            if command == "QUIT" and mode == "noquit":
                while True:
                    time.sleep(1)
            elif command == "QUIT" and mode == "quitlines":
                while True:
                    conn.sendall(b"221-still here\r\n")
                    time.sleep(0.01)
            elif command == "QUIT":
                send(conn, "221 bye\r\n")
                return
            replies = {"USER": "331 password\r\n", "PASS": "230 in\r\n", "PWD": '257 "/"\r\n',
                       "CWD": "250 ok\r\n", "TYPE": "200 ok\r\n"}
            send(conn, replies.get(command, "502 no\r\n"))
    except OSError:
        pass
    finally:
        conn.close()


def accept(server):
    while True:
        conn, _ = server.accept()
        threading.Thread(target=serve, args=(conn,), daemon=True).start()


server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.bind(("127.0.0.1", 0))
server.listen(16)
print(server.getsockname()[1], flush=True)
threading.Thread(target=accept, args=(server,), daemon=True).start()
sys.stdin.read()
