// The path module's string operations. Input: paths, one per line.

#include <string>
#include <vector>

#include "commands/path_ops.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace pelmora;
    namespace path = commands::path;
    using fuzz::check;

    auto parts = fuzz::split_all(fuzz::as_text(data, size), '\n');
    std::vector<std::string> paths(parts.begin(), parts.end());

    for (const auto& one : paths) {
        std::string normal = path::normalize(one);
        // A result that ends in "\\" is the exception by the rule: that backslash only
        // counts as a separator once it is the input's last character.
        if (!normal.ends_with('\\'))
            check(path::normalize(normal) == normal, "normalising twice changes nothing");
        check(
            path::is_absolute(normal) == path::is_absolute(one), "normalising keeps a path absolute or not");
        (void)path::dirname(one);
        (void)path::extname(one);
        (void)path::basename(one);
        (void)path::has_parent_component(one);
        if (paths.size() > 1)
            (void)path::basename(one, paths.back());
    }

    std::string joined = path::join(paths);
    check(!joined.empty(), "a join is never empty");
    std::string resolved = path::resolve(paths, "/current/dir");
    check(path::is_absolute(resolved), "a resolved path is absolute");
    check(!path::has_parent_component(resolved), "a resolved path has no parent component");
    return 0;
}
