"""Compares the macOS backend with the macOS SDK's declarations.

Usage: api_check.py [--expect KEYS_FILE] SDK_TYPES_DIR DECLARATIONS_DIR EXCEPTIONS_FILE FILE.mm... -- CLANG_ARGS...

Each .mm file is parsed by clang (the same arguments as its syntax check); every
Objective-C message, property, class, enum constant, global and function it
takes from AppKit, Foundation, WebKit or Core Graphics, and every method it
implements for the system to call (delegate and subclass methods), must exist
in the SDK with the same number of arguments, as a class or instance member as
written. Every declaration in DECLARATIONS_DIR (written by us for GNUstep, which
lacks them) must match the SDK in name, arguments, argument and result kinds,
read-only-ness and enum values. The exceptions file lists the few accepted
differences, each with its reason. Prints the mismatches and exits 1 if any.

With --expect, the check tests itself on a fixture of planted mistakes: it
passes when it finds exactly the mismatches the file names (one key a line).
"""

import os
import sys

import clang.cindex as ci

from backend_rules import BackendRules
from sdk_types import Sdk

K = ci.CursorKind
METHODS = (K.OBJC_INSTANCE_METHOD_DECL, K.OBJC_CLASS_METHOD_DECL)
NUMBER_TYPES = {
    "NSInteger", "NSUInteger", "CGFloat", "double", "float", "int", "unsigned int", "long", "unsigned long",
    "long long", "unsigned long long", "int32_t", "uint32_t", "int64_t", "uint64_t", "NSTimeInterval",
    "NSModalResponse", "boolean_t", "CGError", "uintptr_t",
}
STRUCTS = {"NSRect": "CGRect", "CGRect": "CGRect", "NSPoint": "CGPoint", "CGPoint": "CGPoint",
           "NSSize": "CGSize", "CGSize": "CGSize"}


def load_exceptions(path):
    accepted = set()
    with open(path, encoding="utf-8") as source:
        for line in source:
            entry = line.split("#", 1)[0].strip()
            if entry and not entry.startswith("core:"):  # core files: core_commands.py
                accepted.add(entry)
    return accepted


class Checker:
    def __init__(self, sdk, declarations_dir, accepted):
        self.sdk = sdk
        self.declarations_dir = os.path.realpath(declarations_dir) + os.sep
        self.accepted = accepted
        self.used_exceptions = set()
        self.problems = []
        self.keys = set()
        self.uses = 0
        self.checked_declarations = set()
        self.rules = BackendRules(self.report)

    # --- where a declaration comes from ---

    def is_ours(self, cursor):
        """Declared in our check-only folder."""
        location = cursor.location.file
        return bool(location) and os.path.realpath(location.name).startswith(self.declarations_dir)

    def is_system(self, cursor):
        location = cursor.location.file
        if not location:
            return False
        path = os.path.realpath(location.name)
        return "/GNUstep/" in path or path.startswith(self.declarations_dir)

    def report(self, key, message, where):
        if key in self.keys and key not in self.accepted:
            return  # once a key: a header's finding shows up in every file that includes it
        self.keys.add(key)
        if key in self.accepted:
            self.used_exceptions.add(key)
            return
        self.problems.append(f"{where}: {message}  [{key}]")

    # --- kinds of types, to compare ours with the SDK's ---

    def our_kind(self, ctype):
        spelling = ctype.spelling
        for qualifier in ("__strong", "__weak", "__unsafe_unretained", "__autoreleasing", "_Nullable",
                          "_Nonnull", "const"):
            spelling = spelling.replace(qualifier, "")
        spelling = " ".join(spelling.split()).replace(" *", "*").replace("*", " *").strip()
        if spelling in ("BOOL", "bool", "_Bool"):
            return "boolean"
        if spelling == "void":
            return "void"
        if spelling == "instancetype":
            return "this"
        if spelling in STRUCTS:
            return STRUCTS[spelling]
        if spelling in NUMBER_TYPES:
            return "number"
        if spelling in self.sdk.enums:
            return "enum:" + spelling
        if spelling in ("NSString *", "NSAboutPanelOptionKey", "NSAppearanceName", "NSImageName"):
            return "string"
        if "(^)" in spelling:
            return "function"
        if spelling in ("id", "Class") or spelling.startswith("id<"):
            return "object"
        if spelling.endswith("*"):
            return "class:" + spelling.split("<")[0].rstrip(" *").strip()
        return "other:" + spelling

    @staticmethod
    def sdk_kind(text):
        text = text.strip()
        for suffix in (" | null",):
            if text.endswith(suffix):
                text = text[: -len(suffix)]
        if text.startswith("(") and "=>" in text:
            return "function"
        if text.startswith("interop.Enum<typeof "):
            return "enum:" + text[len("interop.Enum<typeof "):-1]
        if text in ("boolean", "number", "string", "void", "this"):
            return text
        if text == "InstanceType<This>":
            return "this"
        if text in ("interop.Object", "unknown"):
            return "object"
        name = text.split("<")[0].split(" |")[0].strip()
        if name in STRUCTS.values():
            return name
        return "class:" + name

    def kinds_agree(self, ours, theirs):
        if ours == theirs or theirs == "object" or ours == "other:" + theirs:
            return True
        if ours == "object" and theirs.startswith("class:"):
            return True
        if ours.startswith("class:") and theirs.startswith("class:"):
            # Generic collections and their Swift-style names.
            return ours[6:].rstrip("*").strip() == theirs[6:]
        if ours == "this" and theirs.startswith("class:"):
            return True
        return False

    # --- uses in the backend's sources ---

    @staticmethod
    def container_of(method):
        parent = method.semantic_parent
        if parent.kind == K.OBJC_CATEGORY_DECL:
            for child in parent.get_children():
                if child.kind == K.OBJC_CLASS_REF:
                    return child.spelling
        return parent.spelling

    @staticmethod
    def containers_of(use, method):
        """Where the SDK may declare what `use` sends: the declaring class, the
        protocol an informal-protocol category stands for (GNUstep declares
        NSDraggingDestination as a category of NSObject), the receiver's class."""
        out = [Checker.container_of(method)]
        parent = method.semantic_parent
        if parent.kind == K.OBJC_CATEGORY_DECL and parent.spelling:
            out.append(parent.spelling)
        for child in use.get_children():
            if child.kind == K.OBJC_CLASS_REF:
                out.append(child.spelling)
            else:
                spelling = child.type.spelling.replace("__strong", "").replace("const", "").strip()
                if spelling.endswith("*"):
                    out.append(spelling.split("<")[0].rstrip(" *"))
            break
        return out

    def check_message(self, use, target, where):
        containers = self.containers_of(use, target)
        container = containers[0]
        selector = target.spelling
        is_class = target.kind == K.OBJC_CLASS_METHOD_DECL
        self.uses += 1
        key = f"{container}.{selector}"
        if not any(self.sdk.find(each, selector, is_class) for each in containers):
            prefix = "+" if is_class else "-"
            self.report(key, f"{prefix}[{container} {selector}] is not in the SDK", where)

    def check_reference(self, target, where):
        name = target.spelling
        self.uses += 1
        if target.kind == K.ENUM_CONSTANT_DECL:
            enum = target.semantic_parent
            enum_name = enum.spelling if enum.spelling and "unnamed" not in enum.spelling else enum.enum_type.spelling
            # GNUstep's value, as the name may sit in an enum of another name there.
            if name not in self.sdk.constants and not self.sdk.has_enum_member(name, target.enum_value):
                self.report(name, f"enum constant {name} is not in the SDK", where)
        elif target.kind == K.VAR_DECL:
            if name not in self.sdk.constants and not self.sdk.members_named(name):
                self.report(name, f"constant {name} is not in the SDK", where)
        elif target.kind == K.FUNCTION_DECL:
            if name not in self.sdk.functions:
                self.report(name, f"function {name} is not in the SDK", where)
            elif len(self.sdk.functions[name][0]) != len(list(target.get_arguments())):
                self.report(name, f"function {name} takes another number of arguments in the SDK", where)

    def check_class_ref(self, name, where):
        self.uses += 1
        if name not in self.sdk.containers:
            self.report(name, f"class or protocol {name} is not in the SDK", where)

    def check_implemented(self, implementation, method, where):
        """A method we implement that is not ours must be one the system calls."""
        selector = method.spelling
        is_class = method.kind == K.OBJC_CLASS_METHOD_DECL
        interface = implementation.spelling
        # Declared in our own @interface (a method of our own)?
        if selector in self.own_selectors.get(interface, set()):
            return
        bases = self.own_bases.get(interface, [])
        self.uses += 1
        if not any(self.sdk.find(base, selector, is_class) for base in bases):
            self.report(f"{interface}.{selector}", f"{interface} implements {selector}, which nothing in "
                        f"{', '.join(bases) or 'its bases'} declares in the SDK", where)

    def collect_own_interfaces(self, tu, own_files):
        self.own_selectors = {}
        self.own_bases = {}

        def visit(cursor):
            for child in cursor.get_children():
                if not child.location.file or os.path.realpath(child.location.file.name) not in own_files:
                    continue
                if child.kind in (K.OBJC_INTERFACE_DECL, K.OBJC_CATEGORY_DECL):
                    name = child.spelling
                    if child.kind == K.OBJC_CATEGORY_DECL:
                        name = next((c.spelling for c in child.get_children() if c.kind == K.OBJC_CLASS_REF), name)
                    selectors = self.own_selectors.setdefault(name, set())
                    bases = self.own_bases.setdefault(name, [])
                    for part in child.get_children():
                        if part.kind in METHODS:
                            selectors.add(part.spelling)
                        elif part.kind == K.OBJC_PROPERTY_DECL:
                            selectors.add(part.spelling)
                            selectors.add("set" + part.spelling[:1].upper() + part.spelling[1:] + ":")
                        elif part.kind in (K.OBJC_SUPER_CLASS_REF, K.OBJC_PROTOCOL_REF):
                            bases.append(part.spelling)

        visit(tu.cursor)

    def check_source(self, tu, own_files):
        self.collect_own_interfaces(tu, own_files)

        def where(cursor):
            return f"{os.path.relpath(cursor.location.file.name)}:{cursor.location.line}"

        def walk(cursor, implementation=None, stack=()):
            for child in cursor.get_children():
                if not child.location.file or os.path.realpath(child.location.file.name) not in own_files:
                    continue
                inner = implementation
                if child.kind == K.OBJC_IMPLEMENTATION_DECL:
                    inner = child
                if child.kind in METHODS and implementation is not None and child.is_definition():
                    self.check_implemented(implementation, child, where(child))
                    self.rules.check_method(implementation, child, self.own_bases.get(implementation.spelling, []),
                                            where)
                self.rules.check_use(child, stack, where)
                self.rules.check_capture(child, stack, where)
                if child.kind in (K.OBJC_MESSAGE_EXPR, K.MEMBER_REF_EXPR, K.DECL_REF_EXPR, K.CALL_EXPR):
                    target = child.referenced
                    if target is not None and self.is_system(target):
                        if target.kind in METHODS:
                            self.check_message(child, target, where(child))
                        elif child.kind != K.CALL_EXPR:
                            self.check_reference(target, where(child))
                if child.kind in (K.OBJC_CLASS_REF, K.OBJC_PROTOCOL_REF):
                    target = child.referenced
                    if target is not None and self.is_system(target):
                        self.check_class_ref(child.spelling, where(child))
                walk(child, inner, stack + (child,))

        walk(tu.cursor)

    # --- our declarations against the SDK ---

    def check_declarations(self, tu):
        def where(cursor):
            return f"{os.path.relpath(cursor.location.file.name)}:{cursor.location.line}"

        def visit(cursor):
            for child in cursor.get_children():
                if not self.is_ours(child):
                    continue
                # A forward declaration and the definition share name and line, not extent.
                identity = (child.kind, child.spelling, child.location.file.name, child.extent.start.offset,
                            child.extent.end.offset)
                if identity in self.checked_declarations:
                    continue
                self.checked_declarations.add(identity)
                if child.kind in (K.OBJC_INTERFACE_DECL, K.OBJC_PROTOCOL_DECL, K.OBJC_CATEGORY_DECL):
                    self.check_container(child, where)
                elif child.kind == K.ENUM_DECL:
                    self.check_enum(child, where)
                elif child.kind == K.VAR_DECL:
                    self.check_variable(child, where)
                elif child.kind == K.FUNCTION_DECL and child.storage_class != ci.StorageClass.STATIC:
                    self.check_function(child, where)

        visit(tu.cursor)

    def check_container(self, cursor, where):
        container = self.container_of(next(iter(cursor.get_children()), cursor)) if False else None
        if cursor.kind == K.OBJC_CATEGORY_DECL:
            container = next((c.spelling for c in cursor.get_children() if c.kind == K.OBJC_CLASS_REF), None)
        else:
            container = cursor.spelling
            if container not in self.sdk.containers:
                self.report(container, f"{container} is not in the SDK", where(cursor))
                return
        for member in cursor.get_children():
            if member.kind in METHODS and not member.is_definition():
                self.check_declared_method(container, member, where)
            elif member.kind == K.OBJC_PROPERTY_DECL:
                self.check_declared_property(container, member, where)

    def check_declared_method(self, container, method, where):
        is_class = method.kind == K.OBJC_CLASS_METHOD_DECL
        key = f"{container}.{method.spelling}"
        found = self.sdk.find(container, method.spelling, is_class)
        if not found:
            self.report(key, f"declared {key} is not in the SDK", where(method))
            return
        ours = [self.our_kind(a.type) for a in method.get_arguments()]
        result = self.our_kind(method.result_type)
        for candidate in found:
            if candidate.is_property:
                kinds = [candidate.result] if candidate.result else []
                if method.spelling.endswith(":"):
                    if all(self.kinds_agree(o, self.sdk_kind(t)) for o, t in zip(ours, kinds)):
                        return
                elif self.kinds_agree(result, self.sdk_kind(candidate.result)):
                    return
            else:
                theirs = [self.sdk_kind(p) for p in candidate.params]
                if all(self.kinds_agree(o, t) for o, t in zip(ours, theirs)) and self.kinds_agree(
                    result, self.sdk_kind(candidate.result)
                ):
                    return
        described = ", ".join(ours) + " -> " + result
        sdk_forms = "; ".join(
            (", ".join(c.params) + " -> " + c.result) if not c.is_property else ("property " + c.result)
            for c in found
        )
        self.report(key, f"declared {key} ({described}) differs from the SDK ({sdk_forms})", where(method))

    def check_declared_property(self, container, prop, where):
        key = f"{container}.{prop.spelling}"
        name = prop.spelling
        candidates = []
        for each in self.sdk.chain(container):
            candidates += [m for m in each.members.get(name, []) if m.is_property]
        getter = [m for m in candidates if m.result or m.readonly]
        if not candidates:
            self.report(key, f"declared property {key} is not in the SDK", where(prop))
            return
        tokens = [t.spelling for t in prop.get_tokens()]
        readonly = "readonly" in tokens
        sdk_readonly = all(m.readonly for m in candidates)
        if readonly != sdk_readonly:
            self.report(key, f"declared property {key} is {'read-only' if readonly else 'writable'} "
                        f"but {'read-only' if sdk_readonly else 'writable'} in the SDK", where(prop))
        ours = self.our_kind(prop.type)
        if getter and not any(self.kinds_agree(ours, self.sdk_kind(m.result)) for m in getter):
            self.report(key, f"declared property {key} is {ours}, the SDK's is {getter[0].result}", where(prop))

    def check_enum(self, cursor, where):
        named = cursor.spelling and "unnamed" not in cursor.spelling
        enum_name = cursor.spelling if named else cursor.enum_type.spelling
        if enum_name not in self.sdk.enums:
            self.report(enum_name, f"enum {enum_name} is not in the SDK", where(cursor))
            return
        for constant in cursor.get_children():
            if constant.kind != K.ENUM_CONSTANT_DECL:
                continue
            self.check_enum_value(enum_name, constant.spelling, constant.enum_value, where(constant))

    def check_enum_value(self, enum_name, name, value, where):
        named = self.sdk.members_named(name, enum_name)
        if not named:
            self.report(name, f"{name} is not a member of {enum_name} in the SDK", where)
        elif not any(v == value for _, _, v in named):
            sdk_values = ", ".join(f"{m} = {v}" for _, m, v in named)
            self.report(name, f"{name} is {value} here, the SDK has {sdk_values}", where)

    def check_variable(self, cursor, where):
        name = cursor.spelling
        type_name = cursor.type.spelling.replace("const ", "").strip()
        if type_name in self.sdk.enums:
            # Written as static_cast<Enum>(decimal value): one number.
            numbers = [int(t.spelling) for t in cursor.get_tokens() if t.spelling.isdigit()]
            self.check_enum_value(type_name, name, numbers[0] if len(numbers) == 1 else None, where(cursor))
            return
        if name not in self.sdk.constants:
            self.report(name, f"constant {name} is not in the SDK", where(cursor))
            return
        ours = self.our_kind(cursor.type)
        theirs = self.sdk_kind(self.sdk.constants[name])
        if not self.kinds_agree(ours, theirs):
            self.report(name, f"constant {name} is {ours}, the SDK's is {self.sdk.constants[name]}", where(cursor))

    def check_function(self, cursor, where):
        name = cursor.spelling
        if name not in self.sdk.functions:
            self.report(name, f"function {name} is not in the SDK", where(cursor))
            return
        params, result = self.sdk.functions[name]
        ours = [self.our_kind(a.type) for a in cursor.get_arguments()]
        theirs = [self.sdk_kind(p) for p in params]
        if len(ours) != len(theirs) or not all(self.kinds_agree(o, t) for o, t in zip(ours, theirs)):
            self.report(name, f"function {name}({', '.join(ours)}) differs from the SDK ({', '.join(params)})",
                        where(cursor))
        if not self.kinds_agree(self.our_kind(cursor.result_type), self.sdk_kind(result)):
            self.report(name, f"function {name} returns {cursor.result_type.spelling}, the SDK's {result}",
                        where(cursor))


def main(argv):
    if "--" not in argv:
        print(__doc__, file=sys.stderr)
        return 2
    split = argv.index("--")
    expect_path = None
    if argv[1] == "--expect":
        expect_path = argv[2]
        argv = [argv[0]] + argv[3:]
        split -= 2
    sdk_dir, declarations_dir, exceptions_path, *sources = argv[1:split]
    clang_args = [a for a in argv[split + 1:] if a not in ("-fsyntax-only", "-Werror")]
    ci.Config.set_library_file(os.environ.get("PELMORA_LIBCLANG", "/usr/lib/llvm-16/lib/libclang-16.so.1"))
    index = ci.Index.create()
    checker = Checker(Sdk(sdk_dir), declarations_dir, load_exceptions(exceptions_path))
    backend_dir = os.path.realpath(os.path.dirname(sources[0]))
    for source in sources:
        tu = index.parse(source, args=clang_args)
        errors = [d for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
        if errors:
            for error in errors:
                print(f"macos check: {error}", file=sys.stderr)
            return 1
        own_files = {
            os.path.realpath(f.include.name) for f in tu.get_includes()
            if os.path.realpath(f.include.name).startswith(backend_dir + os.sep)
            and not os.path.realpath(f.include.name).startswith(checker.declarations_dir)
        }
        own_files.add(os.path.realpath(source))
        checker.check_source(tu, own_files)
        checker.check_declarations(tu)
    if expect_path:
        expected = load_exceptions(expect_path)
        missed = expected - checker.keys
        unexpected = checker.keys - expected
        for key in sorted(missed):
            print(f"macos check: self-test: the planted mistake {key} was not found", file=sys.stderr)
        for key in sorted(unexpected):
            print(f"macos check: self-test: {key} was reported but is right", file=sys.stderr)
        print(f"macos check: self-test: {len(expected & checker.keys)} of {len(expected)} planted mistakes found, "
              f"{len(unexpected)} false reports")
        return 1 if missed or unexpected else 0
    unused = checker.accepted - checker.used_exceptions
    for entry in sorted(unused):
        checker.problems.append(f"exception `{entry}` is no longer needed: remove it")
    for problem in checker.problems:
        print(f"macos check: {problem}", file=sys.stderr)
    print(f"macos check: {checker.uses} uses of the SDK in {len(sources)} files, "
          f"{len(checker.checked_declarations)} declarations of ours compared, "
          f"{len(checker.used_exceptions)} accepted exceptions, {len(checker.problems)} mismatches")
    return 1 if checker.problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
