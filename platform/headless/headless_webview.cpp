/*
 * Records what the web view is asked to do; nothing is loaded or run. Loads, scripts and reloads
 * first pass the shell's thread check, then go into their own list or counter.
 */
#include "platform/headless/headless_webview.h"

#include "platform/headless/headless_shell.h"
#include "platform/headless/headless_window.h"

namespace pelmora::platform::headless {

HeadlessWebView::HeadlessWebView(HeadlessShell& shell, HeadlessWindow& window, WebViewSpec spec)
    : shell_(shell)
    , window_(window)
    , spec_(std::move(spec))
{
    // Taken from `spec_`, as `spec` is already moved from. This first entry lets url() call back()
    // before any load_url().
    navigations_.push_back(spec_.url);
}

Window& HeadlessWebView::window()
{
    return window_;
}

void HeadlessWebView::evaluate_script(std::string script)
{
    shell_.check_main_thread("WebView::evaluate_script");
    evaluated_scripts_.push_back(std::move(script));
}

void HeadlessWebView::load_url(const std::string& url)
{
    shell_.check_main_thread("WebView::load_url");
    navigations_.push_back(url);
}

std::string HeadlessWebView::url() const
{
    shell_.check_main_thread("WebView::url");
    return navigations_.back();
}

void HeadlessWebView::reload()
{
    shell_.check_main_thread("WebView::reload");
    ++reload_count_;
}

} // namespace pelmora::platform::headless
