#include "app/desktop_identity.h"
#include "app/startup.h"
#if defined(__APPLE__)
#include "platform/macos/macos_shell.h"
namespace backend = pelmora::platform::macos;
#else
#include "platform/gtk/gtk_shell.h"
namespace backend = pelmora::platform::gtk;
#endif

// Arguments and environment are not read: everything is compiled in.
int main()
{
    return pelmora::app::run([] { return backend::create_shell(pelmora::app::desktop_identity()); });
}
