"""core_commands.py COMPILE_COMMANDS_JSON EXCEPTIONS_FILE: prints, one a line,
the commands that syntax-check the portable core's sources with clang-16 and
libc++ (the standard library of a Mac), with the defines and include folders of
the normal build.

The core is every library source the build compiles outside the GTK backend,
the tests, the benchmarks and generated files, less the files the exceptions
file lists as `core:PATH` (each with its reason there). An entry that names no
core file fails. The build compiles its sources in batches (unity builds); a
batch's entry stands for each source it includes, and each is checked alone,
so a source that leans on an include of the one before it in its batch fails
here.
"""

import json
import os
import re
import shlex
import sys

UNITY_INCLUDE = re.compile(r'^#include "(.+)"$')

CORE = ("base/", "acl/", "config/", "bridge/", "commands/", "shell/", "app/", "platform/")
NOT_CORE = ("platform/gtk/",)


def skipped_files(exceptions_path):
    skipped = set()
    with open(exceptions_path, encoding="utf-8") as source:
        for line in source:
            entry = line.split("#", 1)[0].strip()
            if entry.startswith("core:"):
                skipped.add(entry[len("core:"):])
    return skipped


def entries(path):
    """(entry, source file) for every source compiled, a unity batch's sources
    each with the batch's entry."""
    for entry in json.load(open(path, encoding="utf-8")):
        if os.path.basename(os.path.dirname(entry["file"])) != "Unity":
            yield entry, entry["file"]
            continue
        with open(entry["file"], encoding="utf-8") as batch:
            for line in batch:
                match = UNITY_INCLUDE.match(line.strip())
                if match:
                    yield entry, match.group(1)


def main(path, exceptions_path):
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
    skipped = skipped_files(exceptions_path)
    seen = set()
    for entry, file in entries(path):
        source = os.path.relpath(os.path.realpath(file), root)
        if not source.startswith(CORE) or source.startswith(NOT_CORE) or source in seen:
            continue
        seen.add(source)
        if source in skipped:
            continue
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        kept = []
        skip_next = False
        for argument in arguments[1:]:
            if skip_next:
                skip_next = False
                continue
            if argument in ("-o", "-c"):
                skip_next = argument == "-o"
                continue
            if argument.startswith("-std="):
                kept.append("-std=c++2b")  # clang 16's name for C++23
            elif argument.startswith(("-D", "-I", "-isystem")) or argument in ("-Wall", "-Wextra"):
                kept.append(argument)
            elif argument == os.path.realpath(entry["file"]) or argument == entry["file"]:
                continue
        command = ["clang++-16", "-stdlib=libc++", "-fsyntax-only", "-Werror", *kept, os.path.join(root, source)]
        print(shlex.join(command))
    for stale in sorted(skipped - seen):
        sys.exit(f"macos check: exception `core:{stale}` names no core source: remove it")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
