// Prints the scripts the host injects and evaluates, so the page-script tests
// (tests/js) run exactly the text that reaches a web view.
//
// Reads a JSON array of requests on standard input and writes a JSON array with
// one result per request. Requests (members required unless said):
//   {"kind":"init","os":"linux","key":"...","window":"main","webview":"main"} -> [entry, ...]
//   {"kind":"pieces", ...same values...} -> [{"name","role","text"}, ...]
//   {"kind":"listen","event":"e","listenerId":1,"target":{...},"handlerId":2} -> script
//   {"kind":"emit","event":"e","payload":<json>,"ids":[1,2]} -> script
//     (optionally "sequence":7,"after":[callback ids]: a delivery in its place)
//   {"kind":"reply","id":1,"json":"<json text>"} / {"kind":"reply","id":1,"bytes":[1,2]} -> script
//   {"kind":"carried_answer","id":1,"json":"<json text>","event":"e","payload":<json>,"ids":"5-7",
//    "sequence":7,"after":[callback ids]} -> script
//   {"kind":"channel_message","callbackId":1,"index":0,"json":"<json text>"} -> script
//   {"kind":"channel_bytes","callbackId":1,"index":0,"bytes":[1,2]} -> script
//   {"kind":"channel_fetch","callbackId":1,"index":0,"dataId":5} -> script
//   {"kind":"channel_end","callbackId":1,"count":3} -> script
//   {"kind":"console_error","message":"..."} -> script

#include "bridge/event_scripts.h"
#include "bridge/scripts.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <iostream>
#include <vector>

namespace {

using nlohmann::ordered_json;
using namespace pelmora::bridge;

// Each member is read with at(), so a missing one throws and the defaults in ScriptValues, such as
// `linux`, never stand in for it.
ScriptValues script_values(const ordered_json& request)
{
    return ScriptValues { .os_name = request.at("os").get<std::string>(),
        .invoke_key = request.at("key").get<std::string>(),
        .window_label = request.at("window").get<std::string>(),
        .webview_label = request.at("webview").get<std::string>() };
}

std::string_view role_name(ScriptPiece::Role role)
{
    // There is no default case, so a compiler that checks enum switches can point out a role added
    // later without a name here.
    switch (role) {
    case ScriptPiece::Role::Entry:
        return "entry";
    case ScriptPiece::Role::BundlePart:
        return "bundle";
    case ScriptPiece::Role::ModuleScript:
        return "module";
    }
    // Reached only by a value outside the enum; without it the function could end without
    // returning.
    return "";
}

// Turns one request into its result by calling the same script builders as the host. Strings and
// vectors convert to JSON on return. A missing member or one of the wrong type throws, and main()
// then gives up the whole run.
ordered_json answer(const ordered_json& request)
{
    const std::string kind = request.at("kind").get<std::string>();
    if (kind == "init")
        return assemble_init_scripts(script_values(request));
    if (kind == "pieces") {
        ordered_json pieces = ordered_json::array();
        for (const ScriptPiece& piece : init_script_pieces(script_values(request)))
            pieces.push_back(
                { { "name", piece.name }, { "role", role_name(piece.role) }, { "text", piece.text } });
        return pieces;
    }
    // The target goes in as JSON text. ordered_json keeps the members in the order the request
    // gave them, so the script text follows that order as well.
    if (kind == "listen")
        return listen_script(request.at("event").get<std::string>(),
            request.at("listenerId").get<std::uint32_t>(), request.at("target").dump(),
            request.at("handlerId").get<std::uint32_t>());
    if (kind == "emit") {
        auto ids = request.at("ids").get<std::vector<std::uint32_t>>();
        std::optional<DeliveryOrder> order;
        // The presence of `sequence` alone decides whether the delivery is ordered: `after`
        // without it is ignored, while `sequence` without `after` waits on an empty list.
        if (request.contains("sequence"))
            order = DeliveryOrder { request.at("sequence").get<std::uint64_t>(),
                request.value("after", std::vector<std::uint32_t> {}) };
        return emit_script(request.at("event").get<std::string>(), request.at("payload").dump(), ids, order);
    }
    if (kind == "reply") {
        auto id = request.at("id").get<std::uint32_t>();
        // `bytes` wins when a request has both members. The argument's type, a byte vector or a
        // string, picks the form of reply_source().
        if (request.contains("bytes"))
            return run_callback_script(
                id, reply_source(request.at("bytes").get<std::vector<std::uint8_t>>()));
        return run_callback_script(id, reply_source(request.at("json").get<std::string>()));
    }
    if (kind == "carried_answer") {
        // Unlike in `emit`, `ids` is text here and is passed on as written, and both `sequence`
        // and `after` are required.
        CarriedDelivery delivery { request.at("event").get<std::string>(), request.at("payload").dump(),
            request.at("ids").get<std::string>(),
            DeliveryOrder { request.at("sequence").get<std::uint64_t>(),
                request.at("after").get<std::vector<std::uint32_t>>() } };
        return carried_answer_script(delivery, request.at("id").get<std::uint32_t>(),
            reply_source(request.at("json").get<std::string>()));
    }
    if (kind == "channel_message")
        return channel_message_script(request.at("callbackId").get<std::uint32_t>(),
            request.at("index").get<std::uint64_t>(), request.at("json").get<std::string>());
    // The bytes travel inside the script itself, whereas `channel_fetch` below passes only a
    // `dataId`.
    if (kind == "channel_bytes")
        return channel_bytes_script(request.at("callbackId").get<std::uint32_t>(),
            request.at("index").get<std::uint64_t>(), request.at("bytes").get<std::vector<std::uint8_t>>());
    if (kind == "channel_fetch")
        return channel_fetch_script(request.at("callbackId").get<std::uint32_t>(),
            request.at("index").get<std::uint64_t>(), request.at("dataId").get<std::uint32_t>());
    if (kind == "channel_end")
        return channel_end_script(
            request.at("callbackId").get<std::uint32_t>(), request.at("count").get<std::uint64_t>());
    if (kind == "console_error")
        return console_error_script(request.at("message").get<std::string>());
    // An unknown kind stops the run rather than giving an empty result, so a misspelt request
    // can't pass for an empty script.
    throw std::invalid_argument("unknown request kind " + kind);
}

} // namespace

int main()
{
    // Parsing, answering and the final dump all happen inside the try, so bad JSON, a bad request
    // or text that can't be written as JSON ends in one message and exit code 1.
    try {
        ordered_json requests = ordered_json::parse(std::cin);
        ordered_json results = ordered_json::array();
        // Results are appended in request order, so the caller can pair them by index. An empty
        // request array prints `[]`.
        for (const ordered_json& request : requests)
            results.push_back(answer(request));
        // Output is written only once every request has been answered, so a failing request leaves
        // standard output empty instead of half an array.
        std::cout << results.dump() << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "dump_bridge_scripts: " << error.what() << '\n';
        return 1;
    }
}
