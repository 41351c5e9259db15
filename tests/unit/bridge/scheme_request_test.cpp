#include "bridge/scheme_request.h"

#include <gtest/gtest.h>

#include "bridge/json_text.h"

namespace pelmora::bridge {
namespace {

// The near-miss keys in ReadsTheBodyOnlyWithTheRightKey are spelled out from these twenty
// characters, so changing this text means changing them as well.
constexpr std::string_view request_key = "0123456789abcdefghij";
// `%3A` is `:` and `%7C` is `|`, so the path decodes to the command `plugin:app|name`.
constexpr std::string_view uri = "ipc://localhost/plugin%3Aapp%7Cname";

// This head parses as it stands, so when a test changes one header, that header is what caused the
// failure. The two ids differ (11 and 12), so a parser that swapped them would be noticed.
platform::HeaderList complete_headers()
{
    return {
        { "Content-Type", "application/json" },
        { "Pelmora-Invoke-Key", std::string(request_key) },
        { "Origin", "https://app.pelmora.example" },
        { "Pelmora-Callback", "11" },
        { "Pelmora-Error", "12" },
    };
}

// Works on its own copy, so the caller's list stays as it was. The first field with exactly this
// name gets the new value. The comparison minds case, unlike the parser's: a name spelled in
// another case is appended as a second header instead of replacing the first.
platform::HeaderList with(platform::HeaderList headers, std::string_view name, std::string value)
{
    for (auto& [field, text] : headers) {
        if (field == name) {
            text = std::move(value);
            return headers;
        }
    }
    headers.emplace_back(std::string(name), std::move(value));
    return headers;
}

// Drops every field with exactly this name. A name that is absent leaves the list unchanged, and
// calls can be nested to remove several headers.
platform::HeaderList without(platform::HeaderList headers, std::string_view name)
{
    std::erase_if(headers, [&](const auto& field) { return field.first == name; });
    return headers;
}

// Folds the three outcomes of head parsing into one string, so that each can be compared with
// EXPECT_EQ. A wrong key is told apart by its kind, before the message is looked at. The bracketed
// texts are made up here and do not come from the parser.
std::string malformed_message(const platform::HeaderList& headers)
{
    auto head = parse_request_head(uri, headers, request_key);
    if (head)
        return "(parsed)";
    if (head.error().kind == RequestRefusal::Kind::WrongKey)
        return "(wrong key)";
    return head.error().message;
}

TEST(RequestHead, ParsesAWellFormedRequest)
{
    auto head = parse_request_head(uri, complete_headers(), request_key);
    ASSERT_TRUE(head) << head.error().message;
    EXPECT_EQ(head->command, "plugin:app|name");
    EXPECT_EQ(head->media_type, "application/json");
    EXPECT_EQ(head->origin, "https://app.pelmora.example");
    EXPECT_EQ(head->callback, 11u);
    EXPECT_EQ(head->error, 12u);
}

// Headers added one at a time: each step reports the next missing one, which
// is the order the page sees failures in.
TEST(RequestHead, ReportsTheFirstFailureInOrder)
{
    platform::HeaderList headers;
    // with() changes a copy, so the bad content type is gone again on the next line. There the
    // list is empty, and the parser gets as far as the key.
    EXPECT_EQ(malformed_message(with(headers, "Content-Type", "json")), "unknown content type");
    EXPECT_EQ(malformed_message(headers), "missing Pelmora-Invoke-Key header");
    headers.emplace_back("pelmora-invoke-key", std::string(request_key)); // names match in any case
    EXPECT_EQ(malformed_message(headers), "missing Origin header");
    headers.emplace_back("ORIGIN", "https://app.pelmora.example");
    EXPECT_EQ(malformed_message(headers), "missing Pelmora-Callback header");
    headers.emplace_back("Pelmora-Callback", "1");
    EXPECT_EQ(malformed_message(headers), "missing Pelmora-Error header");
    headers.emplace_back("Pelmora-Error", "2");
    // No Content-Type was ever added to this list, so a head without one still parses.
    EXPECT_EQ(malformed_message(headers), "(parsed)");
}

TEST(RequestHead, NamesTheHeaderInEachMessage)
{
    struct Case {
        std::string_view header;
        std::string value;
        std::string_view message;
    };
    // Control bytes and bytes above ASCII fail the string check before the value is read as a URL
    // or a number; readable text such as `null` or `one` gets past it and fails with the message
    // for its own type. A key that cannot be read as a string counts as malformed, not as a wrong
    // key.
    const Case cases[] = {
        { "Pelmora-Invoke-Key", "k\x01y", "Pelmora-Invoke-Key header value must be a string" },
        { "Origin", "https://\xC3\xA9.example", "Origin header value must be a string" },
        { "Origin", "null", "Origin header is not a valid URL" },
        { "Origin", "/relative", "Origin header is not a valid URL" },
        { "Pelmora-Callback", "\xC3\xA9", "Pelmora-Callback header value must be a string" },
        { "Pelmora-Callback", "one", "Pelmora-Callback header value must be a u32" },
        { "Pelmora-Error", "\x7f", "Pelmora-Error header value must be a string" },
        { "Pelmora-Error", "-1", "Pelmora-Error header value must be a u32" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(malformed_message(with(complete_headers(), c.header, c.value)), c.message) << c.header;
    // A missing Origin is found before the callback header is looked at.
    EXPECT_EQ(malformed_message(without(without(complete_headers(), "Origin"), "Pelmora-Callback")),
        "missing Origin header");
}

TEST(RequestHead, ReadsCallbackIdsAsDecimalU32)
{
    struct Case {
        std::string_view text;
        // nullopt: the text has to be refused.
        std::optional<uint32_t> id;
    };
    // Decimal digits with at most one leading plus; leading zeros do no harm. 4294967295 is 2^32 -
    // 1, the largest u32, and the next number up is refused instead of wrapping to 0. The twenty
    // nines do not fit in 64 bits either, so reading into a wider integer first would not be
    // enough. Spaces are not trimmed.
    const Case cases[] = {
        { "7", 7 },
        { "+7", 7 },
        { "007", 7 },
        { "0", 0 },
        { "4294967295", 4294967295u },
        { "-7", std::nullopt },
        { "7.0", std::nullopt },
        { "4294967296", std::nullopt },
        { "99999999999999999999", std::nullopt },
        { "", std::nullopt },
        { "+", std::nullopt },
        { "++7", std::nullopt },
        { " 7", std::nullopt },
        { "7 ", std::nullopt },
        { "0x7", std::nullopt },
    };
    for (const Case& c : cases) {
        auto head = parse_request_head(
            uri, with(complete_headers(), "Pelmora-Callback", std::string(c.text)), request_key);
        if (c.id) {
            // ASSERT, because the next line dereferences `head`. It ends the whole test, so the
            // cases after a failing one do not run.
            ASSERT_TRUE(head) << c.text;
            EXPECT_EQ(head->callback, *c.id) << c.text;
        } else {
            ASSERT_FALSE(head) << c.text;
            EXPECT_EQ(head.error().message, "Pelmora-Callback header value must be a u32") << c.text;
        }
    }
}

TEST(RequestHead, ReadsTheMediaTypeEssence)
{
    struct Case {
        // nullopt: the header is left out, which is not the same as sending it empty. A missing
        // header falls back to `application/octet-stream`, while an empty one is refused.
        std::optional<std::string> content_type;
        std::string_view media_type; // empty: "unknown content type"
    };
    // The essence is `type/subtype` in lower case, without parameters or outer blanks:
    // `Application/JSON; charset=utf-8` gives `application/json`. A broken parameter after the
    // semicolon does not spoil it. Both halves must be present and free of blanks and of
    // characters such as `(`.
    const Case cases[] = {
        { std::nullopt, "application/octet-stream" },
        { "application/json", "application/json" },
        { "Application/JSON; charset=utf-8", "application/json" },
        { "\tapplication/json ;", "application/json" },
        { "text/plain;charset=UTF-8", "text/plain" },
        { "application/json; =broken", "application/json" },
        // Not visible ASCII: taken as raw bytes, not refused.
        { "application/js\xC3\xB6n", "application/octet-stream" },
        { "application/json\r\n", "application/octet-stream" },
        { "", "" },
        { "json", "" },
        { "/json", "" },
        { "application/", "" },
        { "text/ plain", "" },
        { "text /plain", "" },
        { "te(xt/plain", "" },
    };
    for (const Case& c : cases) {
        // The stock header has to go first: the nullopt case needs it truly absent, and the others
        // need it there just once.
        auto headers = without(complete_headers(), "Content-Type");
        if (c.content_type)
            headers.emplace_back("Content-Type", *c.content_type);
        auto head = parse_request_head(uri, headers, request_key);
        if (c.media_type.empty()) {
            // This dereference relies on the nullopt case expecting a media type, so that every
            // refused case has header text to print.
            ASSERT_FALSE(head) << *c.content_type;
            EXPECT_EQ(head.error().message, "unknown content type");
        } else {
            ASSERT_TRUE(head) << head.error().message;
            EXPECT_EQ(head->media_type, c.media_type) << c.content_type.value_or("(none)");
        }
    }
}

TEST(RequestHead, DecodesTheCommandFromThePath)
{
    struct Case {
        std::string_view uri;
        std::string_view command;
    };
    // The command is the percent-decoded path without its leading slash, query or fragment. Only
    // the literal slash is dropped: `/%2Fslash%2F` gives `/slash/`. The byte FF is not valid UTF-8
    // and turns into U+FFFD, written EF BF BD. That literal is split in two because a hex escape
    // swallows every hex digit after it, and the `b` of `byte` is one.
    const Case cases[] = {
        { "ipc://localhost/plugin%3Awindow%7Cinner_size", "plugin:window|inner_size" },
        { "ipc://localhost/", "" },
        { "ipc://localhost", "" },
        { "ipc://localhost/a%20b?query#fragment", "a b" },
        { "ipc://localhost/%2Fslash%2F", "/slash/" },
        { "ipc://localhost/bad%FFbyte",
            "bad\xEF\xBF\xBD"
            "byte" },
        { "ipc://localhost/%E2%9C%93", "\xE2\x9C\x93" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(command_from_uri(c.uri), c.command) << c.uri;
}

TEST(RequestBody, FollowsTheMediaType)
{
    // Takes a string_view, which carries its own length, so a body can hold zero bytes.
    auto bytes = [](std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); };

    auto empty_json = parse_request_body("application/json", bytes(""));
    ASSERT_TRUE(empty_json);
    // Zero bytes are not valid JSON, yet for this media type they count as `{}`, the same as
    // having no body at all.
    EXPECT_EQ(std::get<json::Value>(*empty_json), json::Value::object());
    auto no_body = parse_request_body("application/json", std::nullopt);
    ASSERT_TRUE(no_body);
    EXPECT_EQ(std::get<json::Value>(*no_body), json::Value::object());

    auto object = parse_request_body("application/json", bytes(R"({"a":[1,2]})"));
    ASSERT_TRUE(object);
    EXPECT_EQ(std::get<json::Value>(*object), json::Value::parse(R"({"a":[1,2]})"));

    using namespace std::literals;
    // The `sv` suffix keeps the length; as a plain literal the text would end at its leading zero
    // byte. The `{` shows that raw bytes are not tried as JSON.
    auto raw = parse_request_body("application/octet-stream", bytes("\x00\xff{"sv));
    ASSERT_TRUE(raw);
    EXPECT_EQ(std::get<Bytes>(*raw), bytes("\x00\xff{"sv));

    auto broken = parse_request_body("application/json", bytes("{\"a\":"));
    ASSERT_FALSE(broken);
    // Compared with the JSON parser's own error, so that its wording must be passed on unchanged
    // without being repeated here.
    EXPECT_EQ(broken.error(), parse_json_text("{\"a\":").error());

    auto other = parse_request_body("text/plain", bytes("hi"));
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error(), "content type text/plain is not implemented");
}

// Counts how often a request's body is read. The reader holds a pointer to this object, so the
// object must stay in place and outlive the request. The text is copied into the closure, so every
// read yields the same bytes.
struct BodyReads {
    int count { 0 };
    std::function<platform::RequestBody()> reader(std::string text)
    {
        return [this, text] {
            ++count;
            return std::vector<uint8_t>(text.begin(), text.end());
        };
    }
};

// The refused keys differ in the last character, in the first, or by one character of length, so a
// comparison of just a prefix would be caught. The read count shows that the key is settled before
// the body is fetched, and that a good request fetches it once.
TEST(SchemeRequest, ReadsTheBodyOnlyWithTheRightKey)
{
    struct Case {
        std::string_view presented;
        bool matches;
    };
    const Case cases[] = {
        { request_key, true },
        { "0123456789abcdefghiJ", false }, // last character differs
        { "1123456789abcdefghij", false }, // first character differs
        { "0123456789abcdefghi", false },
        { "0123456789abcdefghijk", false },
        { "", false },
    };
    for (const Case& c : cases) {
        BodyReads reads;
        platform::SchemeRequest request { .method = "POST",
            .uri = std::string(uri),
            .headers = with(complete_headers(), "Pelmora-Invoke-Key", std::string(c.presented)),
            .read_body = reads.reader(R"({"x":1})") };
        auto call = parse_scheme_request(request, request_key);
        EXPECT_EQ(call.has_value(), c.matches) << c.presented;
        EXPECT_EQ(reads.count, c.matches ? 1 : 0) << c.presented;
        if (!c.matches) {
            EXPECT_EQ(call.error().kind, RequestRefusal::Kind::WrongKey);
        }
    }
}

// The key is compared before the rest of the head, so a request without the
// key gets no answer even when the rest is malformed too.
TEST(SchemeRequest, AWrongKeyOutranksLaterFailures)
{
    // Two faults at once: Origin is missing and the key is wrong. If Origin were checked first,
    // the answer would be `missing Origin header`.
    auto headers = with(without(complete_headers(), "Origin"), "Pelmora-Invoke-Key", "wrong");
    EXPECT_EQ(malformed_message(headers), "(wrong key)");
    // A malformed content type is still found first: it needs no body either.
    EXPECT_EQ(malformed_message(with(headers, "Content-Type", "nonsense")), "unknown content type");
}

TEST(SchemeRequest, BuildsTheCall)
{
    BodyReads reads;
    platform::SchemeRequest request { .method = "POST",
        .uri = std::string(uri),
        .headers = with(complete_headers(), "X-Extra", "yes"),
        .read_body = reads.reader(R"({"x":1})") };
    auto call = parse_scheme_request(request, request_key);
    ASSERT_TRUE(call) << call.error().message;
    EXPECT_EQ(call->command, "plugin:app|name");
    EXPECT_EQ(call->callback, 11u);
    EXPECT_EQ(call->error, 12u);
    EXPECT_EQ(std::get<json::Value>(call->body), json::Value::parse(R"({"x":1})"));
    EXPECT_EQ(call->page_address, "https://app.pelmora.example");
    EXPECT_EQ(call->invoke_key, request_key);
    // The whole list is handed on, including `X-Extra`, which the parser has no use for itself.
    EXPECT_EQ(call->headers, request.headers);

    // A media type refused anyway is refused without reading the body.
    BodyReads text_reads;
    // The key is still the right one here, so the media type alone decides. The new reader has its
    // own counter, which starts at zero.
    request.headers = with(complete_headers(), "Content-Type", "text/plain");
    request.read_body = text_reads.reader("hello");
    auto text = parse_scheme_request(request, request_key);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, "content type text/plain is not implemented");
    EXPECT_EQ(text_reads.count, 0);
}

// A body the engine could not hand over, or whose stream broke off, fails the
// call: it never runs with an empty body in place of the one the page sent.
TEST(SchemeRequest, RefusesABodyThatCannotBeRead)
{
    // Both media types that accept a body are covered, since each has an empty value that could
    // slip in unnoticed: `{}` for JSON and no bytes for raw data.
    for (std::string_view type : { "application/json", "application/octet-stream" }) {
        int reads = 0;
        platform::SchemeRequest request { .method = "POST",
            .uri = std::string(uri),
            .headers = with(complete_headers(), "Content-Type", std::string(type)),
            .read_body = [&reads]() -> platform::RequestBody {
                ++reads;
                return std::unexpected("the stream broke off");
            } };
        auto call = parse_scheme_request(request, request_key);
        ASSERT_FALSE(call) << type;
        EXPECT_EQ(call.error().kind, RequestRefusal::Kind::Malformed);
        // The reader's reason follows the parser's own prefix, so the page can learn why the read
        // failed.
        EXPECT_EQ(call.error().message, "failed to read the request body: the stream broke off");
        // A failed read is not tried again.
        EXPECT_EQ(reads, 1);
    }
}

} // namespace
} // namespace pelmora::bridge
