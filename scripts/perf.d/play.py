#!/usr/bin/env python3
"""Plays a program for scripts/perf and prints one JSON line of what it cost.

Starts the command with presents.so preloaded, waits for its window, presses the keys that
lead into play, holds the fire key, and over the measured seconds counts the pictures shown
(drawn frames per second), the CPU time of all the program's threads and, at the end, its
peak resident memory (VmHWM). Needs a display and xdotool.
"""
import argparse, json, os, signal, subprocess, sys, tempfile, time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime of every thread


def status_kib(pid, key):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0


def presents(path):
    data = open(path, "rb").read(8)
    return int.from_bytes(data, "little") if len(data) == 8 else 0


def callgrind_total(path):
    for line in open(path):
        if line.startswith(("summary:", "totals:")):
            return int(line.split()[1])
    return None


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shim", required=True)
    parser.add_argument("--window", required=True, help="window name (or class) to look for")
    parser.add_argument("--enter", default="", help="keys pressed, one by one, to reach play")
    parser.add_argument("--fire", default="space")
    parser.add_argument("--settle", type=float, default=2.0, help="seconds of play before measuring")
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--callgrind", action="store_true",
                        help="run under callgrind and count the instructions of the measured seconds")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if args.command[:1] == ["--"]:
        args.command = args.command[1:]

    counter = tempfile.NamedTemporaryFile(prefix="presents.", delete=False).name
    env = dict(os.environ, LD_PRELOAD=args.shim, PRESENTS_FILE=counter, SDL_AUDIODRIVER="dummy")
    command = args.command
    profile = counter + ".callgrind"
    if args.callgrind:
        # A software GL then draws on the program's own thread, where callgrind counts it.
        env["LP_NUM_THREADS"] = "0"
        command = ["valgrind", "--tool=callgrind", "--instr-atstart=no", f"--callgrind-out-file={profile}",
                   *command]
    game = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    result = {"ok": False}
    try:
        # By name, else by class: xdotool finds no window by a name set only in UTF-8 (the peer's).
        def find_window():
            found = xdotool("search", "--name", args.window) or xdotool("search", "--class", args.window)
            return found.split("\n")[0]

        window = wait_for(lambda: game.poll() is None and find_window(), 300)
        if not window or not wait_for(lambda: presents(counter) > 0, 300):
            raise RuntimeError("no window or no picture")
        xdotool("windowactivate", window)
        xdotool("windowfocus", window)
        for key in args.enter.split():
            xdotool("key", "--window", window, key)
            time.sleep(0.5)  # the peer reads its menu keys a frame at a time
        xdotool("keydown", args.fire)
        time.sleep(args.settle)
        if args.callgrind:
            subprocess.run(["callgrind_control", "-i", "on", str(game.pid)], capture_output=True)
        frames0, cpu0, t0 = presents(counter), cpu_seconds(game.pid), time.monotonic()
        time.sleep(args.seconds)
        frames1, cpu1, t1 = presents(counter), cpu_seconds(game.pid), time.monotonic()
        if args.callgrind:
            subprocess.run(["callgrind_control", "-i", "off", str(game.pid)], capture_output=True)
        hwm = status_kib(game.pid, "VmHWM")
        xdotool("keyup", args.fire)
        frames, wall, cpu = frames1 - frames0, t1 - t0, cpu1 - cpu0
        result = {"ok": True, "fps": frames / wall, "cpu_percent": 100 * cpu / wall,
                  "cpu_ms_per_frame": 1000 * cpu / frames if frames else None, "peak_mib": hwm / 1024,
                  "frames": frames, "seconds": wall, "load": os.getloadavg()[0]}
    except Exception as error:  # reported, not raised: the other runs still go on
        result["error"] = str(error)
    finally:
        if game.poll() is None:
            game.send_signal(signal.SIGTERM)
        try:
            out, err = game.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            game.kill()
            out, err = game.communicate()
        os.unlink(counter)
    if args.callgrind and result["ok"]:
        result["instructions"] = callgrind_total(profile)
        result["instructions_per_frame"] = result["instructions"] / result["frames"] if result["frames"] else None
        result["profile"] = profile
    result["stdout"] = out.strip().splitlines()[-3:] if out else []
    result["stderr"] = err.strip().splitlines()[-3:] if err else []
    print(json.dumps(result))


if __name__ == "__main__":
    main()
