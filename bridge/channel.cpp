/*
 * Gives a channel's messages consecutive indices and passes the page a script for each: the
 * message itself when it is short, otherwise a request to fetch it from the shared store by data
 * id. No lock spans taking the index and handing over the script, so concurrent sends may reach
 * the page sink out of index order. The destructor closes the stream with the count of indices
 * taken.
 */
#include "bridge/channel.h"

#include <fmt/format.h>

#include "bridge/event_scripts.h"
#include "bridge/header_fields.h"
#include "bridge/json_text.h"

namespace pelmora::bridge {

std::expected<ChannelId, std::string> parse_channel_id(const json::Value& value)
{
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (std::string_view(text).starts_with(channel_id_prefix)) {
            // "__CHANNEL__:7" gives callback 7; a bad number after the prefix falls through to the
            // same refusal as a missing prefix.
            if (auto id = parse_decimal_u32(std::string_view(text).substr(channel_id_prefix.size())))
                return ChannelId { *id };
        }
        return std::unexpected(fmt::format(
            "invalid channel value `{}`, expected a string in the `__CHANNEL__:ID` format", text));
    }
    return std::unexpected(
        fmt::format("invalid channel value `{}`, expected a string in the `__CHANNEL__:ID` format",
            value.dump(-1, ' ', false, json::Value::error_handler_t::replace)));
}

uint32_t ChannelStore::put(ChannelMessage message)
{
    uint32_t id = next_id_.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(mutex_);
    // Once ids have wrapped, a message still waiting under the same id is replaced by the new one.
    messages_.insert_or_assign(id, std::move(message));
    return id;
}

std::optional<ChannelMessage> ChannelStore::take(uint32_t data_id)
{
    std::lock_guard lock(mutex_);
    auto it = messages_.find(data_id);
    if (it == messages_.end())
        return std::nullopt;
    ChannelMessage message = std::move(it->second);
    messages_.erase(it);
    return message;
}

size_t ChannelStore::size() const
{
    std::lock_guard lock(mutex_);
    return messages_.size();
}

Channel::Channel(uint32_t callback, ScriptSink page, std::shared_ptr<ChannelStore> store)
    : callback_(callback)
    , page_(std::move(page))
    , store_(std::move(store))
{
}

Channel::~Channel()
{
    try {
        page_(channel_end_script(callback_, next_index_.load()));
    } catch (...) {
        // Out of memory while ending: the page only misses the end message.
    }
}

std::expected<void, std::string> Channel::send(const json::Value& value)
{
    // Written before an index is taken, so a value that cannot be written leaves no gap in the
    // numbering.
    auto text = write_json_text(value);
    if (!text)
        return std::unexpected(std::move(text.error()));
    send_json_text(std::move(*text));
    return {};
}

void Channel::send_json_text(std::string text)
{
    uint64_t index = next_index_.fetch_add(1);
    if (text.size() < channel_inline_json_limit)
        return page_(channel_message_script(callback_, index, text));
    // Stored first, so the message is already there when the page runs the fetch script.
    uint32_t data_id = store_->put(reply::Json { std::move(text) });
    page_(channel_fetch_script(callback_, index, data_id));
}

void Channel::send_bytes(Bytes bytes)
{
    uint64_t index = next_index_.fetch_add(1);
    // The limit counts raw bytes, not the longer text they become: 1023 go inline, 1024 are
    // stored.
    if (bytes.size() < channel_inline_bytes_limit)
        return page_(channel_bytes_script(callback_, index, bytes));
    uint32_t data_id = store_->put(reply::Raw { std::move(bytes) });
    page_(channel_fetch_script(callback_, index, data_id));
}

} // namespace pelmora::bridge
