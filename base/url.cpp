/*
 * Turns text into a Url with a state machine that advances through the input by code point. parse
 * cleans the input with prepare_input, then Parser::run calls step, which handles the current
 * state itself or passes it to a *_state method; a false result ends the parse with error_. The
 * states share buffer_, which collects the piece being read, and pointer_, which a state moves
 * back when the next state has to see the same code point again. Parts missing from a relative
 * reference are taken from the base URL.
 */
#include "base/url.h"

#include "base/url_host.h"
#include "base/url_percent_encode.h"
#include "base/url_scheme.h"
#include "base/utf8.h"

#include <cstddef>

// The URL Standard's basic URL parser (without state override), one state per case.
namespace pelmora::url {

// Outside the anonymous namespace: the parser, a friend of Url, keeps one.
enum class State {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
};

namespace {

// Lies above the highest code point, U+10FFFF, so it cannot be mistaken for a decoded character.
constexpr char32_t eof = 0xFFFFFFFF;

constexpr std::string_view missing_base_message = "relative URL without a base";
constexpr std::string_view empty_host_message = "empty host";
constexpr std::string_view invalid_port_message = "invalid port number";

bool is_ascii_alpha(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char32_t c)
{
    return c >= '0' && c <= '9';
}
char32_t ascii_lower(char32_t c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

bool is_windows_drive_letter(std::string_view s)
{
    return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}

// path_state rewrites a leading C| to C: in file URLs, so paths already stored are tested for this
// form.
bool is_normalized_windows_drive_letter(std::string_view s)
{
    return is_windows_drive_letter(s) && s[1] == ':';
}

// The letter pair counts as a drive here if the input ends or a delimiter follows it: C|/x
// matches, while C:x does not.
bool starts_with_windows_drive_letter(std::u32string_view s)
{
    if (s.size() < 2 || !is_ascii_alpha(s[0]) || (s[1] != ':' && s[1] != '|'))
        return false;
    return s.size() == 2 || s[2] == '/' || s[2] == '\\' || s[2] == '?' || s[2] == '#';
}

// The second argument must already be in lower case, since folding is applied to the first one
// alone: %2E matches %2e.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view lower)
{
    if (a.size() != lower.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(lower[i]))
            return false;
    }
    return true;
}

bool is_single_dot_segment(std::string_view s)
{
    return s == "." || equals_ignoring_ascii_case(s, "%2e");
}

// Covers the percent-encoded spellings too, so %2E%2e climbs a level just as .. does.
bool is_double_dot_segment(std::string_view s)
{
    return s == ".." || equals_ignoring_ascii_case(s, ".%2e") || equals_ignoring_ascii_case(s, "%2e.")
        || equals_ignoring_ascii_case(s, "%2e%2e");
}

// UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte character counts
// as 1. authority_state needs this to step back in input_, which is indexed by code point rather
// than by byte.
size_t code_point_count(std::string_view utf8)
{
    size_t count = 0;
    for (unsigned char byte : utf8) {
        if ((byte & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

std::u32string_view trim_c0_control_and_space(std::u32string_view s)
{
    while (!s.empty() && s.front() <= 0x20)
        s.remove_prefix(1);
    while (!s.empty() && s.back() <= 0x20)
        s.remove_suffix(1);
    return s;
}

// Tabs and line breaks are dropped even from the middle, so "ht", a newline and "tp" read as
// "http". Doing this before parsing lets next() and the pointer arithmetic treat neighbouring
// elements as adjacent.
std::u32string prepare_input(std::string_view input)
{
    std::u32string decoded = utf8::decode_lossy(input);
    std::u32string_view trimmed = trim_c0_control_and_space(decoded);
    std::u32string out;
    out.reserve(trimmed.size());
    for (char32_t c : trimmed) {
        if (c != '\t' && c != '\n' && c != '\r')
            out.push_back(c);
    }
    return out;
}

} // namespace

// Good for a single run, because the flags, buffer_ and url_ are used up as it goes. base_ is
// borrowed, may be null and has to outlive the run.
class Parser {
public:
    Parser(std::u32string input, const Url* base)
        : input_(std::move(input))
        , base_(base)
    {
    }

    std::expected<Url, std::string> run()
    {
        const auto end = static_cast<std::ptrdiff_t>(input_.size());
        for (pointer_ = 0;; ++pointer_) {
            c_ = at(pointer_);
            if (!step())
                return std::unexpected(std::move(error_));
            // The end of input gets a step of its own, with c_ equal to eof, so that text still in
            // buffer_ is flushed. A state that steps back there leaves pointer_ below end, and the
            // loop goes on until a state accepts eof.
            if (pointer_ >= end)
                break;
        }
        return std::move(url_);
    }

private:
    // Reading out of range yields eof, so next() needs no bounds check near the end of the input.
    char32_t at(std::ptrdiff_t i) const
    {
        return i >= 0 && i < static_cast<std::ptrdiff_t>(input_.size()) ? input_[static_cast<size_t>(i)]
                                                                        : eof;
    }
    char32_t next(std::ptrdiff_t offset = 1) const { return at(pointer_ + offset); }
    std::u32string_view rest_from_pointer() const
    {
        auto start = std::min(static_cast<size_t>(std::max<std::ptrdiff_t>(pointer_, 0)), input_.size());
        return std::u32string_view(input_).substr(start);
    }

    bool special() const { return special_; }
    bool fail(std::string_view message)
    {
        error_ = std::string(message);
        return false;
    }
    // c is a path or host terminator: '/', '?', '#', end of input, or '\' in special URLs.
    bool ends_component(char32_t c) const
    {
        return c == eof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\');
    }
    void set_scheme(std::string scheme)
    {
        url_.scheme_ = std::move(scheme);
        // Decides whether '\' acts as a slash, how the host is parsed and how the query is
        // encoded, so it must change together with the scheme.
        special_ = is_special_scheme(url_.scheme_);
    }
    void copy_authority_from_base()
    {
        url_.username_ = base_->username_;
        url_.password_ = base_->password_;
        url_.host_ = base_->host_;
        url_.port_ = base_->port_;
    }
    void start_query(State next_state)
    {
        // An empty query differs from an absent one: a bare "?" leaves an empty string here.
        // Emplacing also discards a query copied from the base.
        url_.query_.emplace();
        state_ = next_state;
    }
    void start_fragment()
    {
        url_.fragment_.emplace();
        state_ = State::Fragment;
    }

    bool step();
    bool scheme_state();
    bool authority_state();
    bool host_state();
    bool port_state();
    bool file_state();
    bool file_host_state();
    bool path_state();

    std::u32string input_;
    const Url* base_;
    Url url_;
    State state_ { State::SchemeStart };
    std::string buffer_;
    // Signed because stepping back from the first code point gives -1 until the loop in run adds
    // one.
    std::ptrdiff_t pointer_ { 0 };
    char32_t c_ { eof };
    bool special_ { false };
    // Once set, a further '@' belongs to the user info, and an empty host is an error.
    bool at_sign_seen_ { false };
    // A ':' within brackets is part of an IPv6 address, such as [::1], and does not begin the
    // port.
    bool inside_brackets_ { false };
    // Later colons belong to the password: a:b:c splits into username a and password b:c, before
    // encoding.
    bool password_token_seen_ { false };
    std::string error_;
};

bool Parser::step()
{
    switch (state_) {
    case State::SchemeStart:
        if (is_ascii_alpha(c_)) {
            buffer_.push_back(static_cast<char>(ascii_lower(c_)));
            state_ = State::Scheme;
        } else {
            state_ = State::NoScheme;
            --pointer_;
        }
        return true;

    case State::Scheme:
        return scheme_state();

    case State::NoScheme:
        // Against a base with an opaque path, such as mailto:x, a bare fragment is the one
        // reference that can be resolved.
        if (base_ == nullptr || (base_->opaque_path_ && c_ != '#'))
            return fail(missing_base_message);
        if (base_->opaque_path_ && c_ == '#') {
            set_scheme(base_->scheme_);
            url_.opaque_path_ = true;
            url_.path_ = base_->path_;
            url_.query_ = base_->query_;
            start_fragment();
        } else if (base_->scheme_ != "file") {
            state_ = State::Relative;
            --pointer_;
        } else {
            state_ = State::File;
            --pointer_;
        }
        return true;

    case State::SpecialRelativeOrAuthority:
        if (c_ == '/' && next() == '/') {
            state_ = State::SpecialAuthorityIgnoreSlashes;
            ++pointer_;
        } else {
            state_ = State::Relative;
            --pointer_;
        }
        return true;

    case State::PathOrAuthority:
        if (c_ == '/') {
            state_ = State::Authority;
        } else {
            state_ = State::Path;
            --pointer_;
        }
        return true;

    case State::Relative:
        set_scheme(base_->scheme_);
        if (c_ == '/' || (special_ && c_ == '\\')) {
            state_ = State::RelativeSlash;
        } else {
            // An empty reference stops after these copies, so it keeps the base's path and query;
            // the base's fragment is not carried over.
            copy_authority_from_base();
            url_.path_ = base_->path_;
            url_.query_ = base_->query_;
            if (c_ == '?') {
                start_query(State::Query);
            } else if (c_ == '#') {
                start_fragment();
            } else if (c_ != eof) {
                // The reference replaces the last segment of the base: path a, b with the
                // reference "c" ends as a, c. The base's query belonged to the old path and goes
                // too.
                url_.query_.reset();
                url_.shorten_path();
                state_ = State::Path;
                --pointer_;
            }
        }
        return true;

    case State::RelativeSlash:
        if (special_ && (c_ == '/' || c_ == '\\')) {
            state_ = State::SpecialAuthorityIgnoreSlashes;
        } else if (c_ == '/') {
            state_ = State::Authority;
        } else {
            copy_authority_from_base();
            state_ = State::Path;
            --pointer_;
        }
        return true;

    case State::SpecialAuthoritySlashes:
        state_ = State::SpecialAuthorityIgnoreSlashes;
        if (c_ == '/' && next() == '/')
            ++pointer_;
        else
            --pointer_;
        return true;

    case State::SpecialAuthorityIgnoreSlashes:
        if (c_ != '/' && c_ != '\\') {
            state_ = State::Authority;
            --pointer_;
        }
        return true;

    case State::Authority:
        return authority_state();

    case State::Host:
        return host_state();

    case State::Port:
        return port_state();

    case State::File:
        return file_state();

    case State::FileSlash:
        if (c_ == '/' || c_ == '\\') {
            state_ = State::FileHost;
        } else {
            if (base_ != nullptr && base_->scheme_ == "file") {
                url_.host_ = base_->host_;
                if (!starts_with_windows_drive_letter(rest_from_pointer()) && !base_->path_.empty()
                    && is_normalized_windows_drive_letter(base_->path_[0]))
                    url_.path_.push_back(base_->path_[0]);
            }
            state_ = State::Path;
            --pointer_;
        }
        return true;

    case State::FileHost:
        return file_host_state();

    case State::PathStart:
        if (special_) {
            state_ = State::Path;
            if (c_ != '/' && c_ != '\\')
                --pointer_;
        } else if (c_ == '?') {
            start_query(State::Query);
        } else if (c_ == '#') {
            start_fragment();
        } else if (c_ != eof) {
            state_ = State::Path;
            if (c_ != '/')
                --pointer_;
        }
        return true;

    case State::Path:
        return path_state();

    case State::OpaquePath:
        if (c_ == '?') {
            start_query(State::Query);
        } else if (c_ == '#') {
            start_fragment();
        } else if (c_ == ' ') {
            // A space right before the query or fragment is encoded, so that removing those later
            // cannot leave a trailing space in the path.
            url_.path_[0] += next() == '?' || next() == '#' ? "%20" : " ";
        } else if (c_ != eof) {
            append_percent_encoded(url_.path_[0], c_, EncodeSet::C0Control);
        }
        return true;

    case State::Query:
        if (c_ == '#') {
            start_fragment();
        } else if (c_ != eof) {
            append_percent_encoded(*url_.query_, c_, special_ ? EncodeSet::SpecialQuery : EncodeSet::Query);
        }
        return true;

    case State::Fragment:
        if (c_ != eof)
            append_percent_encoded(*url_.fragment_, c_, EncodeSet::Fragment);
        return true;
    }
    return true;
}

bool Parser::scheme_state()
{
    if (is_ascii_alpha(c_) || is_ascii_digit(c_) || c_ == '+' || c_ == '-' || c_ == '.') {
        buffer_.push_back(static_cast<char>(ascii_lower(c_)));
        return true;
    }
    if (c_ == ':') {
        set_scheme(std::move(buffer_));
        // A moved-from string has an unspecified value, so it is cleared before the next state
        // collects into it.
        buffer_.clear();
        // Tested ahead of the special branches because file is a special scheme too and would
        // otherwise be caught by them.
        if (url_.scheme_ == "file") {
            state_ = State::File;
        } else if (special_ && base_ != nullptr && base_->scheme_ == url_.scheme_) {
            state_ = State::SpecialRelativeOrAuthority;
        } else if (special_) {
            state_ = State::SpecialAuthoritySlashes;
        } else if (next() == '/') {
            state_ = State::PathOrAuthority;
            ++pointer_;
        } else {
            url_.opaque_path_ = true;
            // An opaque path is kept as one string. The OpaquePath state appends to path_[0], so
            // this element has to exist first.
            url_.path_.assign(1, std::string());
            state_ = State::OpaquePath;
        }
        return true;
    }
    // Not a scheme after all: start over from the first code point as a relative reference.
    buffer_.clear();
    state_ = State::NoScheme;
    // run adds one before the next step, so -1 resumes at index 0. "a/b" gets here at the '/' and
    // is then read again as a path.
    pointer_ = -1;
    return true;
}

bool Parser::authority_state()
{
    if (c_ == '@') {
        // The earlier '@' turned out to be part of the user info, so it is put back in encoded
        // form: a@b@c ends with username a%40b and host c.
        if (at_sign_seen_)
            buffer_.insert(0, "%40");
        at_sign_seen_ = true;
        for (char32_t code_point : utf8::decode_lossy(buffer_)) {
            if (code_point == ':' && !password_token_seen_) {
                password_token_seen_ = true;
                continue;
            }
            append_percent_encoded(
                password_token_seen_ ? url_.password_ : url_.username_, code_point, EncodeSet::Userinfo);
        }
        buffer_.clear();
        return true;
    }
    if (ends_component(c_)) {
        if (at_sign_seen_ && buffer_.empty())
            return fail(empty_host_message);
        pointer_ -= static_cast<std::ptrdiff_t>(code_point_count(buffer_) + 1);
        buffer_.clear();
        state_ = State::Host;
        return true;
    }
    utf8::append(buffer_, c_);
    return true;
}

bool Parser::host_state()
{
    if (c_ == ':' && !inside_brackets_) {
        if (buffer_.empty())
            return fail(empty_host_message);
        auto host = parse_host(buffer_, !special_);
        if (!host)
            return fail(host.error());
        url_.host_ = std::move(*host);
        buffer_.clear();
        state_ = State::Port;
        return true;
    }
    if (ends_component(c_)) {
        --pointer_;
        // Special schemes need a host; for the others an empty buffer is passed on to parse_host.
        if (special_ && buffer_.empty())
            return fail(empty_host_message);
        auto host = parse_host(buffer_, !special_);
        if (!host)
            return fail(host.error());
        url_.host_ = std::move(*host);
        buffer_.clear();
        state_ = State::PathStart;
        return true;
    }
    if (c_ == '[')
        inside_brackets_ = true;
    if (c_ == ']')
        inside_brackets_ = false;
    utf8::append(buffer_, c_);
    return true;
}

bool Parser::port_state()
{
    if (is_ascii_digit(c_)) {
        buffer_.push_back(static_cast<char>(c_));
        return true;
    }
    if (ends_component(c_)) {
        if (!buffer_.empty()) {
            uint32_t port = 0;
            for (char digit : buffer_) {
                port = port * 10 + static_cast<uint32_t>(digit - '0');
                // Checked after each digit, so port cannot overflow however many digits follow:
                // 65536 fails at its fifth digit, while 00080 gives 80.
                if (port > 0xFFFF)
                    return fail(invalid_port_message);
            }
            if (default_port(url_.scheme_) == port)
                url_.port_.reset();
            else
                url_.port_ = static_cast<uint16_t>(port);
            buffer_.clear();
        }
        state_ = State::PathStart;
        --pointer_;
        return true;
    }
    return fail(invalid_port_message);
}

bool Parser::file_state()
{
    set_scheme("file");
    // A file URL gets an empty host, not an absent one, when none is written.
    url_.host_.emplace();
    if (c_ == '/' || c_ == '\\') {
        state_ = State::FileSlash;
    } else if (base_ != nullptr && base_->scheme_ == "file") {
        url_.host_ = base_->host_;
        url_.path_ = base_->path_;
        url_.query_ = base_->query_;
        if (c_ == '?') {
            start_query(State::Query);
        } else if (c_ == '#') {
            start_fragment();
        } else if (c_ != eof) {
            url_.query_.reset();
            if (!starts_with_windows_drive_letter(rest_from_pointer()))
                url_.shorten_path();
            else
                url_.path_.clear();
            state_ = State::Path;
            --pointer_;
        }
    } else {
        state_ = State::Path;
        --pointer_;
    }
    return true;
}

bool Parser::file_host_state()
{
    if (c_ == eof || c_ == '/' || c_ == '\\' || c_ == '?' || c_ == '#') {
        --pointer_;
        if (is_windows_drive_letter(buffer_)) {
            // The drive letter stays in the buffer and becomes the first path segment.
            state_ = State::Path;
        } else if (buffer_.empty()) {
            url_.host_.emplace();
            state_ = State::PathStart;
        } else {
            auto host = parse_host(buffer_, !special_);
            if (!host)
                return fail(host.error());
            if (*host == "localhost")
                host->clear();
            url_.host_ = std::move(*host);
            buffer_.clear();
            state_ = State::PathStart;
        }
        return true;
    }
    utf8::append(buffer_, c_);
    return true;
}

bool Parser::path_state()
{
    bool slash = c_ == '/' || (special_ && c_ == '\\');
    if (c_ == eof || slash || c_ == '?' || c_ == '#') {
        // Dot segments are resolved as they are read. At the end of a path they leave an empty
        // last segment, which stands for a trailing slash: /a/b/.. and /a/. both end as a, "".
        if (is_double_dot_segment(buffer_)) {
            url_.shorten_path();
            if (!slash)
                url_.path_.emplace_back();
        } else if (is_single_dot_segment(buffer_)) {
            if (!slash)
                url_.path_.emplace_back();
        } else {
            // Storing C| as C: here lets shorten_path recognise the drive later. The test for an
            // empty path limits this to the first segment.
            if (url_.scheme_ == "file" && url_.path_.empty() && is_windows_drive_letter(buffer_))
                buffer_[1] = ':';
            url_.path_.push_back(std::move(buffer_));
        }
        buffer_.clear();
        if (c_ == '?')
            start_query(State::Query);
        else if (c_ == '#')
            start_fragment();
        return true;
    }
    append_percent_encoded(buffer_, c_, EncodeSet::Path);
    return true;
}

void Url::shorten_path()
{
    if (scheme_ == "file" && path_.size() == 1 && is_normalized_windows_drive_letter(path_[0]))
        return;
    if (!path_.empty())
        path_.pop_back();
}

std::expected<Url, std::string> parse(std::string_view input, const Url* base)
{
    return Parser(prepare_input(input), base).run();
}

} // namespace pelmora::url
