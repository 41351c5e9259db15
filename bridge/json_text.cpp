#include "bridge/json_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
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

// Line and column of the byte at `at`, counted as the parser counts them.
std::pair<size_t, size_t> position_of(std::string_view text, size_t at)
{
    std::string_view before = text.substr(0, at);
    size_t line = 1 + static_cast<size_t>(std::ranges::count(before, '\n'));
    size_t line_start = before.rfind('\n');
    size_t column = line_start == std::string_view::npos ? at + 1 : at - line_start;
    return { line, column };
}

bool is_json_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A long array of plain integers 0..255, read straight into its bytes: the
// parser never sees its elements (it reads `[]` in its place), which is where
// a large image spends its time otherwise.
struct ByteRun {
    size_t ordinal; // among all arrays of the text, in document order
    size_t open; // offset of its `[`
    size_t close; // offset of its `]`
    std::vector<uint8_t> bytes;
};

// Shorter arrays are left to the parser: not worth the copy of the text.
constexpr size_t byte_run_min = 64;

// The array that opens at `open` as a byte run: only decimal integers of one
// to three digits without a leading zero, at most 255, separated by commas and
// JSON whitespace. Anything else (a sign, a fraction, an exponent, any other
// value, a syntax error) leaves the array to the parser, which then gives its
// value or its message exactly as for any other array. Reads only digits,
// commas and whitespace, so two attempts never cover the same byte.
std::optional<size_t> scan_byte_run(std::string_view text, size_t open, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    const char* p = text.data() + open + 1;
    const char* end = text.data() + text.size();
    auto skip_space = [&] {
        while (p != end && is_json_space(*p))
            ++p;
    };
    for (;;) {
        skip_space();
        if (p == end || *p < '0' || *p > '9')
            return std::nullopt;
        unsigned value = static_cast<unsigned>(*p++ - '0');
        if (value != 0) {
            for (int digits = 1; digits < 3 && p != end && *p >= '0' && *p <= '9'; ++digits)
                value = value * 10 + static_cast<unsigned>(*p++ - '0');
        }
        if (value > 255 || (p != end && *p >= '0' && *p <= '9'))
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(value));
        skip_space();
        if (p == end)
            return std::nullopt;
        if (*p == ']')
            break;
        if (*p != ',')
            return std::nullopt;
        ++p;
    }
    if (bytes.size() < byte_run_min)
        return std::nullopt;
    return static_cast<size_t>(p - text.data());
}

// What the parser itself lets through: arrays and objects nested deeper than the
// limit, and NUL bytes (its lexer takes a NUL for the end of the text, so
// `{...}\0anything` would pass as `{...}`). One pass over the bytes, before any
// value is built; it also finds the byte runs.
std::expected<std::vector<ByteRun>, std::string> check_text(std::string_view text)
{
    std::vector<ByteRun> runs;
    std::vector<uint8_t> scratch;
    size_t depth = 0;
    size_t arrays = 0;
    bool in_string = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\0') {
            auto [line, column] = position_of(text, i);
            return std::unexpected(fmt::format("invalid character NUL at line {}, column {}", line, column));
        }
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
            if (++depth > json_nesting_limit) {
                auto [line, column] = position_of(text, i);
                return std::unexpected(fmt::format(
                    "nesting deeper than {} levels at line {}, column {}", json_nesting_limit, line, column));
            }
            if (c == '[') {
                size_t ordinal = arrays++;
                if (auto close = scan_byte_run(text, i, scratch)) {
                    runs.push_back(ByteRun { ordinal, i, *close, std::move(scratch) });
                    scratch = {};
                    --depth;
                    i = *close;
                }
            }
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
    return runs;
}

// The text with each byte run's elements left out (`[]` in their place).
std::string without_runs(std::string_view text, const std::vector<ByteRun>& runs)
{
    std::string out;
    size_t from = 0;
    for (const auto& run : runs) {
        out.append(text.substr(from, run.open + 1 - from));
        from = run.close;
    }
    out.append(text.substr(from));
    return out;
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
// among those before them (which made an object of n keys cost n² steps), and a
// key given twice stays twice, in document order, for the readers to refuse.
// A byte run becomes a packed byte array where `packed` allows it, and the
// array of numbers the parser would have built everywhere else.
class TreeBuilder : public ParserEvents {
public:
    TreeBuilder(json::Value& root, std::vector<ByteRun>& runs, PackedBytes packed)
        : root_(root)
        , runs_(runs)
        , packed_(packed)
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

    bool start_object(size_t)
    {
        bool arguments = is_arguments_object();
        return open(json::Value::object(), arguments);
    }
    bool start_array(size_t)
    {
        size_t ordinal = arrays_++;
        if (next_run_ == runs_.size() || runs_[next_run_].ordinal != ordinal)
            return open(json::Value::array());
        std::vector<uint8_t>& bytes = runs_[next_run_++].bytes;
        if (!open_.empty() && open_.back().arguments)
            return open(json::Value::binary(std::move(bytes)));
        json::Value array = json::Value::array();
        auto& elements = *array.get_ptr<json::Value::array_t*>();
        elements.reserve(bytes.size());
        for (uint8_t byte : bytes)
            elements.emplace_back(number_unsigned_t { byte });
        return open(std::move(array));
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& key)
    {
        key_ = std::move(key);
        return true;
    }

private:
    using Members = std::vector<std::pair<const std::string, json::Value>>;

    struct Open {
        json::Value* value;
        bool arguments; // its members are a call's arguments
    };

    // Called before the object is placed, while `key_` still names it.
    bool is_arguments_object() const
    {
        switch (packed_) {
        case PackedBytes::Nowhere:
            return false;
        case PackedBytes::TopLevelMembers:
            return open_.empty();
        case PackedBytes::PayloadMembers:
            return open_.size() == 1 && open_.front().value->is_object() && key_ == "payload";
        }
        return false;
    }

    json::Value* place(json::Value&& value)
    {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json::Value& parent = *open_.back().value;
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
    bool open(json::Value&& container, bool arguments = false)
    {
        json::Value* placed = place(std::move(container));
        open_.push_back(Open { placed, arguments });
        return true;
    }

    bool close()
    {
        open_.pop_back();
        return true;
    }

    json::Value& root_;
    std::vector<ByteRun>& runs_;
    PackedBytes packed_;
    size_t arrays_ = 0;
    size_t next_run_ = 0;
    std::vector<Open> open_;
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

// Takes every event and keeps nothing: for the parser's message alone.
class Validator : public ParserEvents {
public:
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(number_integer_t) { return true; }
    bool number_unsigned(number_unsigned_t) { return true; }
    bool number_float(number_float_t, const string_t&) { return true; }
    bool binary(binary_t&) { return true; }
    bool string(string_t&) { return true; }
    bool start_object(size_t) { return true; }
    bool start_array(size_t) { return true; }
    bool end_object() { return true; }
    bool end_array() { return true; }
    bool key(string_t&) { return true; }
};

template<typename Events> std::expected<void, std::string> sax_parse(std::string_view text, Events& events)
{
    try {
        if (!json::Value::sax_parse(text.begin(), text.end(), &events))
            return std::unexpected(std::move(events.error()));
    } catch (const json::Value::exception& error) {
        return std::unexpected(without_exception_tag(error.what()));
    }
    return {};
}

// Checks `text`, then hands the parser's events for it to `make_events(runs)`.
// With byte runs, the parser reads the text without their elements: it accepts
// that exactly when it accepts the whole text (a run is a complete, valid
// array), and when it refuses, the whole text is parsed again for its message,
// whose line and column must be those of the text the page sent.
template<typename MakeEvents>
std::expected<void, std::string> run_parser(std::string_view text, MakeEvents&& make_events)
{
    auto runs = check_text(text);
    if (!runs)
        return std::unexpected(std::move(runs.error()));
    auto&& events = make_events(*runs);
    if (runs->empty())
        return sax_parse(text, events);
    auto parsed = sax_parse(without_runs(text, *runs), events);
    if (parsed)
        return parsed;
    Validator validator;
    if (auto whole = sax_parse(text, validator); !whole)
        return whole;
    return parsed;
}

} // namespace

std::expected<std::vector<std::string>, std::string> scan_member_strings(
    std::string_view text, std::string_view member)
{
    MemberScanner scanner(member);
    if (auto parsed = run_parser(text, [&](std::vector<ByteRun>&) -> MemberScanner& { return scanner; });
        !parsed)
        return std::unexpected(std::move(parsed.error()));
    return std::move(scanner.values());
}

std::expected<json::Value, std::string> parse_json_text(std::string_view text, PackedBytes packed)
{
    json::Value root;
    std::optional<TreeBuilder> builder;
    auto parsed = run_parser(text,
        [&](std::vector<ByteRun>& runs) -> TreeBuilder& { return builder.emplace(root, runs, packed); });
    if (!parsed)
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
