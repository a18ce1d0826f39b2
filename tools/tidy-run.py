#!/usr/bin/env python3
"""clang-tidy over the sources of a compile database, in parallel, each file's output kept in a
cache folder under a key made of everything the output can depend on: clang-tidy's version, the
checks (.clang-tidy), the file's compile command and the bytes of every file its object was
compiled from (the build's own dependency list, system headers included). A file whose key is
known prints its kept output without running clang-tidy again.

  tidy-run.py DATABASE_DIR BUILD_DIR SOURCE_REGEX [EXTRA_ARG...]

DATABASE_DIR's compile_commands.json is a copy of the build's, which this rewrites.

ZORVIK_TIDY_CACHE: the cache folder (default ~/.cache/zorvik-tidy; "off": none).
TIDY_JOBS: files at once (default: every processor this process may use).
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time

TIDY = "clang-tidy-14"


def ninja_deps(build):
    """Each object's inputs as ninja recorded them at its last compile: {object: [paths]}."""
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
    deps, current = {}, None
    for line in out.stdout.splitlines():
        if not line.startswith(" "):
            m = re.match(r"^(.*): #deps \d+, deps mtime \d+ \((VALID|STALE)\)$", line)
            current = m.group(1) if m and m.group(2) == "VALID" else None
            if current is not None:
                deps[current] = []
        elif current is not None and line.strip():
            deps[current].append(line.strip())
    return deps


class Keys:
    def __init__(self, source, build, database_dir):
        self.source = os.path.realpath(source)
        self.build = os.path.realpath(build)
        self.database_dir = os.path.realpath(database_dir)
        self.deps = ninja_deps(build)
        self.file_hashes = {}
        version = subprocess.run([TIDY, "--version"], capture_output=True, text=True).stdout
        with open(os.path.join(self.source, ".clang-tidy"), "rb") as f:
            self.base = hashlib.sha256(version.encode() + f.read()).hexdigest()

    def portable(self, text):
        # The same tree cloned elsewhere makes the same keys.
        return (text.replace(self.database_dir, "@DB").replace(self.build, "@BUILD")
                .replace(self.source, "@SRC"))

    def file_hash(self, path):
        path = os.path.join(self.build, path)
        if path not in self.file_hashes:
            try:
                with open(path, "rb") as f:
                    self.file_hashes[path] = hashlib.sha256(f.read()).hexdigest()
            except OSError:
                self.file_hashes[path] = None
        return self.file_hashes[path]

    def inputs(self, obj, command):
        paths = self.deps.get(obj)
        if paths is None:
            return None
        paths = list(paths)
        # A precompiled header's own inputs are listed under the header, not the files using it.
        for pch in re.findall(r"-include\s+(\S*cmake_pch\.hxx)", command):
            pch_obj = os.path.relpath(os.path.join(self.build, pch + ".gch"), self.build)
            more = self.deps.get(pch_obj)
            if more is None:
                return None
            paths += more
        return sorted(set(paths))

    def key(self, entry):
        command = entry.get("command") or shlex.join(entry["arguments"])
        obj = re.search(r"\s-o\s+(\S+)", command)
        if not obj:
            return None
        obj = obj.group(1)
        paths = self.inputs(obj, command)
        if paths is None:
            return None
        h = hashlib.sha256((self.base + self.portable(command) + self.portable(entry["file"])).encode())
        for p in paths:
            digest = self.file_hash(p)
            if digest is None:
                return None
            h.update(self.portable(os.path.join(self.build, p)).encode() + b"\0" + digest.encode())
        return h.hexdigest()


def split_batches(entries):
    """A file compiled in a batch (a unity build) is listed by the batch alone: each of its files
    gets the batch's command, so each is checked as its own translation unit, as it was written."""
    out = []
    for e in entries:
        if not re.search(r"/Unity/unity_\d+_cxx\.cxx$", e["file"]):
            out.append(e)
            continue
        with open(e["file"]) as f:
            files = re.findall(r'^#include "(.*)"$', f.read(), re.M)
        for name in files:
            name = os.path.join(os.getcwd(), name)  # the batches name their files from the source root
            one = dict(e, file=name)
            if "command" in one:
                one["command"] = one["command"].replace(e["file"], name)
            else:
                one["arguments"] = [name if a == e["file"] else a for a in e["arguments"]]
            out.append(one)
    return out


def main():
    database_dir, build, regex, *extra = sys.argv[1:]
    source = os.getcwd()
    # The database handed to clang-tidy may differ from the build's (tidy.sh rewrites the
    # precompiled headers); the key is made from the build's own commands, entry for entry.
    with open(os.path.join(database_dir, "compile_commands.json")) as f:
        given = split_batches(json.load(f))
    with open(os.path.join(build, "compile_commands.json")) as f:
        built = split_batches(json.load(f))
    if len(given) != len(built):
        built = given
    with open(os.path.join(database_dir, "compile_commands.json"), "w") as f:
        json.dump(given, f, indent=1)
    entries = [(g, b) for g, b in zip(given, built) if re.search(regex, g["file"])]
    cache = os.environ.get("ZORVIK_TIDY_CACHE", os.path.expanduser("~/.cache/zorvik-tidy"))
    keys = Keys(source, build, database_dir) if cache != "off" else None
    if cache != "off":
        os.makedirs(cache, exist_ok=True)

    def one(pair):
        entry, built_entry = pair
        key = keys.key(built_entry) if keys else None
        kept = os.path.join(cache, key) if key else None
        if kept and os.path.exists(kept):
            os.utime(kept)  # in use: kept from the sweep below
            with open(kept) as f:
                return f.read().replace("@SRC", keys.source), True
        run = subprocess.run([TIDY, "-p", database_dir, "-quiet"] + [f"-extra-arg={a}" for a in extra]
                             + [entry["file"]], capture_output=True, text=True)
        output = run.stdout + run.stderr
        if kept:
            with open(kept + ".tmp", "w") as f:
                f.write(output.replace(keys.source, "@SRC"))
            os.replace(kept + ".tmp", kept)
        return output, False

    jobs = int(os.environ.get("TIDY_JOBS", len(os.sched_getaffinity(0))))
    hits = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for output, hit in pool.map(one, entries):
            hits += hit
            sys.stdout.write(output)
    print(f"tidy: {len(entries)} files, {hits} from the cache", file=sys.stderr)
    if cache != "off":
        # Outputs of files as they were a month ago are of no more use.
        old = time.time() - 30 * 24 * 3600
        for name in os.listdir(cache):
            path = os.path.join(cache, name)
            if os.path.getmtime(path) < old:
                os.remove(path)


if __name__ == "__main__":
    main()
