#pragma once

// Channels: streams of messages from the host to one page callback, outside a
// call's single answer. Small messages travel inside an evaluated script; large
// ones wait in the channel data store until the page fetches them with the
// channel-fetch command.

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>

#include "base/json_fwd.h"
#include "bridge/call_reply.h"
#include "bridge/pages.h"

namespace pelmora::bridge {

// "__CHANNEL__:" and a callback id (a leading "+" is accepted).
struct ChannelId {
    uint32_t callback { 0 };
    bool operator==(const ChannelId&) const = default;
};

inline constexpr std::string_view channel_id_prefix = "__CHANNEL__:";

// Fails with "invalid channel value `{}`, expected a string in the
// `__CHANNEL__:ID` format", the string (or, for another kind of value, its JSON
// text) in place of the braces.
std::expected<ChannelId, std::string> parse_channel_id(const json::Value& value);

// A stored large message, as the page will get it: JSON text or raw bytes.
using ChannelMessage = std::variant<reply::Json, reply::Raw>;

// The process's one channel data store, shared by all web views. An entry lives
// from its message's send until its fetch.
class ChannelStore {
public:
    // Stores `message` under the next data id (from 0, wrapping at 2^32).
    uint32_t put(ChannelMessage message);
    // Removes and returns the message, so each can be fetched once.
    std::optional<ChannelMessage> take(uint32_t data_id);
    size_t size() const;

private:
    std::atomic<uint32_t> next_id_ { 0 };
    mutable std::mutex mutex_;
    std::unordered_map<uint32_t, ChannelMessage> messages_;
};

class Channel {
public:
    Channel(uint32_t callback, ScriptSink page, std::shared_ptr<ChannelStore> store);
    // Tells the page that the channel has ended, with the number of messages sent.
    ~Channel();

    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    uint32_t callback() const { return callback_; }

    // Each send takes the next index (from 0); concurrent sends get distinct ones.
    // Fails with the writer's message when `value` cannot be written as JSON.
    std::expected<void, std::string> send(const json::Value& value);
    void send_json_text(std::string text);
    void send_bytes(Bytes bytes);

private:
    uint32_t callback_;
    ScriptSink page_;
    std::shared_ptr<ChannelStore> store_;
    std::atomic<uint64_t> next_index_ { 0 };
};

} // namespace pelmora::bridge

template<> struct pelmora::json::Read<pelmora::bridge::ChannelId> {
    static std::expected<pelmora::bridge::ChannelId, std::string> from(const Value& value)
    {
        return pelmora::bridge::parse_channel_id(value);
    }
};
