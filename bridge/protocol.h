#pragma once

// Fixed names of the call transport, shared with the page scripts and the
// hosted app's client library.

#include <string_view>

namespace pelmora::bridge {

inline constexpr std::string_view ipc_scheme = "ipc";

inline constexpr std::string_view callback_header = "Pelmora-Callback";
inline constexpr std::string_view error_header = "Pelmora-Error";
inline constexpr std::string_view invoke_key_header = "Pelmora-Invoke-Key";
inline constexpr std::string_view response_header = "Pelmora-Response";
inline constexpr std::string_view channel_id_header = "Pelmora-Channel-Id";
// On an answer that carries deliveries to the calling page's listeners: its
// body is then `[answer, event, payload, "listener id runs", sequence, [after]]`.
inline constexpr std::string_view delivery_header = "Pelmora-Delivery";

// The invocation-key member of a post-message call.
inline constexpr std::string_view invoke_key_field = "invokeKey";

inline constexpr std::string_view json_media_type = "application/json";
inline constexpr std::string_view octet_stream_media_type = "application/octet-stream";

inline constexpr std::string_view channel_module_name = "__PELMORA_CHANNEL__";

} // namespace pelmora::bridge
