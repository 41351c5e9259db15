#include "base/url_host.h"

#include <unicode/uidna.h>

#include <memory>
#include <vector>

namespace pelmora::url {

namespace {

struct IdnaCloser {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// ICU's UTS #46 processor is immutable once opened and safe to share between threads.
const UIDNA* uts46()
{
    static const std::unique_ptr<UIDNA, IdnaCloser> processor = [] {
        UErrorCode status = U_ZERO_ERROR;
        // Nontransitional processing, CheckBidi and CheckJoiners on; STD3 rules and DNS length checks off.
        uint32_t options = UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII
            | UIDNA_NONTRANSITIONAL_TO_UNICODE;
        UIDNA* idna = uidna_openUTS46(options, &status);
        return std::unique_ptr<UIDNA, IdnaCloser>(U_SUCCESS(status) ? idna : nullptr);
    }();
    return processor.get();
}

// Errors that only exist because ICU always applies CheckHyphens and VerifyDnsLength; with both
// options off they are not failures.
constexpr uint32_t tolerated_errors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG
    | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN
    | UIDNA_ERROR_HYPHEN_3_4;

bool is_ascii_case_insensitive_prefix(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// ASCII input without any punycode label maps to its lowercase form under UTS #46 with these
// options, so the common case skips ICU.
bool is_plain_ascii_domain(std::string_view domain)
{
    for (unsigned char c : domain) {
        if (c >= 0x80)
            return false;
    }
    size_t start = 0;
    while (start <= domain.size()) {
        size_t dot = domain.find('.', start);
        if (dot == std::string_view::npos)
            dot = domain.size();
        if (is_ascii_case_insensitive_prefix(domain.substr(start, dot - start), "xn--"))
            return false;
        start = dot + 1;
    }
    return true;
}

std::expected<std::string, std::string> run_uts46(std::string_view domain)
{
    const UIDNA* idna = uts46();
    if (idna == nullptr)
        return std::unexpected(std::string(invalid_domain_message));
    std::vector<char> output(domain.size() * 4 + 64);
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        int32_t length = uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
            output.data(), static_cast<int32_t>(output.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            output.resize(static_cast<size_t>(length) + 1);
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~tolerated_errors) != 0)
            return std::unexpected(std::string(invalid_domain_message));
        return std::string(output.data(), static_cast<size_t>(length));
    }
}

} // namespace

std::expected<std::string, std::string> domain_to_ascii(std::string_view domain)
{
    std::string result;
    if (is_plain_ascii_domain(domain)) {
        result.assign(domain);
        for (char& c : result) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    } else {
        auto processed = run_uts46(domain);
        if (!processed)
            return processed;
        result = std::move(*processed);
    }
    if (result.empty())
        return std::unexpected(std::string(invalid_domain_message));
    for (unsigned char c : result) {
        if (is_forbidden_domain_code_point(c))
            return std::unexpected(std::string(forbidden_host_message));
    }
    return result;
}

} // namespace pelmora::url
