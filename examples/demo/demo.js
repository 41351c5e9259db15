// The demo hosted app: shows whether it runs inside Pelmora and what the host
// tells it over the page bridge.
const status = document.getElementById("status");
const facts = document.getElementById("facts");

function show(name, value, isError = false) {
  const dt = document.createElement("dt");
  const dd = document.createElement("dd");
  dt.textContent = name;
  dd.textContent = typeof value === "string" ? value : JSON.stringify(value);
  if (isError) dd.className = "error";
  facts.append(dt, dd);
}

async function ask(name, command, payload) {
  try {
    show(name, await window.__PELMORA_INTERNALS__.invoke(command, payload));
  } catch (error) {
    show(name, String(error), true);
  }
}

async function main() {
  if (window.isPelmora !== true) {
    status.textContent = "Running in an ordinary browser";
    return;
  }
  status.textContent = "Running inside Pelmora";
  status.classList.add("ok");
  const meta = window.__PELMORA_INTERNALS__.metadata;
  show("window label", meta.currentWindow.label);
  await ask("app name", "plugin:app|name");
  await ask("app version", "plugin:app|version");
  await ask("identifier", "plugin:app|identifier");
  await ask("inner size", "plugin:window|inner_size");
  await ask("scale factor", "plugin:window|scale_factor");
  await ask("primary monitor", "plugin:window|primary_monitor");
  await ask("set title (refused by policy)", "plugin:window|set_title", { value: "x" });
}

main();
