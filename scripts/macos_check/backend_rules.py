"""Rules of AppKit and WebKit that a compile check cannot see, checked on the
backend's own code (libclang cursors of its files). Each finding is reported
under a key, so the planted fixture can name what it must find and the accepted
list can take an exception with its reason.

- completion:CLASS.SELECTOR  a WebKit delegate method that receives a completion
  or decision handler must call it, or hand it on (pass it, capture it in a
  block), on every path: WebKit raises when a handler is released uncalled.
- never:SELECTOR  a call Apple says never to make (below, with the reason).
- current-event:FUNCTION  NSApp.currentEvent outside an event method: by the time
  other code runs it is "the last event the app retrieved", not the one wanted.
- event-loop:FUNCTION  a nextEventMatchingMask: loop in a function that never asks
  whether a mouse button is pressed: with the button already up it waits for
  the next click, and the application takes no input meanwhile.
- this-capture:FUNCTION  `this` captured by a lambda or block that outlives the
  call (given to something that keeps it): called after the object is gone, it
  uses freed memory. A constructor's member initializer is exempt: the member
  goes with the object.
"""

import clang.cindex as ci

K = ci.CursorKind

NEVER_CALL = {
    "resignKeyWindow": "NSWindow: \"Never invoke this method directly\"; make another window key instead",
    "becomeKeyWindow": "NSWindow: \"Never invoke this method directly\"; use makeKeyWindow",
    "resignMainWindow": "NSWindow: \"Never invoke this method directly\"; make another window main instead",
    "becomeMainWindow": "NSWindow: \"Never invoke this method directly\"; use makeMainWindow",
}

LOOPS = (K.WHILE_STMT, K.FOR_STMT, K.DO_STMT, K.CXX_FOR_RANGE_STMT, K.OBJC_FOR_COLLECTION_STMT)
FUNCTIONS = (K.FUNCTION_DECL, K.CXX_METHOD, K.CONSTRUCTOR, K.DESTRUCTOR, K.OBJC_INSTANCE_METHOD_DECL,
             K.OBJC_CLASS_METHOD_DECL, K.FUNCTION_TEMPLATE)


def subtree(cursor):
    yield cursor
    for child in cursor.get_children():
        yield from subtree(child)


def same(a, b):
    return a is not None and b is not None and a == b


def function_name(cursor):
    if cursor.kind in (K.OBJC_INSTANCE_METHOD_DECL, K.OBJC_CLASS_METHOD_DECL):
        return f"{cursor.semantic_parent.spelling}.{cursor.spelling}"
    parent = cursor.semantic_parent
    if parent is not None and parent.kind in (K.CLASS_DECL, K.STRUCT_DECL, K.CLASS_TEMPLATE):
        return f"{parent.spelling}::{cursor.spelling}"
    return cursor.spelling


def has_else(stmt, parts):
    """Whether an if statement has an else branch: an `else` token between its
    last two parts."""
    if len(parts) < 3:
        return False
    between = ci.SourceRange.from_locations(parts[-2].extent.end, parts[-1].extent.start)
    return any(token.spelling == "else" for token in stmt.translation_unit.get_tokens(extent=between))


class HandlerFlow:
    """Whether every path through a method's body calls or hands on `param`."""

    def __init__(self, param):
        self.param = param
        self.early_return = None

    def uses(self, node):
        return any(c.kind == K.DECL_REF_EXPR and same(c.referenced, self.param) for c in subtree(node))

    def flow(self, stmt, settled):
        kind = stmt.kind
        if kind == K.COMPOUND_STMT:
            for child in stmt.get_children():
                settled = self.flow(child, settled)
            return settled
        if kind == K.RETURN_STMT:
            if not (settled or self.uses(stmt)) and self.early_return is None:
                self.early_return = stmt
            return True  # the path ends here
        if kind == K.IF_STMT:
            # [init] [condition variable] condition then [else]
            parts = list(stmt.get_children())
            if has_else(stmt, parts):
                condition_at, then, otherwise = len(parts) - 3, parts[-2], parts[-1]
            else:
                condition_at, then, otherwise = len(parts) - 2, parts[-1], None
            before = settled or any(self.uses(p) for p in parts[: condition_at + 1])
            after_then = self.flow(then, before)
            after_else = self.flow(otherwise, before) if otherwise is not None else before
            return after_then and after_else
        if kind in LOOPS or kind == K.SWITCH_STMT:
            # The body may not run: only its returns are looked at.
            for child in stmt.get_children():
                if child.kind in (K.COMPOUND_STMT, K.RETURN_STMT, K.IF_STMT):
                    self.flow(child, settled)
            return settled
        return settled or self.uses(stmt)


class BackendRules:
    def __init__(self, report):
        self.report = report

    # --- completion handlers ---

    def check_method(self, implementation, method, bases, where):
        if not any(base.startswith("WK") for base in bases):
            return
        body = next((c for c in method.get_children() if c.kind == K.COMPOUND_STMT), None)
        if body is None:
            return
        for param in method.get_arguments():
            if param.type.get_canonical().kind != ci.TypeKind.BLOCKPOINTER:
                continue
            flow = HandlerFlow(param)
            settled = flow.flow(body, False)
            key = f"completion:{implementation.spelling}.{method.spelling}"
            if flow.early_return is not None:
                self.report(key, f"{implementation.spelling} {method.spelling} returns without calling or handing "
                            f"on `{param.spelling}` (WebKit raises when it is released uncalled)",
                            where(flow.early_return))
            elif not settled:
                self.report(key, f"{implementation.spelling} {method.spelling} may end without calling or handing "
                            f"on `{param.spelling}` (WebKit raises when it is released uncalled)", where(method))

    # --- calls never to make, and where ---

    def check_use(self, cursor, stack, where):
        if cursor.kind not in (K.OBJC_MESSAGE_EXPR, K.MEMBER_REF_EXPR):
            return
        target = cursor.referenced
        selector = target.spelling if target is not None else cursor.spelling
        function = next((c for c in reversed(stack) if c.kind in FUNCTIONS), None)
        if selector in NEVER_CALL:
            tokens = [t.spelling for t in cursor.get_tokens()][:2]
            overriding = function is not None and function.spelling == selector and tokens == ["[", "super"]
            if not overriding:
                self.report(f"never:{selector}", f"{selector}: {NEVER_CALL[selector]}", where(cursor))
        elif selector == "currentEvent":
            in_event_method = (
                function is not None
                and function.kind == K.OBJC_INSTANCE_METHOD_DECL
                and any(arg.type.spelling.replace(" ", "").startswith("NSEvent*") for arg in function.get_arguments())
            )
            if not in_event_method:
                name = function_name(function) if function is not None else "(file scope)"
                self.report(f"current-event:{name}", "NSApp.currentEvent outside an event method is the last event "
                            "the application retrieved, not the one that started this", where(cursor))
        elif selector.startswith("nextEventMatchingMask:") and any(c.kind in LOOPS for c in stack):
            asks = function is not None and any(
                c.kind in (K.OBJC_MESSAGE_EXPR, K.MEMBER_REF_EXPR) and c.spelling == "pressedMouseButtons"
                for c in subtree(function)
            )
            if not asks:
                name = function_name(function) if function is not None else "(file scope)"
                self.report(f"event-loop:{name}", "a nextEventMatchingMask: loop with no [NSEvent pressedMouseButtons] "
                            "check: with the button already up it waits for the next click", where(cursor))

    # --- `this` kept past the call ---

    def check_capture(self, cursor, stack, where):
        if cursor.kind not in (K.LAMBDA_EXPR, K.BLOCK_EXPR):
            return
        captures_this = any(c.kind == K.CXX_THIS_EXPR for c in subtree(cursor))
        if cursor.kind == K.LAMBDA_EXPR:
            tokens = []
            for token in cursor.get_tokens():
                tokens.append(token.spelling)
                if token.spelling == "]":
                    break
            captures_this = captures_this or "this" in tokens
        if not captures_this:
            return
        function = next((c for c in reversed(stack) if c.kind in FUNCTIONS), None)
        if function is not None and function.kind == K.CONSTRUCTOR:
            body = next((c for c in function.get_children() if c.kind == K.COMPOUND_STMT), None)
            if body is None or not any(same(c, body) for c in stack):
                return  # a member initializer: the member goes with the object
        # Called on the spot or given to a standard algorithm: nothing keeps it.
        parent = stack[-1] if stack else None
        if parent is not None and parent.kind == K.CALL_EXPR and parent.referenced is not None:
            callee = parent.referenced
            namespace = callee.semantic_parent
            if namespace is not None and namespace.kind == K.NAMESPACE and namespace.spelling == "std" \
                    and not callee.spelling.startswith(("function", "bind")):
                return
        name = function_name(function) if function is not None else "(file scope)"
        self.report(f"this-capture:{name}", "`this` captured by a lambda or block that is kept past the call: "
                    "hold what it needs (a shared or weak pointer) instead", where(cursor))
