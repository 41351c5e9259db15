// Drives the GTK backend through the window-shell interface on a real display
// (Xvfb in practice) and prints one "ok" / "not ok" line per check.
//
//   probe_backend basic   windows, scripts, scheme and message round trips,
//                         hostile request bodies, geometry, process crash,
//                         downloads, close and destroy
//   probe_backend blob-stress [n]   n Blob bodies in a row (default 1000)
//   probe_backend webviews  placement, zoom, reparenting and closing of web views
//   probe_backend badge   launcher badge and progress (watch with dbus-monitor)
//   probe_backend scale   geometry of a centred 1280 x 800 window (run it with GDK_SCALE=2)
//   probe_backend race    which address a message is credited to while its
//                         document is being replaced by one of another site
//                         (race-host: the host starts the navigations)
//   probe_backend drop    reports file drags; drive it with run_drop_probe.sh
//                         (also drop-leave, drop-disabled)
//
// Exit status: the number of failed checks (0 when all pass).

#include "platform/gtk/gtk_shell.h"
#include "tests/gtk/loopback_server.h"
#include "tests/gtk/probe_pages.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace pelmora::probe {

using namespace platform;
using Json = nlohmann::json;

// Merges the call operators of several lambdas into one object, so that std::visit picks the
// lambda by the type of the event.
template<class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};

// The checks compare these texts literally, as in "ThemeChanged dark" or "Resized 960x600", and
// run_drop() selects events by the prefix "Drag". A change of wording here has to be carried over
// to them. An event type without a lambda stops this function from compiling.
std::string describe(const WindowEvent& event)
{
    return std::visit(
        Overloaded {
            [](const window_event::Resized& e) {
                return fmt::format("Resized {}x{}", e.size.width, e.size.height);
            },
            [](const window_event::Moved& e) {
                return fmt::format("Moved {},{}", e.position.x, e.position.y);
            },
            [](const window_event::CloseRequested&) { return std::string("CloseRequested"); },
            [](const window_event::Destroyed&) { return std::string("Destroyed"); },
            [](const window_event::Focused&) { return std::string("Focused"); },
            [](const window_event::Blurred&) { return std::string("Blurred"); },
            [](const window_event::ScaleChanged& e) {
                return fmt::format("ScaleChanged {}", e.scale_factor);
            },
            [](const window_event::ThemeChanged& e) {
                return fmt::format("ThemeChanged {}", e.theme == Theme::Dark ? "dark" : "light");
            },
            [](const window_event::DragEnter& e) {
                return fmt::format(
                    "DragEnter [{}] {},{}", fmt::join(e.paths, ","), e.position.x, e.position.y);
            },
            [](const window_event::DragOver& e) {
                return fmt::format("DragOver {},{}", e.position.x, e.position.y);
            },
            [](const window_event::DragDrop& e) {
                return fmt::format(
                    "DragDrop [{}] {},{}", fmt::join(e.paths, ","), e.position.x, e.position.y);
            },
            [](const window_event::DragLeave&) { return std::string("DragLeave"); },
        },
        event);
}

std::string origin_of(const std::string& url)
{
    auto scheme_end = url.find("://");
    if (scheme_end == std::string::npos)
        return url;
    auto host_end = url.find('/', scheme_end + 3);
    return url.substr(0, host_end);
}

// Process ids of this process's children whose name starts with `prefix`.
std::vector<pid_t> child_processes(std::string_view prefix)
{
    std::vector<pid_t> children;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        // Entries of /proc that are not processes have names that do not start with a digit; atoi
        // turns those into 0 and they are skipped.
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream stat(fmt::format("/proc/{}/stat", pid));
        std::string line;
        std::getline(stat, line);
        // The process may have ended since the directory was read. The line is then empty, no
        // parenthesis is found and the entry is skipped.
        auto open = line.find('(');
        // The name stands in parentheses and may contain some itself, so its end is searched for
        // from the right.
        auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        std::string name = line.substr(open + 1, close - open - 1);
        int parent = 0;
        char state = 0;
        // After the name come the state letter and the parent's id: "42 (cat) S 7 ..." gives the
        // name "cat", state S and parent 7. Grandchildren have another parent and are not
        // returned.
        std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent);
        if (parent == getpid() && name.starts_with(prefix))
            children.push_back(pid);
    }
    closedir(proc);
    return children;
}

// True for whatever stat can reach under that path, directories included; a failure of another
// kind, such as a missing permission, reads as absent.
bool file_exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Counts failed checks and runs delayed steps for one mode. Each delay gets a thread that sleeps
// and then posts the step to the shell's loop, so the steps themselves run one after another and
// can use the mode's local variables without locks. The shell has to outlive the probe.
class Probe {
public:
    explicit Probe(Shell& shell)
        : shell_(shell)
    {
    }

    ~Probe()
    {
        {
            // The flag is set under the mutex so that a timer thread cannot test it, find it false
            // and then miss the wake-up below. Timers still pending, such as a 40 second timeout,
            // wake at once instead of holding up the exit.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& timer : timers_)
            timer.join();
    }

    void check(bool ok, std::string_view what, const std::string& detail = {})
    {
        fmt::print("{} - {}{}\n", ok ? "ok" : "not ok", what, detail.empty() ? "" : " (" + detail + ")");
        // Flushed line by line, so the results so far are visible even if the process dies during
        // the next step.
        std::fflush(stdout);
        if (!ok)
            ++failures_;
    }

    // Runs `task` on the main thread after `delay`, unless the probe ends first.
    void later(std::chrono::milliseconds delay, std::function<void()> task)
    {
        timers_.emplace_back([this, delay, task = std::move(task)] {
            std::unique_lock lock(mutex_);
            // wait_for returns the value of the predicate: false means the delay ran out and the
            // step is posted, true means the probe is ending and the step is dropped.
            if (!wake_.wait_for(lock, delay, [this] { return stopping_; }))
                shell_.post(task);
        });
    }

    int failures() const { return failures_; }

private:
    Shell& shell_;
    int failures_ { 0 };
    // Guards stopping_, which the timer threads read. failures_ and timers_ are not guarded, so
    // check() and later() belong on the thread that owns the probe.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ { false };
    std::vector<std::thread> timers_;
};

using namespace std::chrono_literals;

ImageView probe_icon()
{
    // Static, because the returned view is built from a pointer into this buffer, which has to
    // stay valid after the function returns. The buffer has 16 * 16 * 4 = 1024 bytes.
    static const std::vector<uint8_t> pixels = [] {
        std::vector<uint8_t> rgba(16 * 16 * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 200;
            rgba[i + 3] = 255;
        }
        return rgba;
    }();
    return { pixels.data(), 16, 16 };
}

// Printable ASCII as is, other bytes as \xNN.
std::string text_of(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t byte : bytes) {
        // The bytes 1, 2, 3 and 250 come out as \x01\x02\x03\xfa, the form run_basic() expects. A
        // backslash is printable and is not escaped, so the text cannot be turned back into bytes
        // unambiguously.
        if (byte >= 0x20 && byte < 0x7f)
            text += static_cast<char>(byte);
        else
            text += fmt::format("\\x{:02x}", byte);
    }
    return text;
}

// Answers every ipc request from a worker thread with a description of what
// arrived; `drop` requests are never answered.
void register_echo_scheme(Shell& shell, std::vector<std::string>& seen)
{
    // The handler keeps a reference to seen, so the vector has to live as long as requests can
    // arrive.
    shell.register_scheme(
        "ipc",
        [&seen](WebView* webview, SchemeRequest request, SchemeResponder respond) {
            platform::RequestBody read = request.read_body();
            // A body that could not be read and a request without a body both end as nullopt, and
            // both are described as "none".
            std::optional<std::vector<uint8_t>> body = read ? std::move(*read) : std::nullopt;
            std::string probe_header;
            for (const auto& [name, value] : request.headers) {
                if (name == "X-Probe")
                    probe_header = value;
            }
            std::string description = fmt::format("{} {} view={} body={} x-probe={}", request.method,
                request.uri, webview ? webview->label() : "none", body ? "[" + text_of(*body) + "]" : "none",
                probe_header);
            // Recorded before the worker starts, so the vector is not touched from that thread and
            // needs no lock.
            seen.push_back(description);
            // Returning here destroys the responder without calling it, after the request has been
            // recorded.
            if (request.uri.ends_with("/drop"))
                return;
            // A worker thread answers: responders may be called from any thread.
            std::thread([respond = std::move(respond), description] {
                // The page comes from an http origin, so a request to this scheme is cross-origin:
                // without the first header its script could not read the answer, and without the
                // second it could not see Probe-Status.
                respond(SchemeResponse { .status = 200,
                    .content_type = "text/plain",
                    .headers = { { "Access-Control-Allow-Origin", "*" },
                        { "Access-Control-Expose-Headers", "Probe-Status" }, { "Probe-Status", "ok" } },
                    .body = std::vector<uint8_t>(description.begin(), description.end()) });
            }).detach();
        },
        true);
}

// Runs as a chain in which each answer from the page starts the next step: "loaded", "results",
// "eval", "color", then after_geometry, which ends by killing the web process. The second "loaded"
// message leads to after_crash, which destroys the window, and the Destroyed event ends the loop.
// If a link is missing the chain stands still until the 40 second timeout fails the run.
int run_basic(Shell& shell)
{
    Probe probe(shell);
    LoopbackServer site({ { "/", { "text/html", std::string(main_page) } },
        { "/frame", { "text/html", std::string(frame_page) } },
        { "/file.bin", { "application/octet-stream", std::string(4096, 'z') } } });

    std::vector<std::string> scheme_requests;
    register_echo_scheme(shell, scheme_requests);

    std::string base = fmt::format("http://127.0.0.1:{}/", site.port());
    Window* window = nullptr;
    WebView* webview = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> other_events;
    // Collected for the count printed at the end; the handler works on its own arguments.
    std::vector<std::pair<std::string, std::string>> messages; // body, frame url
    int loads = 0;
    bool results_seen = false;

    // Declared ahead of the message handler, which captures both by reference. They are assigned
    // further down, before the loop starts and a message can call them.
    std::function<void()> after_geometry;
    std::function<void()> after_crash;

    shell.set_message_handler([&](WebView& from, std::string body, std::string frame_url) {
        messages.emplace_back(body, frame_url);
        // The frame sends plain text, not JSON, so it has to be recognised before the parse below
        // would discard it.
        if (body == "from-frame") {
            probe.check(true, "a cross-origin frame reached the native handler", "credited to " + frame_url);
            return;
        }
        // With the last argument false a text that is not JSON gives a discarded value instead of
        // an exception.
        Json message = Json::parse(body, nullptr, false);
        if (message.is_discarded())
            return;
        std::string kind = message.value("kind", "");
        if (kind == "loaded") {
            ++loads;
            probe.check(frame_url == base, "message credited to the sending document", frame_url);
            // Nothing in this function reloads the page after the kill, so a second load means
            // that the backend brought it back.
            if (loads == 2)
                after_crash();
            return;
        }
        if (kind == "error") {
            probe.check(false, "page script", message["data"].dump());
            shell.exit(1);
            return;
        }
        // The page may report again after its reload. The flag keeps that report from starting the
        // chain a second time.
        if (kind == "results" && !results_seen) {
            results_seen = true;
            const Json& r = message["data"];
            fmt::print("# page results: {}\n", r.dump());
            probe.check(r["ipcType"] == "object" && r["frozen"] == true && r["writable"] == false
                    && r["configurable"] == false && r["survives"] == true,
                "global ipc is frozen, read-only and not configurable");
            // The first init script writes "first" if window.ipc is already an object and "no-ipc"
            // otherwise, so this text also proves that the channel existed by then.
            probe.check(r["initScripts"] == "first,second",
                "init scripts ran in order after the channel script", r["initScripts"].dump());
            probe.check(r["inner"] == Json::array({ 1280, 800 }), "page sees a 1280 x 800 viewport",
                r["inner"].dump());
            // The %20 has to arrive still encoded, and the header is there because this request
            // sets X-Probe; the byte request below does not and ends in an empty "x-probe=".
            probe.check(r["echo"]["status"] == 200 && r["echo"]["probeStatus"] == "ok"
                    && r["echo"]["text"]
                        == "POST ipc://localhost/echo%20cmd view=main body=[{\"a\":1}] x-probe=yes",
                "scheme round trip with JSON body and custom header", r["echo"].dump());
            probe.check(r["bytes"]["text"]
                    == "POST ipc://localhost/bytes view=main body=[\\x01\\x02\\x03\\xfa] x-probe=",
                "scheme round trip with byte body", r["bytes"].dump());
            // For the Blob, File and FormData requests the point is that the host survives and
            // answers; the body is expected to be reported as "none".
            probe.check(r["blob"]["text"] == "POST ipc://localhost/blob view=main body=none x-probe=",
                "Blob body: no crash, body unreadable", r["blob"].dump());
            probe.check(r["file"]["text"] == "POST ipc://localhost/file view=main body=none x-probe=",
                "File body: no crash, body unreadable", r["file"].dump());
            probe.check(r["form"]["text"] == "POST ipc://localhost/form view=main body=none x-probe=",
                "FormData with a Blob part: no crash, body unreadable", r["form"].dump());
            // Shows that an unreadable body does not spoil the reading of later ones.
            probe.check(r["afterBlob"]["text"]
                    == "POST ipc://localhost/after view=main body=[still working] x-probe=",
                "requests after the Blob ones still read their bodies", r["afterBlob"].dump());
            probe.check(r["windowOpen"] == "null", "window.open gives nothing", r["windowOpen"].dump());
            fmt::print("# frame report: {}\n", r["frame"].dump());
            probe.check(shell.windows().size() == 1, "window.open opened no window");
            // evaluate_script is used here without a return value, so the script sends its result
            // back through the message channel. A page titled "probe" answers "probe:3", which
            // becomes the "eval" step below.
            from.evaluate_script(
                "ipc.postMessage(JSON.stringify({ kind: 'eval', data: document.title + ':' + (1 + 2) }))");
            return;
        }
        if (kind == "eval") {
            probe.check(
                message["data"] == "probe:3", "evaluate_script runs in the page", message["data"].dump());
            // A precondition on the environment: with a dark system theme this check and the one
            // after set_theme(nullopt) fail.
            probe.check(window->theme() == Theme::Light, "the system theme is light");
            window->set_theme(Theme::Dark);
            // The event list is read straight after the call, so the backend has to report the
            // change before set_theme returns.
            probe.check(window->theme() == Theme::Dark && events.back() == "ThemeChanged dark",
                "set_theme(dark) reports ThemeChanged", events.back());
            // The page gets half a second to take over the new scheme before it is asked about it.
            probe.later(500ms, [&] {
                webview->evaluate_script("ipc.postMessage(JSON.stringify({ kind: 'color', data: "
                                         "matchMedia('(prefers-color-scheme: dark)').matches }))");
            });
            return;
        }
        if (kind == "color") {
            probe.check(message["data"] == true, "the page sees the dark scheme", message["data"].dump());
            window->set_theme(std::nullopt);
            probe.check(window->theme() == Theme::Light && events.back() == "ThemeChanged light",
                "set_theme(none) follows the system again", events.back());
            after_geometry();
        }
    });

    after_geometry = [&] {
        // The expected values describe the test display as well as the window: one monitor of 1920
        // x 1080 at scale 1, with nothing that adds a frame, so that inner and outer position
        // agree.
        probe.check(window->inner_size() == PhysicalSize { 1280, 800 }, "inner size 1280 x 800",
            fmt::format("{}x{}", window->inner_size().width, window->inner_size().height));
        probe.check(window->outer_position() == PhysicalPosition { 100, 50 }, "outer position 100,50",
            fmt::format("{},{}", window->outer_position().x, window->outer_position().y));
        probe.check(window->inner_position() == PhysicalPosition { 100, 50 },
            "inner position 100,50 (no frame)",
            fmt::format("{},{}", window->inner_position().x, window->inner_position().y));
        probe.check(window->scale_factor() == 1.0, "scale factor 1");
        probe.check(window->title() == "Probe window", "title");
        probe.check(webview->url() == base, "web view url", webview->url());
        auto monitor = window->current_monitor();
        probe.check(monitor && monitor->size == PhysicalSize { 1920, 1080 }, "current monitor 1920 x 1080");
        auto primary = shell.primary_monitor();
        probe.check(primary.has_value() && shell.monitors().size() == 1, "one monitor, a primary one");
        if (primary)
            fmt::print("# monitor name={} work area {},{} {}x{} scale {}\n", primary->name.value_or("(none)"),
                primary->work_area.position.x, primary->work_area.position.y, primary->work_area.size.width,
                primary->work_area.size.height, primary->scale_factor);
        auto cursor = shell.cursor_position();
        probe.check(cursor.has_value(), "cursor position known",
            cursor ? fmt::format("{},{}", cursor->x, cursor->y) : std::string("none"));
        probe.check(
            window->is_visible() && window->is_resizable() && window->is_decorated() && window->is_closable(),
            "visible, resizable, decorated, closable");
        fmt::print("# focused={} events so far: {}\n", window->is_focused(), fmt::join(events, "; "));

        // Deliberately smaller than the 960 x 600 minimum set when the window was created. The
        // size is read after a pause, since a resize takes effect only when the display server has
        // dealt with it.
        window->set_inner_size({ 500, 300 });
        probe.later(600ms, [&] {
            probe.check(window->inner_size() == PhysicalSize { 960, 600 },
                "resize below the minimum stops at 960 x 600",
                fmt::format("{}x{}", window->inner_size().width, window->inner_size().height));
            window->set_inner_size({ 1400, 900 });
            window->set_outer_position({ 200, 120 });
            probe.later(600ms, [&] {
                probe.check(window->inner_size() == PhysicalSize { 1400, 900 }, "resize to 1400 x 900");
                probe.check(window->outer_position() == PhysicalPosition { 200, 120 }, "move to 200,120");
                // Counts exact matches, so a size or position reported twice fails just like one
                // not reported. The initial "Resized 1280x800", if there is one, does not matter
                // here.
                probe.check(std::ranges::count(events, std::string("Resized 960x600")) == 1
                        && std::ranges::count(events, std::string("Resized 1400x900")) == 1
                        && std::ranges::count(events, std::string("Moved 200,120")) == 1,
                    "Resized and Moved reported once each", fmt::format("{}", fmt::join(events, "; ")));
                // The second window has its own event list, so that its focus and destroy events
                // do not mix with those of the main window, whose last event is checked below.
                WindowSpec other_options;
                other_options.label = "other";
                other_options.inner_size = { 300, 200 };
                other_options.position = LogicalPosition { 1500, 800 };
                auto other = shell.create_window(other_options,
                    [&](Window&, const WindowEvent& event) { other_events.push_back(describe(event)); });
                probe.check(other.has_value() && shell.windows().size() == 2, "a second window opens");
                // Copies the window pointer into the step, because the local result named other is
                // gone by the time the step runs.
                probe.later(600ms, [&, other = *other] {
                    probe.check(events.back() == "Blurred" && other->is_focused() && !window->is_focused(),
                        "focus moved to the new window", fmt::format("{}", fmt::join(events, "; ")));
                    // Last use of the pointer as a window. The next check expects the window list
                    // and the Destroyed event to be up to date as soon as destroy() returns.
                    other->destroy();
                    probe.check(shell.windows().size() == 1 && other_events.back() == "Destroyed",
                        "the second window is destroyed", fmt::format("{}", fmt::join(other_events, "; ")));
                    window->set_focus();
                    probe.later(300ms, [&] {
                        probe.check(events.back() == "Focused" && window->is_focused(),
                            "set_focus brings focus back");
                        // The kernel cuts process names to 15 characters, so the 16 of
                        // "WebKitWebProcess" appear in /proc without the last one.
                        auto processes = child_processes("WebKitWebProces");
                        probe.check(processes.size() == 1, "one web process to end",
                            fmt::format("{}", processes.size()));
                        // SIGKILL cannot be caught, so the process ends without a chance to tell
                        // the host. Nothing is scheduled after this: the next step waits for the
                        // page's second "loaded" message.
                        for (pid_t pid : processes)
                            kill(pid, SIGKILL);
                    });
                });
            });
        });
    };

    after_crash = [&] {
        probe.check(true, "page reloaded after its web process was killed");
        // Tries two ways to a download in turn, a click inside the page and a direct load of the
        // binary address. Each gets 1.5 seconds in which a file could appear.
        webview->evaluate_script("document.getElementById('dl').click()");
        probe.later(1500ms, [&] {
            webview->load_url(base + "file.bin");
            probe.later(1500ms, [&] {
                std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
                // Looks in both the Downloads folder and the home directory. A file left there by
                // something else fails the check as well, so the run needs a home without a
                // file.bin.
                bool saved = file_exists(home + "/Downloads/file.bin") || file_exists(home + "/file.bin");
                // Printed with the result to show whether the server was asked for the file at
                // all, which "nothing was saved" does not tell.
                auto paths = site.requested_paths();
                probe.check(
                    !saved, "no download was saved", fmt::format("server saw {}", fmt::join(paths, " ")));
                fmt::print("# url after loading a binary response: {}\n", webview->url());
                // The size is taken just before the request, so the check demands exactly one new
                // event, delivered before request_close() returns.
                size_t before = events.size();
                window->request_close();
                probe.check(events.size() == before + 1 && events.back() == "CloseRequested",
                    "request_close reports CloseRequested");
                // A close request is a question to the host. The host does nothing with it here,
                // so after a pause the window still has to be there; destroy() is what removes it.
                probe.later(300ms, [&] {
                    probe.check(shell.windows().size() == 1 && window->is_visible(),
                        "window stays open after the request");
                    window->destroy();
                });
            });
        });
    };

    // Windows are created inside the callback that run() is given. The return value is the code
    // passed to shell.exit().
    int code = shell.run([&] {
        WindowSpec options;
        options.label = "main";
        options.title = "Probe window";
        options.inner_size = { 1280, 800 };
        options.min_inner_size = LogicalSize { 960, 600 };
        options.position = LogicalPosition { 100, 50 };
        options.icon = probe_icon();
        auto created = shell.create_window(options, [&](Window& w, const WindowEvent& event) {
            events.push_back(describe(event));
            // The regular end of the run. By the time this event arrives the window must already
            // be missing from windows(), while its address still has to match the stored pointer.
            if (std::holds_alternative<window_event::Destroyed>(event)) {
                probe.check(&w == window, "Destroyed names the window");
                probe.check(shell.windows().empty(), "destroyed window left the window list");
                shell.exit(0);
            }
        });
        if (!created) {
            probe.check(false, "create window", created.error());
            shell.exit(1);
            return;
        }
        window = *created;
        WebViewSpec view_options;
        view_options.label = "main";
        view_options.url = base;
        // The order is part of the test: the first script sets the variable and the second appends
        // to it. Swapped, the result would not be "first,second".
        view_options.init_scripts
            = { "window.__probeInit = (typeof window.ipc === 'object' ? 'first' : 'no-ipc');",
                  "window.__probeInit += ',second';" };
        auto view = window->create_webview(view_options);
        if (!view) {
            probe.check(false, "create web view", view.error());
            shell.exit(1);
            return;
        }
        webview = *view;
        probe.check(
            window->webviews().size() == 1 && window->webviews()[0] == webview, "window lists its web view");
        // The waits in the chain add up to 5.9 seconds, so 40 leave ample room for page loads and
        // the restart of the web process.
        probe.later(40s, [&] {
            probe.check(false, "finished in time");
            shell.exit(1);
        });
    });
    probe.check(code == 0, "run returned the exit code", std::to_string(code));
    // With the loop gone nobody would run a posted task, so post() has to say no instead of
    // accepting it.
    probe.check(!shell.post([] {}), "post refuses tasks after the loop ended");
    fmt::print("# scheme requests: {}\n", fmt::join(scheme_requests, " | "));
    fmt::print("# messages: {}\n", messages.size());
    return probe.failures() + (code == 0 ? 0 : 1);
}

// Creates the one window of a mode with its web view; exits the loop on failure.
std::pair<Window*, WebView*> open_window(
    Shell& shell, Probe& probe, WindowSpec options, const std::string& url, WindowEventHandler handler)
{
    // The options are passed by value and the label is used again below, so the window and its web
    // view share one label. On failure the pair holds two null pointers and the loop has been
    // asked to end with code 1.
    auto window = shell.create_window(options, std::move(handler));
    if (!window) {
        probe.check(false, "create window", window.error());
        shell.exit(1);
        return {};
    }
    WebViewSpec view_options;
    view_options.label = options.label;
    view_options.url = url;
    auto view = (*window)->create_webview(view_options);
    if (!view) {
        probe.check(false, "create web view", view.error());
        shell.exit(1);
        return {};
    }
    return { *window, *view };
}

// `host_driven`: the host loads the other site every 400 ms while the page
// keeps posting, instead of the page leaving by itself.
int run_race(Shell& shell, bool host_driven)
{
    Probe probe(shell);
    // The 150 ms delay keeps each navigation pending for a while, during which the old document
    // can go on posting. That is the window in which a message could be credited to the wrong
    // address.
    LoopbackServer site({ { "/leave", { "text/html", std::string(leaving_page), 150 } } });
    struct Count {
        int total { 0 };
        int miscredited { 0 };
    };
    // Grouped by the kind of message, so the summary shows which way of sending is affected.
    std::map<std::string, Count> counts;
    int loads = 0;
    shell.set_message_handler([&](WebView&, std::string body, std::string frame_url) {
        Json message = Json::parse(body, nullptr, false);
        if (message.is_discarded() || message.value("kind", "") != "stamp")
            return;
        std::string from = message["data"]["from"];
        std::string what = message["data"]["what"];
        Count& count = counts[what];
        ++count.total;
        // Compares origins, not whole addresses, so a differing path or query does not count as
        // miscredited.
        if (origin_of(from) != origin_of(frame_url)) {
            ++count.miscredited;
            // Prints the first case of each kind as an example; the rest are just counted.
            if (count.miscredited == 1)
                fmt::print("# {} from {} credited to {}\n", what, from, frame_url);
        }
        if (what == "load")
            ++loads;
    });
    int code = shell.run([&] {
        WindowSpec options;
        options.label = "main";
        options.inner_size = { 800, 600 };
        // The server drops the query before the lookup, so "/leave?stay" gets the same page as
        // "/leave"; the page's script can still see it in its own address.
        auto [window, webview] = open_window(shell, probe, options,
            fmt::format("http://127.0.0.1:{}/leave{}", site.port(), host_driven ? "?stay" : ""), {});
        if (host_driven) {
            for (int hop = 1; hop <= 30; ++hop) {
                probe.later(hop * 400ms, [&, webview, hop] {
                    webview->load_url(fmt::format(
                        "http://{}:{}/leave?stay", hop % 2 ? "localhost" : "127.0.0.1", site.port()));
                });
            }
        }
        probe.later(15s, [&] { shell.exit(0); });
    });
    int miscredited = 0;
    for (const auto& [what, count] : counts) {
        fmt::print("# {:<16} {:>5} messages, {:>4} credited to the other site\n", what, count.total,
            count.miscredited);
        miscredited += count.miscredited;
    }
    fmt::print("# {} documents loaded\n", loads);
    // Guards the next check: without enough page changes, zero miscredited messages would prove
    // nothing.
    probe.check(loads > 10, "pages hopped between sites");
    probe.check(miscredited == 0, "every message credited to its own document's origin",
        fmt::format("{} miscredited", miscredited));
    return probe.failures() + code;
}

int run_scale(Shell& shell)
{
    Probe probe(shell);
    LoopbackServer site({ { "/", { "text/html", std::string(scale_page) } } });
    // Asked before the loop runs, because the position for the window is worked out from the work
    // area; this relies on initialize() having been called.
    auto primary = shell.primary_monitor();
    if (!primary) {
        probe.check(false, "primary monitor");
        return 1;
    }
    double scale = primary->scale_factor;
    // Centred on the work area the way the core places the main window.
    auto centre = [&](int32_t origin, uint32_t area, double logical) {
        // In physical pixels: on an area 3840 wide at scale 2, a logical 1280 becomes 2560 and the
        // offset (3840 - 2560) / 2 = 640. The signed 64-bit arithmetic matters when the window is
        // larger than the area: 1920 at scale 2 gives -320, where unsigned arithmetic would wrap
        // round.
        int64_t content = std::llround(logical * scale);
        return static_cast<int32_t>(origin + (static_cast<int64_t>(area) - content) / 2);
    };
    PhysicalPosition expected { centre(primary->work_area.position.x, primary->work_area.size.width, 1280),
        centre(primary->work_area.position.y, primary->work_area.size.height, 800) };
    fmt::print("# primary monitor {}x{} at scale {}, work area {}x{}\n", primary->size.width,
        primary->size.height, scale, primary->work_area.size.width, primary->work_area.size.height);
    // Set in the run callback below and read by the message handler, which can fire only after the
    // page has loaded.
    Window* window = nullptr;
    shell.set_message_handler([&](WebView&, std::string body, std::string) {
        Json message = Json::parse(body, nullptr, false);
        if (message.is_discarded() || message.value("kind", "") != "scale")
            return;
        auto size = window->inner_size();
        auto position = window->outer_position();
        fmt::print("# page viewport {} at device pixel ratio {}\n", message["data"]["inner"].dump(),
            message["data"]["ratio"].dump());
        fmt::print("# inner size {}x{}, outer position {},{} (centred: {},{}), scale {}\n", size.width,
            size.height, position.x, position.y, expected.x, expected.y, window->scale_factor());
        probe.check(window->scale_factor() == scale, "window scale equals the monitor's");
        // At scale 2 the host has to see 2560 x 1600 physical pixels, while the page, checked
        // next, still counts 1280 x 800.
        probe.check(size.width == std::lround(1280 * scale) && size.height == std::lround(800 * scale),
            "inner size is the logical size times the scale");
        probe.check(
            message["data"]["inner"] == Json::array({ 1280, 800 }), "page viewport is 1280 x 800 logical");
        // Rounding to a whole logical pixel can move the window by half of one, scale / 2 physical
        // pixels, and the extra 0.5 covers the halving in centre(). At scale 2 a deviation of up
        // to 1.5 pixels passes.
        probe.check(std::abs(position.x - expected.x) <= scale / 2 + 0.5
                && std::abs(position.y - expected.y) <= scale / 2 + 0.5,
            "centred within the logical-pixel grid");
        shell.exit(0);
    });
    int code = shell.run([&] {
        WindowSpec options;
        options.label = "main";
        options.inner_size = { 1280, 800 };
        options.min_inner_size = LogicalSize { 960, 600 };
        // The expected position is physical and the option is logical, hence the division; at
        // fractional results the tolerance above comes into play.
        options.position = LogicalPosition { expected.x / scale, expected.y / scale };
        window
            = open_window(shell, probe, options, fmt::format("http://127.0.0.1:{}/", site.port()), {}).first;
        probe.later(20s, [&] {
            probe.check(false, "finished in time");
            shell.exit(1);
        });
    });
    return probe.failures() + code;
}

// Two web views in one window: one follows the window, one is placed by hand;
// then zoom, reparenting into a second window, and closing.
int run_webviews(Shell& shell)
{
    // The sequence starts once the views have reported their first viewports. From then on timers
    // drive it: change something, wait, ask the pages for their size, wait for the answers, and
    // check the latest report of each view.
    Probe probe(shell);
    LoopbackServer site({ { "/", { "text/html", std::string(viewport_page) } } });
    std::string base = fmt::format("http://127.0.0.1:{}/", site.port());
    Window* window = nullptr;
    Window* second_window = nullptr;
    WebView* filling = nullptr;
    WebView* placed = nullptr;
    // Reports are appended under the name the page gives itself, and the checks read the last one.
    std::map<std::string, std::vector<Json>> viewports;
    std::map<std::string, std::string> window_of_sender;
    std::function<void()> next;
    int step = 0;

    shell.set_message_handler([&](WebView& from, std::string body, std::string) {
        Json message = Json::parse(body, nullptr, false);
        if (message.is_discarded() || message.value("kind", "") != "viewport")
            return;
        std::string name = message["data"]["name"];
        viewports[name].push_back(message["data"]["size"]);
        // Looked up anew for each message, so after the reparenting the same page shows up under
        // the label of its new window.
        window_of_sender[name] = from.window().label();
        // step lets the sequence start a single time; later reports only add to the lists.
        if (viewports["filling"].size() + viewports["placed"].size() == 2 && step == 0) {
            step = 1;
            next();
        }
    });

    // The answer comes back as a message through the loop, not as a return value, which is why
    // each use is followed by another wait.
    auto ask = [&](WebView* view) { view->evaluate_script("reportViewport()"); };

    next = [&] {
        probe.check(viewports["filling"].back() == Json::array({ 800, 600 }),
            "the auto-resizing web view fills the window", viewports["filling"].back().dump());
        probe.check(viewports["placed"].back() == Json::array({ 300, 200 }),
            "the placed web view has its own size", viewports["placed"].back().dump());
        probe.check(
            placed->position() == PhysicalPosition { 100, 50 } && placed->size() == PhysicalSize { 300, 200 },
            "position and size of the placed web view");
        probe.check(
            filling->position() == PhysicalPosition {} && filling->size() == PhysicalSize { 800, 600 },
            "position and size of the filling web view");
        window->set_inner_size({ 1000, 700 });
        // Zoom changes the page's own pixels, not the size of the view: 1000 x 700 at zoom 2 is
        // seen by the page as 500 x 350.
        filling->set_zoom(2);
        probe.later(700ms, [&] {
            ask(filling);
            ask(placed);
            probe.later(300ms, [&] {
                probe.check(viewports["filling"].back() == Json::array({ 500, 350 }),
                    "the filling web view follows the window, at zoom 2", viewports["filling"].back().dump());
                probe.check(viewports["placed"].back() == Json::array({ 300, 200 }),
                    "the placed web view keeps its size", viewports["placed"].back().dump());
                WindowSpec options;
                options.label = "second";
                options.inner_size = { 640, 480 };
                options.position = LogicalPosition { 1100, 100 };
                second_window = *shell.create_window(options, {});
                // Turned on before the move, so that the view fills the 640 x 480 of its new
                // window. Until now it had the fixed 300 x 200, which the check further down would
                // otherwise still find.
                placed->set_auto_resize(true);
                placed->reparent(*second_window);
                // Both windows' lists are checked, since a view that stayed listed in the old one
                // would have two owners.
                probe.check(&placed->window() == second_window && window->webviews().size() == 1
                        && second_window->webviews().size() == 1,
                    "reparent moves the web view to the other window");
                probe.later(700ms, [&] {
                    ask(placed);
                    probe.later(300ms, [&] {
                        probe.check(viewports["placed"].back() == Json::array({ 640, 480 })
                                && window_of_sender["placed"] == "second",
                            "the moved web view fills its new window and keeps its page",
                            viewports["placed"].back().dump());
                        // placed is not used after this line. The window is expected to drop the
                        // view from its list at once and, as checked after a pause, to stay open
                        // without it.
                        placed->close();
                        probe.check(second_window->webviews().empty(), "close removes the web view");
                        probe.later(300ms, [&] {
                            probe.check(second_window->is_visible(), "its window stays");
                            shell.exit(0);
                        });
                    });
                });
            });
        });
    };

    int code = shell.run([&] {
        WindowSpec options;
        options.label = "main";
        options.inner_size = { 800, 600 };
        options.position = LogicalPosition { 0, 0 };
        // Both views load the same page, because the server ignores the query; the query is what
        // tells the two copies apart.
        auto created = open_window(shell, probe, options, base + "?filling", {});
        window = created.first;
        filling = created.second;
        WebViewSpec view_options;
        view_options.label = "placed";
        view_options.url = base + "?placed";
        placed = *window->create_webview(view_options);
        placed->set_position({ 100, 50 });
        placed->set_size({ 300, 200 });
        probe.later(20s, [&] {
            probe.check(false, "finished in time");
            shell.exit(1);
        });
    });
    return probe.failures() + code;
}

// Sets the launcher badge and progress; watch the session bus to see them.
int run_badge(Shell& shell)
{
    // Here the probe serves just for its timer. The calls cover a count, a label that is a number,
    // one that is not, progress at 40 and progress taken away again; nothing is checked, so the
    // result is the loop's exit code.
    Probe probe(shell);
    int code = shell.run([&] {
        shell.set_badge_count(5);
        shell.set_badge_label("7");
        shell.set_badge_label("new");
        shell.set_progress_bar({ ProgressStatus::Normal, 40 });
        shell.set_progress_bar({ ProgressStatus::None, std::nullopt });
        // Keeps the loop turning for half a second, so that the updates can go out before the
        // program ends.
        probe.later(500ms, [&] { shell.exit(0); });
    });
    return code;
}

size_t resident_kib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The line looks like "VmRSS:    51200 kB". substr(6) drops the label, and stoul skips the
        // blanks and stops at the unit, giving 51200. Without such a line the result is 0.
        if (line.starts_with("VmRSS:"))
            return std::stoul(line.substr(6));
    }
    return 0;
}

// Many Blob bodies in a row: every one is answered and the host keeps working.
int run_blob_stress(Shell& shell, int count)
{
    Probe probe(shell);
    LoopbackServer site({ { "/", { "text/html", std::string(blob_stress_page) } } });
    // Grows by one description for each request, so a part of the memory increase printed at the
    // end belongs to the probe itself.
    std::vector<std::string> seen;
    register_echo_scheme(shell, seen);
    size_t resident_before = 0;
    shell.set_message_handler([&](WebView&, std::string body, std::string) {
        Json message = Json::parse(body, nullptr, false);
        if (message.is_discarded() || message.value("kind", "") != "stress")
            return;
        // The page sends one "stress" message with the number of rounds that were answered as
        // expected; less than count means that some were not.
        probe.check(message["data"] == count, "every Blob and string request answered correctly",
            message["data"].dump());
        fmt::print("# resident memory {} KiB -> {} KiB over {} Blob requests\n", resident_before,
            resident_kib(), count);
        shell.exit(0);
    });
    int code = shell.run([&] {
        // Measured before the window and its web view exist, so the difference includes what they
        // cost and not just the requests.
        resident_before = resident_kib();
        WindowSpec options;
        options.label = "main";
        // The count travels to the page in the query, which the server ignores when it looks up
        // "/".
        open_window(shell, probe, options, fmt::format("http://127.0.0.1:{}/?{}", site.port(), count), {});
        probe.later(120s, [&] {
            probe.check(false, "finished in time");
            shell.exit(1);
        });
    });
    return probe.failures() + code;
}

// Prints the drag events of a window at 0,0; a drag source elsewhere on the
// screen drives it. Ends two seconds after a drop, or after 30 seconds.
// `leave`: the files are carried over the web view and away again.
int run_drop(Shell& shell, bool enabled, bool leave)
{
    // Collects what the host is told and what the page sees while an outside program performs the
    // drag, and judges both after the loop has ended. Which of the two should see the drag depends
    // on enabled.
    Probe probe(shell);
    LoopbackServer site({ { "/", { "text/html", std::string(drop_page) } } });
    std::vector<std::string> events;
    std::vector<std::string> page_events;
    shell.set_message_handler([&](WebView&, std::string body, std::string) {
        Json message = Json::parse(body, nullptr, false);
        if (message.is_discarded())
            return;
        if (message.value("kind", "") == "loaded") {
            fmt::print("# ready for a drop\n");
            // Flushed at once, because whoever drives the drag from outside can wait for this line
            // before starting.
            std::fflush(stdout);
        } else if (message.value("kind", "") == "page-drag") {
            page_events.push_back(message["data"]);
        }
    });
    int code = shell.run([&] {
        WindowSpec options;
        options.label = "main";
        options.inner_size = { 800, 600 };
        options.position = LogicalPosition { 0, 0 };
        auto window = shell.create_window(options, [&](Window&, const WindowEvent& event) {
            std::string text = describe(event);
            // Prints just the drag events but records all, and the prefix counts below pick out
            // what they need.
            if (text.starts_with("Drag"))
                fmt::print("# event {}\n", text);
            events.push_back(text);
            // Two more seconds let late events in, such as a leave that follows a drop, so that
            // the exact counts below can catch them.
            if (std::holds_alternative<window_event::DragDrop>(event)
                || std::holds_alternative<window_event::DragLeave>(event))
                probe.later(2s, [&] { shell.exit(0); });
        });
        WebViewSpec view_options;
        view_options.label = "main";
        view_options.url = fmt::format("http://127.0.0.1:{}/", site.port());
        view_options.drag_drop_enabled = enabled;
        (void)(*window)->create_webview(view_options);
        // Ends with 0 even if no drag happened; the counts then fail the run. With drag events
        // disabled no drop is expected to be reported, so that mode lasts the full 30 seconds.
        probe.later(30s, [&] { shell.exit(0); });
    });
    fmt::print("# page saw: {}\n", fmt::join(page_events, " "));
    // Counts by the start of the text: "DragEnter" finds one kind of event, "Drag" all four.
    // DragOver is not checked by itself, as its number depends on how the pointer moves.
    auto count = [&](std::string_view prefix) {
        return std::ranges::count_if(events, [&](const std::string& e) { return e.starts_with(prefix); });
    };
    // Tested before enabled, because the leave mode also runs with drag events enabled and would
    // otherwise be held to the rules for a drop.
    if (leave) {
        probe.check(count("DragEnter") == 1 && count("DragLeave") == 1 && count("DragDrop") == 0,
            "one enter and one leave, no drop");
        probe.check(page_events.empty(), "the page saw no drag events");
    } else if (enabled) {
        probe.check(count("DragEnter") == 1 && count("DragDrop") == 1 && count("DragLeave") == 0,
            "one enter and one drop, no leave");
        probe.check(page_events.empty(), "the page saw no drag events");
    } else {
        probe.check(count("Drag") == 0, "no drag events reported");
        // Complements the check above: zero reported events could also mean that no drag took
        // place, and the page's own events rule that out.
        probe.check(!page_events.empty(), "the page handled the drag itself");
    }
    return probe.failures() + code;
}

} // namespace pelmora::probe

int main(int argc, char** argv)
{
    using namespace pelmora;
    std::string mode = argc > 1 ? argv[1] : "basic";
    // An identity of its own: the probe never shares the client's store or bus name.
    auto shell = platform::gtk::create_shell({ "com.quellbrook.hq.pelmora.probe", "Pelmora probe" });
    // Has to succeed before a mode runs, since each of them uses the shell straight away. Failure
    // counts as one failed check in the exit status.
    auto initialized = shell->initialize();
    if (!initialized) {
        fmt::print("not ok - initialize ({})\n", initialized.error());
        return 1;
    }
    if (mode == "basic")
        return probe::run_basic(*shell);
    if (mode == "race" || mode == "race-host")
        return probe::run_race(*shell, mode == "race-host");
    // The count defaults to 1000; an argument that is not a number becomes 0 through atoi.
    if (mode == "blob-stress")
        return probe::run_blob_stress(*shell, argc > 2 ? std::atoi(argv[2]) : 1000);
    if (mode == "webviews")
        return probe::run_webviews(*shell);
    if (mode == "badge")
        return probe::run_badge(*shell);
    if (mode == "scale")
        return probe::run_scale(*shell);
    // The three drop modes share one function: "drop-disabled" turns the host's drag events off,
    // "drop-leave" keeps them on but expects the files to be carried away again.
    if (mode == "drop" || mode == "drop-disabled" || mode == "drop-leave")
        return probe::run_drop(*shell, mode != "drop-disabled", mode == "drop-leave");
    fmt::print("unknown mode {}\n", mode);
    return 2;
}
