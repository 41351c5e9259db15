// Lets page elements marked with the drag-region attribute act as the window's
// title bar: a press there moves the window, a double press maximizes or
// restores it. On macOS the double press acts on release, and only when the
// pointer has not moved.
"use strict";
const bridge = window.__PELMORA_INTERNALS__;
const osName = __TEMPLATE_os_name__;
const attribute = "data-pelmora-drag-region";
const clickableTags = new Set(["A", "BUTTON", "INPUT", "SELECT", "TEXTAREA", "LABEL", "SUMMARY"]);
const clickableRoles = new Set(["button", "link", "menuitem", "tab", "checkbox", "radio", "switch", "option"]);

function isClickable(element) {
  if (clickableTags.has(element.tagName.toUpperCase())) {
    return true;
  }
  const editable = element.getAttribute("contenteditable");
  if (editable !== null && editable !== "false") {
    return true;
  }
  // Read as the tabIndex attribute is: leading digits after optional space.
  const tabIndex = element.getAttribute("tabindex");
  if (tabIndex !== null && parseInt(tabIndex, 10) !== -1) {
    return true;
  }
  const role = element.getAttribute("role");
  return role !== null && clickableRoles.has(role);
}

function startsInDragRegion(event) {
  const path = event.composedPath();
  for (let i = 0; i < path.length; i++) {
    const element = path[i];
    if (!(element instanceof HTMLElement)) {
      continue;
    }
    const value = element.getAttribute(attribute);
    if (value === "false") {
      return false;
    }
    if (value === "deep") {
      return true;
    }
    if (value === "" || value === "true") {
      return i === 0;
    }
    // Missing, or a value without meaning: a clickable element keeps its click.
    if (isClickable(element)) {
      return false;
    }
  }
  return false;
}

let doublePressX = 0;
let doublePressY = 0;

document.addEventListener("mousedown", (event) => {
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2) || !startsInDragRegion(event)) {
    return;
  }
  if (osName === "macos" && event.detail === 2) {
    doublePressX = event.clientX;
    doublePressY = event.clientY;
    return;
  }
  event.preventDefault();
  event.stopImmediatePropagation();
  const command = event.detail === 2 ? "internal_toggle_maximize" : "start_dragging";
  bridge.invoke("plugin:window|" + command);
});

if (osName === "macos") {
  document.addEventListener("mouseup", (event) => {
    if (
      event.button === 0 &&
      event.detail === 2 &&
      event.clientX === doublePressX &&
      event.clientY === doublePressY &&
      startsInDragRegion(event)
    ) {
      bridge.invoke("plugin:window|internal_toggle_maximize");
    }
  });
}
