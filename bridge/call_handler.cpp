/*
 * Takes a call through fixed steps: the page's origin, the key, the access policy, then the
 * router. A step that stops the call uses up the resolver and returns, so each call is settled or
 * discarded once here, or passed on with its resolver for the router to deal with.
 */
#include "bridge/call_handler.h"

#include <fmt/format.h>

#include "acl/admission.h"
#include "acl/call_origin.h"
#include "acl/plugin_command.h"
#include "bridge/invoke_key.h"

namespace pelmora::bridge {

namespace {

acl::CallOrigin classify(std::string_view page_address, const url::Url* frontend)
{
    auto page = url::parse(page_address);
    // An address that is not a URL is no page of the app's own.
    if (!page)
        return acl::CallOrigin { acl::CallOrigin::Kind::Remote, std::string(page_address) };
    return acl::classify_origin(*page, frontend);
}

// Without modules, the answers the registry gives for a module it lacks.
void answer_unrouted(const CallRequest& request, Resolver resolver)
{
    if (auto plugin = acl::split_plugin_command(request.command))
        return std::move(resolver).reject(fmt::format("plugin {} not found", plugin->module));
    std::move(resolver).reject(fmt::format("Command {} not found", request.command));
}

} // namespace

CallHandler::CallHandler(std::string invoke_key, const url::Url* frontend)
    : invoke_key_(std::move(invoke_key))
    , frontend_(frontend)
{
}

void CallHandler::handle(CallRequest request, Caller caller, Resolver resolver) const
{
    acl::CallOrigin origin = classify(request.page_address, frontend_);

    if (!invoke_key_matches(request.invoke_key, invoke_key_)) {
        report_wrong_invoke_key();
        // Discarded, not rejected, because a rejection would itself be an answer to the page.
        return std::move(resolver).discard();
    }

    // Stays empty for the channel-fetch command. The span is used after `admission` is gone, so it
    // must view storage that `admission` does not own.
    std::span<const acl::CommandGrant> grants;
    if (request.command != acl::channel_fetch_command) {
        auto admission = acl::admit(request.command, caller.window_label, caller.webview_label, origin);
        if (!admission)
            return std::move(resolver).reject(std::move(admission.error()));
        grants = admission->grants;
    }

    // Tested after admission, so a command the policy refuses gets that refusal even while no
    // router is set.
    if (!router_)
        return answer_unrouted(request, std::move(resolver));
    router_->route(AdmittedCall {
        .request = std::move(request),
        .caller = std::move(caller),
        .grants = grants,
        .resolver = std::move(resolver),
    });
}

} // namespace pelmora::bridge
