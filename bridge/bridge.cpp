/*
 * Turns requests from two page transports into the same kind of call and hands both to one
 * CallHandler, with a Caller naming the web view and window, and a Resolver that knows how to
 * answer on that transport. Registered modules end up in a registry that the handler routes to.
 * Both entry points parse with the handler's key: a wrong key is reported and left unanswered,
 * while any other refusal is answered with its message.
 */
#include "bridge/bridge.h"

#include "bridge/channel_module.h"
#include "bridge/event_scripts.h"
#include "bridge/invoke_key.h"
#include "bridge/post_message.h"
#include "bridge/protocol.h"
#include "bridge/registry.h"
#include "bridge/responders.h"
#include "bridge/scheme_request.h"
#include "bridge/scheme_response.h"
#include "bridge/scripts.h"
#include "platform/host_system.h"

namespace pelmora::bridge {

Bridge::Bridge(platform::Shell& shell, const config::AppContext& context, std::string invoke_key)
    : shell_(shell)
    , services_(shell)
    , handler_(std::move(invoke_key), &context.frontend())
{
}

Bridge::~Bridge() = default;

std::expected<void, std::string> Bridge::register_modules(std::vector<Module> modules)
{
    // Only a successful registration sets router_, so a failed attempt can still get past this
    // check later.
    if (router_)
        return std::unexpected(std::string("modules are already registered"));
    auto registry = std::make_unique<Registry>(pool_, services_);
    modules.push_back(channel_module(services_.channel_store()));
    for (Module& module : modules) {
        // The first refusal ends the registration. The modules added so far go away with the local
        // registry, and neither module_names_ nor the handler has been touched yet.
        if (auto added = registry->add(std::move(module)); !added)
            return added;
    }
    for (std::string_view name : registry->names())
        module_names_.emplace_back(name);
    // The handler keeps a plain pointer. Moving the unique_ptr into router_ changes the owner but
    // not the registry's address, so the pointer stays valid.
    handler_.set_router(registry.get());
    router_ = std::move(registry);
    return {};
}

void Bridge::install()
{
    shell_.register_scheme(
        std::string(ipc_scheme),
        [this](
            platform::WebView* webview, platform::SchemeRequest request, platform::SchemeResponder respond) {
            on_scheme_request(webview, std::move(request), std::move(respond));
        },
        true);
    shell_.set_message_handler([this](platform::WebView& webview, std::string body, std::string frame_url,
                                   platform::MessageReply reply) {
        on_post_message(webview, std::move(body), std::move(frame_url), std::move(reply));
    });
}

std::vector<std::string> Bridge::init_scripts(
    std::string_view window_label, std::string_view webview_label) const
{
    // The key put into the page is the handler's own, the one that both transports compare
    // incoming calls with.
    return assemble_init_scripts(ScriptValues {
        .os_name = std::string(platform::host_os_name),
        .invoke_key = handler_.invoke_key(),
        .window_label = std::string(window_label),
        .webview_label = std::string(webview_label),
    });
}

void Bridge::on_scheme_request(
    platform::WebView* webview, platform::SchemeRequest request, platform::SchemeResponder respond)
{
    // A browser's preflight is a question ahead of the real request, not a call, so it is answered
    // before the web view and the key are looked at.
    if (request.method == "OPTIONS")
        return respond(preflight_response());
    if (request.method != "POST")
        return respond(method_not_allowed_response());
    // The caller's labels are read through this pointer further down, so a null web view has to
    // end here.
    if (!webview)
        return respond(refusal_response(std::string(webview_gone_message)));

    auto call = parse_scheme_request(request, handler_.invoke_key());
    if (!call) {
        if (call.error().kind == RequestRefusal::Kind::WrongKey)
            return report_wrong_invoke_key(); // `respond` is dropped: never answered
        return respond(refusal_response(std::move(call.error().message)));
    }
    call->answer_carries_deliveries = true;
    Caller caller { webview->label(), webview->window().label() };
    handler_.handle(std::move(*call), std::move(caller), scheme_resolver(std::move(respond)));
}

void Bridge::on_post_message(
    platform::WebView& webview, std::string body, std::string frame_url, platform::MessageReply reply)
{
    auto call = parse_post_message(body, std::move(frame_url), handler_.invoke_key());
    if (!call) {
        if (call.error().kind == RequestRefusal::Kind::WrongKey)
            return report_wrong_invoke_key(); // `reply` is dropped: never answered
        // This reads the message before the failure below takes it by move; swapping the two would
        // log an emptied string.
        webview.evaluate_script(console_error_script(call.error().message));
        // The message presented the right key: its call is refused as the
        // scheme refuses one it cannot read, so the page's promise settles.
        if (auto text = reply_text(reply::Failure { std::move(call.error().message) }); text && reply)
            reply(std::move(*text));
        return;
    }
    // The answer carries the deliveries to this page's own listeners, as the
    // scheme's does (in the reply, or in the answering script): the page runs
    // them, then settles the call, whichever transport the call took.
    call->answer_carries_deliveries = true;
    Caller caller { webview.label(), webview.window().label() };
    ScriptSink page = services_.pages().sink_for(webview.label());
    // An empty `reply` leaves evaluating a script in the page as the way to answer. The callback
    // ids are read from `call` here, before the next statement moves it away.
    Resolver resolver = reply
        ? message_reply_resolver(std::move(reply), std::move(page), call->callback, call->error)
        : evaluation_resolver(std::move(page), call->callback, call->error);
    handler_.handle(std::move(*call), std::move(caller), std::move(resolver));
}

} // namespace pelmora::bridge
