#include "bridge/json_text.h"

#include <vector>

#include <fmt/format.h>

namespace pelmora::bridge {

namespace {

// nlohmann prefixes its messages with "[json.exception.<kind>.<id>] ", which
// means nothing to a page.
std::string without_exception_tag(std::string_view what)
{
    if (what.starts_with("[json.exception.")) {
        auto end = what.find("] ");
        if (end != std::string_view::npos)
            what.remove_prefix(end + 2);
    }
    return std::string(what);
}

// What the parser itself lets through: arrays and objects nested deeper than the
// limit, and NUL bytes (its lexer takes a NUL for the end of the text, so
// `{...}\0anything` would pass as `{...}`). One pass over the bytes, before any
// value is built.
std::expected<void, std::string> check_text(std::string_view text)
{
    size_t depth = 0;
    size_t line = 1;
    size_t column = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
        }
        if (c == '\0')
            return std::unexpected(fmt::format("invalid character NUL at line {}, column {}", line, column));
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
        case '"':
            in_string = true;
            break;
        case '[':
        case '{':
            if (++depth > json_nesting_limit)
                return std::unexpected(fmt::format(
                    "nesting deeper than {} levels at line {}, column {}", json_nesting_limit, line, column));
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return {};
}

// What both handlers of the parser's events share: the value types it hands
// over, and its message when it stops.
class ParserEvents {
public:
    using number_integer_t = json::Value::number_integer_t;
    using number_unsigned_t = json::Value::number_unsigned_t;
    using number_float_t = json::Value::number_float_t;
    using string_t = json::Value::string_t;
    using binary_t = json::Value::binary_t;

    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        error_ = without_exception_tag(error.what());
        return false;
    }

    std::string& error() { return error_; }

protected:
    std::string error_;
};

// Builds the value tree from the parser's events. Unlike the library's own
// builder, an object's members are appended as they come: no lookup of each key
// among those before it (which made an object of n keys cost n² steps), and a
// key given twice stays twice, in document order, for the readers to refuse.
class TreeBuilder : public ParserEvents {
public:
    explicit TreeBuilder(json::Value& root)
        : root_(root)
    {
    }

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(number_integer_t value) { return add(value); }
    bool number_unsigned(number_unsigned_t value) { return add(value); }
    bool number_float(number_float_t value, const string_t&) { return add(value); }
    bool string(string_t& value) { return add(std::move(value)); }
    bool binary(binary_t&)
    {
        error_ = "binary values are not JSON";
        return false;
    }

    bool start_object(size_t) { return open(json::Value::object()); }
    bool start_array(size_t) { return open(json::Value::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& key)
    {
        key_ = std::move(key);
        return true;
    }

private:
    using Members = std::vector<std::pair<const std::string, json::Value>>;

    json::Value* place(json::Value&& value)
    {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json::Value& parent = *open_.back();
        if (parent.is_array()) {
            auto& elements = *parent.get_ptr<json::Value::array_t*>();
            return &elements.emplace_back(std::move(value));
        }
        // The ordered map is a vector of pairs; append without its key search.
        auto& members = static_cast<Members&>(*parent.get_ptr<json::Value::object_t*>());
        return &members.emplace_back(std::move(key_), std::move(value)).second;
    }

    template<typename T> bool add(T&& value)
    {
        place(json::Value(std::forward<T>(value)));
        return true;
    }

    // A container stays where it was placed while it is open: its parent grows
    // again only after it is closed.
    bool open(json::Value&& container)
    {
        open_.push_back(place(std::move(container)));
        return true;
    }

    bool close()
    {
        open_.pop_back();
        return true;
    }

    json::Value& root_;
    std::vector<json::Value*> open_;
    std::string key_;
};

// Follows the parser's events without building anything, keeping only the
// string values of one member of the top-level object.
class MemberScanner : public ParserEvents {
public:
    explicit MemberScanner(std::string_view member)
        : member_(member)
    {
    }

    bool null() { return scalar(); }
    bool boolean(bool) { return scalar(); }
    bool number_integer(number_integer_t) { return scalar(); }
    bool number_unsigned(number_unsigned_t) { return scalar(); }
    bool number_float(number_float_t, const string_t&) { return scalar(); }
    bool binary(binary_t&) { return scalar(); }
    bool string(string_t& value)
    {
        if (in_member())
            values_.push_back(std::move(value));
        return scalar();
    }

    bool start_object(size_t) { return open(); }
    bool start_array(size_t) { return open(); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& key)
    {
        at_member_ = depth_ == 1 && key == member_;
        return true;
    }

    std::vector<std::string>& values() { return values_; }

private:
    bool in_member() const { return depth_ == 1 && at_member_; }
    bool scalar()
    {
        if (depth_ == 1)
            at_member_ = false;
        return true;
    }
    bool open()
    {
        if (depth_ == 1)
            at_member_ = false;
        ++depth_;
        return true;
    }
    bool close()
    {
        --depth_;
        return true;
    }

    std::string_view member_;
    size_t depth_ = 0;
    bool at_member_ = false;
    std::vector<std::string> values_;
};

// Checks `text`, then hands the parser's events for it to `events`.
template<typename Events> std::expected<void, std::string> run_parser(std::string_view text, Events& events)
{
    if (auto checked = check_text(text); !checked)
        return checked;
    try {
        if (!json::Value::sax_parse(text.begin(), text.end(), &events))
            return std::unexpected(std::move(events.error()));
    } catch (const json::Value::exception& error) {
        return std::unexpected(without_exception_tag(error.what()));
    }
    return {};
}

} // namespace

std::expected<std::vector<std::string>, std::string> scan_member_strings(
    std::string_view text, std::string_view member)
{
    MemberScanner scanner(member);
    if (auto parsed = run_parser(text, scanner); !parsed)
        return std::unexpected(std::move(parsed.error()));
    return std::move(scanner.values());
}

std::expected<json::Value, std::string> parse_json_text(std::string_view text)
{
    json::Value root;
    TreeBuilder builder(root);
    if (auto parsed = run_parser(text, builder); !parsed)
        return std::unexpected(std::move(parsed.error()));
    return root;
}

std::expected<std::string, std::string> write_json_text(const json::Value& value)
{
    try {
        return value.dump();
    } catch (const json::Value::exception& error) {
        return std::unexpected(without_exception_tag(error.what()));
    }
}

} // namespace pelmora::bridge
