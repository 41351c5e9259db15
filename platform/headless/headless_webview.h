#pragma once

#include "platform/shell.h"

#include <string>
#include <vector>

namespace pelmora::platform::headless {

class HeadlessShell;
class HeadlessWindow;

// A web view without an engine: it remembers what it was created with, the
// addresses it was sent to and every script it was asked to run.
class HeadlessWebView final : public WebView {
public:
    HeadlessWebView(HeadlessShell& shell, HeadlessWindow& window, WebViewSpec spec);

    const std::string& label() const override { return spec_.label; }
    Window& window() override;

    void evaluate_script(std::string script) override;
    void load_url(const std::string& url) override;
    std::string url() const override;
    void reload() override;

    // --- Inspection for tests ---
    const WebViewSpec& spec() const { return spec_; }
    const std::vector<std::string>& init_scripts() const { return spec_.init_scripts; }
    const std::vector<std::string>& evaluated_scripts() const { return evaluated_scripts_; }
    // Every address loaded, the creation address first.
    const std::vector<std::string>& navigations() const { return navigations_; }
    int reload_count() const { return reload_count_; }

private:
    HeadlessShell& shell_;
    HeadlessWindow& window_;
    WebViewSpec spec_;
    std::vector<std::string> evaluated_scripts_;
    std::vector<std::string> navigations_;
    int reload_count_ { 0 };
};

} // namespace pelmora::platform::headless
