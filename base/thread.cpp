/*
 * Runs a function to its end on a new POSIX thread, handing the name and function to thread_main
 * through a StartData on the caller's stack and turning setup errors into text.
 */
#include "base/thread.h"

#include "base/os_error.h"

#include <pthread.h>

namespace pelmora::thread {

namespace {

struct StartData {
    std::string name;
    std::function<void()> body;
};

void* thread_main(void* argument)
{
    auto* data = static_cast<StartData*>(argument);
    // Named from inside so the name is in place before any of the body runs.
    pthread_setname_np(pthread_self(), data->name.c_str());
    data->body();
    return nullptr;
}

} // namespace

std::expected<void, std::string> run_and_join(const ThreadOptions& options, std::function<void()> body)
{
    StartData data { options.name, std::move(body) };

    pthread_attr_t attributes;
    if (int error = pthread_attr_init(&attributes); error != 0)
        return std::unexpected(os_error_text(error));
    int error = pthread_attr_setstacksize(&attributes, options.stack_size);
    pthread_t thread;
    // A refused stack size skips creation, yet attributes is still destroyed below.
    if (error == 0)
        error = pthread_create(&thread, &attributes, thread_main, &data);
    pthread_attr_destroy(&attributes);
    if (error != 0)
        return std::unexpected(os_error_text(error));

    // The join also keeps data alive: thread_main reads it through a raw pointer for as long as
    // body runs.
    pthread_join(thread, nullptr);
    return {};
}

} // namespace pelmora::thread
