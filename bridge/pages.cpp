/*
 * Finds a web view by its label and runs scripts in it. Off the worker pool the script is handed
 * over at once; on a pool worker it is posted to the shell, and the label is looked up only when
 * that task runs.
 */
#include "bridge/pages.h"

#include "base/task_pool.h"

namespace pelmora::bridge {

platform::WebView* find_webview(platform::Shell& shell, std::string_view label)
{
    for (platform::Window* window : shell.windows()) {
        for (platform::WebView* webview : window->webviews()) {
            if (webview->label() == label)
                return webview;
        }
    }
    return nullptr;
}

void Pages::evaluate(std::string webview_label, std::string script) const
{
    platform::Shell& shell = shell_;
    // On the main thread (off the pool) the web view list is ours to walk now.
    if (!tasks::on_pool_worker()) {
        if (platform::WebView* webview = find_webview(shell, webview_label))
            webview->evaluate_script(std::move(script));
        return;
    }
    // The task carries the label and not a pointer, since the web view may be gone by then.
    shell.post([&shell, label = std::move(webview_label), script = std::move(script)]() mutable {
        if (platform::WebView* webview = find_webview(shell, label))
            webview->evaluate_script(std::move(script));
    });
}

ScriptSink Pages::sink_for(std::string webview_label) const
{
    // The sink holds its own copy of this Pages, so it may outlive it, but not the shell that both
    // refer to.
    return [pages = *this, label = std::move(webview_label)](
               std::string script) { pages.evaluate(label, std::move(script)); };
}

} // namespace pelmora::bridge
