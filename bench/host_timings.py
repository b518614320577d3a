#!/usr/bin/env python3
"""Times the commands of a large tree as a user meets them: whole virelda-cmd
processes on a file in the page cache, each scenario in a fresh process, with
the peak resident memory of that process and `wc -l` on the same file as the
floor.

  bench/host_timings.py BUILD_DIR TREE.ged [TREE.ged ...] [--runs N]

For each tree it prints one table: the command, its median time over the runs
(the time from sending the request to reading its answer), the process's peak
resident size, its resident size once the answer is in, and the answer's size
for the person list and the map's points.
"""
import argparse
import fcntl
import os
import statistics
import subprocess
import sys
import tempfile
import time
import json
import shutil


F_SETPIPE_SZ = getattr(fcntl, "F_SETPIPE_SZ", 1031)  # Linux


def wc_seconds(path):
    start = time.perf_counter()
    subprocess.run(["wc", "-l", path], check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


class Host:
    def __init__(self, program):
        self.proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.next_id = 0
        self.fd = self.proc.stdout.fileno()
        self.pending = bytearray()
        # A pipe of 1 MiB instead of 64 KiB: an answer of 80 MB then comes in
        # 80 reads, not 1,200, and Python's share of the time nearly vanishes.
        fcntl.fcntl(self.fd, F_SETPIPE_SZ, 1 << 20)
        self.buffer = bytearray(1 << 20)
        self.view = memoryview(self.buffer)

    def call(self, cmd, args=None):
        self.next_id += 1
        request = {"id": self.next_id, "cmd": cmd, "args": args or {}}
        start = time.perf_counter()
        self.proc.stdin.write((json.dumps(request) + "\n").encode())
        self.proc.stdin.flush()
        while True:
            line = self.read_line()
            elapsed = time.perf_counter() - start
            reply = json.loads(line)
            if reply.get("id") == self.next_id:
                if "err" in reply:
                    raise RuntimeError(f"{cmd}: {reply['err']}")
                return elapsed, reply["ok"], len(line)

    def read_line(self):
        """One answer line, read in large pieces: Python's own readline takes
        seconds over a line of 80 MB, which would be timed as the host's. A
        pipe hands over some 64 KB a read: each read goes into one buffer
        (os.read would allocate its whole size every time), and only the new
        piece is searched for the end of the line."""
        searched = 0
        while (end := self.pending.find(b"\n", searched)) < 0:
            searched = len(self.pending)
            count = os.readv(self.fd, [self.buffer])
            if not count:
                raise RuntimeError("the host ended")
            self.pending += self.view[:count]
        line = bytes(self.pending[:end])
        del self.pending[: end + 1]
        return line

    def status_mib(self, field):
        with open(f"/proc/{self.proc.pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1]) / 1024
        return 0.0

    def peak_mib(self):
        return self.status_mib("VmHWM")

    def resident_mib(self):
        return self.status_mib("VmRSS")

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def first_person(host):
    _, rows, _ = host.call("list_persons", {"query": "victoria"})
    return rows[0]["xref"]


def scenarios(tree, workdir):
    """Each scenario: (name, steps); a step answers the time that is reported."""

    def open_only(host):
        return host.call("open_gedcom", {"path": tree})[0], None

    def list_all(host):
        host.call("open_gedcom", {"path": tree})
        elapsed, _, size = host.call("list_persons", {"query": ""})
        return elapsed, size

    def list_query(host):
        # As in the interface, where the whole list shows before anyone types.
        host.call("open_gedcom", {"path": tree})
        host.call("list_persons", {"query": ""})
        return host.call("list_persons", {"query": "mar"})[0], None

    def get_person(host):
        host.call("open_gedcom", {"path": tree})
        xref = first_person(host)
        return min(host.call("get_person", {"xref": xref})[0] for _ in range(5)), None

    def get_tree(host):
        host.call("open_gedcom", {"path": tree})
        xref = first_person(host)
        return min(host.call("get_tree", {"xref": xref, "up": 8, "down": 8})[0] for _ in range(5)), None

    def validate(host):
        host.call("open_gedcom", {"path": tree})
        return host.call("validate")[0], None

    def save(host):
        copy = os.path.join(workdir, "tree.ged")
        shutil.copyfile(tree, copy)
        host.call("open_gedcom", {"path": copy})
        xref = first_person(host)
        host.call("set_note", {"owner": xref, "index": 0, "text": "timing"})
        return host.call("save_gedcom", {"path": None})[0], None

    def export_551(host):
        host.call("open_gedcom", {"path": tree})
        target = os.path.join(workdir, "export.ged")
        options = {"scope": "all", "ged551": True, "target": "file", "out_path": target}
        return host.call("export_package", {"options": options})[0], None

    def map_points(host):
        host.call("open_gedcom", {"path": tree})
        elapsed, _, size = host.call("map_points", {"mode": "all", "xref": "", "gens": 0})
        return elapsed, size

    return [("open_gedcom", open_only), ("list_persons \"\"", list_all), ("list_persons \"mar\"", list_query),
            ("get_person", get_person), ("get_tree 8 up, 8 down", get_tree), ("validate", validate),
            ("save_gedcom after one edit", save), ("export_package 5.5.1, all", export_551),
            ("map_points all", map_points)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("trees", nargs="+")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--only", help="only the commands whose name holds this text")
    options = parser.parse_args()
    program = os.path.join(options.build, "src", "hosts", "virelda-cmd")
    for tree in options.trees:
        tree = os.path.abspath(tree)
        size = os.path.getsize(tree)
        subprocess.run(["cat", tree], check=True, stdout=subprocess.DEVNULL)  # into the page cache
        print(f"\n{tree}: {size / 1e6:.0f} MB; wc -l {min(wc_seconds(tree) for _ in range(3)) * 1000:.0f} ms")
        print(f"{'command':28} {'median':>9} {'peak RSS':>10} {'x file':>7} {'RSS after':>10} {'answer':>10}")
        with tempfile.TemporaryDirectory() as workdir:
            for name, run in scenarios(tree, workdir):
                if options.only and options.only not in name:
                    continue
                times, peaks, residents, answer = [], [], [], None
                for _ in range(options.runs):
                    host = Host(program)
                    elapsed, answer = run(host)
                    peaks.append(host.peak_mib())
                    # A long command hands its heap back just after it answers.
                    time.sleep(0.5)
                    residents.append(host.resident_mib())
                    host.close()
                    times.append(elapsed)
                median = statistics.median(times)
                peak = max(peaks)
                resident = max(residents)
                shown = f"{answer / 1e6:.1f} MB" if answer else ""
                print(f"{name:28} {median * 1000:7.1f} ms {peak:6.0f} MiB {peak * 1048576 / size:6.1f}x "
                      f"{resident:6.0f} MiB {shown:>10}")
                sys.stdout.flush()


if __name__ == "__main__":
    main()
