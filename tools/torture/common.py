"""Shared pieces of the torture suite: running the game as a child process, scratch folders, figures."""
import os
import shutil
import signal
import subprocess
import tempfile
import time

# Sanitizer reports get exit codes of their own, so that they cannot be taken for the game's own exit 1.
SANITIZER_EXIT = 86
SANITIZER_ENV = {
    "ASAN_OPTIONS": f"exitcode={SANITIZER_EXIT}:abort_on_error=0:detect_leaks=1",
    "UBSAN_OPTIONS": f"exitcode={SANITIZER_EXIT}:halt_on_error=1:print_stacktrace=1",
    "ALSOFT_DRIVERS": "null",
    "SDL_AUDIODRIVER": "dummy",
}


class Run:
    """The outcome of one run of the game."""

    def __init__(self, args, code, stdout, stderr, log, seconds, timed_out):
        self.args = args
        self.code = code
        self.stdout = stdout
        self.stderr = stderr
        self.log = log
        self.seconds = seconds
        self.timed_out = timed_out

    @property
    def crashed(self):
        """A signal, a sanitizer report, or an exit code the game never uses."""
        if self.timed_out:
            return False
        text = self.stderr + self.log
        if "ERROR: AddressSanitizer" in text or "ERROR: LeakSanitizer" in text or "runtime error:" in text:
            return True
        return self.code < 0 or self.code not in (0, 1, 2)

    def error_text(self):
        """The error lines the game gave (console and log)."""
        lines = [l for l in (self.stderr + "\n" + self.log).splitlines()
                 if "[error]" in l or l.startswith("paintrunner:") or "error" in l.lower()]
        return "\n".join(lines)

    def describe(self):
        state = "timed out" if self.timed_out else f"exit {self.code}"
        tail = "\n".join((self.stderr.strip().splitlines() or [""])[-6:])
        return f"{state}: {' '.join(self.args)}\n    {tail}"


def env_for_runs():
    env = dict(os.environ)
    env.update(SANITIZER_ENV)
    # Suppressions of the GL driver's own leaks, if the build brings them.
    supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "lsan.supp")
    if os.path.exists(supp):
        env["LSAN_OPTIONS"] = "suppressions=" + os.path.abspath(supp)
    return env


def run_game(binary, args, timeout, log_file=None, cwd=None):
    """Runs the game to its end (or kills it at `timeout` wall seconds) and collects what it said."""
    start = time.monotonic()
    timed_out = False
    proc = subprocess.Popen([binary] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env_for_runs(),
                            cwd=cwd, start_new_session=True)
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        timed_out = True
        os.killpg(proc.pid, signal.SIGKILL)
        out, err = proc.communicate()
    log = ""
    if log_file and os.path.exists(log_file):
        with open(log_file, "r", errors="replace") as f:
            log = f.read()
    return Run(args, proc.returncode, out.decode(errors="replace"), err.decode(errors="replace"), log,
               time.monotonic() - start, timed_out)


class Scratch:
    """A folder under the system's temporary folder, removed at the end unless kept."""

    def __init__(self, prefix, keep=False):
        self.path = tempfile.mkdtemp(prefix=prefix)
        self.keep = keep

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if not self.keep:
            shutil.rmtree(self.path, ignore_errors=True)

    def sub(self, *names):
        p = os.path.join(self.path, *names)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        return p


class Figures:
    """Tried, passed and what failed, printed the same way by every part of the suite."""

    def __init__(self, name):
        self.name = name
        self.tried = 0
        self.passed = 0
        self.failures = []
        self.notes = []

    def add(self, ok, what=""):
        self.tried += 1
        if ok:
            self.passed += 1
        else:
            self.failures.append(what)

    def ok(self):
        return self.tried > 0 and self.passed == self.tried

    def report(self, headline):
        print(f"== {self.name}: {headline}")
        print(f"   tried {self.tried}, passed {self.passed}, failed {len(self.failures)}")
        for n in self.notes:
            print(f"   {n}")
        for f in self.failures[:20]:
            print(f"   FAILED {f}")
        if len(self.failures) > 20:
            print(f"   ... and {len(self.failures) - 20} more")
