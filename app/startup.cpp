#include "app/startup.h"

#include "app/application.h"
#include "app/fatal_report.h"
#include "base/random.h"
#include "shell/application_menu.h"
#include "shell/content_scheme.h"
#include "shell/present_window.h"

#include <iostream>
#include <optional>

namespace pelmora::app {

namespace {

// The builder's state: the per-run invocation key and the hook to run at ready.
struct Builder {
    std::string invoke_key;
    SetupHook setup_hook;
};

class Sequence {
public:
    explicit Sequence(StartupPieces& pieces)
        : pieces_(pieces)
        , out_(*pieces.diagnostics)
    {
    }

    int run()
    {
        // 1. The builder, with a fresh invocation key.
        step("builder");
        auto key = draw_invocation_key(pieces_.random);
        if (!key)
            return fatal("application builder", "a required operation failed: " + key.error());
        Builder builder { std::move(*key), {} };

        // 2. The program's setup hook.
        step("setup hook attached");
        builder.setup_hook = pieces_.setup_hook;

        // 3. The context, on a thread of its own; the main thread waits for it.
        step("context");
        auto context = build_context_on_thread();
        if (!context)
            return context.error();

        // 4. The application.
        std::unique_ptr<platform::Shell> shell = pieces_.make_shell();
        if (!shell)
            return fatal("application build", std::string(build_failed_sentence) + ": no window shell");
        step("shared state");
        Application app(*shell, **context, std::move(builder.invoke_key));
        step("window-system runtime");
        if (auto initialized = app.shell().initialize(); !initialized)
            return build_failed(initialized.error());
        // One instance per user: a later launch hands over to the running one and ends here.
        step("instance");
        if (auto handed_over = claim_instance(app))
            return *handed_over;
        if (auto built = build(app); !built)
            return build_failed(built.error());

        // 5. The event loop.
        step("event loop");
        std::optional<std::string> ready_failure;
        bool ready_seen = false;
        int code = shell->run([&] {
            if (std::exchange(ready_seen, true))
                return;
            if (auto ready = on_ready(app, builder.setup_hook); !ready) {
                // Kept until the loop has returned, then raised on the main thread.
                ready_failure = ready.error();
                shell->exit(fatal_exit_status);
            }
        });
        size_t released = app.on_exit();
        if (ready_failure)
            return fatal("event loop", "Failed to setup app: " + *ready_failure);
        // The one sign, for whoever ended the process, that it ended as a Quit.
        if (const auto& cause = app.quit_request())
            out_ << "pelmora: quit on " << *cause << ": the exit event ran and released " << released
                 << (released == 1 ? " resource" : " resources") << std::endl;
        return code;
    }

private:
    void step(std::string_view name)
    {
        if (pieces_.trace)
            pieces_.trace(name);
    }

    int fatal(std::string_view place, std::string_view message)
    {
        report_fatal(out_, place, message);
        return fatal_exit_status;
    }

    // The context, or the exit status when it could not be had.
    std::expected<std::unique_ptr<config::AppContext>, int> build_context_on_thread()
    {
        std::optional<std::expected<config::AppContext, std::string>> built;
        thread::ThreadOptions options { std::string(context_thread_name), context_thread_stack_size };
        auto ran = pieces_.run_thread(options, [&] {
            built = pieces_.build_context();
            if (!*built)
                report_fatal(out_, context_thread_place(), built->error());
        });
        if (!ran)
            return std::unexpected(
                fatal("context thread", "unable to create thread with 8MiB stack: " + ran.error()));
        if (!built || !*built) {
            // The thread has reported the cause; this line stands alone.
            out_ << context_failed_sentence << std::endl;
            return std::unexpected(fatal_exit_status);
        }
        return std::make_unique<config::AppContext>(std::move(**built));
    }

    static std::string context_thread_place() { return "thread `" + std::string(context_thread_name) + "`"; }

    int build_failed(std::string_view error)
    {
        return fatal("application build", std::string(build_failed_sentence) + ": " + std::string(error));
    }

    // The exit status when this launch is not the instance: another one was asked to
    // come forward, or holds the website data and the user is told so.
    std::optional<int> claim_instance(Application& app)
    {
        platform::Shell& window_shell = app.shell();
        switch (window_shell.claim_instance([&window_shell] {
            if (platform::Window* window = shell::window_to_present(window_shell))
                shell::present_window(*window);
        })) {
        case platform::InstanceClaim::Owner:
            return std::nullopt;
        case platform::InstanceClaim::Forwarded:
            return 0;
        case platform::InstanceClaim::Refused:
            break;
        }
        const auto& name = app.context().settings.identity.product_name;
        out_ << "pelmora: " << name << " is already running; this launch ends without opening its data."
             << std::endl;
        window_shell.alert(std::string(name) + " is already running.\nSwitch to its window to go on.");
        return 0;
    }

    std::expected<void, std::string> build(Application& app)
    {
        step("application menu");
        if (auto menu = shell::install_application_menu(app.shell(), app.menus()); !menu)
            return menu;
        // Schemes go in before any web view exists.
        step("content scheme");
        shell::register_content_scheme(app.shell(), [&app](const platform::WebView& webview) {
            return app.windows().opened_address(webview.label());
        });
        step("modules");
        if (auto modules = app.register_modules(); !modules)
            return modules;
        step("bridge");
        app.bridge().install();
        return {};
    }

    std::expected<void, std::string> on_ready(Application& app, const SetupHook& setup_hook)
    {
        step("ready");
        for (const auto& record : app.context().settings.windows) {
            if (!record.create)
                continue;
            step("window " + record.label);
            if (auto made = app.windows().create_webview_window(record); !made)
                return std::unexpected(made.error());
        }
        // The compiled-in page content is empty: it has no setup step.
        step("setup hook");
        if (setup_hook)
            return setup_hook(app);
        return {};
    }

    StartupPieces& pieces_;
    std::ostream& out_;
};

} // namespace

std::expected<void, std::string> do_nothing_setup(Application&)
{
    return {};
}

StartupPieces production_pieces(ShellFactory make_shell)
{
    return StartupPieces {
        .make_shell = std::move(make_shell),
        .random = fill_random,
        .run_thread = thread::run_and_join,
        .build_context = [] { return config::build_context(); },
        .setup_hook = do_nothing_setup,
        .diagnostics = &std::cerr,
        .trace = {},
    };
}

int run(StartupPieces pieces)
{
    return Sequence(pieces).run();
}

int run(ShellFactory make_shell)
{
    return run(production_pieces(std::move(make_shell)));
}

} // namespace pelmora::app
