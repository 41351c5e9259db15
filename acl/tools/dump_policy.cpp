// Prints the policy this program runs with and the catalogue it was resolved
// from, as JSON, for the page-side library's tests (client/test): they check
// the library's commands against what the program admits.
//
//   {"admitted":["plugin:app|name",...],"catalogue":["plugin:app|app_hide",...]}

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "acl/catalogue.h"
#include "acl/resolved_policy.h"

namespace {

using namespace pelmora::acl;

void print_list(std::string_view name, const std::vector<std::string>& items)
{
    std::printf("\"%.*s\":[", static_cast<int>(name.size()), name.data());
    for (size_t i = 0; i < items.size(); ++i)
        std::printf("%s\"%s\"", i ? "," : "", items[i].c_str());
    std::printf("]");
}

} // namespace

int main()
{
    std::vector<std::string> admitted;
    for (const CommandEntry& entry : compiled_policy.allowed()) {
        if (!AccessPolicy::find(compiled_policy.denied(), entry.command))
            admitted.emplace_back(entry.command);
    }
    std::vector<std::string> catalogued;
    for (const ModuleManifest& manifest : catalogue()) {
        for (const PermissionDef& permission : manifest.permissions) {
            if (permission.effect == Effect::allow)
                catalogued.push_back(
                    "plugin:" + std::string(manifest.module_name()) + "|" + std::string(permission.command));
        }
    }
    std::printf("{");
    print_list("admitted", admitted);
    std::printf(",");
    print_list("catalogue", catalogued);
    std::printf("}\n");
    return 0;
}
