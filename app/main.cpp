#include "app/desktop_identity.h"
#include "app/startup.h"
#include "platform/gtk/gtk_shell.h"

// Arguments and environment are not read: everything is compiled in.
int main()
{
    return pelmora::app::run(
        [] { return pelmora::platform::gtk::create_shell(pelmora::app::desktop_identity()); });
}
