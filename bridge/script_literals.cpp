/*
 * Escapes host text for use inside page scripts. One scanner, escape_single_quoted, serves both
 * building a literal and measuring it, so the measured size always agrees with the text produced.
 * JSON goes out either as a script expression, where only the two Unicode line separators need
 * escaping, or inside JSON.parse('...'), where the whole text is escaped as a string. json_source
 * chooses between them by size, first character and possible __proto__ members.
 */
#include "bridge/script_literals.h"

#include <nlohmann/json.hpp>

namespace pelmora::bridge {

namespace {

// U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR in UTF-8: E2 80 A8/A9.
bool is_line_separator_at(std::string_view text, size_t i)
{
    // The bound is checked first, so a sequence cut off at the end of the text is never read past.
    return i + 2 < text.size() && text[i] == '\xE2' && text[i + 1] == '\x80'
        && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9');
}

bool needs_escape(std::string_view text, size_t i)
{
    char c = text[i];
    // The cast matters where char is signed: bytes from 0x80 up would be negative there, and all
    // UTF-8 multibyte text would count as control characters.
    return c == '\\' || c == '\'' || static_cast<unsigned char>(c) < 0x20 || is_line_separator_at(text, i);
}

// Hands `sink` the escaped text in pieces: runs of bytes that stay as they are
// go in one piece, so large answers are copied rather than built byte by byte.
template<typename Sink> void escape_single_quoted(std::string_view text, Sink&& sink)
{
    // run_start marks the first byte not yet handed on. For a'b the sink gets "a", then \' and,
    // after the loop, "b": 4 bytes in all.
    size_t run_start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!needs_escape(text, i))
            continue;
        if (i > run_start)
            sink(text.substr(run_start, i - run_start));
        char c = text[i];
        if (c == '\\') {
            sink("\\\\");
        } else if (c == '\'') {
            sink("\\'");
        } else if (c == '\n') {
            sink("\\n");
        } else if (c == '\r') {
            sink("\\r");
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            // Always two hex digits, so a following digit cannot join the escape: a tab, 0x09,
            // becomes \x09. The array is local, so the sink must use the piece before it returns.
            const char escape[] = { '\\', 'x', hex[(c >> 4) & 0xF], hex[c & 0xF] };
            sink(std::string_view(escape, sizeof escape));
        } else {
            sink(text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
            // Skips the other two bytes of the separator; the loop's own increment moves past
            // them.
            i += 2;
        }
        run_start = i + 1;
    }
    if (run_start < text.size())
        sink(text.substr(run_start));
}

std::string escape_line_separators(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t run_start = 0;
    // Jumps between E2 bytes only. Other characters start with E2 as well, such as the euro sign
    // (E2 82 AC), and stay in the current run.
    for (size_t i = text.find('\xE2'); i != std::string_view::npos; i = text.find('\xE2', i + 1)) {
        if (!is_line_separator_at(text, i))
            continue;
        out.append(text.substr(run_start, i - run_start));
        out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
        i += 2;
        run_start = i + 1;
    }
    out.append(text.substr(run_start));
    return out;
}

std::string wrap_in_json_parse(std::string_view json_text)
{
    std::string out;
    // The wrapper adds 14 characters, so 16 leaves room for two bytes of escapes before the string
    // has to grow.
    out.reserve(json_text.size() + 16);
    out += "JSON.parse('";
    escape_single_quoted(json_text, [&](std::string_view piece) { out += piece; });
    out += "')";
    return out;
}

} // namespace

std::string single_quoted_content(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    escape_single_quoted(text, [&](std::string_view piece) { out += piece; });
    return out;
}

std::size_t single_quoted_content_size(std::string_view text)
{
    std::size_t size = 0;
    escape_single_quoted(text, [&](std::string_view piece) { size += piece.size(); });
    return size;
}

std::string single_quoted_literal(std::string_view text)
{
    return "'" + single_quoted_content(text) + "'";
}

std::string json_string_literal(std::string_view text)
{
    // The replace handler turns invalid UTF-8 into U+FFFD where dump would otherwise throw.
    // Non-ASCII characters stay raw, including the line separators, hence the second pass.
    std::string json
        = nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return escape_line_separators(json);
}

std::string template_value(std::string_view json_text)
{
    return wrap_in_json_parse(json_text);
}

bool wraps_in_json_parse(std::size_t size, char first, std::size_t escaped_size)
{
    // Strictly above the threshold: 10240 bytes stay an expression, 10241 are wrapped.
    return size > json_parse_threshold && (first == '{' || first == '[')
        && escaped_size < json_parse_literal_limit;
}

std::string json_source(std::string_view json_text)
{
    if (json_text.empty())
        return std::string(json_text);
    size_t start = json_text.find_first_not_of(" \t\n\r");
    char first = start == std::string_view::npos ? '\0' : json_text[start];
    // A member name can spell __proto__ with escapes, so any escape counts.
    bool may_hold_proto_member = (first == '{' || first == '[')
        && (json_text.find("\"__proto__\"") != std::string_view::npos
            || json_text.find("\\u") != std::string_view::npos);
    // Measuring scans the whole text, so it is done only when wrapping is possible. A short
    // {"__proto__":1} gets here by its member name alone.
    if (json_text.size() > json_parse_threshold || may_hold_proto_member) {
        std::size_t escaped_size = single_quoted_content_size(json_text);
        // The size rule looks at the very first byte, whereas the __proto__ test skips leading
        // blanks. Either way the escaped text must stay below the literal limit; otherwise the
        // source remains an expression.
        if (wraps_in_json_parse(json_text.size(), json_text.front(), escaped_size)
            || (may_hold_proto_member && escaped_size < json_parse_literal_limit))
            return wrap_in_json_parse(json_text);
    }
    return escape_line_separators(json_text);
}

} // namespace pelmora::bridge
