/*
 * Parses and prints IPv4 and IPv6 addresses, and decides whether a domain must be read as IPv4.
 * ends_in_a_number and parse_ipv4 share the dot splitting and the number reader, but the first
 * also says yes to digit runs such as "09" that the second then rejects. The parsers accept
 * several spellings of an address while the serialisers write just one, so equal addresses end up
 * as equal text.
 */
#include "base/url_host.h"

#include "base/url_percent_encode.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

namespace pelmora::url {

namespace {

// Numbers above this are out of range in every position; saturating keeps long inputs from overflowing.
constexpr uint64_t saturation = uint64_t { 1 } << 40;

bool is_ascii_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The result has at least one part, so callers may use back() without a check: "" gives one empty
// part, and "1.2." gives "1", "2" and "".
std::vector<std::string_view> split_on_dots(std::string_view input)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = input.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(input.substr(start));
            return parts;
        }
        parts.push_back(input.substr(start, dot - start));
        start = dot + 1;
    }
}

// Decimal, "0x"/"0X" hexadecimal (may be empty) or leading-zero octal.
std::optional<uint64_t> parse_ipv4_number(std::string_view input)
{
    // An empty part is not a number, but "0x" alone passes this test and gives 0, because no
    // digits are left for the loop.
    if (input.empty())
        return std::nullopt;
    // The size tests below leave a lone "0" decimal. "010" is octal and gives 8, while "08" fails
    // because 8 is not an octal digit.
    int radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    uint64_t value = 0;
    for (char c : input) {
        int digit;
        if (radix == 16 && is_ascii_hex_digit(static_cast<unsigned char>(c)))
            digit = hex_value(static_cast<unsigned char>(c));
        else if (radix == 10 && is_ascii_digit(c))
            digit = c - '0';
        else if (radix == 8 && c >= '0' && c <= '7')
            digit = c - '0';
        else
            return std::nullopt;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
        // From the cap, one more hexadecimal digit gives at most 2^40 * 16 + 15, which still fits
        // in 64 bits.
        if (value > saturation)
            value = saturation;
    }
    return value;
}

} // namespace

bool ends_in_a_number(std::string_view domain)
{
    auto parts = split_on_dots(domain);
    // One trailing dot is ignored, so "1.2.3.4." counts as numeric, but an empty domain does not.
    if (parts.back().empty()) {
        if (parts.size() == 1)
            return false;
        parts.pop_back();
    }
    std::string_view last = parts.back();
    // Digits alone are enough, even if they do not parse: "09" is bad octal, yet it returns true
    // so that parse_ipv4 rejects the host instead of letting it pass as a domain.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos)
        return true;
    return parse_ipv4_number(last).has_value();
}

std::expected<uint32_t, std::string> parse_ipv4(std::string_view input)
{
    auto parts = split_on_dots(input);
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return std::unexpected(std::string(invalid_ipv4_message));
    std::vector<uint64_t> numbers;
    for (auto part : parts) {
        auto number = parse_ipv4_number(part);
        if (!number)
            return std::unexpected(std::string(invalid_ipv4_message));
        numbers.push_back(*number);
    }
    for (size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255)
            return std::unexpected(std::string(invalid_ipv4_message));
    }
    // The last number fills all the bytes that the earlier ones leave, so with n parts it must be
    // below 256^(5 - n). "1.256" has two parts, 256 is below 2^24, and the address is 1.0.1.0.
    uint64_t last = numbers.back();
    if (last >= (uint64_t { 1 } << (8 * (5 - numbers.size()))))
        return std::unexpected(std::string(invalid_ipv4_message));
    uint64_t address = last;
    for (size_t i = 0; i + 1 < numbers.size(); ++i)
        address += numbers[i] << (8 * (3 - i));
    return static_cast<uint32_t>(address);
}

std::string serialize_ipv4(uint32_t address)
{
    return fmt::format(
        "{}.{}.{}.{}", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF);
}

// Expects the text without brackets. Pieces are filled from left to right, compress notes where
// "::" stood, and the pieces after it are moved to the end once the input is used up. "1::2" is
// first stored as 1, 0, 2 and then becomes 1, 0, 0, 0, 0, 0, 0, 2.
std::expected<Ipv6Address, std::string> parse_ipv6(std::string_view input)
{
    auto fail = [] { return std::unexpected(std::string(invalid_ipv6_message)); };
    Ipv6Address address {};
    size_t piece_index = 0;
    std::optional<size_t> compress;
    size_t pointer = 0;
    auto at = [&](size_t i) -> char { return i < input.size() ? input[i] : '\0'; };
    auto at_end = [&] { return pointer >= input.size(); };

    // A leading colon is valid only as the start of "::". The pair takes up one zero piece, and
    // compress holds the index just after it.
    if (at(pointer) == ':' && !at_end()) {
        if (at(pointer + 1) != ':' || pointer + 1 >= input.size())
            return fail();
        pointer += 2;
        ++piece_index;
        compress = piece_index;
    }
    while (!at_end()) {
        if (piece_index == 8)
            return fail();
        // The colon that ends a piece is consumed together with that piece, so a colon here is the
        // second one of "::", which may appear only once.
        if (input[pointer] == ':') {
            if (compress)
                return fail();
            ++pointer;
            ++piece_index;
            compress = piece_index;
            continue;
        }
        unsigned value = 0;
        size_t length = 0;
        while (length < 4 && !at_end() && is_ascii_hex_digit(static_cast<unsigned char>(input[pointer]))) {
            value
                = value * 0x10 + static_cast<unsigned>(hex_value(static_cast<unsigned char>(input[pointer])));
            ++pointer;
            ++length;
        }
        if (!at_end() && input[pointer] == '.') {
            // Embedded IPv4 address: the last 32 bits in dotted decimal.
            if (length == 0)
                return fail();
            // The digits were read as hexadecimal, so step back and read them again as decimal.
            // The IPv4 part fills two pieces, hence the limit of 6 on the index.
            pointer -= length;
            if (piece_index > 6)
                return fail();
            int numbers_seen = 0;
            while (!at_end()) {
                std::optional<unsigned> ipv4_piece;
                if (numbers_seen > 0) {
                    if (input[pointer] == '.' && numbers_seen < 4)
                        ++pointer;
                    else
                        return fail();
                }
                if (at_end() || !is_ascii_digit(input[pointer]))
                    return fail();
                while (!at_end() && is_ascii_digit(input[pointer])) {
                    unsigned number = static_cast<unsigned>(input[pointer] - '0');
                    // A number that is already 0 takes no further digit, so "01" is rejected.
                    if (!ipv4_piece)
                        ipv4_piece = number;
                    else if (*ipv4_piece == 0)
                        return fail();
                    else
                        ipv4_piece = *ipv4_piece * 10 + number;
                    if (*ipv4_piece > 255)
                        return fail();
                    ++pointer;
                }
                // Two decimal numbers share one piece: 192 and 168 give 192 * 256 + 168 = 0xC0A8.
                // The index therefore moves on after the second and the fourth number.
                address[piece_index] = static_cast<uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4)
                    ++piece_index;
            }
            if (numbers_seen != 4)
                return fail();
            break;
        }
        // A separator must be followed by more input, so "1:" fails here.
        if (!at_end() && input[pointer] == ':') {
            ++pointer;
            if (at_end())
                return fail();
        } else if (!at_end()) {
            return fail();
        }
        address[piece_index] = static_cast<uint16_t>(value);
        ++piece_index;
    }
    if (compress) {
        // This is the number of pieces stored after "::". Moving them from the last one backwards
        // swaps each with a zero or with itself, so no value is lost when the old and new
        // positions overlap.
        size_t swaps = piece_index - *compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address[piece_index], address[*compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        return fail();
    }
    return address;
}

std::string serialize_ipv6(const Ipv6Address& address)
{
    // The first longest run of two or more zero pieces is compressed to "::".
    std::optional<size_t> compress;
    size_t longest = 1;
    for (size_t i = 0; i < address.size();) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < address.size() && address[end] == 0)
            ++end;
        if (end - i > longest) {
            longest = end - i;
            compress = i;
        }
        i = end;
    }
    // The pieces 1, 0, 0, 0, 0, 0, 0, 2 are printed as "1::2".
    std::string out;
    bool ignore_zero = false;
    for (size_t i = 0; i < address.size(); ++i) {
        if (ignore_zero && address[i] == 0)
            continue;
        ignore_zero = false;
        if (compress == i) {
            // The piece before the run has already written its own colon, so one more completes
            // the "::". At index 0 there is no such piece and both are needed.
            out += i == 0 ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        out += fmt::format("{:x}", address[i]);
        if (i != 7)
            out.push_back(':');
    }
    return out;
}

} // namespace pelmora::url
