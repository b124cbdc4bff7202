"""The round trip of a trace line with both ends in plain Python: a server that answers every
record at once, and a sender that connects, sends a 300-byte record, waits for the one-byte
answer and closes, N times. Prints the microseconds a line.

    python3 round_trip.py SOCKET_PATH N
"""

import os
import signal
import socket
import sys
import time


def serve(path):
    with socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET) as listener:
        listener.bind(path)
        listener.listen(128)
        while True:
            connection, _ = listener.accept()
            with connection:
                if connection.recv(65536):
                    connection.send(b"\0")


def main():
    path, count = sys.argv[1], int(sys.argv[2])
    server = os.fork()
    if server == 0:
        serve(path)
    while not os.path.exists(path):
        time.sleep(0.005)
    record = b"x" * 300
    start = time.perf_counter()
    for _ in range(count):
        with socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET) as s:
            s.connect(path)
            s.send(record)
            if s.recv(1) != b"\0":
                raise SystemExit("no answer")
    elapsed = time.perf_counter() - start
    os.kill(server, signal.SIGTERM)
    os.waitpid(server, 0)
    os.unlink(path)
    print(f"{elapsed / count * 1e6:.3f}")


if __name__ == "__main__":
    main()
