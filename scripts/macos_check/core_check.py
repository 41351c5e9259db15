"""core_check.py [--expect KEYS_FILE --planted FILE] AVAILABILITY_DIR COMMANDS_FILE

Compiles the portable core as a Mac build at the deployment target (macOS 11)
would, as far as can be told here: every command of COMMANDS_FILE (one a line,
from core_commands.py: clang-16, libc++, the build's defines and include
folders) is parsed by libclang with AVAILABILITY_DIR ahead of libc++'s headers.
That folder holds a `__availability` which switches on the marks Apple's
libc++ carries and LLVM's on Linux does not: floating-point to_chars and
from_chars are unavailable (Apple's libc++ has them from macOS 13.3), and with
them std::format of floating values, which goes through them. Then the
source's own code is read for what Apple's newer SDKs implement through those
overloads, or mark newer than macOS 11, where the headers here carry no mark:

- stream-float:FILE   a floating-point value written to a std::basic_ostream
- format-float:FILE   std::format/format_to/vformat/print with a floating value
- charconv-float:FILE to_chars/from_chars with a floating value
- pmr:FILE            std::pmr (Apple's libc++: macOS 14)
- unavailable:FILE    a use of what the marks above make unavailable
- diagnostic:FILE     any other error or warning (the build's -Wall -Wextra, -Werror)

Prints the findings and exits 1 if any. Exceptions are taken in core_commands.py
(whole files), not here. With --expect, checks itself on a planted file,
compiled with the first command's flags: it must find exactly the keys named.
"""

import multiprocessing
import os
import shlex
import sys

import clang.cindex as ci

K = ci.CursorKind
FLOATING = {ci.TypeKind.FLOAT, ci.TypeKind.DOUBLE, ci.TypeKind.LONGDOUBLE, ci.TypeKind.FLOAT128, ci.TypeKind.HALF}
FORMAT_FUNCTIONS = {"format", "format_to", "format_to_n", "formatted_size", "vformat", "print", "println"}
CHARCONV_FUNCTIONS = {"to_chars", "from_chars"}
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))


def kind_of(cursor):
    """The cursor's kind, or None for a kind these bindings do not know (newer
    clang expressions): such a cursor is walked through, not judged."""
    try:
        return cursor.kind
    except ValueError:
        return None


def is_floating(cursor_type):
    try:
        canonical = cursor_type.get_canonical()
        if canonical.kind in (ci.TypeKind.LVALUEREFERENCE, ci.TypeKind.RVALUEREFERENCE):
            canonical = canonical.get_pointee().get_canonical()
        return canonical.kind in FLOATING
    except ValueError:  # a type kind these bindings do not know
        return False


def namespaces_of(cursor):
    names = []
    parent = cursor.semantic_parent
    while parent is not None and kind_of(parent) not in (K.TRANSLATION_UNIT, None):
        if kind_of(parent) == K.NAMESPACE:
            names.append(parent.spelling)
        parent = parent.semantic_parent
    return names


def in_std(cursor):
    names = namespaces_of(cursor)
    return bool(names) and names[-1] == "std"


def class_of(cursor):
    parent = cursor.semantic_parent
    return parent.spelling if parent is not None and kind_of(parent) in (K.CLASS_DECL, K.CLASS_TEMPLATE, K.STRUCT_DECL) else ""


def floating_argument(call):
    return any(is_floating(argument.type) for argument in call.get_arguments())


def check(task):
    availability_dir, arguments, source = task
    relative = os.path.relpath(source, ROOT)
    index = ci.Index.create()
    args = ["-isystem", availability_dir] + [a for a in arguments if a not in ("-fsyntax-only",)]
    try:
        tu = index.parse(source, args=args)
    except ci.TranslationUnitLoadError as error:
        return [(f"diagnostic:{relative}", f"{relative}: libclang could not parse it: {error}")]
    findings = []
    for diagnostic in tu.diagnostics:
        if diagnostic.severity >= ci.Diagnostic.Warning:
            kind = "unavailable" if "is unavailable" in diagnostic.spelling else "diagnostic"
            findings.append((f"{kind}:{relative}", f"{diagnostic}"))
    main_file = os.path.realpath(source)

    def found(kind, cursor, text):
        findings.append((f"{kind}:{relative}", f"{relative}:{cursor.location.line}: {text}"))

    def walk(cursor):
        for child in cursor.get_children():
            if child.location.file and os.path.realpath(child.location.file.name) != main_file:
                continue
            kind = kind_of(child)
            target = child.referenced if kind is not None else None
            if kind == K.CALL_EXPR and target is not None:
                name = target.spelling
                if name == "operator<<" and floating_argument(child) and (
                        class_of(target) == "basic_ostream" or in_std(target)):
                    found("stream-float", child, "a floating-point value written to a stream: Apple's libc++ "
                          "writes it through to_chars, unavailable before macOS 13.3")
                elif name in FORMAT_FUNCTIONS and in_std(target) and floating_argument(child):
                    found("format-float", child, f"std::{name} of a floating-point value: Apple's libc++ "
                          "formats it through to_chars, unavailable before macOS 13.3")
                elif name in CHARCONV_FUNCTIONS and in_std(target) and floating_argument(child):
                    found("charconv-float", child, f"std::{name} of a floating-point value: unavailable in "
                          "Apple's libc++ before macOS 13.3")
            if kind in (K.TYPE_REF, K.DECL_REF_EXPR, K.TEMPLATE_REF, K.NAMESPACE_REF) and target is not None:
                names = namespaces_of(target) + ([target.spelling] if kind_of(target) == K.NAMESPACE else [])
                if "pmr" in names and "std" in names:
                    found("pmr", child, "std::pmr: Apple's libc++ has it from macOS 14")
            walk(child)

    walk(tu.cursor)
    return findings


def read_commands(path):
    tasks = []
    with open(path, encoding="utf-8") as source:
        for line in source:
            words = shlex.split(line)
            if words:
                tasks.append((words[1:-1], words[-1]))
    return tasks


def main(argv):
    expect = None
    planted = None
    if len(argv) > 1 and argv[1] == "--expect":
        expect, planted = argv[2], argv[4]
        argv = [argv[0]] + argv[5:]
    availability_dir, commands_path = argv[1], argv[2]
    ci.Config.set_library_file(os.environ.get("PELMORA_LIBCLANG", "/usr/lib/llvm-16/lib/libclang-16.so.1"))
    commands = read_commands(commands_path)
    if planted:
        tasks = [(availability_dir, commands[0][0], os.path.realpath(planted))]
    else:
        tasks = [(availability_dir, arguments, source) for arguments, source in commands]
    # Two at a time, as the build does.
    with multiprocessing.Pool(2) as pool:
        results = pool.map(check, tasks, chunksize=1)
    findings = [finding for result in results for finding in result]
    if expect:
        with open(expect, encoding="utf-8") as source:
            expected = {line.split("#", 1)[0].strip() for line in source} - {""}
        keys = {key for key, _ in findings}
        for key in sorted(expected - keys):
            print(f"macos check: core self-test: the planted fault {key} was not found", file=sys.stderr)
        for key, message in findings:
            if key not in expected:
                print(f"macos check: core self-test: reported but right: {message}", file=sys.stderr)
        print(f"macos check: core self-test: {len(expected & keys)} of {len(expected)} planted faults found, "
              f"{len(keys - expected)} false reports", file=sys.stderr)
        return 1 if keys != expected else 0
    for _, message in findings:
        print(f"macos check: {message}", file=sys.stderr)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
