/*
 * Assembles the application context from compiled-in constants and the hosted address. The address
 * is parsed into three separate objects, then the version text is parsed, and the first failure
 * ends the work with its message. The results are moved into the settings and the package
 * identity.
 */
#include "config/context.h"

#include <fmt/format.h>

#include "config/default_icon.h"
#include "config/hosted_address.h"

namespace pelmora::config {

namespace {

std::expected<url::Url, std::string> parse_hosted(std::string_view text)
{
    auto parsed = url::parse(text);
    if (!parsed)
        return std::unexpected(fmt::format("invalid hosted address `{}`: {}", text, parsed.error()));
    return parsed;
}

} // namespace

std::expected<AppContext, std::string> build_context(std::string_view hosted_address)
{
    // Parsed once per use, as each use holds its own address.
    auto main_window = parse_hosted(hosted_address);
    if (!main_window)
        return std::unexpected(main_window.error());
    auto development = parse_hosted(hosted_address);
    if (!development)
        return std::unexpected(development.error());
    auto frontend = parse_hosted(hosted_address);
    if (!frontend)
        return std::unexpected(frontend.error());

    auto version = semver::parse(version_text);
    if (!version)
        return std::unexpected(version.error());

    // The identity's texts and the icon are views of static data, so they stay valid wherever the
    // context is moved. `pattern` is left out and takes its default, `Plain`.
    AppContext context {
        compiled_settings(hosted_address,
            HostedAddresses { std::move(*main_window), std::move(*development), std::move(*frontend) }),
        PackageIdentity { product_name, std::move(*version), authors, description, package_name },
        default_window_icon(),
    };
    return context;
}

std::expected<AppContext, std::string> build_context()
{
    return build_context(hosted_address());
}

} // namespace pelmora::config
