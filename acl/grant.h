#pragma once

// Grant entries and the resolved access policy: what decides a call. Everything is
// constant data so that start-up does no resolution work.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

namespace pelmora::acl {

struct GrantContext {
    enum class Kind { Local, Remote };
    Kind kind { Kind::Local };
    std::string_view url_pattern; // remote only: glob over the calling page's address

    constexpr bool operator==(const GrantContext&) const = default;
};

// Under which conditions one command may run.
struct CommandGrant {
    GrantContext context;
    std::span<const std::string_view> window_patterns;
    std::span<const std::string_view> webview_patterns;
    std::optional<uint64_t> scope_key;
};

// One key of the allowed (or denied) map: the full command string as a page sends it.
struct CommandEntry {
    std::string_view command;
    std::span<const CommandGrant> grants;
};

// The resolved lists. The maps are ordered by command byte-wise so lookups can
// binary-search. The catalogue is not carried: no decision reads it.
class AccessPolicy {
public:
    // consteval: a policy is only ever made from constant tables, and its invariants are
    // checked at compile time.
    consteval AccessPolicy(std::span<const CommandEntry> allowed, std::span<const CommandEntry> denied,
        bool app_commands_examined)
        : allowed_(allowed)
        , denied_(denied)
        , app_commands_examined_(app_commands_examined)
    {
        require_valid(allowed);
        require_valid(denied);
    }

    constexpr std::span<const CommandEntry> allowed() const { return allowed_; }
    constexpr std::span<const CommandEntry> denied() const { return denied_; }
    // When set, commands outside plugin form are examined even from local pages.
    constexpr bool app_commands_examined() const { return app_commands_examined_; }

    static constexpr const CommandEntry* find(std::span<const CommandEntry> map, std::string_view command)
    {
        auto it = std::ranges::lower_bound(map, command, {}, &CommandEntry::command);
        return it != map.end() && it->command == command ? &*it : nullptr;
    }

private:
    static consteval void require_valid(std::span<const CommandEntry> map)
    {
        if (std::ranges::adjacent_find(map, std::ranges::greater_equal {}, &CommandEntry::command)
            != map.end())
            throw std::logic_error("command map must be strictly ordered");
        // A decision hands back the matching entries as a view into the table, which is
        // exact only while no key has more than one entry.
        for (const CommandEntry& entry : map) {
            if (entry.grants.size() > 1)
                throw std::logic_error("at most one grant entry per command");
        }
    }

    std::span<const CommandEntry> allowed_;
    std::span<const CommandEntry> denied_;
    bool app_commands_examined_;
};

} // namespace pelmora::acl
