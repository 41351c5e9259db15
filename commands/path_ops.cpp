/*
 * Lexical path operations, with `current_directory` the one function that asks the system. A path
 * goes through split, collapse and render: cut into components, ".." worked out, then joined again
 * with single slashes. `normalize`, `join` and `resolve` run all three steps and differ in how
 * they build the input and treat an empty result. `dirname`, `extname` and `basename` leave out
 * collapse, so they see ".." as written.
 */
#include "commands/path_ops.h"

#include "base/os_error.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace pelmora::commands::path {

namespace {

// The parts are views into the text given to `split`, so that text must outlive them; `join` and
// `resolve` keep it in a local string until render has copied it.
struct Components {
    bool rooted { false };
    std::vector<std::string_view> parts; // never empty strings, never "."
};

Components split(std::string_view path)
{
    Components out;
    out.rooted = path.starts_with('/');
    size_t start = 0;
    // `<=` lets the last component through, and `end + 1` then steps past the size to end the
    // loop. "/a//b/." gives rooted and the parts "a", "b".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        auto part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            out.parts.push_back(part);
        start = end + 1;
    }
    return out;
}

// ".." removes the component before it, or nothing at the start.
Components collapse(Components components)
{
    std::vector<std::string_view> kept;
    kept.reserve(components.parts.size());
    for (auto part : components.parts) {
        if (part == "..") {
            if (!kept.empty())
                kept.pop_back();
        } else {
            kept.push_back(part);
        }
    }
    components.parts = std::move(kept);
    return components;
}

std::string render(const Components& components)
{
    std::string out = components.rooted ? "/" : "";
    for (size_t i = 0; i < components.parts.size(); ++i) {
        if (i)
            out += '/';
        out += components.parts[i];
    }
    return out;
}

bool ends_with_separator(std::string_view path)
{
    return path.ends_with('/') || path.ends_with('\\');
}

// The last component, when it names something (not "..").
std::optional<std::string_view> file_name(std::string_view path)
{
    auto components = split(path);
    if (components.parts.empty() || components.parts.back() == "..")
        return std::nullopt;
    return components.parts.back();
}

} // namespace

// The special cases hang on an empty result: "a/.." gives "", "a/../" gives "./", and "/" skips
// them because render already returned "/".
std::string normalize(std::string_view path)
{
    auto result = render(collapse(split(path)));
    if (result.empty() && path == "..")
        return "..";
    if (result.empty() && path == ".")
        return ".";
    if (ends_with_separator(path)) {
        if (result.empty())
            return "./";
        if (!result.ends_with('/'))
            result += '/';
    }
    return result;
}

std::string join(std::span<const std::string> paths)
{
    std::string joined;
    for (const auto& element : paths) {
        // An empty element must add no separator: with "" and "a" the text would become "/a/" and
        // turn a relative path into a rooted one.
        if (element.empty())
            continue;
        joined += element;
        if (!ends_with_separator(element))
            joined += '/';
    }
    auto result = render(collapse(split(joined)));
    return result.empty() ? "." : result;
}

std::string resolve(std::span<const std::string> paths, std::string_view current_dir)
{
    std::string combined(current_dir);
    for (const auto& element : paths) {
        if (element.starts_with('/')) {
            combined = element;
        } else if (!element.empty()) {
            // A doubled slash, as when `current_dir` is "/", is harmless because split drops empty
            // components. From "/home/u", "a" and "../b" give "/home/u/b".
            combined += '/';
            combined += element;
        }
    }
    return render(collapse(split(combined)));
}

std::expected<std::string, std::string> current_directory()
{
    std::error_code error;
    auto current = std::filesystem::current_path(error);
    if (error)
        return std::unexpected("failed to read current dir: " + os_error_text(error.value()));
    return current.string();
}

// "a/../b" gives "a/..", since nothing is collapsed; "/a" gives "/".
std::expected<std::string, std::string> dirname(std::string_view path)
{
    auto components = split(path);
    if (components.parts.empty())
        return std::unexpected(std::string(no_parent_message));
    components.parts.pop_back();
    return render(components);
}

std::expected<std::string, std::string> extname(std::string_view path)
{
    auto name = file_name(path);
    if (!name)
        return std::unexpected(std::string(no_extension_message));
    auto dot = name->rfind('.');
    // A leading dot marks no extension, so ".profile" fails, while "a.tar.gz" gives "gz" and "a."
    // succeeds with an empty string.
    if (dot == std::string_view::npos || dot == 0)
        return std::unexpected(std::string(no_extension_message));
    return std::string(name->substr(dot + 1));
}

std::expected<std::string, std::string> basename(std::string_view path, std::optional<std::string_view> ext)
{
    auto name = file_name(path);
    if (!name)
        return std::unexpected(std::string(no_basename_message));
    // `ext` is compared as plain text, dot included: "a.txt" with ".txt" gives "a", with "txt"
    // gives "a.".
    if (ext && name->ends_with(*ext))
        name->remove_suffix(ext->size());
    return std::string(*name);
}

bool is_absolute(std::string_view path)
{
    return path.starts_with('/');
}

bool has_parent_component(std::string_view path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        // The whole component must match, so "a/../b" is found but "..a" and "a..b" are not.
        if (path.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace pelmora::commands::path
