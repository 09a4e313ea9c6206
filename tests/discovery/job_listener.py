#!/usr/bin/env python3
"""A network receipt printer for the namespace tests: takes raw print jobs on ADDRESS:PORT and, once
the desk closes a connection that brought bytes, writes them to FOLDER/job-N.bin (N from 1, the
file complete when it appears). It answers no status query, as a printer without status does.

Usage: job_listener.py FOLDER ADDRESS:PORT
"""
import os
import socket
import sys
import threading

folder, endpoint = sys.argv[1], sys.argv[2]
host, port = endpoint.rsplit(":", 1)
os.makedirs(folder, exist_ok=True)
lock = threading.Lock()
count = 0


def serve(connection):
    global count
    received = bytearray()
    with connection:
        while chunk := connection.recv(65536):
            received += chunk
    if not received:
        return
    with lock:
        count += 1
        path = os.path.join(folder, f"job-{count}.bin")
    with open(path + ".part", "wb") as part:
        part.write(received)
    os.rename(path + ".part", path)


server = socket.create_server((host, int(port)), backlog=64)
print("listening", flush=True)
while True:
    client, _ = server.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
