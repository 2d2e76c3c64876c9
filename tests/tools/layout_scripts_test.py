#!/usr/bin/python3
"""The demonstration's layout scripts on small stand-in build folders:
tools/prepare-data.sh killed at any step and run again, or run twice at once,
and tools/second-machine.sh run again over a machine already laid out, and in
a folder that is not the user's own."""

import concurrent.futures
import errno
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PREPARE = os.path.join(SOURCE, "tools", "prepare-data.sh")
SECOND = os.path.join(SOURCE, "tools", "second-machine.sh")
STARTUP = open(os.path.join(SOURCE, "data", "inifile.ini"), "rb").read()

# The commands whose every call is a step of the scripts.
STEPS = ("cp", "mkdir", "sed", "mv")

# A stand-in for a command: counts its call in STEP_COUNT and, at call
# STEP_KILL_AT, kills its whole process group before the command runs; at
# call STEP_HOLD_AT it waits for a line on the FIFO STEP_HOLD first. Only
# shell built-ins here, so that no step is counted twice.
STAND_IN = """#!/bin/sh
read n < "$STEP_COUNT"
n=$((n + 1))
echo $n > "$STEP_COUNT"
if [ "$n" = "${STEP_KILL_AT:-0}" ]; then kill -KILL 0; fi
if [ "$n" = "${STEP_HOLD_AT:-0}" ]; then read line < "$STEP_HOLD"; fi
exec %s "$@"
"""

# What a run says while another lays the same drive C: out.
WAITING = b"is being laid out by another run; waiting for it to end"


def write(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)


def tree(folder, area):
    """Every folder and file under folder by path relative to it, a file with
    its content in which the path of area reads <area>, a link with its
    target, a FIFO as such (never opened)."""
    out = {}
    for dirpath, dirnames, filenames in os.walk(folder):
        for name in dirnames + filenames:
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, folder)
            if os.path.islink(path):
                out[rel] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                out[rel] = ("folder",)
            elif stat.S_ISFIFO(os.lstat(path).st_mode):
                out[rel] = ("fifo",)
            else:
                with open(path, "rb") as f:
                    out[rel] = ("file", f.read().replace(area.encode(), b"<area>"))
    return out


def stand_in_build(folder, program=b"", extra=None):
    """A build folder whose data are a few small tables, and whose program
    folder holds what extra names (path: content)."""
    data = {
        "data/reference/ref.dbf": b"reference",
        "data/templates/plist.dbf": b"template",
        "data/templates/plist.dbt": b"memo",
        "data/templates/sbase.dbf": b"subjects",
        "data/clean/filled.dbf": b"filled",
    }
    for n in (1, 2, 3):
        data["data/demo/base%d/plist.dbf" % n] = b"demo %d" % n
        data["data/demo/base%d/plist.dbt" % n] = b"demo memo %d" % n
    for rel, content in data.items():
        write(os.path.join(folder, rel), content)
    os.makedirs(os.path.join(folder, "bin"), exist_ok=True)
    for rel, content in (extra or {}).items():
        write(os.path.join(folder, "bin", rel), content)


def environment(area, **more):
    """The environment of `make run` with its data home in area: no drive
    named by a variable."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("ROSTERRA_DRIVE")}
    env.update(HOME=os.path.join(area, "home"), XDG_DATA_HOME=os.path.join(area, "xdg"))
    env.update(more)
    return env


def flag(startup_file):
    """The start-up file's firstlaunch; None without the file or the key."""
    if not os.path.exists(startup_file):
        return None
    with open(startup_file, "rb") as f:
        for line in f.read().split(b"\r\n"):
            if line.startswith(b"firstlaunch="):
                return line[len(b"firstlaunch="):]
    return None


# What can stand where a drive map is named and is no file: each makes it at
# the path given.
NOT_A_MAP = [
    ("a FIFO", os.mkfifo),
    ("a link to nothing", lambda path: os.symlink(path + ".gone", path)),
    ("a folder", os.mkdir),
]


def own_checkout(area):
    """A checkout of its own in area, with the layout scripts and the sources'
    data; its build folder (checkout/build) is the caller's to make."""
    checkout = os.path.join(area, "checkout")
    os.makedirs(os.path.join(checkout, "tools"))
    for name in ("prepare-data.sh", "second-machine.sh", "drive-map.sh"):
        shutil.copy(os.path.join(SOURCE, "tools", name), os.path.join(checkout, "tools", name))
    os.symlink(os.path.join(SOURCE, "data"), os.path.join(checkout, "data"))
    return checkout


def writable_folders(folder):
    """The folders under folder (and itself) that others or its group can
    write to."""
    out = []
    for dirpath, _, _ in os.walk(folder):
        if os.lstat(dirpath).st_mode & 0o022:
            out.append(dirpath)
    return out


def remove(path):
    """Removes what stands at path, whatever it is."""
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)


class StandIns:
    """Stand-ins on PATH for the step commands, in a folder of their own,
    killing or holding at a given step."""

    def __init__(self, test):
        folder = tempfile.mkdtemp()
        test.addCleanup(shutil.rmtree, folder)
        self.test = test
        self.folder = os.path.join(folder, "bin")
        self.count = os.path.join(folder, "steps")
        self.hold = os.path.join(folder, "hold")
        os.mkfifo(self.hold)
        for name in STEPS:
            path = os.path.join(self.folder, name)
            write(path, (STAND_IN % shutil.which(name)).encode())
            os.chmod(path, 0o755)

    def environment(self, env, kill_at=0, hold_at=0):
        write(self.count, b"0\n")
        return dict(env, PATH=self.folder + os.pathsep + env["PATH"], STEP_COUNT=self.count,
                    STEP_KILL_AT=str(kill_at), STEP_HOLD_AT=str(hold_at), STEP_HOLD=self.hold)

    def run(self, args, env, kill_at=0):
        """Runs args in a process group of its own; returns the number of
        steps taken and the return code (negative: the signal)."""
        done = subprocess.run(args, env=self.environment(env, kill_at), start_new_session=True,
                              capture_output=True, timeout=120)
        with open(self.count) as f:
            return int(f.read()), done.returncode

    def held(self, args, env, hold_at):
        """Starts args, to be held before step hold_at; returns the process
        and, once it is held there, the FIFO's end that lets it go on (a line,
        or closing it). None instead of the end when the process ended first."""
        process = subprocess.Popen(args, env=self.environment(env, hold_at=hold_at), start_new_session=True,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.test.addCleanup(stop, process)
        while True:
            try:
                # Opened only once the stand-in reads it.
                return process, os.fdopen(os.open(self.hold, os.O_WRONLY | os.O_NONBLOCK), "wb")
            except OSError as e:
                if e.errno != errno.ENXIO:
                    raise
            try:
                process.wait(timeout=0.01)
                return process, None
            except subprocess.TimeoutExpired:
                pass


def stop(process):
    """Ends what a test left running: the process's group."""
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGKILL)
    process.communicate()


class Helpers(unittest.TestCase):
    def test_tree_names_folders_files_and_links_with_the_area_masked(self):
        with tempfile.TemporaryDirectory() as area:
            write(os.path.join(area, "t", "a", "f"), b"in " + area.encode() + b"/x")
            os.symlink("a/f", os.path.join(area, "t", "l"))
            os.makedirs(os.path.join(area, "t", "e"))
            os.mkfifo(os.path.join(area, "t", "p"))
            self.assertEqual(tree(os.path.join(area, "t"), area),
                             {"a": ("folder",), "e": ("folder",), "l": ("link", "a/f"), "p": ("fifo",),
                              os.path.join("a", "f"): ("file", b"in <area>/x")})

    def test_stand_ins_count_every_step_and_kill_the_group_before_the_one_given(self):
        stand_ins = StandIns(self)
        # Steps: mkdir a, cp, mv, mkdir b; then a shell built-in.
        script = "mkdir a && cp /dev/null a/f && mv a/f a/g && mkdir b && echo ok > c"
        cases = [
            (0, 4, 0, {"a": ("folder",), "a/g": ("file", b""), "b": ("folder",), "c": ("file", b"ok\n")}),
            (1, 1, -signal.SIGKILL, {}),
            (3, 3, -signal.SIGKILL, {"a": ("folder",), "a/f": ("file", b"")}),
            (4, 4, -signal.SIGKILL, {"a": ("folder",), "a/g": ("file", b"")}),
        ]
        for kill_at, steps, code, left in cases:
            with self.subTest(kill_at=kill_at), tempfile.TemporaryDirectory() as area:
                self.assertEqual(stand_ins.run(["sh", "-c", "cd %s && %s" % (area, script)], environment(area),
                                               kill_at), (steps, code))
                self.assertEqual(tree(area, area), left)


class Layout(unittest.TestCase):
    """tools/prepare-data.sh as `make run` runs it, drive C: in the data home."""

    def machine(self):
        """A machine never laid out: its area, build folder, environment."""
        area = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, area)
        build = os.path.join(area, "build")
        stand_in_build(build)
        return area, build, environment(area)

    def setUp(self):
        self.area, self.build, self.env = self.machine()
        self.root = os.path.join(self.area, "xdg", "Rosterra", "c", "Pelvorn")
        self.startup = os.path.join(self.build, "bin", "inifile.ini")

    def lay_out(self):
        subprocess.run(["sh", PREPARE, self.build], env=self.env, check=True, capture_output=True, timeout=120)

    def killed_and_run_again(self, kill_at):
        """A new machine's layout killed before step kill_at, then run again:
        the steps and code of the killed run, the first launch flag when the
        kill left a data folder ("none" without one), the code and errors of
        the run again, and the layout at the end."""
        area, build, env = self.machine()
        killed = StandIns(self).run(["sh", PREPARE, build], env, kill_at)
        startup = os.path.join(build, "bin", "inifile.ini")
        root = os.path.join(area, "xdg", "Rosterra", "c", "Pelvorn")
        left = flag(startup) if os.path.exists(root) else "none"
        again = subprocess.run(["sh", PREPARE, build], env=env, capture_output=True, timeout=120)
        return killed, left, (again.returncode, again.stderr.decode()), tree(area, area)

    def test_a_layout_killed_at_any_step_is_laid_out_whole_by_the_next_run(self):
        self.lay_out()
        clean = tree(self.area, self.area)
        self.assertEqual(flag(self.startup), b"1")
        for laid_out in ("xdg/Rosterra/c/Pelvorn/docs", "xdg/Rosterra/c/Pelvorn/good.bmp", "build/bin/drives.ini",
                         "xdg/Rosterra/c/Pelvorn/install.pending",
                         "xdg/Rosterra/a", "xdg/Rosterra/c/Pelvorn/base3/actual/plist.dbt"):
            self.assertIn(laid_out, clean)
        area, build, env = self.machine()
        steps, code = StandIns(self).run(["sh", PREPARE, build], env)
        self.assertEqual((tree(area, area), code), (clean, 0))
        self.assertGreater(steps, 20)
        # The runs are independent: a few at a time.
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = list(pool.map(self.killed_and_run_again, range(1, steps + 1)))
        for kill_at, (killed, left, again, layout) in enumerate(results, start=1):
            with self.subTest(killed_before_step=kill_at):
                self.assertEqual(killed, (kill_at, -signal.SIGKILL))
                self.assertEqual(again, (0, ""))
                # Whatever the kill left, a data folder has its first launch pending.
                self.assertIn(left, ("none", b"1"))
                self.assertEqual(layout, clean)

    def test_an_existing_data_folder_is_kept_and_only_a_missing_start_up_file_written(self):
        self.lay_out()
        # The operator's data, even without the main settings file.
        write(os.path.join(self.root, "base1", "list", "settings.ini"), b"operator's own")
        os.remove(os.path.join(self.root, "Main.ini"))
        done = STARTUP.replace(b"firstlaunch=1", b"firstlaunch=0")
        mark = os.path.join(self.root, "install.pending")
        installed = os.path.join(self.root, "inifile.ini")

        # What the data folder holds: laid out (the mark), installed (the
        # mark gone, the start-up copy that only an installation writes), or
        # laid out before the mark and never installed (neither).
        def holds(*names):
            def prepare():
                for path in (mark, installed):
                    if os.path.exists(path):
                        os.remove(path)
                for path in names:
                    write(path, b"[settings]\r\nfirstlaunch=1\r\n" if path == installed else b"")
            return prepare

        laid_out, installed_root, laid_out_before = holds(mark), holds(installed), holds()
        warning = b"says firstlaunch=1: this program's start will install the demonstration settings again"
        # The data folder, the start-up file before the run again and after
        # it, and whether the run warns of an installation over the data.
        cases = [
            # Kept: the program installs a data folder that holds the mark
            # whatever the start-up file says.
            ("first launch done over one laid out", laid_out, done, done, False),
            ("first launch pending", laid_out, STARTUP, STARTUP, False),
            ("no start-up file", laid_out, None, STARTUP, False),
            ("no start-up file over an installed data folder", installed_root, None, done, False),
            ("no start-up file over one laid out before the mark", laid_out_before, None, STARTUP, False),
            ("first launch pending over an installed data folder", installed_root, STARTUP, STARTUP, True),
            ("first launch done over an installed data folder", installed_root, done, done, False),
            ("first launch pending over one laid out before the mark", laid_out_before, STARTUP, STARTUP, False),
            ("the mark alone, with a start-up copy", holds(mark, installed), None, STARTUP, False),
        ]
        for name, data_folder, before, after, warns in cases:
            with self.subTest(name):
                data_folder()
                if before is None:
                    if os.path.exists(self.startup):
                        os.remove(self.startup)
                else:
                    write(self.startup, before)
                kept = tree(self.area, self.area)
                kept["build/bin/inifile.ini"] = ("file", after)
                done_run = subprocess.run(["sh", PREPARE, self.build], env=self.env, capture_output=True,
                                          timeout=120)
                self.assertEqual(done_run.returncode, 0, done_run.stderr.decode())
                self.assertEqual(tree(self.area, self.area), kept)
                self.assertEqual(warning in done_run.stderr, warns, done_run.stderr.decode())
                if warns:
                    self.assertEqual(done_run.stderr.count(b"\n"), 1)
                    self.assertIn(b"firstlaunch=0 there keeps them", done_run.stderr)

    def test_a_drive_map_named_where_something_else_stands_is_left_as_it_is(self):
        for name, make in NOT_A_MAP:
            with self.subTest(name):
                area, build, env = self.machine()
                drives = os.path.join(area, "map")
                make(drives)
                before = tree(area, area)["map"]
                done = subprocess.run(["sh", PREPARE, build], env=dict(env, ROSTERRA_DRIVES=drives),
                                      capture_output=True, timeout=120)
                self.assertEqual(done.returncode, 0, done.stderr.decode())
                self.assertEqual(done.stderr, b"warning: the drive map %s is not a file; it is left as it is, and "
                                 b"drive A: is as the program maps it\n" % drives.encode())
                self.assertEqual(tree(area, area)["map"], before)
                self.assertFalse(os.path.exists(os.path.join(area, "xdg", "Rosterra", "a")))
                self.assertTrue(os.path.isfile(os.path.join(area, "xdg", "Rosterra", "c", "Pelvorn", "Main.ini")))

    def test_called_from_another_folder_without_a_build_folder_it_lays_out_its_checkouts_build(self):
        self.lay_out()
        clean = {rel: what for rel, what in tree(self.area, self.area).items() if not rel.startswith("build")}
        area = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, area)
        checkout = own_checkout(area)
        stand_in_build(os.path.join(checkout, "build"))
        elsewhere = os.path.join(area, "elsewhere")
        os.mkdir(elsewhere)
        done = subprocess.run(["sh", os.path.join(checkout, "tools", "prepare-data.sh")], cwd=elsewhere,
                              env=environment(area), capture_output=True, timeout=120)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        self.assertEqual(os.listdir(elsewhere), [])
        layout = {rel: what for rel, what in tree(area, area).items() if not rel.startswith(("checkout", "elsewhere"))}
        self.assertEqual(layout, clean)
        self.assertEqual(flag(os.path.join(checkout, "build", "bin", "inifile.ini")), b"1")
        self.assertTrue(os.path.isfile(os.path.join(checkout, "build", "bin", "drives.ini")))

    def test_a_build_folder_without_the_tables_of_a_layout_is_refused_before_anything_is_written(self):
        # What the build folder lacks, and whether drive C: was laid out
        # before: the refusal names each missing part and writes nothing,
        # neither drive C: nor the drive map nor the start-up file.
        cases = [
            ("no data at all", ("data",), False),
            ("no clean templates", ("data/templates",), False),
            ("no reference tables", ("data/reference",), False),
            ("no templates with rows", ("data/clean",), False),
            ("no demonstration tables of one campaign", ("data/demo/base2",), False),
            ("no templates and no reference tables", ("data/templates", "data/reference"), False),
            ("no reference tables, drive C: laid out", ("data/reference",), True),
        ]
        needs = ("data/templates", "data/reference", "data/clean", "data/demo/base1", "data/demo/base2",
                 "data/demo/base3")
        for name, removed, laid_out in cases:
            with self.subTest(name):
                area, build, env = self.machine()
                if laid_out:
                    subprocess.run(["sh", PREPARE, build], env=env, check=True, capture_output=True, timeout=120)
                    os.remove(os.path.join(build, "bin", "inifile.ini"))
                for rel in removed:
                    shutil.rmtree(os.path.join(build, rel))
                before = tree(area, area)
                done = subprocess.run(["sh", PREPARE, build], env=env, capture_output=True, timeout=120)
                self.assertEqual(done.returncode, 1)
                self.assertTrue(done.stderr.startswith(b"error: the build folder %s lacks the tables a layout "
                                                       b"needs:" % build.encode()), done.stderr.decode())
                self.assertEqual(done.stderr.count(b"\n"), 1)
                for rel in needs:
                    lacking = any(rel == r or rel.startswith(r + "/") for r in removed)
                    self.assertEqual(b" %s/%s/*.dbf" % (build.encode(), rel.encode()) in done.stderr, lacking,
                                     rel)
                self.assertEqual(tree(area, area), before)

    def test_under_umask_000_no_folder_made_is_writable_by_others(self):
        # No data home: ~/.local and the rest made too.
        env = {k: v for k, v in self.env.items() if k != "XDG_DATA_HOME"}
        done = subprocess.run(["sh", PREPARE, self.build], env=env, capture_output=True, timeout=120, umask=0)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        home = os.path.join(self.area, "home")
        self.assertTrue(os.path.isfile(os.path.join(home, ".local", "share", "Rosterra", "c", "Pelvorn",
                                                    "install.pending")))
        self.assertEqual(writable_folders(home), [])
        self.assertEqual(writable_folders(os.path.join(self.build, "bin")), [])

    def test_a_run_started_while_another_lays_out_waits_for_it_and_keeps_the_whole_data_folder(self):
        steps, code = StandIns(self).run(["sh", PREPARE, self.build], self.env)
        self.assertEqual(code, 0)
        clean = tree(self.area, self.area)
        area, build, env = self.machine()
        root = os.path.join(area, "xdg", "Rosterra", "c", "Pelvorn")
        # The first run held mid-copy, its data root laid out aside.
        first, hold = StandIns(self).held(["sh", PREPARE, build], env, steps // 2)
        if hold is None:
            self.fail(first.communicate())
        with hold:
            self.assertTrue(os.path.isdir(os.path.join(area, "xdg", "Rosterra", "c", ".Pelvorn.new", "install")))
            second = subprocess.Popen(["sh", PREPARE, build], env=env, start_new_session=True,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.addCleanup(stop, second)
            said = []
            for line in second.stdout:
                said.append(line)
                if WAITING in line:
                    break
            self.assertTrue(said and WAITING in said[-1], said)
            self.assertIsNone(second.poll())
            self.assertFalse(os.path.exists(root))
            hold.write(b"go on\n")
        first_out, first_err = first.communicate(timeout=120)
        second_out, second_err = second.communicate(timeout=120)
        self.assertEqual((first.returncode, first_err), (0, b""))
        self.assertEqual((second.returncode, second_err), (0, b""))
        self.assertIn(b"is already laid out; it is kept.", second_out)
        self.assertEqual(tree(area, area), clean)
        self.assertEqual(flag(os.path.join(build, "bin", "inifile.ini")), b"1")

    def test_a_drive_c_that_takes_no_lock_is_left_as_it_is(self):
        # A file system without locks, as the lock command meets it.
        stand_in = os.path.join(self.area, "no-locks")
        write(os.path.join(stand_in, "flock"), b"#!/bin/sh\necho 'flock: 9: No locks available' >&2\nexit 71\n")
        os.chmod(os.path.join(stand_in, "flock"), 0o755)
        before = tree(self.area, self.area)
        done = subprocess.run(["sh", PREPARE, self.build], env=dict(self.env, PATH=stand_in + os.pathsep +
                                                                    self.env["PATH"]),
                              capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"cannot be locked", done.stderr)
        # Only drive C: itself, to be locked.
        before.update({"xdg": ("folder",), "xdg/Rosterra": ("folder",), "xdg/Rosterra/c": ("folder",)})
        self.assertEqual(tree(self.area, self.area), before)


class SecondMachine(unittest.TestCase):
    """tools/second-machine.sh over a stand-in program folder."""

    # The stand-in program: records where it was started from and the drive
    # variables it was given.
    PROGRAM = b"#!/bin/sh\necho \"$0 C=${ROSTERRA_DRIVE_C:-} A=${ROSTERRA_DRIVE_A:-} " \
              b"map=${ROSTERRA_DRIVES:-}\" >> \"$STARTS\"\n"

    def setUp(self):
        self.area = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.area)
        self.build = os.path.join(self.area, "build")
        self.folder = os.path.join(self.area, "second")
        self.starts = os.path.join(self.area, "starts")
        # Variables that would take the second machine's drives elsewhere.
        self.env = environment(self.area, STARTS=self.starts, ROSTERRA_DRIVE_C=os.path.join(self.area, "first-c"),
                               ROSTERRA_DRIVE_A=os.path.join(self.area, "disk"),
                               ROSTERRA_DRIVES=os.path.join(self.area, "first-drives.ini"))

    def first_machine(self, firstlaunch, library):
        """The build's program folder as `make run` leaves it, its start-up
        file saying firstlaunch."""
        stand_in_build(self.build, extra={
            "Rosterra": self.PROGRAM, "Tablard.so": library, "clean/CLSign.dbf": b"signs",
            "inifile.ini": STARTUP.replace(b"firstlaunch=1", b"firstlaunch=" + firstlaunch) + b"first=yes\r\n",
            "drives.ini": b"[drives]\r\nA=" + self.area.encode() + b"/first-disk\r\n"})
        os.chmod(os.path.join(self.build, "bin", "Rosterra"), 0o755)

    def run_second(self):
        done = self.second(self.folder)
        self.assertEqual(done.returncode, 0, done.stderr.decode())

    def second(self, *folder, env=None, umask=-1):
        """tools/second-machine.sh run on the build, into the folder given or
        its default, under the umask given or this one."""
        return subprocess.run(["sh", SECOND, self.build, *folder], env=env or self.env, capture_output=True,
                              timeout=120, umask=umask)

    def refused_or_laid_out(self, cases):
        """Each case (name, what makes the folder, whether it is refused, or
        what the refusal says besides): a refused folder gets an error and
        nothing made or copied."""
        for name, prepare, refused in cases:
            with self.subTest(name):
                for path in (self.build, self.folder, self.starts, os.path.join(self.area, "other")):
                    if os.path.islink(path) or os.path.isfile(path):
                        os.remove(path)
                    else:
                        shutil.rmtree(path, ignore_errors=True)
                self.first_machine(b"1", b"library")
                os.makedirs(self.folder, mode=0o755)
                os.chmod(self.folder, 0o755)
                prepare()
                before = tree(self.area, self.area)
                done = self.second(self.folder)
                if refused:
                    self.assertEqual(done.returncode, 1)
                    self.assertIn(b"is not the user's own", done.stderr)
                    if refused is not True:
                        self.assertIn(refused, done.stderr)
                    self.assertEqual(tree(self.area, self.area), before)
                else:
                    self.assertEqual(done.returncode, 0, done.stderr.decode())
                    self.assertTrue(os.path.isfile(os.path.join(self.folder, "c", "Pelvorn", "Main.ini")))

    def test_the_default_folder_is_the_users_own_under_the_data_home(self):
        xdg = os.path.join(self.area, "xdg")
        share = os.path.join(self.area, "home", ".local", "share")
        # The data home given, and none: unset or empty.
        cases = [("the data home", xdg, xdg), ("no data home", None, share), ("an empty data home", "", share)]
        for name, data_home, under in cases:
            with self.subTest(name):
                for path in (self.build, xdg, share):
                    shutil.rmtree(path, ignore_errors=True)
                if os.path.exists(self.starts):
                    os.remove(self.starts)
                env = {k: v for k, v in self.env.items()
                       if k not in ("XDG_DATA_HOME", "SECOND", "MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
                if data_home is not None:
                    env["XDG_DATA_HOME"] = data_home
                folder = os.path.join(under, "Rosterra", "second")
                # `make run-second`'s folder.
                made = subprocess.run(["make", "-s", "--no-print-directory", "-C", SOURCE, "--eval",
                                       "print-second: ; @echo $(SECOND)", "print-second"],
                                      env=env, capture_output=True, timeout=120)
                self.assertEqual((made.returncode, made.stdout), (0, folder.encode() + b"\n"), made.stderr)
                # The script's own.
                self.first_machine(b"1", b"library")
                done = self.second(env=env)
                self.assertEqual(done.returncode, 0, done.stderr.decode())
                with open(self.starts) as f:
                    self.assertEqual(f.read(), "%s/bin/Rosterra C= A= map=\n" % folder)
                self.assertTrue(os.path.isfile(os.path.join(folder, "c", "Pelvorn", "Main.ini")))
                self.assertFalse(os.path.exists(self.folder))

    def test_a_folder_every_user_can_write_to_is_refused_with_nothing_made_or_copied(self):
        other = os.path.join(self.area, "other")

        def writable_by_all(path):
            return lambda: (os.makedirs(path, exist_ok=True), os.chmod(path, 0o777))

        def link_to_one():
            writable_by_all(other)()
            os.rmdir(self.folder)
            os.symlink(other, self.folder)

        def mend(path):
            return b"(chmod go-w %s, or another folder with SECOND=/path)" % path.encode()

        self.refused_or_laid_out([
            ("the folder", writable_by_all(self.folder), mend(self.folder)),
            ("the folder through a link", link_to_one, mend(other)),
            ("its bin", writable_by_all(os.path.join(self.folder, "bin")), mend(os.path.join(self.folder, "bin"))),
            ("its data", writable_by_all(os.path.join(self.folder, "data")), True),
            ("its c", writable_by_all(os.path.join(self.folder, "c")), True),
            ("the user's own group", lambda: os.chmod(self.folder, 0o775), False),
        ])

    def test_a_new_folder_or_a_link_is_taken_only_where_the_folder_is_the_users_own(self):
        own = os.path.join(self.area, "own")

        def link_to(target):
            return lambda: os.symlink(target, self.folder)

        def own_folder():
            os.makedirs(own, mode=0o755)
            os.chmod(own, 0o755)
            link_to(own)()

        # Each case: what makes the folder, the umask the script runs under,
        # what a refusal says (None: laid out), and what the run leaves made.
        cases = [
            ("a link to the user's own folder", own_folder, 0o022, None, None),
            ("a link to nothing", link_to(os.path.join(self.area, "gone")), 0o022,
             b"second is a link to %s/gone, which is not there" % self.area.encode(), {}),
        ]
        for name, prepare, umask, refusal, made in cases:
            with self.subTest(name):
                for path in (self.build, self.folder, own, self.starts):
                    if os.path.islink(path) or os.path.isfile(path):
                        os.remove(path)
                    else:
                        shutil.rmtree(path, ignore_errors=True)
                self.first_machine(b"1", b"library")
                prepare()
                before = tree(self.area, self.area)
                done = self.second(self.folder, umask=umask)
                if refusal is None:
                    self.assertEqual(done.returncode, 0, done.stderr.decode())
                    self.assertTrue(os.path.isfile(os.path.join(own, "bin", "Rosterra")))
                    self.assertTrue(os.path.isfile(os.path.join(own, "c", "Pelvorn", "Main.ini")))
                    self.assertEqual(os.readlink(self.folder), own)
                    continue
                self.assertEqual(done.returncode, 1)
                self.assertIn(refusal, done.stderr)
                # No program copied, nothing started.
                self.assertEqual(tree(self.area, self.area), dict(before, **made))

    def test_under_umask_000_the_folders_made_are_the_users_own_and_the_program_keeps_the_umask(self):
        self.first_machine(b"1", b"library")
        # The stand-in program records the umask it was started with.
        write(os.path.join(self.build, "bin", "Rosterra"), b"#!/bin/sh\numask >> \"$STARTS\"\n")
        for run in ("made", "run again"):
            with self.subTest(run):
                done = self.second(self.folder, umask=0)
                self.assertEqual(done.returncode, 0, done.stderr.decode())
                self.assertTrue(os.path.isfile(os.path.join(self.folder, "c", "Pelvorn", "Main.ini")))
                self.assertEqual(writable_folders(self.folder), [])
        with open(self.starts) as f:
            self.assertEqual(f.read(), "0000\n" * 2)

    def test_a_drive_map_where_something_else_stands_is_left_as_it_is(self):
        first_map = os.path.join(self.area, "first-drives.ini")
        own_map = os.path.join(self.folder, "bin", "drives.ini")
        # Each case: what stands there, and whose drive map it is: the first
        # machine's (taken by no drive), or the second machine's own (which
        # leaves the machine unstarted: its program would take the first
        # machine's drive C:).
        cases = [(name, make, path) for name, make in NOT_A_MAP for path in (first_map, own_map)]
        for name, make, path in cases:
            with self.subTest(name, own=path == own_map):
                for old in (self.build, self.folder, self.starts, first_map):
                    remove(old)
                self.first_machine(b"1", b"library")
                os.makedirs(os.path.dirname(path), exist_ok=True)
                make(path)
                before = tree(self.area, self.area)
                done = self.second(self.folder)
                after = tree(self.area, self.area)
                rel = os.path.relpath(path, self.area)
                self.assertEqual(after[rel], before[rel])
                if path == first_map:
                    self.assertEqual(done.returncode, 0, done.stderr.decode())
                    self.assertTrue(os.path.isfile(self.starts))
                    continue
                self.assertEqual(done.returncode, 1)
                self.assertIn(b"error: the second machine's drive map %s is not a file; it is left as it is"
                              % path.encode(), done.stderr)
                self.assertEqual(after, before)

    def test_a_drive_c_outside_the_folder_is_taken_only_where_it_exists_and_is_the_users_own(self):
        old = os.path.join(self.area, "old")
        c = os.path.join(old, "c")
        drives = os.path.join(self.folder, "bin", "drives.ini")

        def folders(*modes):
            def prepare():
                for path, mode in zip((old, c), modes):
                    os.mkdir(path)
                    os.chmod(path, mode)
            return prepare

        def led_out_of_the_folder():
            # The map's C= relative to its own folder, through the folder.
            with open(drives, "rb") as f:
                text = f.read()
            write(drives, text.replace(b"C=" + c.encode(), b"C=../../old/c"))

        # Each case: what stands at the old folder, and what the run says
        # (an error: refused with nothing made).
        cases = [
            ("nothing", folders(), b"error: the second machine's drive C: %s, which C= in %s names, does not exist"
             % (c.encode(), drives.encode())),
            ("nothing, named from the folder", led_out_of_the_folder,
             b"error: the second machine's drive C: %s, which C= in %s names, does not exist"
             % (c.encode(), drives.encode())),
            ("an empty old folder", folders(0o755), b"error: the second machine's drive C: %s, which C= in"
             % c.encode()),
            ("a drive C: every user can write to", folders(0o755, 0o777),
             b"error: the second machine's folder %s is not the user's own: every user can write to it" % c.encode()),
            ("a folder every user can write to around it", folders(0o777, 0o755),
             b"error: the second machine's folder %s is not the user's own: every user can write to it"
             % old.encode()),
            ("the user's own", folders(0o755, 0o755),
             b"The second machine's drive C: is %s, outside %s" % (c.encode(), self.folder.encode())),
        ]
        for name, prepare, said in cases:
            with self.subTest(name):
                for path in (self.build, self.folder, self.starts, old):
                    remove(path)
                self.first_machine(b"1", b"library")
                # A machine made in old and moved to the folder: its drive
                # map still names old/c.
                self.assertEqual(self.second(old).returncode, 0)
                os.rename(old, self.folder)
                os.remove(self.starts)
                prepare()
                before = tree(self.area, self.area)
                done = self.second(self.folder)
                if said.startswith(b"error"):
                    self.assertEqual(done.returncode, 1)
                    self.assertIn(said, done.stderr)
                    self.assertEqual(done.stderr.count(b"\n"), 1)
                    self.assertEqual(tree(self.area, self.area), before)
                    continue
                self.assertEqual(done.returncode, 0, done.stderr.decode())
                self.assertIn(said, done.stdout)
                self.assertTrue(os.path.isfile(os.path.join(c, "Pelvorn", "Main.ini")))

    def test_make_run_second_takes_a_folder_with_a_blank_as_it_is(self):
        home = os.path.join(self.area, "h 2")
        # Each case: the build folder, the environment, the folder given as
        # SECOND (None: the default), and the folder the machine is made in.
        cases = [
            ("a blank in HOME", self.build, {"HOME": home}, None,
             os.path.join(home, ".local", "share", "Rosterra", "second")),
            ("a blank in XDG_DATA_HOME", self.build, {"XDG_DATA_HOME": os.path.join(self.area, "x 2")}, None,
             os.path.join(self.area, "x 2", "Rosterra", "second")),
            ("a blank in SECOND", self.build, {}, os.path.join(self.area, "s 2", "second"),
             os.path.join(self.area, "s 2", "second")),
            ("a blank in the build folder", os.path.join(self.area, "b 2", "build"), {}, self.folder, self.folder),
        ]
        for name, build, more, second, folder in cases:
            with self.subTest(name):
                for path in os.listdir(self.area):
                    shutil.rmtree(os.path.join(self.area, path), ignore_errors=True)
                if os.path.exists(self.starts):
                    os.remove(self.starts)
                self.build = build
                self.first_machine(b"1", b"library")
                env = {k: v for k, v in self.env.items()
                       if k not in ("XDG_DATA_HOME", "SECOND", "BUILD", "MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
                env.update(more)
                # The program taken as built.
                made = subprocess.run(["make", "-s", "--no-print-directory", "-C", SOURCE, "-o", "program",
                                       "run-second", "BUILD=" + build] +
                                      (["SECOND=" + second] if second else []),
                                      env=env, capture_output=True, timeout=120)
                self.assertEqual(made.returncode, 0, made.stderr.decode())
                with open(self.starts) as f:
                    self.assertEqual(f.read(), "%s/bin/Rosterra C= A= map=\n" % folder)
                self.assertTrue(os.path.isfile(os.path.join(folder, "c", "Pelvorn", "Main.ini")))
                # Nothing made beside it.
                self.assertEqual(sorted(os.listdir(self.area)),
                                 sorted([os.path.relpath(folder, self.area).split(os.sep)[0],
                                         os.path.relpath(build, self.area).split(os.sep)[0], "disk", "starts"]))

    @unittest.skipUnless(os.geteuid() == 0, "only root gives a folder to another user")
    def test_a_folder_of_another_user_or_group_is_refused_with_nothing_made_or_copied(self):
        other = 65534
        if other == os.getgid():
            other -= 1

        def given(path, uid, gid, mode):
            def prepare():
                os.makedirs(path, exist_ok=True)
                os.chown(path, uid, gid)
                os.chmod(path, mode)
            return prepare

        self.refused_or_laid_out([
            ("another user owns it", given(self.folder, other, os.getgid(), 0o755), True),
            ("another group can write to it", given(self.folder, os.getuid(), other, 0o775), True),
            ("another user owns its c", given(os.path.join(self.folder, "c"), other, os.getgid(), 0o755), True),
            ("another group that cannot write to it", given(self.folder, os.getuid(), other, 0o755), False),
        ])

    def file(self, rel):
        with open(os.path.join(self.folder, rel), "rb") as f:
            return f.read()

    def test_called_from_another_folder_without_a_build_folder_it_takes_its_checkouts_build(self):
        checkout = own_checkout(self.area)
        self.build = os.path.join(checkout, "build")
        self.first_machine(b"1", b"library")
        elsewhere = os.path.join(self.area, "elsewhere")
        os.mkdir(elsewhere)
        # Neither a build folder nor a folder named: the data home's.
        self.folder = os.path.join(self.area, "xdg", "Rosterra", "second")
        done = subprocess.run(["sh", os.path.join(checkout, "tools", "second-machine.sh")], cwd=elsewhere, env=self.env, capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertEqual(os.listdir(elsewhere), [])
        self.assertEqual(self.file("bin/Tablard.so"), b"library")
        self.assertEqual(flag(os.path.join(self.folder, "bin", "inifile.ini")), b"1")
        self.assertTrue(os.path.isfile(os.path.join(self.folder, "c", "Pelvorn", "base1", "actual", "plist.dbf")))
        with open(self.starts) as f:
            self.assertTrue(f.read().startswith(os.path.join(self.folder, "bin", "Rosterra") + " "))

    def test_run_again_copies_the_program_and_keeps_the_machines_own_files(self):
        own_drives = ("[drives]\r\nC=%s/second/c\r\nA=%s/disk\r\n" % (self.area, self.area)).encode()
        cases = [
            ("first pending, then installed", [b"1", b"0"], None, own_drives),
            ("first installed, then pending again", [b"0", b"1"], None, own_drives),
            # An earlier copy of the first machine's drive map: its drive C: is added.
            ("a drive map without drive C:", [b"1", b"0"], b"[drives]\r\nA=/media/disk\r\n",
             ("[drives]\r\nA=/media/disk\r\nC=%s/second/c\r\n" % self.area).encode()),
        ]
        for name, flags, drives, expected_drives in cases:
            with self.subTest(name):
                for path in (self.build, self.folder):
                    shutil.rmtree(path, ignore_errors=True)
                if os.path.exists(self.starts):
                    os.remove(self.starts)
                if drives:
                    write(os.path.join(self.folder, "bin", "drives.ini"), drives)
                self.first_machine(flags[0], b"library 1")
                self.run_second()
                self.assertEqual(self.file("bin/Tablard.so"), b"library 1")
                self.assertEqual(self.file("bin/clean/CLSign.dbf"), b"signs")
                self.assertEqual(self.file("bin/inifile.ini"), STARTUP)
                self.assertEqual(self.file("bin/drives.ini"), expected_drives)
                self.assertEqual(flag(os.path.join(self.folder, "bin", "inifile.ini")), b"1")
                data = os.path.join(self.folder, "c", "Pelvorn")
                self.assertTrue(os.path.isfile(os.path.join(data, "Main.ini")))
                self.assertEqual(sorted(os.listdir(self.area)), ["build", "disk", "second", "starts"])

                # The second machine installed and its data changed; the
                # first's program rebuilt, its start-up file saying the other.
                write(os.path.join(data, "base1", "list", "settings.ini"), b"the operator's")
                write(os.path.join(self.folder, "bin", "inifile.ini"),
                      STARTUP.replace(b"firstlaunch=1", b"firstlaunch=0"))
                own = {rel: self.file(rel) for rel in ("bin/inifile.ini", "bin/drives.ini")}
                laid_out = tree(os.path.join(self.folder, "c"), self.area)
                self.first_machine(flags[1], b"library 2")
                self.run_second()
                self.assertEqual(self.file("bin/Tablard.so"), b"library 2")
                self.assertEqual({rel: self.file(rel) for rel in own}, own)
                self.assertEqual(tree(os.path.join(self.folder, "c"), self.area), laid_out)
                program = os.path.join(self.folder, "bin", "Rosterra")
                with open(self.starts) as f:
                    self.assertEqual(f.read(), ("%s C= A= map=\n" % program) * 2)
                self.assertEqual(sorted(os.listdir(self.area)), ["build", "disk", "second", "starts"])


class SanitizedRun(unittest.TestCase):
    """`make run-sanitized`'s start of the program, from a checkout whose
    path holds a quote and a blank."""

    @unittest.skipUnless(shutil.which("cc"), "no C compiler to build a sanitized stand-in")
    def test_the_leak_suppressions_reach_the_program_whatever_the_checkouts_path(self):
        area = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, area)
        checkout = os.path.join(area, "Ann's copy")
        shutil.copytree(os.path.join(SOURCE, "tools"), os.path.join(checkout, "tools"))
        shutil.copy(os.path.join(SOURCE, "Makefile"), checkout)
        # The program a stand-in built under the address sanitizer, leaking nothing.
        sanitized = os.path.join(area, "sanitized")
        write(os.path.join(sanitized, "main.c"), b"int main(void) { return 0; }\n")
        os.makedirs(os.path.join(sanitized, "bin"))
        subprocess.run(["cc", "-fsanitize=address", "-o", os.path.join(sanitized, "bin", "Rosterra"),
                        os.path.join(sanitized, "main.c")], check=True, capture_output=True, timeout=120)
        # The command that starts it, as make gives it, run where make runs it.
        made = subprocess.run(["make", "-n", "-s", "--no-print-directory", "-C", checkout, "run-sanitized",
                               "SANITIZED=" + sanitized], capture_output=True, timeout=120)
        self.assertEqual(made.returncode, 0, made.stderr.decode())
        start = made.stdout.decode().strip().splitlines()[-1]
        self.assertIn("LSAN_OPTIONS=", start)
        env = {k: v for k, v in os.environ.items() if not k.endswith("SAN_OPTIONS")}
        done = subprocess.run(["sh", "-c", start], cwd=checkout, env=env, capture_output=True, timeout=120)
        self.assertEqual((done.returncode, done.stderr), (0, b""))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
